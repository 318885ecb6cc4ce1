/*
 * Appends each non-empty message to a text control, one per line.
 */
#include "widgets/DebugTabObserver.h"

#include <wx/textctrl.h>

void DebugTabObserver::message(const wxString& text)
{
    if (m_textCtrl && !text.empty()) {
        m_textCtrl->AppendText(text);
        m_textCtrl->AppendText("\n");
    }
}
