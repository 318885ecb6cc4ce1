// The firmware identity box and the state change window against the
// controller and the simulated N3 on a pseudo-terminal.
#include "TransferFixture.h"
#include "base/SerialException.h"
#include "firmware/ECUStateChangeFrame.h"
#include "firmware/ECUStateChangePanel.h"
#include "firmware/FirmwareInfoDialog.h"
#include "link/ECUState.h"
#include "link/ECUStateMgrBase.h"
#include "link/QuorProtocol.h"
#include "support/XPlacement.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/statbox.h>

#include <atomic>
#include <cstdlib>

namespace {

class StateWindowTest : public TransferFixture
{
protected:
    // A controller that has made its protocol and found nothing yet.
    static std::unique_ptr<ControllerRig> bareRig()
    {
        auto bare = std::make_unique<ControllerRig>();
        bare->controller->initQuorProtocol();
        return bare;
    }

    wxFrame* parentFrame()
    {
        if (!frame) {
            frame = new wxFrame(nullptr, wxID_ANY, "orVEX");
            frame->Show();
        }
        return frame;
    }

    // The box shown for an identity record (or none) after message.
    wxString identityBox(const FirmwareInfo* info, const wxString& message = wxString())
    {
        WindowHooks::useWindowDialogs();
        answerBox();
        FirmwareInfoDialog box(parentFrame(), info, message, "Firmware Info", wxOK);
        EXPECT_EQ(boxes.back().caption, "Firmware Info");
        return boxes.back().message;
    }

    ECUStateChangeFrame* openWindow(QuorDeskController* controller)
    {
        auto* window = ECUStateChangeFrame::open(parentFrame(), controller);
        gui::pumpEvents(2);
        return window;
    }
    static wxString boxLabel(ECUStateChangeFrame& window)
    {
        for (wxWindow* w : window.getPanel()->GetChildren()) {
            if (auto* box = dynamic_cast<wxStaticBox*>(w)) {
                return box->GetLabel();
            }
        }
        return "(no box)";
    }
    static std::vector<wxString> entries(ECUStateChangeFrame& window)
    {
        const wxArrayString all = window.getPanel()->getStateList()->GetStrings();
        return std::vector<wxString>(all.begin(), all.end());
    }
    static wxString selected(ECUStateChangeFrame& window)
    {
        return window.getPanel()->getStateList()->GetStringSelection();
    }
    static void goTo(ECUStateChangeFrame& window, const wxString& state)
    {
        wxComboBox* list = window.getPanel()->getStateList();
        list->SetSelection(list->FindString(state));
        gui::click(window.getPanel()->getButton());
    }
};

} // namespace

TEST_F(StateWindowTest, IdentityBoxShowsTheRecordTheProtocolRead)
{
    {
        // Before any read the three keys stand with nothing after them,
        // and nothing is asked of the unit.
        auto bare = bareRig();
        const FirmwareInfo unread = bare->controller->getQuorProtocol()->getFirmwareInfo();
        EXPECT_EQ(identityBox(&unread), "FirmwareVersion: \nFirmwareCompilationTime: \nFirmwareSerialNumber: ");
        EXPECT_TRUE(bare->ecu.unit.transcript().joined(SimTranscript::RECEIVED).empty());
        EXPECT_EQ(identityBox(nullptr), "Not Found FWI");
        EXPECT_EQ(identityBox(nullptr, "Unit:\n"), "Unit:\nNot Found FWI");
    }
    start();
    const FirmwareInfo read = rig->controller->getQuorProtocol()->getFirmwareInfo();
    const SimDeviceProfile& unit = rig->ecu.unit.profile();
    EXPECT_EQ(identityBox(&read), "FirmwareVersion: " + unit.version + "\nFirmwareCompilationTime: " +
                                      unit.compilationTime + "\nFirmwareSerialNumber: " + unit.serialText);
}

TEST_F(StateWindowTest, GoToStateMovesTheUnitWhileTheProducerIsParked)
{
    start();
    QuorDeskController* controller = rig->controller.get();
    // Runtime requests while the port is leased, and the lease at the
    // unit's change into its menu, seen from the unit's side.
    std::atomic<int> leasedRequests{0};
    std::atomic<int> leasedChanges{0};
    SimTranscript& transcript = rig->ecu.unit.transcript();
    transcript.setListener([&](const SimTranscript::Entry& e) {
        if (e.kind == SimTranscript::COMMAND && e.bytes == "A" && controller->isEcuPortLeased()) {
            ++leasedRequests;
        }
        if (e.kind == SimTranscript::STATE && e.state == STATE_RUNTIME && e.toState == STATE_MENU
            && controller->isEcuPortLeased()) {
            ++leasedChanges;
        }
    });
    // The unit goes on streaming after the test: the listener goes before
    // what it refers to, however the test ends.
    struct Unlisten
    {
        SimTranscript& transcript;
        ~Unlisten() { transcript.setListener({}); }
    } unlisten{transcript};

    ECUStateChangeFrame* first = openWindow(controller);
    EXPECT_EQ(first->GetTitle(), "Go to state frame");
    EXPECT_EQ(boxLabel(*first), "N3");
    std::vector<wxString> names;
    for (const ECUStateBase* s : *controller->getECUStateMgr()->getDeviceStates(DEVICE_N3)) {
        names.push_back(ECUState::getStateName(s->getId()));
    }
    EXPECT_EQ(names.size(), 4u);
    EXPECT_EQ(entries(*first), names);
    EXPECT_EQ(selected(*first), "Megatune");

    // Online: the walk runs under the lease, and the unit streams again after.
    goTo(*first, "Man");
    EXPECT_GE(leasedChanges.load(), 1);
    EXPECT_EQ(leasedRequests.load(), 0);
    EXPECT_TRUE(controller->isECUOnline());
    EXPECT_FALSE(controller->isEcuPortLeased());
    EXPECT_EQ(lastCommEvent(), 1);
    ASSERT_TRUE(rig->waitLive());

    // Offline: the unit moves and the controller stays offline. A window
    // opened before keeps the list as it was then; one opened after shows
    // the state the walk reached.
    ECUStateChangeFrame* second = openWindow(controller);
    EXPECT_EQ(selected(*second), "Megatune");
    controller->setECUOnline(false, true);
    goTo(*first, "Man");
    EXPECT_TRUE(rig->ecu.unit.waitForState(STATE_MENU, 2000));
    EXPECT_FALSE(controller->isECUOnline());
    EXPECT_EQ(lastCommEvent(), 0);
    gui::pumpEvents(5);
    EXPECT_EQ(rig->ecu.unit.state(), STATE_MENU);
    ECUStateChangeFrame* third = openWindow(controller);
    EXPECT_EQ(selected(*third), "Man");
    EXPECT_EQ(selected(*second), "Megatune");
    EXPECT_EQ(entries(*third), names);
    goTo(*third, "Megatune");
    EXPECT_TRUE(rig->ecu.unit.waitForState(STATE_RUNTIME, 2000));
    EXPECT_FALSE(controller->isECUOnline());

    // A port that fails during the walk: its error in a box, then online again.
    controller->setECUOnline(true, false);
    ASSERT_TRUE(rig->waitLive());
    const wxString device = rig->ecu.config.getPort();
    rig->ecu.config.setPort("/dev/orvex-no-such-tty");
    answerBox();
    goTo(*second, "Man");
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().caption, "Communication Error");
    EXPECT_EQ(boxes.back().message, SerialException(SerialException::OPEN_FAILED).getMessage());
    EXPECT_TRUE(boxes.back().hasParent);
    EXPECT_TRUE(controller->isECUOnline());
    EXPECT_FALSE(controller->isEcuPortLeased());
    rig->ecu.config.setPort(device);
    ASSERT_TRUE(rig->waitLive());
    for (wxFrame* window : {first, second, third}) {
        window->Destroy();
    }
}

TEST_F(StateWindowTest, WithNoDeviceKnownTheListIsEmptyAndTheButtonDoesNothing)
{
    auto bare = bareRig();
    ECUStateChangeFrame* window = openWindow(bare->controller.get());
    EXPECT_EQ(boxLabel(*window), "UNKNOWN");
    EXPECT_TRUE(entries(*window).empty());
    gui::click(window->getPanel()->getButton());
    gui::pumpEvents(2);
    EXPECT_TRUE(bare->ecu.unit.transcript().joined(SimTranscript::RECEIVED).empty());
    EXPECT_FALSE(bare->controller->isEcuPortLeased());
    window->Destroy();
    gui::pumpEvents(2);
}

namespace {

// Under a window manager too (scripts/test runs these once more under one).
class ToolWindowPlacement : public StateWindowTest
{
};

} // namespace

// "Go to state" opens centred on the main window, with its box, list and button whole inside
// it: the box's label above the list, not over it.
TEST_F(ToolWindowPlacement, GoToStateOpensCentredWithItsControlsWhole)
{
    start();
    // The main window stands where it is, at its size, by the time the
    // menu is used.
    frame = gui::showFramedWindow("orVEX");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ECUStateChangeFrame* window = openWindow(rig->controller.get());
        ASSERT_TRUE(gui::waitFramed(window));
        ECUStateChangePanel* panel = window->getPanel();
        EXPECT_EQ(boxLabel(*window), "N3");
        const wxSize best = panel->GetBestSize();
        EXPECT_GE(window->GetClientSize().x, best.x);
        EXPECT_GE(window->GetClientSize().y, best.y);
        // Centred on the main window, as far as wx knew the window manager's
        // frame around this kind of window (not at its first opening).
        const wxRect on = gui::xFramed(parentFrame()).rect;
        const wxRect placed = gui::xFramed(window).rect;
        const wxSize frame = window->GetSize() - window->GetClientSize();
        EXPECT_LE(std::abs(placed.x + placed.width / 2 - (on.x + on.width / 2)), frame.x / 2 + 2);
        EXPECT_LE(std::abs(placed.y + placed.height / 2 - (on.y + on.height / 2)), frame.y / 2 + 2);
        wxStaticBox* box = nullptr;
        for (wxWindow* w : panel->GetChildren()) {
            box = box != nullptr ? box : dynamic_cast<wxStaticBox*>(w);
        }
        ASSERT_NE(box, nullptr);
        // The box with its label inside the window, its controls inside the
        // box's frame, below the label.
        const wxRect inside(wxPoint(0, 0), panel->GetClientSize());
        EXPECT_TRUE(inside.Contains(box->GetRect()));
        EXPECT_GT(box->GetPosition().y, 0);
        const wxRect framed(box->GetScreenPosition(), box->GetClientSize());
        for (wxWindow* control :
             {static_cast<wxWindow*>(panel->getStateList()), static_cast<wxWindow*>(panel->getButton())}) {
            EXPECT_TRUE(framed.Contains(wxRect(control->GetScreenPosition(), control->GetSize())))
                << control->GetName();
        }
        gui::holdForScreenshot();
        window->Destroy();
        gui::pumpEvents(2);
    }
}
