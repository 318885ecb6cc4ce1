/*
 * Shows whether the ECU link is online and switches it on a click. Three codes deliver what it
 * needs: 7 the menu, 8 a tooltip text and 13 the controller. The comm event then sets picture,
 * tooltip and the two menu marks together, while a click goes through switchEcuLink.
 */
#include "screens/TbTbSerialMode.h"

#include "base/ECUCommEvent.h"
#include "core/QuorDeskController.h"

#include <wx/menu.h>

TbTbSerialMode::TbTbSerialMode(int toolId) : QuorToolBarToolBase(toolId)
{
    registerImage(12, "tbSerialModeOn48.png", "tbSerialModeOn.png");
    registerImage(13, "tbSerialModeOff48.png", "tbSerialModeOff.png");
}

void TbTbSerialMode::init()
{
    loadImages();
    m_bitmap = stateBitmap(12);
    addNeededObject(7);
    addNeededObject(8);
    addNeededObject(13);
    m_shortHelp = "Set offline";
    m_longHelp = "Set serial mode: Online/offline";
}

void TbTbSerialMode::SendObject(int code, wxEvtHandler* object, const wxString* text)
{
    switch (code) {
    case 7:
        m_onlineMenu = dynamic_cast<wxMenu*>(object);
        break;
    case 8:
        if (text != nullptr) {
            m_shortHelp = *text;
        }
        updateLabels();
        break;
    case 13:
        m_QuorDeskController = dynamic_cast<QuorDeskController*>(object);
        if (m_QuorDeskController != nullptr) {
            follow(m_QuorDeskController, wxEVT_ECU_COMM_EVENT, &TbTbSerialMode::OnECUCommEvent);
        }
        break;
    default:
        break;
    }
}

void TbTbSerialMode::OnTool(wxCommandEvent&)
{
    if (m_QuorDeskController == nullptr) {
        return;
    }
    switchEcuLink(*m_QuorDeskController);
    updateLabels();
}

void TbTbSerialMode::OnECUCommEvent(ECUCommEvent& event)
{
    // Only the value 1 counts as online; any other value gives picture 13, the tooltip "Set
    // online" and a mark on "Offline".
    m_isOnline = event.getValue() == 1;
    // The new tooltip reaches the toolbar with the next updateLabels.
    m_shortHelp = m_isOnline ? "Set offline" : "Set online";
    setState(m_isOnline ? 12 : 13, true);
    // The menu comes with a code of its own, so an event can arrive while there is none.
    if (m_onlineMenu != nullptr) {
        checkItem("Online", m_isOnline);
        checkItem("Offline", !m_isOnline);
    }
    event.Skip();
}

void TbTbSerialMode::checkItem(const wxString& label, bool checked)
{
    const int id = m_onlineMenu->FindItem(label);
    // Looking up a label gives only an id, so a second lookup fetches the item; a menu without
    // that label stays as it is.
    wxMenuItem* item = id == wxNOT_FOUND ? nullptr : m_onlineMenu->FindItem(id);
    if (item != nullptr && item->IsCheckable()) {
        item->Check(checked);
    }
}
