/*
 * Drives a flag widget that turns a number into a state with its own text and colours, using the
 * sample flag file. Values arrive either directly through SetValue() or from a manager fed by a
 * ValueInput, and the tests read back the label, the rendered pixels and the dialogs shown. The
 * fixture catches popup menus instead of opening them and sends menu picks as plain events. A
 * test's manager is local to it and dies before TearDown() runs, so a flag registered there has to
 * leave it within the test.
 */
#include "GaugeFixtures.h"

#include "base/ConfigHelper.h"
#include "base/DirHelper.h"
#include "core/RTDataInputBase.h"
#include "core/RTDataMgrFacade.h"
#include "description/QuorFlagConfigHelper.h"
#include "support/GuiTest.h"
#include "widgets/QuorFlagWidget.h"
#include "widgets/QuorWidgetBase.h"
#include "widgets/wxStaticTextEx.h"

#include <wx/frame.h>
#include <wx/msgdlg.h>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

class FlagWidgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Closes what earlier tests left open and sets the program folder before the flag file is
        // loaded. If the load fails, SetUp() stops here with the host still null, which TearDown()
        // allows for.
        ConfigHelper::closeAll();
        DirHelper::init(ORVEX_TEST_PROGRAM_DIR);
        ASSERT_TRUE(QuorFlagConfigHelper::load()); // the sample QuorFlagDesc.xml
        host = new wxFrame(nullptr, wxID_ANY, "flags");
        host->SetClientSize(300, 100);
        // Records the menu the widget wants to pop up, so that a test can click without a menu
        // waiting for the user.
        QuorWidgetBase::setPopupHandler([this](wxWindow&, wxMenu& menu, const wxPoint&) {
            poppedUp = &menu;
        });
    }
    void TearDown() override
    {
        // The handler captures this fixture, so it must be removed before the fixture is
        // destroyed.
        QuorWidgetBase::setPopupHandler(nullptr);
        if (host != nullptr) {
            host->Destroy();
        }
        gui::pumpEvents();
    }

    QuorFlagWidget* make(const wxString& name, int w = 100, bool fullMenu = true)
    {
        flag = new QuorFlagWidget(host, wxID_ANY, name, 0, 0, w, 0, fullMenu);
        return flag;
    }
    wxString text() const { return flag->label()->GetLabel(); }
    // Looks the item up by its label and sends its id straight to the widget, so no menu has to be
    // open. A failed lookup leaves this helper only, and the calling test goes on.
    void pick(const wxString& name)
    {
        const int id = flag->flagMenu()->FindItem(name);
        ASSERT_NE(id, wxNOT_FOUND) << name;
        wxCommandEvent e(wxEVT_MENU, id);
        flag->ProcessWindowEvent(e);
    }
    // Returns the texts of the dialogs shown since the last reset, in order, and checks on the way
    // that each has the error title.
    std::vector<wxString> messages() const
    {
        std::vector<wxString> out;
        for (const gui::ModalRecord& r : gui::ModalAnswers::get().shown()) {
            EXPECT_EQ(r.title, "Error!");
            out.push_back(r.message);
        }
        return out;
    }

    wxFrame* host = nullptr;
    QuorFlagWidget* flag = nullptr;
    wxMenu* poppedUp = nullptr;
};

} // namespace

TEST_F(FlagWidgetTest, IsAQuarterAsHighAsWideWithItsLabelInside)
{
    // Height is a quarter of the width, and the label is 4 less each way. At width 8 the height is
    // 2, so the label height would be -2 and is held at 0, and the font at 1 point.
    const struct
    {
        int w;
        wxSize size;
        wxSize label;
        int points;
    } cases[] = {{100, {100, 25}, {96, 21}, 12}, {200, {200, 50}, {196, 46}, 28}, {8, {8, 2}, {4, 0}, 1}};
    for (const auto& c : cases) {
        make("engine", c.w);
        EXPECT_EQ(flag->GetSize(), c.size) << c.w;
        EXPECT_EQ(flag->label()->GetPosition(), wxPoint(0, 0));
        EXPECT_EQ(flag->label()->GetSize(), c.label) << c.w;
        EXPECT_EQ(flag->label()->GetFont().GetPointSize(), c.points) << c.w;
        EXPECT_EQ(flag->GetShape().GetBox(), wxRect(wxPoint(0, 0), c.size));
        EXPECT_FALSE(flag->IsShown());
        EXPECT_EQ(flag->GetName(), "Viewer");
        flag->Destroy();
    }
}

TEST_F(FlagWidgetTest, TheValuesStateSetsTextAndColours)
{
    make("engine");
    flag->Show();
    // Built showing no value, as a gauge does.
    EXPECT_EQ(text(), "---");
    EXPECT_FALSE(flag->hasValue());

    const struct
    {
        double value;
        const char* text;
        wxColour fg, bg;
    } cases[] = {
        {65, "Closed loop", {0, 0, 0}, {0, 224, 96}},
        {129.9, "Rev limit", {255, 255, 255}, {0xE0, 0, 0}},
        {-0.5, "Stopped", {0xC0, 0xC0, 0xC0}, {0x20, 0x20, 0x20}},
        {2, "Cranking", {0, 0, 0}, {0xFF, 0xD0, 0}},
    };
    // The fraction is cut off towards zero before the state is looked up: 129.9 counts as 129, and
    // -0.5 as 0, which is "Stopped" and not an unknown negative state.
    for (const auto& c : cases) {
        flag->SetValue(c.value);
        EXPECT_EQ(text(), c.text) << c.value;
        EXPECT_EQ(flag->label()->GetForegroundColour(), c.fg) << c.value;
        EXPECT_EQ(flag->label()->GetBackgroundColour(), c.bg) << c.value;
        const wxImage image = gui::renderToImage(flag->GetSize(), [&](wxDC& dc) { flag->Render(dc); });
        EXPECT_TRUE(gui::near(gui::pixel(image, 50, 12), {c.bg.Red(), c.bg.Green(), c.bg.Blue()}, 0))
            << c.value;
    }
    // A value with the same integer part does no work at all.
    flag->label()->SetLabel("untouched");
    flag->SetValue(2.99);
    EXPECT_EQ(text(), "untouched");
    flag->SetValue(0.4);
    EXPECT_EQ(text(), "Stopped");
    // Not a number keeps the state.
    flag->SetValue(std::nan(""));
    // The last number shown was 0.4, so the state value is still 0.
    EXPECT_EQ(flag->shownStateValue(), 0);
    EXPECT_TRUE(messages().empty());
}

TEST_F(FlagWidgetTest, EachWarningShowsOncePerWidget)
{
    make("engine");
    gui::ModalAnswers::get().expectId(wxID_OK);
    gui::ModalAnswers::get().expectId(wxID_OK);
    // -1.5 cuts to -1, the value already handled, and the later -1 and 4 repeat earlier values, so
    // just two dialogs appear in nine calls. 1 sets "Running"; neither the 4 after it nor 1e300,
    // which fits no integer type, replaces that text.
    for (double v : {-1.0, -1.5, 65.0, -1.0, 4.0, 7.0, 1.0, 4.0, 1e300}) {
        flag->SetValue(v);
    }
    EXPECT_EQ(messages(), (std::vector<wxString>{"Not found flag expression for \"engine\" !\nValue = -1",
                                                 "Not found descriptor"}));
    // The label keeps the last state it had.
    EXPECT_EQ(text(), "Running");

    // A name the flag file does not know warns while the widget is built.
    gui::ModalAnswers::get().reset();
    gui::ModalAnswers::get().expectId(wxID_OK);
    make("nosuch");
    EXPECT_EQ(messages(), (std::vector<wxString>{"Not found descriptor"}));
    // Without a descriptor the label is blank, not "---", and a later value raises no second
    // dialog.
    EXPECT_EQ(text(), "");
    flag->SetValue(3);
    EXPECT_EQ(messages().size(), 1u);
}

TEST_F(FlagWidgetTest, MenuPickSwitchesTheFlagAndShowsZero)
{
    make("engine");
    EXPECT_EQ(flag->fullMenu()->GetMenuItemCount(), 3u);
    EXPECT_EQ(flag->fullMenu()->FindItemByPosition(0)->GetItemLabelText(), "Change Gauge To");
    EXPECT_TRUE(flag->fullMenu()->FindItemByPosition(1)->IsSeparator());
    EXPECT_EQ(flag->fullMenu()->FindItemByPosition(2)->GetItemLabelText(), "Close window");
    std::vector<wxString> names;
    for (wxMenuItem* item : flag->flagMenu()->GetMenuItems()) {
        names.push_back(item->GetItemLabelText());
    }
    EXPECT_EQ(names, (std::vector<wxString>{"closedLoop", "cranking", "engine", "gear", "gpsFix",
                                            "leanAlarm", "mixture", "running"}));
    EXPECT_TRUE(flag->flagMenu()->IsChecked(flag->flagMenu()->FindItem("engine")));

    wxMouseEvent click(wxEVT_LEFT_DOWN);
    flag->ProcessWindowEvent(click);
    EXPECT_EQ(poppedUp, flag->fullMenu());

    auto mgr = managerWith(new ValueInput({"engine", "running"}));
    flag->setRTDataMgr(mgr.get());
    mgr->addViewer(flag);
    mgr->updateViewers(); // the ramp's first value, 1
    gui::pumpEvents();
    EXPECT_EQ(text(), "Running");

    pick("running");
    EXPECT_EQ(flag->getFlagName(), "running");
    EXPECT_TRUE(flag->flagMenu()->IsChecked(flag->flagMenu()->FindItem("running")));
    // The last record was 1, yet the new flag shows its state for 0: the old flag's value says
    // nothing about the new one.
    EXPECT_EQ(text(), "Engine off");
    // The next pass asks for the new flag only.
    mgr->rebuildRequests();
    RTDataValueMap requests;
    flag->addRequests(requests);
    EXPECT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.count("running"), 1u);

    // A pick while 0 is shown still shows the new flag's state for 0.
    pick("closedLoop");
    EXPECT_EQ(text(), "Open loop");

    // "Close window" leaves the manager and closes the host.
    wxCommandEvent close(wxEVT_MENU, QuorWidgetBase::closeWindowId());
    flag->ProcessWindowEvent(close);
    EXPECT_EQ(mgr->getViewerCount(), 0);
    // Clearing the pointer keeps TearDown() from destroying the frame a second time.
    host = nullptr; // closed and going
    gui::pumpEvents();
}

TEST_F(FlagWidgetTest, ToolbarFlagPopsUpTheFlagMenuAlone)
{
    make("gear", 100, false);
    EXPECT_EQ(flag->fullMenu(), nullptr);
    // The right button opens the menu as the left one does in the test above.
    wxMouseEvent click(wxEVT_RIGHT_DOWN);
    flag->ProcessWindowEvent(click);
    EXPECT_EQ(poppedUp, flag->flagMenu());
    EXPECT_EQ(text(), "---");
    flag->SetValue(0);
    EXPECT_EQ(text(), "N");
}

TEST_F(FlagWidgetTest, ConsumerValuesReachTheLabelOnTheGuiThread)
{
    make("engine");
    struct Fixed : ValueInput
    {
        using ValueInput::ValueInput;
        // Records 1 to 49 carry 33 and the other 51 carry 129, so a label that shows 129's state
        // has taken a late record.
        double next() override { return ++records < 50 ? 33.0 : 129.0; }
    };
    auto mgr = managerWith(new Fixed({"engine"}));
    flag->setRTDataMgr(mgr.get());
    mgr->addViewer(flag);
    std::thread consumer([&] {
        for (int i = 0; i < 100; ++i) {
            mgr->updateViewers();
        }
    });
    // Joining before any events are pumped means the thread has delivered all 100 records while
    // the label had no chance to change.
    consumer.join();
    // Only the latest value waits, in one call; until it shows, the flag
    // shows none.
    EXPECT_EQ(text(), "---");
    gui::pumpEvents();
    EXPECT_EQ(text(), "Rev limit");
    EXPECT_EQ(flag->shownStateValue(), 129);
    // Destroying the flag takes it off the manager's list, so it needs no explicit removal.
    flag->Destroy();
    gui::pumpEvents();
    EXPECT_EQ(mgr->getViewerCount(), 0);
}

TEST_F(FlagWidgetTest, ShowsNoValueWhileNoInputFeedsIt)
{
    make("engine");
    flag->Show();
    struct Steady : ValueInput
    {
        using ValueInput::ValueInput;
        double next() override { return 2.0; } // "Cranking"
    };
    // The type is given because ValueInput defaults to INPUT_TYPE_NONE, and the second stop below
    // must switch to something other than this input.
    auto mgr = managerWith(new Steady({"engine"}, INPUT_TYPE_ECU));
    flag->setRTDataMgr(mgr.get());
    // Before any record: not the state for 0.
    mgr->addViewer(flag);
    EXPECT_EQ(text(), "---");
    EXPECT_FALSE(flag->hasValue());
    // The background before any value, which each stop has to bring back.
    const wxColour plain = flag->label()->GetBackgroundColour();

    // Each way the input stops feeding it: the link goes offline, the
    // input is switched to none.
    const std::function<void()> stops[] = {
        [&] { mgr->dropRecords(INPUT_TYPE_ECU); },
        [&] { mgr->selectInput(INPUT_TYPE_NONE); },
    };
    for (const auto& stop : stops) {
        // Selecting the input again undoes the previous round's stop.
        mgr->selectInput(INPUT_TYPE_ECU);
        mgr->updateViewers();
        EXPECT_EQ(text(), "Cranking");
        EXPECT_EQ(flag->label()->GetBackgroundColour(), wxColour(0xFF, 0xD0, 0));
        stop();
        EXPECT_EQ(text(), "---");
        EXPECT_FALSE(flag->hasValue());
        EXPECT_EQ(flag->label()->GetBackgroundColour(), plain);
        const wxImage image = gui::renderToImage(flag->GetSize(), [&](wxDC& dc) { flag->Render(dc); });
        EXPECT_FALSE(gui::near(gui::pixel(image, 50, 12), {0xFF, 0xD0, 0}, 8));
        // A pick meanwhile shows no state either.
        pick("running");
        EXPECT_EQ(text(), "---");
        pick("engine");
        EXPECT_EQ(text(), "---");
    }
    // The next record shows its state again, the same as before.
    mgr->selectInput(INPUT_TYPE_ECU);
    // The input sends 2 every time. A widget that still remembered 2 as shown would skip this
    // record as unchanged and stay at "---", so stopping has to forget the last value too.
    mgr->updateViewers();
    EXPECT_EQ(text(), "Cranking");
    EXPECT_TRUE(messages().empty());
    flag->Destroy(); // before its manager goes
    gui::pumpEvents();
}
