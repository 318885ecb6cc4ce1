// The "Screen" submenu over the sample pdascreen.xml: one borderless,
// always-on-top window per screen holding all its items, viewers that
// leave the real-time data manager while the screen is hidden, and the
// bulk builders.
#include "ScreenFixture.h"

#include "core/RTDataViewerBase.h"
#include "screens/GaugeFrameBase.h"
#include "screens/Item.h"
#include "screens/ItemGroup.h"
#include "screens/LoggerWidget.h"
#include "screens/MultiGaugeGroupManager.h"
#include "support/LogCapture.h"
#include "support/XPlacement.h"
#include "widgets/QuorStateWidget.h"
#include "widgets/QuorWidgetBase.h"

#include <algorithm>
#include <array>

namespace {

// Opens, hides and closes gauge screens through the manager's menu and checks the windows, their
// children and the data manager's viewer count. Loading the file fills the menu and the item
// groups; a click on a menu item then builds that screen's window, and its viewers register with
// the data manager. Hiding a screen or destroying its window takes them out again, so the viewer
// count shows whether a screen is receiving data. The manager is held by pointer so that a test
// can replace it with one built for a shared window. It uses the main frame, menu and controller
// of the base fixture and has to be gone before they are.
class ScreenManagerTest : public ScreenTest
{
protected:
    ScreenManagerTest()
    {
        screens = std::make_unique<MultiGaugeGroupManager>(mainFrame, gaugesMenu, controller.get(), true, false);
    }
    // This body runs before the base fixture is torn down. Windows are only queued for deletion
    // when they are destroyed, so the pump removes them while the main frame and controller still
    // exist.
    ~ScreenManagerTest() override
    {
        screens.reset();
        gui::pumpEvents();
    }

    // Clicks the screen's item as the menu bar does: the frame toggles its
    // mark, then the command reaches the frame's handlers.
    void click(const wxString& screen)
    {
        const int id = screens->getScreenMenu()->FindItem(screen);
        ASSERT_NE(id, wxNOT_FOUND) << screen;
        ASSERT_TRUE(mainFrame->ProcessCommand(id));
        gui::pumpEvents();
    }

    // The screen must be in the menu, since the id found for its label is used unchecked.
    bool marked(const wxString& screen) const
    {
        return screens->getScreenMenu()->IsChecked(screens->getScreenMenu()->FindItem(screen));
    }

    // Only addresses are compared and w is never dereferenced, so it may point to a window that is
    // already deleted. Ask before another window is built, as a new one could get the same
    // address. A window waiting for deletion counts as closed.
    static bool isOpen(wxWindow* w)
    {
        return std::find(wxTopLevelWindows.begin(), wxTopLevelWindows.end(), w) != wxTopLevelWindows.end() &&
               !wxPendingDelete.Member(w);
    }

    // The viewers among a screen's children, and how many are registered.
    int registeredViewers(const wxString& screen) const
    {
        // The screen must have been built, because getWidgets() returns null for one that has no
        // widgets. Icons and other children are left out by their window name.
        int n = 0;
        for (const auto& child : *screens->getWidgets(screen)) {
            auto* viewer = dynamic_cast<RTDataViewerBase*>(child.second);
            if (child.second->GetName() == "Viewer" && viewer != nullptr && viewer->isRegistered()) {
                ++n;
            }
        }
        return n;
    }

    template <typename T>
    std::vector<T*> childrenOf(const wxString& screen) const
    {
        // The cast also accepts classes derived from T, and the order is that of the manager's
        // container, so tests that compare several results sort them first.
        std::vector<T*> out;
        for (const auto& child : *screens->getWidgets(screen)) {
            if (auto* t = dynamic_cast<T*>(child.second)) {
                out.push_back(t);
            }
        }
        return out;
    }

    std::unique_ptr<MultiGaugeGroupManager> screens;
};

} // namespace

// The extent is the largest x + size and y + size, and a twentieth is added with the fraction
// dropped. In the first case the extents are 200 and 110, which give 210 and 115 (from 115.5); 39
// becomes 40 and 19 stays 19. A group without items has no size, and the last case, whose sums do
// not fit a 32-bit int, ends at the limit of 16384.
TEST_F(ScreenManagerTest, ScreenSizeIsTheLargestExtentGrownByATwentieth)
{
    struct Case
    {
        std::vector<std::array<int, 3>> items; // x, y, size
        wxSize size;
    } cases[] = {
        {{{10, 10, 100}, {150, 20, 50}}, wxSize(210, 115)},
        {{{0, 0, 39}}, wxSize(40, 40)},
        {{{0, 0, 19}}, wxSize(19, 19)},
        {{}, wxSize(0, 0)},
        {{{2000000000, 2000000000, 2000000000}}, wxSize(16384, 16384)},
    };
    for (const Case& c : cases) {
        ItemGroup group("S", "");
        for (const auto& i : c.items) {
            group.addItem("QuorGauge", "RPM", i[0], i[1], i[2]);
        }
        EXPECT_EQ(MultiGaugeGroupManager::screenSize(group), c.size) << c.items.size();
    }
}

TEST_F(ScreenManagerTest, ScreenWindowHoldsTheItemsOfTheFile)
{
    ASSERT_TRUE(screens->load(configFile("pdascreen.xml")));
    wxMenu* menu = screens->getScreenMenu();
    ASSERT_EQ(menu->GetMenuItemCount(), 2u);
    EXPECT_EQ(menu->FindItemByPosition(0)->GetItemLabel(), "Dash");
    EXPECT_EQ(menu->FindItemByPosition(1)->GetItemLabel(), "Logger");
    EXPECT_TRUE(menu->FindItemByPosition(0)->IsCheckable());
    // Again: nothing new, no "save".
    ASSERT_TRUE(screens->load(configFile("pdascreen.xml")));
    EXPECT_EQ(menu->GetMenuItemCount(), 2u);

    // Capturing starts before the click, since the order of the items is checked from what is
    // logged while the window is built.
    LogCapture log;
    click("Dash");
    GaugeFrameBase* w = screens->getFrame("Dash");
    ASSERT_NE(w, nullptr);
    const ItemGroup& dash = *screens->getItemGroupManager().getGroupByName("Dash");
    EXPECT_EQ(w->GetSize(), MultiGaugeGroupManager::screenSize(dash));
    EXPECT_EQ(w->GetSize(), wxSize(1260, 966)); // 970 + 230 and 820 + 100, each and a twentieth
    // Where a window manager runs, once it has placed the window.
    EXPECT_TRUE(gui::waitPlaced(w));
    EXPECT_EQ(w->GetPosition(), wxPoint(0, 28));
    EXPECT_EQ(w->GetTitle(), "Dash");
    EXPECT_TRUE(w->HasFlag(wxNO_BORDER));
    EXPECT_TRUE(w->HasFlag(wxSTAY_ON_TOP));
    EXPECT_TRUE(w->IsShown());
    EXPECT_FALSE(w->isSingleWidget());
    EXPECT_EQ(screens->getCurrentGroup(), "Dash");

    // Added from the last item to the first.
    const std::vector<wxString> lines = log.lines();
    // Gives the index of the first line with the text, or the number of lines when there is none.
    // The three comparisons form a rising chain that ends below that number, so they also prove
    // that each text was logged.
    const auto at = [&](const wxString& text) {
        return std::find_if(lines.begin(), lines.end(), [&](const wxString& l) { return l.Contains(text); }) -
               lines.begin();
    };
    EXPECT_LT(at("type = QuorTableEditor, name = veTableTbl, index = 14"), at("type = LOGGER"));
    EXPECT_LT(at("type = LOGGER"), at("type = QuorGauge, name = RPM, index = 0"));
    EXPECT_LT(at("type = QuorGauge, name = RPM, index = 0"), static_cast<long>(lines.size()));

    // Six value widgets and a flag, all registered and shown; four icons;
    // one logger; a state line a third as high as wide.
    EXPECT_EQ(registeredViewers("Dash"), 7);
    for (const auto& child : *screens->getWidgets("Dash")) {
        // Icons are excused from being visible; every other child must be shown.
        EXPECT_TRUE(child.second->IsShown() || child.second->GetName() == "QuorToolIconBase")
            << child.second->GetName();
    }
    std::vector<wxString> iconNames;
    for (StandInIcon* icon : iconsIn(w)) {
        iconNames.push_back(icon->name);
        EXPECT_EQ(icon->context.screenMenu, menu);
    }
    std::sort(iconNames.begin(), iconNames.end());
    EXPECT_EQ(iconNames, (std::vector<wxString>{"Exit", "Gps", "Input", "Screen", "State.ECU"}));
    ASSERT_EQ(childrenOf<LoggerWidget>("Dash").size(), 1u);
    EXPECT_FALSE(childrenOf<LoggerWidget>("Dash")[0]->isLogging());
    ASSERT_EQ(childrenOf<QuorStateWidget>("Dash").size(), 1u);
    // A third of 100 in whole numbers is 33.
    EXPECT_EQ(childrenOf<QuorStateWidget>("Dash")[0]->GetSize(), wxSize(100, 33));
    EXPECT_EQ(childrenOf<QuorStateWidget>("Dash")[0]->GetPosition(), wxPoint(230, 820));

    // Needle gauges keep the square of their place once the window is up.
    gui::pumpEvents(20);
    std::vector<wxRect> needles;
    for (QuorWidgetBase* widget : childrenOf<QuorWidgetBase>("Dash")) {
        if (widget->getTypeName() == "QuorGaugeAgg") {
            needles.push_back(widget->GetRect());
        }
    }
    std::sort(needles.begin(), needles.end(), [](const wxRect& a, const wxRect& b) { return a.x < b.x; });
    EXPECT_EQ(needles, (std::vector<wxRect>{wxRect(10, 470, 220, 220), wxRect(240, 470, 160, 160)}));
}

TEST_F(ScreenManagerTest, HiddenScreensTakeNoUpdatesAndClosingClearsTheMark)
{
    ASSERT_TRUE(screens->load(configFile("pdascreen.xml")));
    // Taken before the screen is built, so that viewers registered by other parts do not disturb
    // the counts below.
    const int viewers = mgr()->getViewerCount();
    click("Dash");
    const int shown = mgr()->getViewerCount();
    EXPECT_EQ(shown, viewers + 7);
    // Hiding works on the children only: they are hidden and unregistered, but the window stays up
    // and keeps them, so showGroup() can register the same seven again.
    screens->hideGroup("Dash");
    EXPECT_EQ(registeredViewers("Dash"), 0);
    EXPECT_EQ(mgr()->getViewerCount(), viewers);
    for (const auto& child : *screens->getWidgets("Dash")) {
        EXPECT_FALSE(child.second->IsShown()) << child.second->GetName();
    }
    EXPECT_TRUE(screens->getFrame("Dash")->IsShown());
    screens->showGroup("Dash");
    EXPECT_EQ(registeredViewers("Dash"), 7);
    EXPECT_EQ(mgr()->getViewerCount(), shown);

    // Unchecking destroys the window, checking builds a new one.
    GaugeFrameBase* first = screens->getFrame("Dash");
    // The item is still marked, because hideGroup() and showGroup() were called directly and not
    // through the menu. This click therefore unchecks it.
    click("Dash");
    EXPECT_EQ(screens->getFrame("Dash"), nullptr);
    EXPECT_FALSE(isOpen(first));
    EXPECT_EQ(mgr()->getViewerCount(), viewers);
    click("Dash");
    GaugeFrameBase* second = screens->getFrame("Dash");
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(marked("Dash"));

    // Closing the window (as its Exit icon does) forgets the screen and
    // clears its mark.
    LogCapture log;
    // This goes through the window's close event and not through the menu, so the manager has to
    // clear the mark itself.
    second->Close();
    gui::pumpEvents();
    EXPECT_TRUE(log.contains("MultiGaugeGroupManager::OnFrameClose"));
    EXPECT_FALSE(isOpen(second));
    EXPECT_EQ(screens->getFrame("Dash"), nullptr);
    EXPECT_EQ(screens->getWidgets("Dash"), nullptr);
    EXPECT_FALSE(marked("Dash"));
    EXPECT_EQ(mgr()->getViewerCount(), viewers);

    // A close for a window that is no screen changes nothing.
    wxCloseEvent stray(wxEVT_CLOSE_WINDOW, wxWindow::NewControlId());
    // The id is newly made and belongs to no window, and the handler is called directly.
    screens->OnFrameClose(stray);
    EXPECT_FALSE(marked("Dash"));
}

TEST_F(ScreenManagerTest, APressOutsideAGaugeCircleReachesTheIconUnderIt)
{
    ASSERT_TRUE(screens->load(configFile("pdascreen.xml")));
    click("Dash");
    GaugeFrameBase* w = screens->getFrame("Dash");
    ASSERT_NE(w, nullptr);
    // The RPM gauge at (10, 470) and the Exit icon in its corner.
    QuorWidgetBase* rpm = nullptr;
    for (QuorWidgetBase* widget : childrenOf<QuorWidgetBase>("Dash")) {
        // The gauge is picked by its place, as the screen holds more than one widget of this kind.
        if (widget->GetPosition() == wxPoint(10, 470)) {
            rpm = widget;
        }
    }
    ASSERT_NE(rpm, nullptr);
    StandInIcon* exit = nullptr;
    for (StandInIcon* icon : iconsIn(w)) {
        if (icon->name == "Exit") {
            exit = icon;
        }
    }
    ASSERT_NE(exit, nullptr);
    // The point is relative to the gauge, which is 220 wide, so its circle has a radius of 110
    // around (110, 110). The point (4, 4) is about 150 away from that centre and so outside the
    // circle, yet still inside the gauge's square window.
    wxMouseEvent corner = mouseFrom(rpm, wxEVT_LEFT_UP, wxPoint(4, 4));
    rpm->GetEventHandler()->ProcessEvent(corner);
    // The icon gets the same type of event, exactly once. The press at the centre below must leave
    // this list as it is.
    ASSERT_EQ(exit->types, std::vector<wxEventType>{wxEVT_LEFT_UP});
    wxMouseEvent centre = mouseFrom(rpm, wxEVT_LEFT_UP, wxPoint(110, 110));
    rpm->GetEventHandler()->ProcessEvent(centre);
    EXPECT_EQ(exit->types.size(), 1u);
}

TEST_F(ScreenManagerTest, BulkBuildersAndTheLoggerScreen)
{
    ASSERT_TRUE(screens->load(configFile("pdascreen.xml")));
    // The windows are built and shown, but their children stay hidden and the menu items unmarked.
    screens->createAllGroups();
    for (const char* name : {"Dash", "Logger"}) {
        GaugeFrameBase* w = screens->getFrame(name);
        ASSERT_NE(w, nullptr) << name;
        EXPECT_TRUE(w->IsShown());
        EXPECT_FALSE(marked(name));
        for (const auto& child : *screens->getWidgets(name)) {
            EXPECT_FALSE(child.second->IsShown()) << name << " " << child.second->GetName();
        }
    }
    // Both screens are removed so that showDefaultGroup() has to build its window anew.
    screens->deleteGroup("Dash");
    screens->deleteGroup("Logger");
    gui::pumpEvents();

    screens->showDefaultGroup();
    ASSERT_NE(screens->getFrame("Dash"), nullptr);
    // Unlike the bulk builder, this marks the menu item and registers the viewers.
    EXPECT_TRUE(marked("Dash"));
    EXPECT_EQ(registeredViewers("Dash"), 7);

    // A "LOGGER" screen made from nothing, logging from the start.
    screens->createLoggerScreen(true);
    ASSERT_NE(screens->getFrame("LOGGER"), nullptr);
    ASSERT_EQ(childrenOf<LoggerWidget>("LOGGER").size(), 1u);
    EXPECT_TRUE(childrenOf<LoggerWidget>("LOGGER")[0]->isLogging());
    EXPECT_EQ(screens->getFrame("LOGGER")->GetTitle(), "LOGGER");
    const ItemGroup* logger = screens->getItemGroupManager().getGroupByName("LOGGER");
    ASSERT_NE(logger, nullptr);
    EXPECT_EQ(logger->getItemCount(), 4);
    EXPECT_EQ(screens->getCurrentGroup(), "LOGGER");
    // A second call adds no group; the screen built again does not log.
    screens->deleteGroup("LOGGER");
    // Deleting the screen removed its window but kept its item group. The group is used again, so
    // it still has 4 items and not 8.
    screens->createLoggerScreen(false);
    EXPECT_EQ(screens->getItemGroupManager().getGroupByName("LOGGER")->getItemCount(), 4);
    ASSERT_EQ(childrenOf<LoggerWidget>("LOGGER").size(), 1u);
    EXPECT_FALSE(childrenOf<LoggerWidget>("LOGGER")[0]->isLogging());
}

TEST_F(ScreenManagerTest, SharedFrameBuildsEveryScreenIntoOneWindow)
{
    // The old manager is destroyed first. A plain assignment would build the new one while the old
    // one still had its entries in the same menu.
    screens.reset();
    screens = std::make_unique<MultiGaugeGroupManager>(mainFrame, gaugesMenu, controller.get(), false, true);
    auto* shared = new GaugeFrameBase(mainFrame, wxID_ANY, controller.get(), "Shared", wxPoint(0, 28),
                                      wxSize(800, 480), wxNO_BORDER);
    shared->Show();
    // Without the shared window nothing is built.
    ASSERT_TRUE(screens->load(configFile("pdascreen.xml")));
    EXPECT_TRUE(screens->getScreenMenu()->FindItemByPosition(0)->IsRadio());
    // The call is harmless without a shared window: it leaves no frame for the screen.
    screens->createGroup("Dash", true);
    EXPECT_EQ(screens->getFrame("Dash"), nullptr);

    screens->setSharedFrame(shared);
    // The first radio item starts chosen, so the other comes first.
    click("Logger");
    // Both screens report the same window, so what tells them apart is which children are shown
    // and registered.
    EXPECT_EQ(screens->getFrame("Logger"), shared);
    click("Dash");
    EXPECT_EQ(screens->getFrame("Dash"), shared);
    EXPECT_EQ(registeredViewers("Dash"), 7);
    EXPECT_EQ(screens->getCurrentGroup(), "Dash");
    for (const auto& child : *screens->getWidgets("Logger")) {
        EXPECT_FALSE(child.second->IsShown()) << child.second->GetName();
    }
    // Reused: shown again, not built again.
    const size_t children = shared->getChildren().size();
    click("Logger");
    // An equal number of children shows that the widgets built earlier were used again.
    EXPECT_EQ(shared->getChildren().size(), children);
    EXPECT_EQ(registeredViewers("Dash"), 0);
    EXPECT_EQ(screens->getCurrentGroup(), "Logger");
    click("Dash");
    EXPECT_EQ(registeredViewers("Dash"), 7);

    // Deleting one screen empties the whole shared window, so the widgets of the other are
    // forgotten too.
    screens->deleteGroup("Dash");
    EXPECT_TRUE(shared->getChildren().empty());
    EXPECT_EQ(screens->getWidgets("Logger"), nullptr);
    // The manager goes first because it was given a pointer to the window. The window belongs to
    // the test, which destroys it here; the pump in the fixture's destructor then completes the
    // deletion.
    screens.reset();
    shared->Destroy();
}
