/*
 * Shows an operation's reports in a progress dialog. One of the init() forms opens the dialog,
 * then notify() moves a counted bar or update() pulses; without a dialog both do nothing. Opening
 * a new dialog deletes the previous one.
 */
#include "widgets/ProgressBarObserver.h"

#include <wx/progdlg.h>

ProgressBarObserver::~ProgressBarObserver()
{
    destroyDialog();
}

void ProgressBarObserver::init(const wxString& title, const wxString& message, int maximum)
{
    destroyDialog();
    m_notifyMessage = message;
    // Keeps the dialog's range at least 1 when the count is zero or negative.
    m_maximum = maximum > 0 ? maximum : 1;
    int style = wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME | wxPD_ESTIMATED_TIME |
                wxPD_SMOOTH | wxPD_REMAINING_TIME;
    if (m_cancellable) {
        style |= wxPD_CAN_ABORT;
    }
    m_dialog = new wxProgressDialog(title, wxEmptyString, m_maximum, m_parent, style);
}

void ProgressBarObserver::init(const wxString& title, const wxString& message)
{
    destroyDialog();
    m_pulseMessage = message;
    m_maximum = 1000;
    int style = wxPD_APP_MODAL | wxPD_AUTO_HIDE;
    if (m_cancellable) {
        style |= wxPD_CAN_ABORT;
    }
    m_dialog = new wxProgressDialog(title, message, m_maximum, nullptr, style);
}

void ProgressBarObserver::notify(int, int position)
{
    if (!m_dialog) {
        return;
    }
    // wx asserts on a value above the maximum.
    const int value = position < 0 ? 0 : (position > m_maximum ? m_maximum : position);
    // Only the bar is clamped, not the text: at maximum 50, position 60 fills the bar and reads "
    // 60". False means that Cancel was pressed.
    if (!m_dialog->Update(value, m_notifyMessage + wxString::Format(" %d", position))) {
        cancelled();
    }
}

void ProgressBarObserver::update(int n)
{
    if (!m_dialog) {
        return;
    }
    const wxString text = m_pulseText ? m_pulseText(m_pulseMessage, n) : m_pulseMessage + wxString::Format("%d", n);
    if (!m_dialog->Pulse(text)) {
        cancelled();
    }
}

void ProgressBarObserver::cancelled()
{
    updateObservers(0);
}

void ProgressBarObserver::destroyDialog()
{
    delete m_dialog;
    m_dialog = nullptr;
}

void ProgressBarObserver::closeDialog()
{
    // The dialog is closed but not deleted; m_dialog keeps it until destroyDialog().
    if (m_dialog) {
        m_dialog->Resume();
        m_dialog->Close(false);
    }
}
