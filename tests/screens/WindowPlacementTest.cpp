// Gauge windows and screens on the desktop: each opens at its file place
// with the size its widgets take, every time, also where a window manager
// places the windows (scripts/test runs this program once more under one).
// The X server's own answer is compared, not only wx's.
#include "ScreenFixture.h"

#include "screens/GaugeFrameBase.h"
#include "screens/GaugeGroupManager.h"
#include "screens/Item.h"
#include "screens/ItemGroup.h"
#include "screens/MultiGaugeGroupManager.h"
#include "support/XPlacement.h"

namespace {

class PlacementTest : public ScreenTest
{
protected:
    PlacementTest()
    {
        groups = std::make_unique<GaugeGroupManager>(mainFrame, gaugesMenu, mgr(), nullptr);
        groups->setController(controller.get());
        screens = std::make_unique<MultiGaugeGroupManager>(mainFrame, gaugesMenu, controller.get(), true, false);
    }
    ~PlacementTest() override
    {
        screens.reset();
        groups.reset();
        gui::pumpEvents();
    }

    // The item of menu as a click or its hot key chooses it.
    void choose(wxMenu* menu, const wxString& label)
    {
        const int id = menu->FindItem(label);
        ASSERT_NE(id, wxNOT_FOUND) << label;
        ASSERT_TRUE(mainFrame->ProcessCommand(id));
    }

    // The size of the item's gauge window where nothing but the program
    // sizes it: a window that is never shown.
    wxSize unplacedSize(const Item& item)
    {
        auto* window = new GaugeFrameBase(mainFrame, wxID_ANY, controller.get(), item.m_type, wxDefaultPosition,
                                          wxSize(item.m_size, item.m_size), wxFRAME_NO_TASKBAR);
        window->setSingleWidget(true);
        window->AddWidget(item.m_type, item.m_name, 0, 0, item.m_size, item.m_size, true);
        const wxSize size = window->GetSize();
        window->Destroy();
        return size;
    }

    // Waits until the X server shows the window, then compares its place
    // and size there and in wx with what was asked for.
    static void expectPlaced(wxWindow* window, const wxRect& asked)
    {
        const bool settled = gui::waitPlaced(window);
        const gui::XPlaced placed = gui::xPlaced(window);
        EXPECT_TRUE(settled) << "wx has " << window->GetPosition().x << "," << window->GetPosition().y << " "
                             << window->GetSize().x << "x" << window->GetSize().y;
        EXPECT_EQ(placed.rect, asked) << "the X server has " << placed.rect.x << "," << placed.rect.y << " "
                                      << placed.rect.width << "x" << placed.rect.height;
        EXPECT_EQ(window->GetRect(), asked);
    }

    std::unique_ptr<GaugeGroupManager> groups;
    std::unique_ptr<MultiGaugeGroupManager> screens;
};

} // namespace

TEST_F(PlacementTest, GaugeWindowsOpenAtTheirPlacesWithTheirSizesEveryTime)
{
    ASSERT_TRUE(groups->load(configFile("gauges.xml")));
    ItemGroupManager& file = groups->getItemGroupManager();
    for (int g = 0; g < file.getGroupCount(); ++g) {
        const ItemGroup* group = file.getGroup(g);
        std::vector<wxRect> asked;
        for (int i = 0; i < group->getItemCount(); ++i) {
            const Item& item = *group->getItem(i);
            if (item.m_type != "table") {
                asked.emplace_back(wxPoint(item.m_x, item.m_y), unplacedSize(item));
            }
        }
        if (asked.empty()) {
            continue;
        }
        // Opened again and again: the first windows of a run and later
        // ones alike.
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(group->m_name + wxString::Format(", round %d", round));
            choose(groups->getGroupMenu(), group->m_name);
            const std::vector<GaugeFrameBase*> frames = groups->getFrames(group->m_name);
            ASSERT_EQ(frames.size(), asked.size());
            for (size_t i = 0; i < frames.size(); ++i) {
                SCOPED_TRACE(frames[i]->GetTitle());
                expectPlaced(frames[i], asked[i]);
            }
            choose(groups->getGroupMenu(), group->m_name);
            gui::pumpEvents();
        }
    }
}

TEST_F(PlacementTest, ScreensOpenBelowTheTopEdgeWithTheSizeOfTheirItems)
{
    ASSERT_TRUE(screens->load(configFile("pdascreen.xml")));
    ItemGroupManager& file = screens->getItemGroupManager();
    for (int g = 0; g < file.getGroupCount(); ++g) {
        const ItemGroup* group = file.getGroup(g);
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(group->m_name + wxString::Format(", round %d", round));
            choose(screens->getScreenMenu(), group->m_name);
            GaugeFrameBase* window = screens->getFrame(group->m_name);
            ASSERT_NE(window, nullptr);
            expectPlaced(window, wxRect(wxPoint(0, 28), MultiGaugeGroupManager::screenSize(*group)));
            choose(screens->getScreenMenu(), group->m_name);
            gui::pumpEvents();
        }
    }
}
