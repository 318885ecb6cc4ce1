/*
 * Shows the input in use as a toolbar picture, offers the input menu on a click and follows the
 * ECU by itself. SendObject delivers the menu, the controller and the codes that set the picture.
 * A click pops up a copy of the menu, and the choice is replayed on the original, which sends the
 * command. ECU reports move the input between types 0 and 6 only, each time updating picture, menu
 * mark and controller in that order.
 */
#include "screens/TbTbInputSource.h"

#include "base/ECUCommEvent.h"
#include "base/ECUEvent.h"
#include "base/Logger.h"
#include "core/QuorDeskController.h"

#include <wx/menu.h>
#include <wx/toolbar.h>

TbTbInputSource::TbTbInputSource(int toolId) : QuorToolBarToolBase(toolId)
{
    registerImage(8, "tbInputNone48.png", "tbInputNone.png");
    registerImage(9, "tbInputEcu48.png", "tbInputEcu.png");
    registerImage(10, "tbInputHighFile48.png", "tbInputHighFile.png");
    registerImage(11, "tbInputRawFile48.png", "tbInputRawFile.png");
}

TbTbInputSource::~TbTbInputSource() = default;

void TbTbInputSource::init()
{
    loadImages();
    m_bitmap = stateBitmap(8);
    for (int code : {13, 0, 1, 2, 3, 4}) {
        addNeededObject(code);
    }
    m_shortHelp = "Set the Input Source";
    m_longHelp = "Set the Input Source";
}

void TbTbInputSource::SendObject(int code, wxEvtHandler* object, const wxString*)
{
    switch (code) {
    case 0:
        // An object that is not a menu leaves null here, and clicks, popup choices and
        // checkMenuItem then do nothing.
        m_inputMenu = dynamic_cast<wxMenu*>(object);
        break;
    case 1:
        setState(8, true);
        break;
    case 2:
        setState(10, true);
        break;
    case 3:
        setState(11, true);
        break;
    case 4:
    case 5:
        setState(9, true);
        break;
    case 13:
        Logger::logText(Logger::MESSAGE, "TbTbInputSource::SendObject()");
        m_QuorDeskController = dynamic_cast<QuorDeskController*>(object);
        if (m_QuorDeskController != nullptr) {
            follow(m_QuorDeskController, wxEVT_ECU_EVENT, &TbTbInputSource::OnECUEvent);
            follow(m_QuorDeskController, wxEVT_ECU_COMM_EVENT, &TbTbInputSource::OnECUCommEvent);
        }
        break;
    default:
        break;
    }
}

void TbTbInputSource::OnTool(wxCommandEvent&)
{
    Logger::logText(Logger::MESSAGE, "TbTbInputSource::OnTool");
    if (m_inputMenu == nullptr) {
        return;
    }
    // The previous copy goes only now: its choice may still be on its way.
    m_popupMenu = copyInputMenu();
    // Bound on the copy without an id, so one handler receives every entry's choice.
    m_popupMenu->Bind(wxEVT_MENU, &TbTbInputSource::OnPopupChoice, this);
    popupMenu(*m_popupMenu);
}

void TbTbInputSource::OnToolR(wxCommandEvent&)
{
    Logger::logText(Logger::MESSAGE, "TbTbInputSource::OnToolR");
}

void TbTbInputSource::popupMenu(wxMenu& menu)
{
    if (m_toolBar != nullptr) {
        m_toolBar->PopupMenu(&menu);
    }
}

std::unique_ptr<wxMenu> TbTbInputSource::copyInputMenu() const
{
    auto copy = std::make_unique<wxMenu>();
    for (const wxMenuItem* item : m_inputMenu->GetMenuItems()) {
        // Submenus have no place in this menu; they are not copied.
        if (item->IsSubMenu()) {
            continue;
        }
        if (item->IsSeparator()) {
            copy->AppendSeparator();
            continue;
        }
        wxMenuItem* made = copy->Append(item->GetId(), item->GetItemLabel(), item->GetHelp(), item->GetKind());
        if (item->IsCheckable() && item->IsChecked()) {
            made->Check(true);
        }
        // Append takes over only id, label, help and kind, so the mark and the enabled state are
        // carried across separately.
        made->Enable(item->IsEnabled());
    }
    return copy;
}

void TbTbInputSource::OnPopupChoice(wxCommandEvent& event)
{
    if (m_inputMenu == nullptr) {
        return;
    }
    wxMenuItem* item = m_inputMenu->FindItem(event.GetId());
    if (item == nullptr) {
        return;
    }
    // -1 tells SendEvent that the entry has no mark. A checked check item becomes unchecked and
    // sends 0; a radio entry sends 1 even if it was already chosen.
    int checked = -1;
    if (item->IsCheckable()) {
        // A radio item is chosen by checking it; a check item toggles.
        item->Check(item->GetKind() == wxITEM_RADIO || !item->IsChecked());
        checked = item->IsChecked() ? 1 : 0;
    }
    m_inputMenu->SendEvent(item->GetId(), checked);
}

void TbTbInputSource::checkMenuItem(const wxString& label)
{
    if (m_inputMenu == nullptr) {
        return;
    }
    // A label that is not found moves no mark. Check sends no command, so the callers switch the
    // input through the controller themselves.
    const int id = m_inputMenu->FindItem(label);
    if (id != wxNOT_FOUND) {
        m_inputMenu->Check(id, true);
    }
}

void TbTbInputSource::selectEcu()
{
    // Reuses the code path that sets picture 9; code 4 ignores the two null arguments. The
    // controller must be set, as it is whenever one of its events leads here.
    SendObject(4, nullptr, nullptr);
    checkMenuItem("ECU");
    // Following the unit never takes it online: only the tuner does.
    m_QuorDeskController->followEcuInput();
}

void TbTbInputSource::selectNone()
{
    // Code 1 sets picture 8.
    SendObject(1, nullptr, nullptr);
    checkMenuItem("None");
    m_QuorDeskController->selectNoInput();
}

void TbTbInputSource::OnECUEvent(ECUEvent& event)
{
    Logger::logText(Logger::MESSAGE, "TbTbInputSource::OnECUEvent()");
    m_ecuState = event.getValue();
    const int inputType = m_QuorDeskController->getInputType();
    // Only an idle input is taken over, so a file in use is not interrupted when the unit
    // connects. State 1 with type 0 selects the ECU, state 0 with type 6 selects none, and state 2
    // switches nothing.
    if (m_ecuState == 1 && inputType == 0) {
        Logger::logText(Logger::MESSAGE, "TbTbInputSource::OnECUEvent() - Connected");
        selectEcu();
    } else if (m_ecuState == 0 && inputType == 6) {
        Logger::logText(Logger::MESSAGE, "TbTbInputSource::OnECUEvent() - Not Connected");
        selectNone();
    }
    event.Skip();
}

void TbTbInputSource::OnECUCommEvent(ECUCommEvent& event)
{
    Logger::logText(Logger::MESSAGE, "TbTbInputSource::OnECUCommEvent()");
    m_ecuComm = event.getValue();
    const int inputType = m_QuorDeskController->getInputType();
    // The stored state counts here, so a reopened link need not wait for a new ECU event. Suppose
    // the state stays 1: link 0 with type 6 selects none, and a later link 1 with type 0 selects
    // the ECU again.
    if (m_ecuComm == 1 && m_ecuState == 1 && inputType == 0) {
        selectEcu();
    } else if (m_ecuComm == 0 && inputType == 6) {
        selectNone();
    }
    event.Skip();
}
