/*
 * Both event handlers only store what they are told, the last state or the link flag, and leave
 * the text to show(), which works it out from the two. They skip their events, so other handlers
 * on the controller still get them. Either end may go first: a weak reference covers the
 * controller, the destroy event the status bar.
 */
#include "app/StatusBarObserver.h"

#include "base/ECUCommEvent.h"
#include "base/ECUEvent.h"

#include <wx/statusbr.h>

StatusBarObserver::StatusBarObserver(wxStatusBar* statusBar, wxEvtHandler* controller)
    : m_statusBar(statusBar), m_controller(controller)
{
    if (m_controller) {
        m_controller->Bind(wxEVT_ECU_EVENT, &StatusBarObserver::OnECUEvent, this);
        m_controller->Bind(wxEVT_ECU_COMM_EVENT, &StatusBarObserver::OnECUCommEvent, this);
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
    m_state = event.getValue();
    m_hasState = true;
    show();
    event.Skip();
}

void StatusBarObserver::OnECUCommEvent(ECUCommEvent& event)
{
    m_online = event.getValue() != 0;
    show();
    event.Skip();
}

void StatusBarObserver::show()
{
    // Online with no state told yet, the field keeps whatever text it has.
    if (m_statusBar == nullptr || (m_online && !m_hasState)) {
        return;
    }
    ECUEvent state;
    state.setValue(m_online ? m_state : static_cast<int>(ECUEvent::NOT_CONNECTED));
    m_statusBar->SetStatusText(state.getStateText(), 1);
}

void StatusBarObserver::OnStatusBarGone(wxWindowDestroyEvent& event)
{
    event.Skip();
    // Destroy events of child windows travel up to their parents, so only the bar's own one
    // counts.
    if (event.GetEventObject() == m_statusBar) {
        disconnect();
        m_statusBar = nullptr;
    }
}

void StatusBarObserver::disconnect()
{
    if (m_controller) {
        m_controller->Unbind(wxEVT_ECU_EVENT, &StatusBarObserver::OnECUEvent, this);
        m_controller->Unbind(wxEVT_ECU_COMM_EVENT, &StatusBarObserver::OnECUCommEvent, this);
        m_controller = nullptr;
    }
}
