// Quitting while tuning windows hold edits not sent (stepped table cells,
// typed texts, values pending for a unit that is offline): the main window
// asks Write, Discard or Cancel, writes first and waits for the simulated
// unit to take them, and a quit by signal logs each edit.
#include "MainFrameCommandsFixture.h"
#include "SimTuningPages.h"
#include "SimUnit.h"
#include "app/MainFrame.h"
#include "app/MyApp.h"
#include "app/UnsentEditsAtQuit.h"
#include "core/QuorDeskController.h"
#include "core/STDataMgrFacade.h"
#include "editors/DialogActions.h"
#include "editors/STViewerTextCtrl.h"
#include "editors/TableCells.h"
#include "editors/TableEditor.h"
#include "editors/UserDialogTemplate.h"
#include "support/GuiTest.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <wx/menu.h>

#include <csignal>
#include <vector>

namespace {

class QuitWithUnsentEditsTest : public MainFrameCommandsTest
{
protected:
    // The main window with the unit streaming and its pages read.
    void openLive()
    {
        openWithUnit();
        ASSERT_TRUE(waitLive());
        STDataMgrFacade* st = frame->getSTDataMgr();
        ASSERT_TRUE(gui::pumpUntil([&] { return st->getCurrentIO() == 0 && st->unreadNote({1, 5}).empty(); }, 30000));
    }

    // An ini window opened from its menu.
    UserDialogTemplate* openWindow(const wxString& entry)
    {
        const size_t before = UnsentEditsAtQuit::tuningWindows().size();
        const int id = frame->GetMenuBar()->FindMenuItem("Fuel", entry);
        EXPECT_NE(id, wxNOT_FOUND) << entry;
        command(id);
        const std::vector<UserDialogTemplate*> all = UnsentEditsAtQuit::tuningWindows();
        return all.size() > before ? all.back() : nullptr;
    }

    void step(UserDialogTemplate* table, int row, int col)
    {
        table->getTableEditor()->model().cells().setCursor(row, col);
        table->getTableEditor()->increaseBySmallStep();
    }

    // Quit as the menu sends it (Alt+F4), the answer queued first.
    void quit(int answer)
    {
        gui::ModalAnswers::get().expectId(answer);
        frame->ProcessCommand(ID_QUIT);
        gui::pumpEvents();
    }
    bool closed() { return gui::pumpUntil([&] { return !m_frameRef; }, 30000); }
};

} // namespace

// A stepped cell and a typed text with the unit online: Cancel keeps the
// program, the text typed and unsent though the question took its focus;
// Write sends both and the program ends once the unit has them.
TEST_F(QuitWithUnsentEditsTest, WriteSendsSteppedCellsAndTypedTextsBeforeTheProgramEnds)
{
    ASSERT_NO_FATAL_FAILURE(openLive());
    SimTuningPages& pages = unit->tuningPages();
    UserDialogTemplate* table = openWindow("Fuel table");
    UserDialogTemplate* engine = openWindow("Engine constants");
    ASSERT_TRUE(table && engine);
    const int cell = pages.ram(1)[3];
    step(table, 15, 3);
    auto* fuel = dialogactions::viewerNamed<STViewerTextCtrl>(engine, "reqFuel");
    fuel->ChangeValue("9.5");

    // The question takes the focus from the field: nothing is taken.
    gui::ModalAnswers::get().expect([fuel](wxDialog*) {
        wxFocusEvent e(wxEVT_KILL_FOCUS, fuel->GetId());
        e.SetEventObject(fuel);
        fuel->GetEventHandler()->ProcessEvent(e);
        return static_cast<int>(wxID_CANCEL);
    });
    frame->ProcessCommand(ID_QUIT);
    gui::pumpEvents();
    ASSERT_TRUE(m_frameRef) << "Cancel keeps the program";
    ASSERT_EQ(gui::ModalAnswers::get().shown().size(), 1u);
    const wxString asked = gui::ModalAnswers::get().shown()[0].message;
    EXPECT_TRUE(asked.Contains("Fuel table (VE)") && asked.Contains("Engine constants")) << asked;
    EXPECT_EQ(pages.ram(1)[3], cell);
    EXPECT_EQ(fuel->GetValue(), "9.5");
    EXPECT_FALSE(fuel->hasPending()) << "kept typed";
    EXPECT_FALSE(controller->getSTDataMgr()->hasQueuedWrites());

    quit(wxID_YES);
    ASSERT_TRUE(closed());
    frame = nullptr;
    EXPECT_EQ(pages.ram(1)[3], cell + 1);
    EXPECT_EQ(pages.ram(5)[2], 0x5F);
    EXPECT_TRUE(boxes.empty()) << boxes.front().message;
}

// A value pending while the unit is offline: Write cannot reach it, the
// program stays and says so; Discard then ends it with the unit untouched.
TEST_F(QuitWithUnsentEditsTest, AValuePendingForAnOfflineUnitKeepsTheProgramUntilDiscarded)
{
    ASSERT_NO_FATAL_FAILURE(openLive());
    SimTuningPages& pages = unit->tuningPages();
    const unsigned char fuel = pages.ram(5)[2];
    UserDialogTemplate* engine = openWindow("Engine constants");
    ASSERT_NE(engine, nullptr);
    controller->setECUOnline(false, true);
    auto* field = dialogactions::viewerNamed<STViewerTextCtrl>(engine, "reqFuel");
    field->ChangeValue("9.5");
    dialogactions::loseFocus(field);
    ASSERT_TRUE(field->hasPending());

    quit(wxID_YES);
    ASSERT_TRUE(m_frameRef);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].message.Contains("The unit is offline: 1 value was not sent")) << boxes[0].message;
    EXPECT_TRUE(engine->hasUnsentEdits());

    quit(wxID_NO);
    ASSERT_TRUE(closed());
    frame = nullptr;
    EXPECT_EQ(pages.ram(5)[2], fuel);
}

// A TERM signal cannot ask: the program ends, each unsent edit logged by
// its window, constant and cell; nothing reaches the unit.
TEST_F(QuitWithUnsentEditsTest, AQuitBySignalLogsEachUnsentEdit)
{
    ASSERT_NO_FATAL_FAILURE(openLive());
    SimTuningPages& pages = unit->tuningPages();
    const std::vector<unsigned char> before = pages.ram(1);
    UserDialogTemplate* table = openWindow("Fuel table");
    UserDialogTemplate* engine = openWindow("Engine constants");
    ASSERT_TRUE(table && engine);
    step(table, 15, 3);
    step(table, 14, 0);
    dialogactions::viewerNamed<STViewerTextCtrl>(engine, "reqFuel")->ChangeValue("9.7");

    LogCapture log;
    MyApp::OnSignal(SIGTERM);
    ASSERT_TRUE(closed());
    frame = nullptr;
    EXPECT_TRUE(gui::ModalAnswers::get().shown().empty());
    for (const wxString& line : {wxString::Format("Fuel table (VE): veTable cell 3 = %d (not written)", before[3] + 1),
                                 wxString::Format("Fuel table (VE): veTable cell 16 = %d (not written)", before[16] + 1),
                                 wxString("Engine constants: reqFuel typed \"9.7\" (not taken)")}) {
        EXPECT_TRUE(log.contains("Quit with an unsent edit: " + line)) << line;
    }
    EXPECT_EQ(pages.ram(1), before);
}
