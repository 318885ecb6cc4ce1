/*
 * Drives gauge widgets on a host frame and checks their menus, description choice, mouse handling,
 * closing and display of values. Mouse and menu events are handed straight to the widget's event
 * handler, so no real pointer is needed. Values start in a ValueInput, go out to the registered
 * widgets through the manager's updateViewers, and when sent from another thread reach applyValue
 * once the GUI thread pumps events. Descriptions are added first, then the widget is built, then
 * it is hosted with a manager. A manager is local to its test and dies before TearDown, so a
 * widget has to leave it before the test ends.
 */
#include "GaugeFixtures.h"

#include "support/GuiTest.h"
#include "support/LogCapture.h"
#include "widgets/ArcBarGauge.h"
#include "widgets/QuorGaugeAgg.h"
#include "widgets/QuorGaugeDigital.h"
#include "widgets/QuorGraphWidgetAgg.h"
#include "widgets/QuorTextWidget.h"
#include "widgets/wxStaticTextEx.h"

#include <wx/frame.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

namespace {

// A needle gauge that counts the values it is given to show.
class CountingGauge : public QuorGaugeAgg
{
public:
    using QuorGaugeAgg::QuorGaugeAgg;
    // Leaves the manager while the overridden applyValue and the shown vector still exist. Left to
    // a base destructor, a consumer thread could reach this viewer after its derived part is gone.
    ~CountingGauge() override { leaveManager(); }

    // One entry per applyValue call, in order of arrival, so merged updates show up as fewer
    // entries than records sent.
    std::vector<double> shown;

protected:
    // Records first and then forwards, so the gauge still displays the value and shownValue() can
    // be compared with the list.
    void applyValue(double value) override
    {
        shown.push_back(value);
        QuorGaugeAgg::applyValue(value);
    }
};

class WidgetBaseTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The handler is static and outlives the test, while the one installed in the menu test
        // captures a local by reference. Clearing it here keeps later tests from calling into a
        // dead frame.
        QuorWidgetBase::setPopupHandler(nullptr);
        if (host != nullptr) {
            host->Destroy();
        }
        // Destroy() on a top-level window only queues the deletion. Pumping carries it out now,
        // while descs, whose list the gauge was given by address, is still there.
        gui::pumpEvents();
    }

    // Builds a 200 by 200 gauge filling its host. The tests fill descs before calling this,
    // because the gauge menu is expected to hold the descriptions present at that moment.
    CountingGauge* make()
    {
        host = new wxFrame(nullptr, wxID_ANY, "host", wxPoint(100, 100));
        host->SetClientSize(200, 200);
        gauge = new CountingGauge(host, wxID_ANY, 0, 0, 200, 200, 0, &descs.list, 0);
        return gauge;
    }
    // Needs make() first, since gauge is null until then.
    void host_(RTDataMgrFacade& mgr, const wxString& symbol) { hostWidget(gauge, mgr, symbol); }
    wxMouseEvent mouse(wxEventType type, int x, int y)
    {
        wxMouseEvent e(type);
        e.SetPosition(wxPoint(x, y));
        e.SetEventObject(gauge);
        // wx treats a motion event as a drag only if a button is marked as held, so motion carries
        // the left button as well as the press. A release leaves it unset.
        e.m_leftDown = type == wxEVT_LEFT_DOWN || type == wxEVT_MOTION;
        return e;
    }

    GaugeList descs;
    // Null means there is nothing left for TearDown to destroy. A test that destroys or closes the
    // frame itself must reset this, or it would be destroyed twice.
    wxFrame* host = nullptr;
    // Owned by host as its child window: deleted along with it and not to be used afterwards.
    CountingGauge* gauge = nullptr;
};

// Flattens a menu into strings for one comparison, with "--" for a separator. GetItemLabelText
// drops mnemonic marks and accelerators, so the expected texts are plain.
std::vector<wxString> labels(wxMenu* menu)
{
    std::vector<wxString> out;
    for (wxMenuItem* item : menu->GetMenuItems()) {
        out.push_back(item->IsSeparator() ? wxString("--") : item->GetItemLabelText());
    }
    return out;
}

} // namespace

TEST_F(WidgetBaseTest, MenuHoldsEveryDescriptionAndTheCloseEntry)
{
    for (int i = 0; i < 45; ++i) {
        descs.add(wxString::Format("s%d", i), 0, 100, 10, 2, wxString::Format("Gauge %d", i));
    }
    // In a wx menu label a single ampersand marks a mnemonic and would vanish from the text.
    // Reading back "Oil & Water" shows that the title was escaped on its way into the menu.
    descs.add("oil", 0, 10, 5, 2, "Oil & Water");
    // An empty title still takes a menu position: 45 numbered entries, "oil" and this one make 47.
    descs.add("blank", 0, 10, 5, 2, "");
    make();
    EXPECT_EQ(labels(gauge->getPopupMenu()),
              (std::vector<wxString>{"Change Gauge To", "--", "Close window"}));
    EXPECT_EQ(gauge->getGaugeMenu()->GetMenuItemCount(), 47u);
    EXPECT_EQ(gauge->getGaugeMenu()->FindItemByPosition(45)->GetItemLabelText(), "Oil & Water");
    EXPECT_EQ(gauge->getTypeName(), "QuorGaugeAgg");
    EXPECT_EQ(gauge->GetName(), "Viewer");
    EXPECT_FALSE(gauge->IsShown());
    EXPECT_EQ(gauge->getQualityFactor(), 1);

    gauge->insertMenuItem(1, wxID_SAVE, "save", "", wxITEM_NORMAL);
    EXPECT_EQ(labels(gauge->getPopupMenu()),
              (std::vector<wxString>{"Change Gauge To", "save", "--", "Close window"}));

    // Only descriptions whose symbol the current input knows are enabled.
    auto mgr = managerWith(new ValueInput({"s3", "s44", "oil"}));
    host_(*mgr, "s3");
    // These are positions in the full description list, not among the enabled entries: "oil" was
    // added after s0 to s44 and so has index 45.
    EXPECT_EQ(gauge->getEnabledIdx(), (std::vector<int>{3, 44, 45}));
    EXPECT_EQ(gauge->getEnabledTitles()[2], "Oil & Water");
    wxMenu* sub = gauge->getGaugeMenu();
    EXPECT_TRUE(sub->FindItemByPosition(3)->IsEnabled());
    EXPECT_FALSE(sub->FindItemByPosition(4)->IsEnabled());
    EXPECT_TRUE(sub->FindItemByPosition(45)->IsEnabled());

    mgr->selectInput(0);
    // The submenu pointer was fetched earlier and is read again after this call, so the refresh
    // has to change the items in place and not build a new menu.
    gauge->updateGaugeMenu();
    EXPECT_TRUE(gauge->getEnabledIdx().empty());
    EXPECT_FALSE(sub->FindItemByPosition(3)->IsEnabled());
    // The manager goes out of scope before TearDown destroys the gauge, so the gauge is taken out
    // of it here.
    mgr->removeViewer(gauge);
}

TEST_F(WidgetBaseTest, SelectsDescriptionsBySymbolIndexAndMenu)
{
    descs.add("rpm", 0, 8000);
    descs.add("map", 0, 250, 5, 2, "Manifold");
    descs.add("clt", -40, 120, 4, 2, "Coolant");
    make();
    EXPECT_EQ(gauge->getSymbolName(), "");
    RTDataValueMap values;
    gauge->addRequests(values);
    EXPECT_EQ(values.count(""), 1u); // no description: the empty name

    // A name no description has falls back to the first, with a warning.
    const struct
    {
        const char* symbol;
        int position;
        bool warned;
    } bySymbol[] = {{"map", 1, false}, {"clt", 2, false}, {"MAP", 0, true}, {"none", 0, true}, {"rpm", 0, false}};
    for (const auto& c : bySymbol) {
        // A fresh capture for each case keeps a warning from an earlier symbol out of this count.
        LogCapture log;
        gauge->selectGaugeDescBySymbol(c.symbol);
        EXPECT_EQ(gauge->getGaugeDescIndex(), c.position) << c.symbol;
        EXPECT_EQ(gauge->getGaugeDesc(), descs.list[c.position]);
        EXPECT_EQ(log.count(wxString("Warning: ") + "QuorWidgetBase: no gauge of \"" + c.symbol + "\""),
                  c.warned ? 1 : 0)
            << c.symbol;
    }
    gauge->selectGaugeDescByIndex(2);
    EXPECT_EQ(gauge->getSymbolName(), "clt");
    EXPECT_EQ(descs.list[2]->getLabels().size(), 5u); // labels built on selection
    // With three descriptions index 7 is out of range and, like an unknown name, falls back to the
    // first.
    gauge->selectGaugeDescByIndex(7);
    EXPECT_EQ(gauge->getGaugeDescIndex(), 0);

    auto mgr = managerWith(new ValueInput({"map", "clt"}));
    host_(*mgr, "rpm");
    // Positions count the enabled entries: 0 is "map", 1 is "clt".
    gauge->SetValueIdx(1);
    EXPECT_EQ(gauge->getSymbolName(), "clt");
    // Unlike selectGaugeDescByIndex, a position outside the enabled entries is ignored and the
    // current choice stays.
    gauge->SetValueIdx(5);
    gauge->SetValueIdx(-1);
    EXPECT_EQ(gauge->getSymbolName(), "clt");

    // A menu pick switches and checks the item.
    wxMenuItem* item = gauge->getGaugeMenu()->FindItemByPosition(1);
    wxCommandEvent pick(wxEVT_MENU, item->GetId());
    gauge->GetEventHandler()->ProcessEvent(pick);
    EXPECT_EQ(gauge->getSymbolName(), "map");
    EXPECT_TRUE(item->IsChecked());

    values.clear();
    // A value already in the map must survive the request: addRequests may add a missing name but
    // not reset an existing one.
    values["map"] = 1.0;
    gauge->addRequests(values);
    EXPECT_EQ(values.size(), 1u);
    EXPECT_EQ(values["map"], 1.0);
    mgr->removeViewer(gauge);
}

// With a maximum of 100 one step is 100 / 50 = 2, so 50 becomes 52. A rotation of 0 counts as a
// step down, and two of them lead from 52 over 50 to 48.
TEST_F(WidgetBaseTest, WheelStepsByAFiftiethOfTheMaximum)
{
    descs.add("map", 0, 100);
    make();
    gauge->selectGaugeDescBySymbol("map");
    gauge->SetValue(50);
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.m_wheelRotation = 120;
    gauge->GetEventHandler()->ProcessEvent(wheel);
    EXPECT_EQ(gauge->shownValue(), 52);
    wheel.m_wheelRotation = 0;
    gauge->GetEventHandler()->ProcessEvent(wheel);
    gauge->GetEventHandler()->ProcessEvent(wheel);
    EXPECT_EQ(gauge->shownValue(), 48);
}

TEST_F(WidgetBaseTest, DragMovesTheHostAndRightClickPopsTheMenu)
{
    descs.add("rpm", 0, 8000);
    make();
    host->Show();
    gauge->Show();
    // Lets the frame actually appear before its position is taken as the starting point for the
    // drag.
    gui::pumpEvents();
    const wxPoint start = host->GetPosition();

    // A press outside the round shape goes to the host untouched.
    int hostPresses = 0;
    host->Bind(wxEVT_LEFT_DOWN, [&](wxMouseEvent&) { ++hostPresses; });
    // The gauge's centre is (100, 100) and its half width 100. The point (1, 1) is about 140
    // pixels away, inside the window's rectangle but outside the circle. wx does not pass mouse
    // events up to a parent by itself, so the gauge has to forward this one.
    wxMouseEvent outside = mouse(wxEVT_LEFT_DOWN, 1, 1);
    gauge->GetEventHandler()->ProcessEvent(outside);
    EXPECT_EQ(hostPresses, 1);
    EXPECT_FALSE(gauge->HasCapture());

    wxMouseEvent press = mouse(wxEVT_LEFT_DOWN, 100, 100);
    gauge->GetEventHandler()->ProcessEvent(press);
    EXPECT_TRUE(gauge->HasCapture());
    wxMouseEvent drag = mouse(wxEVT_MOTION, 130, 110);
    gauge->GetEventHandler()->ProcessEvent(drag);
    // The frame moves by the pointer's distance from the press: 130 - 100 and 110 - 100.
    EXPECT_EQ(host->GetPosition(), start + wxPoint(30, 10));
    wxMouseEvent release = mouse(wxEVT_LEFT_UP, 130, 110);
    gauge->GetEventHandler()->ProcessEvent(release);
    EXPECT_FALSE(gauge->HasCapture());

    // A lost capture ends the drag without an assertion.
    gauge->GetEventHandler()->ProcessEvent(press);
    wxMouseCaptureLostEvent lost(gauge->GetId());
    gauge->GetEventHandler()->ProcessEvent(lost);
    // The lost event is made up, so the real capture may still be held. It is released here
    // because wx asserts when a window that holds the mouse is destroyed.
    if (gauge->HasCapture()) {
        gauge->ReleaseMouse();
    }

    std::vector<wxString> popped;
    // A real popup would wait for a user's choice and block the test. The labels are copied out as
    // strings, so nothing refers to the menu after the callback.
    QuorWidgetBase::setPopupHandler(
        [&](wxWindow&, wxMenu& menu, const wxPoint&) { popped = labels(&menu); });
    wxMouseEvent right = mouse(wxEVT_RIGHT_DOWN, 100, 100);
    gauge->GetEventHandler()->ProcessEvent(right);
    EXPECT_EQ(popped, (std::vector<wxString>{"Change Gauge To", "--", "Close window"}));
}

TEST_F(WidgetBaseTest, CloseWindowLeavesTheManagerThenClosesTheHost)
{
    descs.add("rpm", 0, 8000);
    make();
    auto mgr = managerWith(new ValueInput({"rpm"}));
    host_(*mgr, "rpm");
    bool closed = false;
    // The count is checked inside the close event because the order matters: the viewer must be
    // gone from the manager before its window starts to go. Skip() then lets the default handler
    // destroy the frame.
    host->Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent& e) {
        closed = true;
        EXPECT_EQ(mgr->getViewerCount(), 0);
        e.Skip();
    });
    wxCommandEvent close(wxEVT_MENU, QuorWidgetBase::closeWindowId());
    gauge->GetEventHandler()->ProcessEvent(close);
    EXPECT_TRUE(closed);
    // The gauge can still be read here, as the closed frame is deleted later, when events are
    // pumped.
    EXPECT_FALSE(gauge->isRegistered());
    host = nullptr; // destroyed by its close
    gui::pumpEvents();
}

TEST_F(WidgetBaseTest, ValuesFromTheConsumerKeepOnlyTheLatest)
{
    descs.add("rpm", 0, 100000);
    make();
    auto* input = new ValueInput({"rpm"});
    auto mgr = managerWith(input);
    host_(*mgr, "rpm");

    // Many records while the GUI thread is busy: one call waits, showing
    // the last value.
    std::thread consumer([&] {
        for (int i = 0; i < 500; ++i) {
            mgr->updateViewers();
        }
    });
    consumer.join();
    // After the join all 500 records have been sent, yet nothing was shown: applying a value is
    // left to the GUI thread, which has not pumped events so far.
    EXPECT_TRUE(gauge->shown.empty());
    gui::pumpEvents();
    ASSERT_EQ(gauge->shown.size(), 1u);
    // The input's value is its running record count, so the 500th record reads 500 and the next
    // 200 end at 700.
    EXPECT_EQ(gauge->shown[0], 500);
    EXPECT_EQ(gauge->shownValue(), 500);

    // Records while the GUI thread keeps up arrive in order.
    std::atomic<bool> done{false};
    std::thread steady([&] {
        for (int i = 0; i < 200; ++i) {
            mgr->updateViewers();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        done = true;
    });
    while (!done) {
        gui::pumpEvents(1);
    }
    steady.join();
    // The last record may have been posted after the loop's final pump, so one more is needed
    // before the end value is checked.
    gui::pumpEvents();
    EXPECT_EQ(gauge->shownValue(), 700);
    // Neighbouring records may still be merged here, so the test asks for rising order and the
    // right last value, not for 200 entries.
    EXPECT_TRUE(std::is_sorted(gauge->shown.begin(), gauge->shown.end()));

    // Destroyed while the consumer runs: it leaves the manager first.
    std::atomic<bool> stop{false};
    std::thread busy([&] {
        while (!stop) {
            mgr->updateViewers();
        }
    });
    gui::pumpEvents(3);
    host->Destroy();
    host = nullptr;
    gui::pumpEvents();
    // Stopped only after the pump has deleted the gauge, so that updates keep running throughout
    // its destruction. The join must come before the manager goes out of scope, as the thread uses
    // it by reference.
    stop = true;
    busy.join();
    EXPECT_EQ(mgr->getViewerCount(), 0);
}

namespace {

// Compares the three colour bytes of each pixel and leaves alpha out. Sizes are checked first,
// since otherwise std::equal could read past the end of the second image.
bool samePixels(const wxImage& a, const wxImage& b)
{
    return a.GetSize() == b.GetSize() &&
           std::equal(a.GetData(), a.GetData() + size_t(a.GetWidth()) * a.GetHeight() * 3, b.GetData());
}

} // namespace

// Every gauge opens showing no value (no number nobody sent), shows what an
// input decodes, and goes back to its opening face once no input feeds it.
TEST_F(WidgetBaseTest, GaugesShowNoValueUntilOneComesAndAgainWhenNoInputFeedsThem)
{
    // A scale that does not start at 0: a made-up 0 would show as its start.
    descs.add("rpm", 500, 8000);
    using Make = std::function<QuorWidgetBase*(wxWindow*)>;
    using Text = std::function<wxString(QuorWidgetBase*)>;
    using Paint = std::function<void(QuorWidgetBase*, wxDC&)>;
    // Each row's text and paint cast the widget to the class its own make creates, so the
    // functions of a row belong together and cannot be mixed between rows.
    const struct
    {
        const char* name;
        Make make;
        Text text;
        Paint paint; // null: the value is only in a text control
        const char* noValue;
    } kinds[] = {
        {"needle", [&](wxWindow* p) { return new QuorGaugeAgg(p, wxID_ANY, 0, 0, 200, 200, 0, &descs.list, 0); },
         [](QuorWidgetBase* w) { return static_cast<QuorGaugeAgg*>(w)->valueText(); },
         [](QuorWidgetBase* w, wxDC& dc) { static_cast<QuorGaugeAgg*>(w)->Render(dc); }, "---"},
        {"arc bar", [&](wxWindow* p) { return new ArcBarGauge(p, wxID_ANY, "rpm", 0, 0, 200, 0, &descs.list); },
         [](QuorWidgetBase* w) { return static_cast<ArcBarGauge*>(w)->valueText(); },
         [](QuorWidgetBase* w, wxDC& dc) { static_cast<ArcBarGauge*>(w)->Render(dc); }, ""},
        {"digital",
         [&](wxWindow* p) { return new QuorGaugeDigital(p, wxID_ANY, "rpm", 0, 0, 200, "", 0, &descs.list); },
         [](QuorWidgetBase* w) { return static_cast<QuorGaugeDigital*>(w)->valueControl()->GetLabel(); },
         [](QuorWidgetBase* w, wxDC& dc) { static_cast<QuorGaugeDigital*>(w)->Render(dc); }, "---"},
        {"text", [&](wxWindow* p) { return new QuorTextWidget(p, wxID_ANY, 0, 0, 200, 0, &descs.list); },
         [](QuorWidgetBase* w) { return static_cast<QuorTextWidget*>(w)->valueText()->GetLabel(); }, nullptr, "---"},
        {"graph",
         [&](wxWindow* p) { return new QuorGraphWidgetAgg(p, wxID_ANY, 0, 0, 200, 200, 0, &descs.list); },
         [](QuorWidgetBase* w) { return static_cast<QuorGraphWidgetAgg*>(w)->valueText(); },
         [](QuorWidgetBase* w, wxDC& dc) { static_cast<QuorGraphWidgetAgg*>(w)->Render(dc); }, "---"},
    };
    for (const auto& k : kinds) {
        auto* unit = new ValueInput({"rpm"}, INPUT_TYPE_ECU);
        RTDataMgrFacade mgr;
        // This second input knows no symbols, so selecting it later leaves the widget without a
        // source for "rpm".
        mgr.addInput(new ValueInput({}, INPUT_TYPE_NONE));
        mgr.addInput(unit);
        mgr.selectInput(INPUT_TYPE_ECU);
        // One update raises the count to 4000, well inside the 500 to 8000 scale, so the painted
        // face must visibly change.
        unit->records = 3999;
        host = new wxFrame(nullptr, wxID_ANY, k.name);
        host->SetClientSize(200, 200);
        QuorWidgetBase* widget = k.make(host);
        hostWidget(widget, mgr, "rpm");
        gui::pumpEvents();
        // Calls k.paint, so it may be used only for kinds that have one; the text widget has null
        // there.
        const auto render = [&] {
            return gui::renderToImage(widget->GetSize(), [&](wxDC& dc) { k.paint(widget, dc); });
        };
        // Painted before any value arrives, this image is the reference for both later
        // comparisons.
        const wxImage opened = k.paint ? render() : wxImage();
        EXPECT_EQ(k.text(widget), k.noValue) << k.name;
        EXPECT_FALSE(widget->hasValue()) << k.name;

        mgr.updateViewers();
        // No events are pumped in between: an update sent from the GUI thread itself has to take
        // effect at once.
        EXPECT_TRUE(widget->hasValue()) << k.name;
        EXPECT_EQ(k.text(widget), "4000") << k.name;
        if (k.paint) {
            EXPECT_FALSE(samePixels(render(), opened)) << k.name;
        }

        mgr.selectInput(INPUT_TYPE_NONE);
        EXPECT_FALSE(widget->hasValue()) << k.name;
        EXPECT_EQ(k.text(widget), k.noValue) << k.name;
        if (k.paint) {
            // An exact match with the first image shows that no trace of the 4000 reading remains,
            // such as a needle or a plotted point.
            EXPECT_TRUE(samePixels(render(), opened)) << k.name;
        }
        mgr.removeViewer(widget);
        host->Destroy();
        host = nullptr;
        gui::pumpEvents();
    }
}
