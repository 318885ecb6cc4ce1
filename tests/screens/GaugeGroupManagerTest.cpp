// The "Group" submenu over the sample gauges.xml: one window per gauge at
// its file place, closed again by the menu or the gauge's own entry, and a
// save that rewrites only the places and widths of the open windows.
#include "ScreenFixture.h"
#include "XShape.h"

#include "editors/UserDialogTemplate.h"
#include "projects/WindowHooks.h"
#include "screens/GaugeFrameBase.h"
#include "screens/GaugeGroupManager.h"
#include "screens/Item.h"
#include "screens/ItemGroup.h"
#include "support/FileSizeLimit.h"
#include "support/LogCapture.h"
#include "support/XPlacement.h"
#include "widgets/QuorWidgetBase.h"

#include <wx/accel.h>

#include <algorithm>
#include <string>

namespace {

class GaugeGroupTest : public ScreenTest
{
protected:
    GaugeGroupTest()
    {
        groups = std::make_unique<GaugeGroupManager>(mainFrame, gaugesMenu, mgr(), nullptr);
        groups->setController(controller.get());
    }
    ~GaugeGroupTest() override
    {
        groups.reset();
        gui::pumpEvents();
    }

    // Clicks the group's item as the menu bar does: toggles it, then the
    // command reaches the frame's handlers.
    void click(const wxString& group)
    {
        const int id = groups->getGroupMenu()->FindItem(group);
        ASSERT_NE(id, wxNOT_FOUND) << group;
        ASSERT_TRUE(mainFrame->ProcessCommand(id));
        gui::pumpEvents();
    }

    bool isOpen(wxWindow* w) const
    {
        return std::find(wxTopLevelWindows.begin(), wxTopLevelWindows.end(), w) != wxTopLevelWindows.end() &&
               !wxPendingDelete.Member(w);
    }

    // The id of the "save" entry in a gauge window's popup menu.
    static int popupSaveId(GaugeFrameBase* w)
    {
        wxMenu* popup = w->getMainWidget()->getPopupMenu();
        return popup->FindItemByPosition(1)->GetId();
    }

    std::unique_ptr<GaugeGroupManager> groups;
};

} // namespace

TEST_F(GaugeGroupTest, GroupSubmenuFromTheFile)
{
    ASSERT_TRUE(groups->load(configFile("gauges.xml")));
    wxMenu* menu = groups->getGroupMenu();
    EXPECT_EQ(gaugesMenu->FindItem("Group"), gaugesMenu->FindItemByPosition(0)->GetId());
    const char* labels[] = {"Engine\tCtrl+1", "Temperatures\tCtrl+2", "Fuel\tCtrl+3", "Tables\tCtrl+T", "save"};
    ASSERT_EQ(menu->GetMenuItemCount(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        const wxMenuItem* item = menu->FindItemByPosition(i);
        EXPECT_EQ(item->GetItemLabel(), labels[i]);
        EXPECT_EQ(item->IsCheckable(), i < 4) << labels[i];
        EXPECT_TRUE(!item->IsCheckable() || !item->IsChecked());
    }
    std::unique_ptr<wxAcceleratorEntry> accel(menu->FindItemByPosition(0)->GetAccel());
    ASSERT_NE(accel, nullptr);
    EXPECT_EQ(accel->GetFlags(), wxACCEL_CTRL);
    EXPECT_EQ(accel->GetKeyCode(), '1');
    accel.reset(menu->FindItemByPosition(3)->GetAccel());
    ASSERT_NE(accel, nullptr);
    EXPECT_EQ(accel->GetKeyCode(), 'T');

    // Again: no group twice, one more "save".
    ASSERT_TRUE(groups->load(configFile("gauges.xml")));
    EXPECT_EQ(menu->GetMenuItemCount(), 6u);
    EXPECT_EQ(menu->FindItemByPosition(5)->GetItemLabel(), "save");

    // A file that cannot be read adds nothing.
    GaugeGroupManager other(mainFrame, gaugesMenu, mgr(), nullptr);
    LogCapture log;
    EXPECT_FALSE(other.load(dir.write("config/bad.xml", "<GAUGE_GROUPS>")));
    EXPECT_EQ(other.getGroupMenu()->GetMenuItemCount(), 0u);
    EXPECT_TRUE(log.contains("ItemGroupManager::load()"));
    other.removeFromFrame();
}

TEST_F(GaugeGroupTest, CheckingAGroupOpensItsGaugesAndUncheckingClosesThem)
{
    ASSERT_TRUE(groups->load(configFile("gauges.xml")));
    const int viewers = mgr()->getViewerCount();
    click("Engine");
    const std::vector<GaugeFrameBase*> frames = groups->getFrames("Engine");
    const ItemGroup* engine = groups->getItemGroupManager().getGroupByName("Engine");
    ASSERT_EQ(frames.size(), 6u);
    EXPECT_EQ(mgr()->getViewerCount(), viewers + 6);
    for (size_t i = 0; i < frames.size(); ++i) {
        GaugeFrameBase* w = frames[i];
        const Item* item = engine->getItem(static_cast<int>(i));
        SCOPED_TRACE(item->m_type + " " + item->m_name);
        EXPECT_EQ(item->m_window, static_cast<ItemWindow*>(w));
        EXPECT_EQ(w->GetTitle(), item->m_type);
        // Where a window manager runs, once it has placed the window.
        EXPECT_TRUE(gui::waitPlaced(w));
        EXPECT_EQ(w->GetPosition(), wxPoint(item->m_x, item->m_y));
        EXPECT_TRUE(w->IsShown());
        EXPECT_TRUE(w->HasFlag(wxFRAME_NO_TASKBAR));
        EXPECT_TRUE(w->isSingleWidget());
        QuorWidgetBase* widget = w->getMainWidget();
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->GetPosition(), wxPoint(0, 0));
        EXPECT_EQ(widget->getSymbolName(), item->m_name);
        EXPECT_EQ(widget->getPopupMenu()->FindItemByPosition(1)->GetItemLabel(), "save");
    }

    // The needle gauge's window as the X server has it: a circle.
    XShape xshape;
    ASSERT_TRUE(xshape.ok());
    std::vector<XRectangle> shape;
    const wxSize size = frames[0]->GetSize();
    gui::pumpUntil([&] {
        shape = xshape.bounding(frames[0]);
        return !XShape::contains(shape, 3, 3);
    }, 3000);
    EXPECT_FALSE(XShape::contains(shape, 3, 3));
    EXPECT_TRUE(XShape::contains(shape, size.x / 2, size.y / 2));
    EXPECT_LT(XShape::rowWidth(shape, 8), size.x / 2);

    click("Engine");
    EXPECT_TRUE(groups->getFrames("Engine").empty());
    gui::pumpEvents();
    for (GaugeFrameBase* w : frames) {
        EXPECT_FALSE(isOpen(w));
    }
    for (int i = 0; i < engine->getItemCount(); ++i) {
        EXPECT_EQ(engine->getItem(i)->m_window, nullptr);
    }
    EXPECT_EQ(mgr()->getViewerCount(), viewers);
    // And open again.
    click("Engine");
    EXPECT_EQ(groups->getFrames("Engine").size(), 6u);
}

TEST_F(GaugeGroupTest, AnEmptyTypeOpensANeedleGaugeAndUnknownGroupsOpenNothing)
{
    ASSERT_TRUE(groups->load(dir.write("config/g.xml", "<GAUGE_GROUPS><GAUGE_GROUP name=\"G\">"
                                                       "<GAUGE type=\"\" name=\"MAP\" x=\"10\" y=\"20\" size=\"90\"/>"
                                                       "</GAUGE_GROUP><GAUGE_GROUP name=\"Empty\"/>"
                                                       "</GAUGE_GROUPS>")));
    groups->showGroup("Nothing");
    groups->showGroup("Empty");
    EXPECT_TRUE(groups->getFrames("Empty").empty());
    LogCapture log;
    groups->hideGroup("Nothing");
    EXPECT_TRUE(log.contains("GaugeGroupManager::hideGroup(): Nothing m_frameGroups = NULL"));
    groups->showGroup("G");
    ASSERT_EQ(groups->getFrames("G").size(), 1u);
    GaugeFrameBase* w = groups->getFrames("G")[0];
    EXPECT_EQ(w->GetTitle(), "QuorGauge");
    ASSERT_NE(w->getMainWidget(), nullptr);
    EXPECT_EQ(w->getMainWidget()->getTypeName(), "QuorGaugeAgg");
}

TEST_F(GaugeGroupTest, TableEntriesOpenIniTableDialogsThatCloseWithTheirGroup)
{
    // The table dialogs the frame has open.
    const auto dialogs = [&] {
        std::vector<wxWindow*> open;
        for (wxWindow* w : wxTopLevelWindows) {
            if (w->GetParent() == mainFrame && dynamic_cast<UserDialogTemplate*>(w) && isOpen(w) && w->IsShown()) {
                open.push_back(w);
            }
        }
        return open;
    };
    ASSERT_TRUE(groups->load(configFile("gauges.xml")));
    click("Tables");
    std::vector<wxWindow*> opened = dialogs();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_TRUE(groups->getFrames("Tables").empty());
    // Each at its entry's place, side by side, not stacked on one spot. A
    // window manager places a dialog first; it takes its place again once
    // mapped, and wx and the screen agree on it after that.
    const auto places = [&] {
        std::vector<wxPoint> at;
        for (wxWindow* w : opened) {
            const wxPoint onScreen = gui::xFramed(w).rect.GetPosition();
            at.push_back(onScreen == w->GetPosition() ? onScreen : wxPoint(-1, -1));
        }
        std::sort(at.begin(), at.end(), [](const wxPoint& a, const wxPoint& b) { return a.x < b.x; });
        return at;
    };
    const std::vector<wxPoint> entries = {{20, 500}, {640, 500}};
    gui::pumpUntil([&] { return places() == entries; }, 5000);
    EXPECT_EQ(places(), entries);
    // One closed by the user; hiding the group closes the other.
    opened[0]->Close(true);
    gui::pumpEvents();
    EXPECT_EQ(dialogs().size(), 1u);
    click("Tables");
    EXPECT_TRUE(dialogs().empty());
    click("Tables");
    EXPECT_EQ(dialogs().size(), 2u);
    click("Tables");

    // A table the ini lacks opens nothing.
    ASSERT_TRUE(groups->load(dir.write("config/t.xml", "<GAUGE_GROUPS><GAUGE_GROUP name=\"T\">"
                                                       "<GAUGE type=\"table\" name=\"noSuchTbl\" x=\"0\" y=\"0\" size=\"1\"/>"
                                                       "</GAUGE_GROUP></GAUGE_GROUPS>")));
    groups->showGroup("T");
    gui::pumpEvents();
    EXPECT_TRUE(dialogs().empty());
}

TEST_F(GaugeGroupTest, ClosingOneGaugeWindowLeavesTheGroupMarked)
{
    ASSERT_TRUE(groups->load(configFile("gauges.xml")));
    click("Fuel");
    std::vector<GaugeFrameBase*> frames = groups->getFrames("Fuel");
    ASSERT_EQ(frames.size(), 4u);
    GaugeFrameBase* closing = frames[1];
    const int id = closing->GetId();
    const int viewers = mgr()->getViewerCount();
    LogCapture log;
    // The widget's own "Close window" entry.
    wxCommandEvent close(wxEVT_MENU, QuorWidgetBase::closeWindowId());
    closing->getMainWidget()->GetEventHandler()->ProcessEvent(close);
    gui::pumpEvents();
    EXPECT_TRUE(log.contains(wxString::Format("remove frame : %d", id)));
    EXPECT_FALSE(isOpen(closing));
    EXPECT_EQ(groups->getFrames("Fuel").size(), 3u);
    EXPECT_EQ(mgr()->getViewerCount(), viewers - 1);
    EXPECT_EQ(groups->getItemGroupManager().getGroupByName("Fuel")->getItem(1)->m_window, nullptr);
    EXPECT_TRUE(groups->getGroupMenu()->IsChecked(groups->getGroupMenu()->FindItem("Fuel")));
    for (GaugeFrameBase* w : groups->getFrames("Fuel")) {
        EXPECT_TRUE(isOpen(w));
    }
    // The next click hides the rest, the one after opens all four again.
    click("Fuel");
    EXPECT_TRUE(groups->getFrames("Fuel").empty());
    click("Fuel");
    EXPECT_EQ(groups->getFrames("Fuel").size(), 4u);
}

TEST_F(GaugeGroupTest, SaveInTheGaugesMenuRewritesOnlyTheMovedPlaces)
{
    const wxString path = configFile("gauges.xml");
    const std::string original = readFileBytes(path);
    ASSERT_TRUE(groups->load(path));
    click("Temperatures");
    click("Engine");
    click("Engine"); // hidden: its entries stay as they are
    std::vector<GaugeFrameBase*> frames = groups->getFrames("Temperatures");
    ASSERT_EQ(frames.size(), 3u);
    frames[0]->Move(333, 44);
    frames[2]->Move(-3, 500);
    ASSERT_TRUE(gui::pumpUntil([&] { return frames[0]->GetPosition() == wxPoint(333, 44); }, 3000));
    ASSERT_TRUE(gui::pumpUntil([&] { return frames[2]->GetPosition() == wxPoint(-3, 500); }, 3000));

    wxCommandEvent save(wxEVT_MENU, popupSaveId(frames[0]));
    frames[0]->getMainWidget()->GetEventHandler()->ProcessEvent(save);

    std::string expected = original;
    const auto put = [&](const std::string& from, const std::string& to) {
        const size_t at = expected.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        expected.replace(at, from.size(), to);
    };
    // Each keeps its item's own size, not its window's outline box.
    put("name=\"coolant\" x=\"740\" y=\"60\"", "name=\"coolant\" x=\"333\" y=\"44\"");
    put("name=\"EGT #1\" x=\"740\" y=\"250\"", "name=\"EGT #1\" x=\"0\" y=\"500\"");
    EXPECT_EQ(readFileBytes(path), expected);

    // The submenu's "save" writes the same.
    frames[1]->Move(931, 61);
    ASSERT_TRUE(gui::pumpUntil([&] { return frames[1]->GetPosition() == wxPoint(931, 61); }, 3000));
    ASSERT_TRUE(mainFrame->ProcessCommand(groups->getGroupMenu()->FindItem("save")));
    put("name=\"mat\" x=\"930\" y=\"60\"", "name=\"mat\" x=\"931\" y=\"61\"");
    EXPECT_EQ(readFileBytes(path), expected);
}

// The program moves a window it has just shown, before the X server (or
// the window manager) has mapped it: the window stays where it was moved,
// and a save writes that place.
TEST_F(GaugeGroupTest, AMoveBeforeTheWindowIsMappedIsKept)
{
    const wxString path = configFile("gauges.xml");
    const std::string original = readFileBytes(path);
    ASSERT_TRUE(groups->load(path));
    ASSERT_TRUE(mainFrame->ProcessCommand(groups->getGroupMenu()->FindItem("Temperatures")));
    std::vector<GaugeFrameBase*> frames = groups->getFrames("Temperatures");
    ASSERT_EQ(frames.size(), 3u);
    frames[0]->Move(333, 44);
    ASSERT_TRUE(gui::waitPlaced(frames[0]));
    EXPECT_EQ(gui::xPlaced(frames[0]).rect.GetPosition(), wxPoint(333, 44));

    ASSERT_TRUE(mainFrame->ProcessCommand(groups->getGroupMenu()->FindItem("save")));
    std::string expected = original;
    const std::string from = "name=\"coolant\" x=\"740\" y=\"60\"";
    expected.replace(expected.find(from), from.size(), "name=\"coolant\" x=\"333\" y=\"44\"");
    EXPECT_EQ(readFileBytes(path), expected);
}

// Every kind of gauge opened from the file and saved without a move, three
// starts over: the file stays as it was, byte for byte (a window's outline
// box is not its item's size).
TEST_F(GaugeGroupTest, SavingWithoutAMoveKeepsTheFile)
{
    const wxString path = configFile("gauges.xml");
    const std::string original = readFileBytes(path);
    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE(start);
        groups = std::make_unique<GaugeGroupManager>(mainFrame, gaugesMenu, mgr(), nullptr);
        groups->setController(controller.get());
        ASSERT_TRUE(groups->load(path));
        click("Engine");
        click("Fuel");
        ASSERT_EQ(groups->getFrames("Engine").size(), 6u);
        ASSERT_TRUE(mainFrame->ProcessCommand(groups->getGroupMenu()->FindItem("save")));
        EXPECT_EQ(readFileBytes(path), original);
        click("Engine");
        click("Fuel");
        groups.reset();
        gui::pumpEvents();
        while (gaugesMenu->GetMenuItemCount() > 0) {
            gaugesMenu->Destroy(gaugesMenu->FindItemByPosition(0));
        }
    }
}

// A save that cannot be written leaves the old file and says so.
TEST_F(GaugeGroupTest, ASaveThatCannotBeWrittenIsReported)
{
    const wxString path = configFile("gauges.xml");
    const std::string original = readFileBytes(path);
    ASSERT_TRUE(groups->load(path));
    click("Temperatures");
    std::vector<GaugeFrameBase*> frames = groups->getFrames("Temperatures");
    ASSERT_EQ(frames.size(), 3u);
    frames[0]->Move(333, 44);
    ASSERT_TRUE(gui::pumpUntil([&] { return frames[0]->GetPosition() == wxPoint(333, 44); }, 3000));
    std::vector<wxString> boxes;
    WindowHooks::setMessageBoxHook([&](const wxString& message, const wxString&, long, wxWindow*, int, int) {
        boxes.push_back(message);
        return wxID_OK;
    });
    {
        FileSizeLimit full(64); // a disk with no room for the file
        wxCommandEvent save(wxEVT_MENU, popupSaveId(frames[0]));
        frames[0]->getMainWidget()->GetEventHandler()->ProcessEvent(save);
    }
    WindowHooks::setMessageBoxHook(nullptr);
    EXPECT_EQ(boxes, std::vector<wxString>{"Gauges could not be saved: " + path});
    EXPECT_EQ(readFileBytes(path), original);
}
