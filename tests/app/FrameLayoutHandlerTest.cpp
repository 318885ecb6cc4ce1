/*
 * Builds toolbars from small XML layouts in a real frame and checks the tools, flags, panes and
 * menu entries that result. Each test writes a layout, lets the handler build from it, and then
 * looks at the bars by name or the tools by index. The handler works on windows owned by the
 * frame, so it is torn down first, then the frame is destroyed, and the handler object goes last.
 * Further tests cover the routing of objects to tools, layouts that cannot be used, and how the
 * sample layout looks on screen. The final test checks the docking manager's drop rule on pane
 * descriptions alone.
 */
#include "app/AuiPaneToolBar.h"
#include "app/FrameLayoutHandler.h"
#include "app/QtbtNeedObj.h"
#include "app/QuorAuiManager.h"
#include "base/ConfigHelper.h"
#include "base/DirHelper.h"
#include "core/QuorDeskController.h"
#include "core/RTDataMgrBase.h"
#include "description/QuorFlagConfigHelper.h"
#include "description/QuorFlagDescData.h"
#include "description/QuorFlagStateDesc.h"
#include "screens/QuorToolBarToolBase.h"
#include "support/GuiTest.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "widgets/QuorFlagWidget.h"
#include "widgets/wxStaticTextEx.h"

#include <wx/dir.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/toolbar.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

// Last: the X headers define names gtest uses.
#include "screens/XGrab.h"

namespace {

// Keeps its viewers; no input behind it.
class ViewerList : public RTDataMgrBase
{
public:
    // The stubs answer with neutral values; the tests use only the viewer list inherited from the
    // base class.
    int readNext() override { return 0; }
    void postInputSourceEvent(int, int) override {}
    bool hasSymbol(const wxString&) override { return false; }
    int updateViewerModel() override { return 0; }
    double getValue(const wxString&) override { return 0; }
};

// The drop check is protected in the docking manager.
class OpenAuiManager : public QuorAuiManager
{
public:
    using QuorAuiManager::ProcessDockResult;
};

// A plain frame with a View menu holding the "ToolBars" submenu and a
// main panel, over a program folder with the tools' pictures and the flag
// descriptions.
class FrameLayoutHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ConfigHelper::closeAll();
        dir.makeProgramFolder();
        const wxString icons = ORVEX_TEST_SOURCE_DIR "/data/graphics/icons";
        wxArrayString pictures;
        // Takes only the pictures directly in the folder whose names begin with "tb"; wxDIR_FILES
        // keeps the search out of subfolders.
        wxDir::GetAllFiles(icons, &pictures, "tb*.png", wxDIR_FILES);
        for (const wxString& picture : pictures) {
            dir.write("graphics/icons/" + picture.AfterLast('/'), readFileBytes(picture));
        }
        dir.write("config/QuorFlagDesc.xml", readFileBytes(ORVEX_TEST_SOURCE_DIR "/data/config/QuorFlagDesc.xml"));
        ConfigHelper::openConfig(ConfigHelper::MAIN);
        // Has to come after the description file is copied and the main configuration is open, and
        // before a layout with flags is built.
        QuorFlagConfigHelper::load();

        frame = new wxFrame(nullptr, wxID_ANY, "layout", wxPoint(0, 0), wxSize(900, 600));
        toolBarsMenu = new wxMenu;
        auto* view = new wxMenu;
        view->AppendSubMenu(toolBarsMenu, "ToolBars");
        auto* menuBar = new wxMenuBar;
        menuBar->Append(view, "&View");
        frame->SetMenuBar(menuBar);
        panel = new wxPanel(frame);
        frame->Show();
    }

    void TearDown() override
    {
        // Some tests have already called tearDown() themselves, so it has to bear a second call.
        if (handler) {
            handler->tearDown();
        }
        frame->Destroy();
        // The frame is deleted during event handling, not in Destroy(). The handler is kept until
        // that is over, since the dying windows may still refer to it.
        gui::pumpEvents(2);
        handler.reset();
        ConfigHelper::closeAll();
    }

    // Writes the layout file and builds from it.
    bool build(const std::string& bars, RTDataMgrBase* manager = nullptr)
    {
        dir.write("config/GUILayoutDesc.xml", "<?xml version=\"1.0\"?>\n<guiLayout>" + bars + "</guiLayout>\n");
        return buildFromFile(manager);
    }
    bool buildFromFile(RTDataMgrBase* manager = nullptr)
    {
        // The new handler is complete before the assignment deletes an earlier one. A test that
        // builds twice therefore tears the old one down first.
        handler = std::make_unique<FrameLayoutHandler>(frame, manager);
        handler->setMainPanel(panel);
        handler->setToolBarsMenu(toolBarsMenu);
        // Panel and menu must be set by now, since Init() fills both the panes and the menu.
        const bool built = handler->Init();
        gui::pumpEvents();
        return built;
    }

    wxToolBar* bar(const wxString& name) const
    {
        // An unknown name gives null here, and so a null toolbar for the caller.
        AuiPaneToolBar* found = handler->getToolBar(name);
        return found == nullptr ? nullptr : found->getToolBar();
    }
    // The index runs over the tools of all bars in file order and skips flags. An index past the
    // end throws instead of reading stray memory.
    QuorToolBarToolBase* tool(size_t index) const { return handler->getTools().at(index).get(); }
    std::vector<wxString> labels(wxToolBar* toolBar) const
    {
        std::vector<wxString> out;
        for (size_t i = 0; i < toolBar->GetToolsCount(); ++i) {
            const wxToolBarToolBase* t = toolBar->GetToolByPos(static_cast<int>(i));
            // Separators and controls are sorted out first, as only a real tool has a label worth
            // comparing. A flag, a separator and the GPS tool read as "flag", "|", "GPS".
            out.push_back(t->IsSeparator() ? wxString("|") : t->IsControl() ? wxString("flag") : t->GetLabel());
        }
        return out;
    }

    TempDir dir;
    wxFrame* frame = nullptr;
    wxMenu* toolBarsMenu = nullptr;
    wxPanel* panel = nullptr;
    std::unique_ptr<FrameLayoutHandler> handler;
};

} // namespace

TEST_F(FrameLayoutHandlerTest, SizesFollowTheOrientation)
{
    // On a vertical bar the flag is the bitmap size plus 3 by 5: 80x15 gives 83x20. On a
    // horizontal bar its height is the bitmap's plus 2 and its width four times that: 17 gives 19
    // and 76, 24 gives 26 and 104. FlagSize 300 has no effect there.
    const struct
    {
        const char* attributes;
        wxSize bitmap;
        wxSize flag;
    } cases[] = {
        {"defaultOrientation=\"vertical\"", {80, 15}, {83, 20}},
        {"defaultOrientation=\"vertical\" FlagSize=\"100\"", {100, 20}, {103, 25}},
        {"defaultOrientation=\"vertical\" FlagSize=\"10\"", {24, 1}, {27, 6}},
        {"defaultOrientation=\"horizontal\" IconSize=\"20\" FlagSize=\"300\"", {17, 17}, {76, 19}},
        {"defaultOrientation=\"horizontal\" IconSize=\"24\"", {24, 24}, {104, 26}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        // The flag stands first in the file, yet tool(0) below is the ECUState icon, because flags
        // are kept in a list of their own.
        ASSERT_TRUE(build(std::string("<ToolBar name=\"T\" ") + c.attributes +
                          "><Item type=\"Flag\" name=\"engine\"/><Item type=\"Icon\" name=\"ECUState\"/></ToolBar>"));
        EXPECT_EQ(bar("T")->GetToolBitmapSize(), c.bitmap);
        ASSERT_EQ(handler->getFlagWidgets().size(), 1u);
        // The size it was made with.
        EXPECT_EQ(handler->getFlagWidgets()[0]->GetMinSize(), c.flag);
        EXPECT_TRUE(handler->getFlagWidgets()[0]->IsShown());
        EXPECT_EQ(tool(0)->getBitmap()->GetSize(), c.bitmap) << "the tool loaded its picture at the bar's size";
        // Each case builds a bar named "T" in the same frame. The handler lets go first, then the
        // old bar and its menu entry are removed, so that the next lookup cannot meet leftovers.
        handler->tearDown();
        bar("T")->Destroy();
        toolBarsMenu->Destroy(toolBarsMenu->FindItemByPosition(0));
    }
}

TEST_F(FrameLayoutHandlerTest, ItemsInFileOrderAndThePlaceholderTool)
{
    // Covers each kind of item: flags, a separator, a "None" item with another name, an unknown
    // type, and an icon whose name no tool has.
    ASSERT_TRUE(build("<ToolBar name=\"Flags\" defaultOrientation=\"vertical\">"
                      "<Item type=\"Flag\" name=\"engine\"/><Item type=\"None\" name=\"Separator\"/>"
                      "<Item type=\"Flag\" name=\"gear\"/><Item type=\"None\" name=\"Gap\"/><Item type=\"Odd\"/>"
                      "</ToolBar>"
                      "<ToolBar name=\"Unknown\" defaultOrientation=\"horizontal\">"
                      "<Item type=\"Icon\" name=\"Teleport\"/></ToolBar>"
                      "<ToolBar name=\"State\" defaultOrientation=\"horizontal\">"
                      "<Item type=\"Icon\" name=\"ECUState\"/><Item type=\"None\" name=\"Separator\"/>"
                      "<Item type=\"Icon\" name=\"GPS\"/></ToolBar>"));
    // "Gap" adds nothing, while the unknown type "Odd" becomes the "debug" tool.
    EXPECT_EQ(labels(bar("Flags")), (std::vector<wxString>{"flag", "|", "flag", "debug"}));
    EXPECT_EQ(labels(bar("Unknown")), std::vector<wxString>{}) << "an unknown tool still counts as an icon";
    EXPECT_EQ(labels(bar("State")), (std::vector<wxString>{"ECUState", "|", "GPS"}));

    // Running sizes: a vertical bar's pane is as wide as a tool and 1.1
    // times as high as its items; the unknown tool still took its room.
    AuiPaneToolBar* flags = handler->getToolBar("Flags");
    const int separation = flags->getToolBar()->GetToolSeparation();
    // Two flags of height 20 and one separator count, but the "debug" tool does not. The cast
    // drops the fraction: with a separation of 5, 45 * 1.1 = 49.5 becomes 49.
    EXPECT_EQ(flags->getHeight(), static_cast<int>((20 + separation + 20) * 1.1f));
    const wxAuiPaneInfo& pane = handler->getAuiManager()->GetPane("Flags");
    // Lower bounds only, because the pane takes the larger of the running size and what the
    // toolkit says the bar needs.
    EXPECT_GE(pane.best_size.GetWidth(), flags->getToolBar()->GetToolSize().GetWidth());
    EXPECT_GE(pane.best_size.GetWidth(), flags->getToolBar()->GetBestSize().GetWidth()) << "no flag cut off";
    EXPECT_GE(pane.best_size.GetHeight(), flags->getHeight());
    EXPECT_GE(pane.best_size.GetHeight(), flags->getToolBar()->GetBestSize().GetHeight());
    EXPECT_FALSE(pane.IsTopDockable());
    EXPECT_TRUE(pane.IsLeftDockable());
    EXPECT_EQ(pane.dock_direction, wxAUI_DOCK_LEFT);
    // The bar is empty, yet its running width is that of one tool times 1.1, since the unknown
    // icon was counted.
    EXPECT_EQ(handler->getToolBar("Unknown")->getWidth(),
              static_cast<int>(bar("Unknown")->GetToolSize().GetWidth() * 1.1f));
    const wxAuiPaneInfo& state = handler->getAuiManager()->GetPane("State");
    EXPECT_EQ(state.dock_direction, wxAUI_DOCK_TOP);
    EXPECT_FALSE(state.IsLeftDockable());
    EXPECT_TRUE(state.IsToolbar());
    EXPECT_TRUE(handler->getAuiManager()->GetPane("MainPanel").IsOk());
    // Looked up by window here and by name above; both must find the main panel.
    EXPECT_EQ(handler->getAuiManager()->GetPane(panel).dock_direction, wxAUI_DOCK_CENTER);
}

TEST_F(FrameLayoutHandlerTest, FlagsJoinTheDataManager)
{
    // This manager is local and dies before the fixture's handler, so the flags have to leave it
    // inside the test.
    ViewerList manager;
    ASSERT_TRUE(build("<ToolBar name=\"Flags\" defaultOrientation=\"vertical\">"
                      "<Item type=\"Flag\" name=\"engine\"/><Item type=\"Flag\" name=\"gear\"/></ToolBar>",
                      &manager));
    EXPECT_EQ(manager.getViewerCount(), 2);
    EXPECT_EQ(handler->getFlagWidgets()[0]->getRTDataMgr(), &manager);
    handler->tearDown();
    EXPECT_EQ(manager.getViewerCount(), 0) << "the flags leave it at the tear-down";
}

TEST_F(FrameLayoutHandlerTest, ToolsAreRoutedTheirCodesInFileOrder)
{
    ASSERT_TRUE(build("<ToolBar name=\"One\" defaultOrientation=\"horizontal\">"
                      "<Item type=\"Icon\" name=\"Play\"/><Item type=\"Icon\" name=\"Pause\"/></ToolBar>"
                      "<ToolBar name=\"Two\" defaultOrientation=\"horizontal\">"
                      "<Item type=\"Icon\" name=\"Stop\"/></ToolBar>"));
    QuorToolBarToolBase* play = tool(0);
    QuorToolBarToolBase* pause = tool(1);
    QuorToolBarToolBase* stop = tool(2);
    // Of these three tools Pause is the one seen to react to code 9: it starts disabled while Play
    // stays enabled.
    EXPECT_FALSE(bar("One")->GetToolEnabled(pause->getToolId())) << "code 9 after each bar";
    EXPECT_TRUE(bar("One")->GetToolEnabled(play->getToolId()));
    EXPECT_EQ(play->getFrameLayoutHandler(), handler.get());

    std::vector<QuorToolBarToolBase*> thirteen;
    // Each entry pairs a code with the tool that asked for it. Pause is missing from the list for
    // 13, and the order is that of the file even across bars.
    for (const auto& need : handler->getNeededObjects()) {
        if (need->m_type == 13) {
            thirteen.push_back(need->m_tool);
        }
    }
    EXPECT_EQ(thirteen, (std::vector<QuorToolBarToolBase*>{play, stop}));

    QuorDeskController controller;
    // One call must reach tools on both bars: Play and Stop are disabled once they hold a
    // controller.
    EXPECT_TRUE(handler->SendObject(13, &controller, wxString()));
    EXPECT_FALSE(bar("One")->GetToolEnabled(play->getToolId()));
    EXPECT_FALSE(bar("Two")->GetToolEnabled(stop->getToolId()));
    LogCapture log;
    // A null object under a code of no special meaning to this test is still accepted and logged.
    EXPECT_TRUE(handler->SendObject(77, nullptr, wxString()));
    EXPECT_TRUE(log.contains("FrameLayoutHandler::SendObject START"));
    handler->tearDown(); // the tools leave the controller before it goes
}

TEST_F(FrameLayoutHandlerTest, ToolBarsMenuShowsAndHidesEachBar)
{
    ASSERT_TRUE(build("<ToolBar name=\"A\" defaultOrientation=\"vertical\"><Item type=\"Flag\" name=\"engine\"/></ToolBar>"
                      "<ToolBar name=\"B\" defaultOrientation=\"horizontal\"><Item type=\"Icon\" name=\"GPS\"/></ToolBar>"
                      "<ToolBar name=\"C\" defaultOrientation=\"horizontal\"><Item type=\"Icon\" name=\"Devices\"/></ToolBar>"));
    // One entry for each bar, in file order, so position 1 is bar B.
    ASSERT_EQ(toolBarsMenu->GetMenuItemCount(), 3u);
    const char* names[] = {"A", "B", "C"};
    for (size_t i = 0; i < 3; ++i) {
        wxMenuItem* item = toolBarsMenu->FindItemByPosition(i);
        EXPECT_EQ(item->GetItemLabelText(), names[i]);
        EXPECT_TRUE(item->IsCheckable());
        EXPECT_TRUE(item->IsChecked());
        EXPECT_TRUE(handler->getAuiManager()->GetPane(names[i]).IsShown());
    }
    wxMenuItem* b = toolBarsMenu->FindItemByPosition(1);
    // The mark is set first and the menu event sent by hand, the state a real click leaves behind
    // when the handler runs.
    b->Check(false);
    wxCommandEvent hide(wxEVT_MENU, b->GetId());
    frame->ProcessWindowEvent(hide);
    gui::pumpEvents();
    EXPECT_TRUE(handler->getAuiManager()->GetPane("A").IsShown());
    EXPECT_FALSE(handler->getAuiManager()->GetPane("B").IsShown());
    // Both the pane's record and the toolbar window have to be hidden, since the manager keeps the
    // two separately.
    EXPECT_FALSE(bar("B")->IsShown());
    EXPECT_TRUE(handler->getAuiManager()->GetPane("C").IsShown());
    b->Check(true);
    wxCommandEvent show(wxEVT_MENU, b->GetId());
    frame->ProcessWindowEvent(show);
    // Checked without handling events first: the pane's record has to change within the menu event
    // itself.
    EXPECT_TRUE(handler->getAuiManager()->GetPane("B").IsShown());
}

TEST_F(FrameLayoutHandlerTest, UnusableFilesBuildNothing)
{
    const struct
    {
        const char* name;
        const char* content; // null: no file
    } cases[] = {
        {"missing", nullptr},
        {"root in other case", "<GuiLayout><ToolBar name=\"A\"/></GuiLayout>"},
        {"not well-formed", "<guiLayout><ToolBar name=\"A\"></guiLayout>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the previous case wrote; the "missing" case relies on there being no file
        // at all.
        wxRemoveFile(DirHelper::getDir(DIR_CONFIG, true) + "GUILayoutDesc.xml");
        if (c.content != nullptr) {
            dir.write("config/GUILayoutDesc.xml", c.content);
        }
        // XML names are case-sensitive, so "GuiLayout" is a different root from "guiLayout" and is
        // refused like a broken file.
        EXPECT_FALSE(buildFromFile());
        EXPECT_EQ(toolBarsMenu->GetMenuItemCount(), 0u);
        EXPECT_TRUE(handler->getAuiManager()->GetAllPanes().IsEmpty()) << "not even the main panel";
        EXPECT_TRUE(handler->getNeededObjects().empty());
        // The tear-down also has to work after an Init() that failed, and it frees the frame for
        // the next case's handler.
        handler->tearDown();
    }
}

TEST_F(FrameLayoutHandlerTest, SecondBarOfANameIsLeftOutWithAWarning)
{
    LogCapture log;
    ASSERT_TRUE(build("<ToolBar name=\"A\" defaultOrientation=\"horizontal\"><Item type=\"Icon\" name=\"GPS\"/></ToolBar>"
                      "<ToolBar name=\"A\" defaultOrientation=\"vertical\"><Item type=\"Flag\" name=\"gear\"/></ToolBar>"));
    EXPECT_TRUE(log.contains("a second toolbar named \"A\""));
    EXPECT_EQ(toolBarsMenu->GetMenuItemCount(), 1u);
    // The first bar wins: its GPS tool is there, and nothing of the second bar's flag was merged
    // in.
    EXPECT_EQ(labels(bar("A")), std::vector<wxString>{"GPS"});
}

TEST_F(FrameLayoutHandlerTest, PerspectiveIsKeptNotApplied)
{
    ASSERT_TRUE(build("<ToolBar name=\"A\" defaultOrientation=\"horizontal\"><Item type=\"Icon\" name=\"GPS\"/></ToolBar>"));
    // In wxAUI's numbering 2 is the right side and 1 the top, so applying this text would move the
    // bar away from where the next line expects it.
    handler->setPerspective("layout2|name=A;dir=2");
    EXPECT_EQ(handler->getAuiManager()->GetPane("A").dock_direction, wxAUI_DOCK_TOP);
    const wxString saved = handler->savePerspective();
    EXPECT_TRUE(saved.Contains("name=A;"));
    // Saving replaces the text given above with the layout as it really stands.
    EXPECT_EQ(handler->getPerspective(), saved);
}

TEST_F(FrameLayoutHandlerTest, FrameGoesAfterTheTearDownWithoutAssertion)
{
    ASSERT_TRUE(build("<ToolBar name=\"A\" defaultOrientation=\"horizontal\"><Item type=\"Icon\" name=\"Play\"/></ToolBar>"));
    // The handler must leave the frame while it still exists; deleting the frame first would
    // destroy a window with the docking manager still attached.
    handler->tearDown();
    frame->Destroy();
    gui::pumpEvents();
    frame = new wxFrame(nullptr, wxID_ANY, "next"); // for TearDown
    handler.reset(); // the frame it knew is gone: nothing left to undo
}

// The colours inside rect of a grab: a bar that shows its tools or flags
// has many.
static int colours(const wxImage& grab, const wxRect& rect)
{
    // The rectangle has to lie within the grab, as pixels are read without clipping.
    std::set<unsigned long> seen;
    for (int y = rect.y; y < rect.GetBottom(); ++y) {
        for (int x = rect.x; x < rect.GetRight(); ++x) {
            // Packs the three channels into one number so that equal colours fall together: red
            // 255, green 128, blue 0 gives 0xFF8000.
            seen.insert((static_cast<unsigned long>(grab.GetRed(x, y)) << 16) | (grab.GetGreen(x, y) << 8) |
                        grab.GetBlue(x, y));
        }
    }
    return static_cast<int>(seen.size());
}

TEST_F(FrameLayoutHandlerTest, SampleLayoutShowsBothBars)
{
    // Uses the layout that comes with the sample data, so the labels expected below change along
    // with that file.
    dir.write("config/GUILayoutDesc.xml", readFileBytes(ORVEX_TEST_SOURCE_DIR "/data/config/GUILayoutDesc.xml"));
    ASSERT_TRUE(buildFromFile());
    frame->Raise();
    gui::pumpEvents(20);
    gui::holdForScreenshot();
    wxToolBar* state = bar("State");
    wxToolBar* flags = bar("Flags");
    ASSERT_NE(state, nullptr);
    ASSERT_NE(flags, nullptr);
    EXPECT_EQ(labels(state), (std::vector<wxString>{"Devices", "ECUState", "SerialMode", "|", "InputSource", "Play",
                                                    "Pause", "Stop", "|", "isLogging", "GPS"}));
    EXPECT_EQ(labels(flags), (std::vector<wxString>{"flag", "flag", "flag", "flag", "|", "flag", "flag", "debug"}));
    // The whole frame on screen, title bar included where there is one. It is also the area
    // grabbed, so bar positions relative to it are pixel positions in the image: a bar at (104,
    // 90) in a frame at (100, 50) starts at (4, 40).
    const wxRect client(frame->GetScreenPosition(), frame->GetSize());
    const wxRect stateRect(state->GetScreenPosition() - client.GetPosition(), state->GetSize());
    const wxRect flagsRect(flags->GetScreenPosition() - client.GetPosition(), flags->GetSize());
    EXPECT_LT(stateRect.y, flagsRect.y) << "the State bar across the top";
    EXPECT_LT(flagsRect.x, client.width / 2) << "the Flags bar down the left";
    EXPECT_FALSE(stateRect.Intersects(flagsRect));
    // Every text the sample flags can show fits its label whole.
    ASSERT_EQ(handler->getFlagWidgets().size(), 6u);
    for (QuorFlagWidget* flag : handler->getFlagWidgets()) {
        // A copy of the map, so the loop does not depend on how long the description's own map
        // lives.
        const QuorFlagDescData::StateMap states =
            QuorFlagConfigHelper::getFlagDescData()->getFlagStates(flag->getFlagName());
        EXPECT_FALSE(states.empty()) << flag->getFlagName();
        for (const auto& state : states) {
            // Measured on the label itself, so that its own font counts.
            const wxSize text = flag->label()->GetTextExtent(state.second->getText());
            EXPECT_LE(text.GetWidth(), flag->label()->GetSize().GetWidth()) << state.second->getText();
            EXPECT_LE(text.GetHeight(), flag->label()->GetSize().GetHeight()) << state.second->getText();
        }
    }
    // Tests running beside this one share the display: their windows may
    // cover the frame for a moment.
    wxImage grab;
    // Grabs again until both bars look drawn or 5 seconds have passed. The last grab is kept for
    // the file below.
    EXPECT_TRUE(gui::pumpUntil(
        [&] {
            frame->Raise();
            grab = grabScreen(client);
            // A blank or covered area has few colours. The pictures of the State bar bring many,
            // the plain flags fewer, hence the lower bound for them.
            return colours(grab, stateRect) > 20 && colours(grab, flagsRect) > 8;
        },
        5000));
    // The picture is written only on request through the environment, and also after a failed
    // check, when it helps most.
    if (const char* path = std::getenv("ORVEX_SCREENSHOT")) {
        grab.SaveFile(wxString::Format("%s.layout.png", path), wxBITMAP_TYPE_PNG);
    }
}

TEST(QuorAuiManagerTest, DropsOnlyOnSidesThePaneAllows)
{
    const wxAuiPaneInfo vertical = wxAuiPaneInfo().Name("V").ToolbarPane().TopDockable(false).BottomDockable(false).Left();
    const wxAuiPaneInfo horizontal = wxAuiPaneInfo().Name("H").ToolbarPane().LeftDockable(false).RightDockable(false).Top();
    // A drop in the centre is refused, and so is one on a side the pane rules out. Another row or
    // position on an allowed side is accepted.
    const struct
    {
        const char* name;
        wxAuiPaneInfo target;
        wxAuiPaneInfo newPos;
        bool allowed;
    } cases[] = {
        {"centre", horizontal, wxAuiPaneInfo(horizontal).Centre(), false},
        {"vertical to top", vertical, wxAuiPaneInfo(vertical).Top(), false},
        {"vertical to right", vertical, wxAuiPaneInfo(vertical).Right().Row(2), true},
        {"horizontal to left", horizontal, wxAuiPaneInfo(horizontal).Left(), false},
        {"horizontal to bottom", horizontal, wxAuiPaneInfo().Name("H").Bottom().LeftDockable(true).Position(3), true},
    };
    // It is given no window to manage: the check needs only the two pane descriptions.
    OpenAuiManager manager;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, because an accepted drop is written into the target.
        wxAuiPaneInfo target = c.target;
        EXPECT_EQ(manager.ProcessDockResult(target, c.newPos), c.allowed);
        // An accepted drop takes over the new position, such as row 2 on the right. A refused one
        // must leave direction, state, row and position as they were.
        const wxAuiPaneInfo& expected = c.allowed ? c.newPos : c.target;
        EXPECT_EQ(target.dock_direction, expected.dock_direction);
        EXPECT_EQ(target.state, expected.state);
        EXPECT_EQ(target.dock_row, expected.dock_row);
        EXPECT_EQ(target.dock_pos, expected.dock_pos);
    }
}
