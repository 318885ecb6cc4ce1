/*
 * Keeps the icon's two picture layers in step with the input in use and the ECU link, and turns a
 * menu choice into a switch of input. Two controller events store link values that choose the
 * layer 20 picture, while the third rereads the input type for layer 10. A choice travels as a
 * menu command through the icon's own handlers to OnMenu, which calls the controller and then
 * rereads the type, so the icon shows the result and not the request. Choices take effect only
 * once both the data manager and the controller are set.
 */
#include "screens/SelectInputIcon.h"

#include "base/ECUCommEvent.h"
#include "base/ECUEvent.h"
#include "base/Logger.h"
#include "base/SelectInputEvent.h"
#include "core/QuorDeskController.h"
#include "core/RTDataInputBase.h"
#include "core/RTDataMgrFacade.h"
#include "screens/FileDialog.h"
#include "screens/LayerHandler.h"
#include "screens/wxBitmapLayer.h"

#include <wx/intl.h>
#include <wx/menu.h>

namespace {

// These ids are drawn at start-up and are no compile-time constants, so OnMenu compares them with
// if and not with case labels.
const int ID_NONE = wxNewId();
const int ID_ECU = wxNewId();
const int ID_FILE = wxNewId();

} // namespace

SelectInputIcon::SelectInputIcon(wxWindow* parent, wxWindowID id, int x, int y, RTDataMgrFacade* rtDataMgr)
    : PushIcon(parent, id, wxPoint(x, y), "input.png", "input-down.png")
{
    Logger::log(Logger::MESSAGE, "SelectInputIcon::SelectInputIcon CTOR start");
    m_popupMenu = std::make_unique<wxMenu>();
    m_popupMenu->AppendRadioItem(ID_NONE, _("None"));
    m_popupMenu->AppendRadioItem(ID_ECU, _("ECU"));
    m_popupMenu->AppendRadioItem(ID_FILE, _("File"));
    for (int menuId : {ID_NONE, ID_ECU, ID_FILE}) {
        Bind(wxEVT_MENU, &SelectInputIcon::OnMenu, this, menuId);
    }
    m_fileLayer = loadLayer(10, "inputFile.png");
    m_ecuLayer = loadLayer(10, "inputECU.png");
    m_noneLayer = loadLayer(10, "inputNone.png");
    m_connLayer = loadLayer(20, "ECUconn.png");
    m_notConnLayer = loadLayer(20, "ECUnotconn.png");
    Logger::log(Logger::MESSAGE, "SelectInputIcon::SelectInputIcon CTOR bef set");
    // Has to follow the menu and the layers: a non-null manager runs updateInput at once, which
    // uses both.
    setRTDataMgr(rtDataMgr);
    Logger::log(Logger::MESSAGE, "SelectInputIcon::SelectInputIcon CTOR END");
}

SelectInputIcon::~SelectInputIcon()
{
    if (m_QuorDeskController != nullptr) {
        m_QuorDeskController->Unbind(wxEVT_ECU_EVENT, &SelectInputIcon::OnECUEvent, this);
        m_QuorDeskController->Unbind(wxEVT_ECU_COMM_EVENT, &SelectInputIcon::OnECUCommEvent, this);
        m_QuorDeskController->Unbind(wxEVT_SELECT_INPUT_EVENT, &SelectInputIcon::OnSelectInputEvent, this);
    }
}

int SelectInputIcon::noneId()
{
    return ID_NONE;
}

int SelectInputIcon::ecuId()
{
    return ID_ECU;
}

int SelectInputIcon::fileId()
{
    return ID_FILE;
}

void SelectInputIcon::setRTDataMgr(RTDataMgrFacade* rtDataMgr)
{
    if (rtDataMgr == nullptr) {
        return;
    }
    m_rtDataMgr = rtDataMgr;
    updateInput();
}

// Call once, with a non-null controller that outlives the icon: the destructor unbinds from the
// controller stored here.
void SelectInputIcon::SetQuorDeskController(QuorDeskController* controller)
{
    m_QuorDeskController = controller;
    controller->Bind(wxEVT_ECU_EVENT, &SelectInputIcon::OnECUEvent, this);
    controller->Bind(wxEVT_ECU_COMM_EVENT, &SelectInputIcon::OnECUCommEvent, this);
    controller->Bind(wxEVT_SELECT_INPUT_EVENT, &SelectInputIcon::OnSelectInputEvent, this);
}

void SelectInputIcon::updateInput()
{
    if (m_rtDataMgr == nullptr) {
        return;
    }
    const int type = m_rtDataMgr->getCurrInputType();
    // Checking one radio entry clears the other two. A type that matches no branch keeps the
    // previous mark and picture.
    if (type == 0 || type == INPUT_TYPE_NONE) {
        m_popupMenu->Check(ID_NONE, true);
        m_layers->setLayer(m_noneLayer.get());
    } else if (type == INPUT_TYPE_ECU) {
        m_popupMenu->Check(ID_ECU, true);
        m_layers->setLayer(m_ecuLayer.get());
    } else if (type == INPUT_TYPE_RAWFILE) {
        m_popupMenu->Check(ID_FILE, true);
        m_layers->setLayer(m_fileLayer.get());
    }
    // Layer 10 is set directly and not through showLayer, so the repaint is asked for here.
    Refresh(false);
}

void SelectInputIcon::updateECU()
{
    // Both values must agree: link 1 with state 1 shows connected, link 1 with state 2 does not,
    // nor does link 0 with state 1.
    showLayer(m_ecuCommState != 0 && m_ecuState == 1 ? m_connLayer.get() : m_notConnLayer.get());
}

void SelectInputIcon::act()
{
    updateInput();
    const int chosen = popUpMenu(*m_popupMenu);
    if (chosen != wxID_NONE) {
        wxCommandEvent command(wxEVT_MENU, chosen);
        command.SetEventObject(this);
        ProcessWindowEvent(command);
    }
}

void SelectInputIcon::OnMenu(wxCommandEvent& event)
{
    if (m_rtDataMgr == nullptr || m_QuorDeskController == nullptr) {
        return;
    }
    if (event.GetId() == ID_NONE) {
        m_QuorDeskController->selectNoInput();
    } else if (event.GetId() == ID_ECU) {
        m_QuorDeskController->setECUOnline(true, false);
        m_QuorDeskController->selectEcuInput();
    } else if (event.GetId() == ID_FILE) {
        FileDialog dialog(this, 7, wxID_ANY, "Open file", wxDefaultPosition, wxSize(240, 320));
        if (dialog.ShowModal() == wxID_OK) {
            m_QuorDeskController->selectRawFileInput(dialog.getSelectedFile());
        }
    }
    // Runs after a cancelled file dialog too, since the popup click may have moved the mark to
    // "File" while the input stayed the same.
    updateInput();
}

void SelectInputIcon::OnECUEvent(ECUEvent& event)
{
    m_ecuState = event.getValue();
    updateECU();
    // Skipping lets the other receivers bound to the controller get the event as well.
    event.Skip();
}

void SelectInputIcon::OnSelectInputEvent(SelectInputEvent& event)
{
    // Whoever switched the input, the icon names the one in use.
    updateInput();
    event.Skip();
}

void SelectInputIcon::OnECUCommEvent(ECUCommEvent& event)
{
    m_ecuCommState = event.getValue();
    updateECU();
    event.Skip();
}
