#include "app/StatusBarObserver.h"

#include "base/ECUEvent.h"

#include <wx/statusbr.h>

StatusBarObserver::StatusBarObserver(wxStatusBar* statusBar, wxEvtHandler* controller)
    : m_statusBar(statusBar), m_controller(controller)
{
    if (m_controller) {
        m_controller->Bind(wxEVT_ECU_EVENT, &StatusBarObserver::OnECUEvent, this);
    }
    if (m_statusBar != nullptr) {
        m_statusBar->Bind(wxEVT_DESTROY, &StatusBarObserver::OnStatusBarGone, this);
    }
}

StatusBarObserver::~StatusBarObserver()
{
    disconnect();
    if (m_statusBar != nullptr) {
        m_statusBar->Unbind(wxEVT_DESTROY, &StatusBarObserver::OnStatusBarGone, this);
    }
}

void StatusBarObserver::OnECUEvent(ECUEvent& event)
{
    if (m_statusBar != nullptr) {
        m_statusBar->SetStatusText(event.getStateText(), 1);
    }
    event.Skip();
}

void StatusBarObserver::OnStatusBarGone(wxWindowDestroyEvent& event)
{
    event.Skip();
    if (event.GetEventObject() == m_statusBar) {
        disconnect();
        m_statusBar = nullptr;
    }
}

void StatusBarObserver::disconnect()
{
    if (m_controller) {
        m_controller->Unbind(wxEVT_ECU_EVENT, &StatusBarObserver::OnECUEvent, this);
        m_controller = nullptr;
    }
}
