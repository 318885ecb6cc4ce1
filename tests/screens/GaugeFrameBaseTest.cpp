// The gauge window on its own: the single-widget outline and its
// double-click cycle as the X server sees them, the screen outline, press
// routing to icons and the hosted items.
#include "ScreenFixture.h"
#include "XShape.h"

#include "core/RTDataLogWriter.h"
#include "screens/GaugeFrameBase.h"
#include "screens/LoggerWidget.h"
#include "screens/RestoredFlagBase.h"
#include "screens/WindowRegBase.h"
#include "support/LogCapture.h"
#include "widgets/QuorFlagWidget.h"
#include "widgets/QuorGaugeAgg.h"
#include "widgets/QuorStateWidget.h"

#include <cmath>

namespace {

class GaugeFrameTest : public ScreenTest
{
protected:
    ~GaugeFrameTest() override
    {
        for (GaugeFrameBase* w : windows) {
            w->Destroy();
        }
        gui::pumpEvents();
    }

    GaugeFrameBase* gaugeWindow(const wxPoint& at = wxPoint(100, 50), int size = 200)
    {
        auto* w = new GaugeFrameBase(mainFrame, wxID_ANY, controller.get(), "QuorGauge", at, wxSize(size, size),
                                     wxFRAME_NO_TASKBAR | wxFRAME_SHAPED);
        w->setSingleWidget(true);
        windows.push_back(w);
        return w;
    }

    GaugeFrameBase* screenWindow(const wxSize& size = wxSize(400, 300))
    {
        auto* w = new GaugeFrameBase(mainFrame, wxID_ANY, controller.get(), "Screen", wxPoint(0, 28), size,
                                     wxNO_BORDER | wxSTAY_ON_TOP);
        w->createLogWriter();
        windows.push_back(w);
        return w;
    }

    // Waits until the X server holds the window's shape that done accepts.
    std::vector<XRectangle> waitShape(wxWindow* w, const std::function<bool(const std::vector<XRectangle>&)>& done)
    {
        std::vector<XRectangle> rects;
        gui::pumpUntil([&] {
            rects = xshape.bounding(w);
            return done(rects);
        }, 3000);
        return rects;
    }

    static bool circular(const std::vector<XRectangle>& r, int diameter, int dx)
    {
        const int c = diameter / 2 + dx;
        return XShape::contains(r, c, c) && !XShape::contains(r, dx + 3, dx + 3) &&
               XShape::rowWidth(r, c) >= diameter - 6 && XShape::rowWidth(r, dx + 10) < diameter / 2;
    }

    std::vector<GaugeFrameBase*> windows;
    XShape xshape;
};

// The one child in after that before lacks.
wxWindow* addedChild(const GaugeFrameBase::WidgetMap& before, const GaugeFrameBase::WidgetMap& after)
{
    wxWindow* found = nullptr;
    for (const auto& child : after) {
        if (before.count(child.first) == 0) {
            EXPECT_EQ(found, nullptr);
            found = child.second;
        }
    }
    return found;
}

struct FakeRegistry : WindowRegBase
{
    void UpdateList() override { ++updates; }
    void hideAll() override { ++hides; }
    void Maximize() override { ++maximizes; }
    int updates = 0, hides = 0, maximizes = 0;
};

struct FakeRestored : RestoredFlagBase
{
    bool IsRestored() const override { return restored; }
    void SetRestored(bool r) override { restored = r; }
    bool restored = false;
};

} // namespace

TEST_F(GaugeFrameTest, NeedleGaugeWindowIsACircleUntilADoubleClick)
{
    ASSERT_TRUE(xshape.ok());
    GaugeFrameBase* w = gaugeWindow();
    ASSERT_EQ(w->AddWidget("QuorGauge", "RPM", 0, 0, 200, 200, true), 0);
    w->Show();
    QuorWidgetBase* gauge = w->getMainWidget();
    ASSERT_NE(gauge, nullptr);
    EXPECT_TRUE(gauge->IsShown());
    EXPECT_TRUE(gauge->isShaped());
    EXPECT_EQ(gauge->GetPosition(), wxPoint(0, 0));
    EXPECT_EQ(gauge->getSymbolName(), "RPM");
    EXPECT_TRUE(gauge->isRegistered());
    // The window keeps the item's square and wears the gauge's face, whose
    // client area sits inside its border.
    const wxRect box = w->getShape().GetBox();
    EXPECT_EQ(w->GetSize(), wxSize(200, 200));
    const wxSize border = (gauge->GetSize() - gauge->GetClientSize()) / 2;
    EXPECT_EQ(box.GetPosition(), gauge->GetShape().GetBox().GetPosition() + wxPoint(border.x, border.y));

    const int d = box.GetWidth();
    std::vector<XRectangle> shape = waitShape(w, [&](const auto& r) { return circular(r, d, box.x); });
    EXPECT_TRUE(circular(shape, d, box.x)) << "rectangles: " << shape.size();

    // A resizable rectangle.
    wxMouseEvent dclick(wxEVT_LEFT_DCLICK);
    w->GetEventHandler()->ProcessEvent(dclick);
    EXPECT_FALSE(gauge->isShaped());
    EXPECT_TRUE(w->HasFlag(wxRESIZE_BORDER));
    EXPECT_TRUE(w->HasFlag(wxFRAME_SHAPED));
    shape = waitShape(w, [&](const auto& r) { return XShape::contains(r, 1, 1); });
    EXPECT_TRUE(XShape::contains(shape, 1, 1));

    // Widened by the user: the next double-click fits the gauge to the
    // client width, round again, without the (2, 2) move.
    w->SetClientSize(260, 260);
    gui::pumpEvents();
    gauge->GetEventHandler()->ProcessEvent(dclick); // passed on by the widget
    EXPECT_TRUE(gauge->isShaped());
    EXPECT_FALSE(w->HasFlag(wxRESIZE_BORDER));
    EXPECT_EQ(gauge->GetSize(), wxSize(260, 260));
    const wxRect round = gauge->GetShape().GetBox();
    shape = waitShape(w, [&](const auto& r) { return circular(r, round.width, round.x); });
    EXPECT_TRUE(circular(shape, round.width, round.x));
}

TEST_F(GaugeFrameTest, UnknownTypesAddNothing)
{
    GaugeFrameBase* w = screenWindow();
    ASSERT_EQ(w->AddWidget("ArcBar", "TPS", 10, 10, 120, 120, false), 0);
    const wxRect before = w->getShape().GetBox();
    for (const char* type : {"quorgauge", "QUORGAUGE", "Gauge", "", "table", "Flag"}) {
        EXPECT_EQ(w->AddWidget(type, "RPM", 150, 150, 100, 100, false), 0) << type;
    }
    EXPECT_EQ(w->getChildren().size(), 1u);
    EXPECT_EQ(w->getShape().GetBox(), before);

    GaugeFrameBase* none = screenWindow();
    none->setRTDataMgr(nullptr);
    EXPECT_EQ(none->AddWidget("QuorGauge", "RPM", 0, 0, 100, 100, false), -1);
    EXPECT_EQ(none->AddFlagWidget("engine", 0, 0, 100), -1);
    EXPECT_TRUE(none->getChildren().empty());
}

TEST_F(GaugeFrameTest, ScreenOutlineIsTheUnionOfWidgetsAndFlagsAndADoubleClickSwitchesIt)
{
    ASSERT_TRUE(xshape.ok());
    GaugeFrameBase* w = screenWindow();
    GaugeFrameBase::WidgetMap widgets;
    w->setWidgetMap(&widgets);
    ASSERT_EQ(w->AddWidget("QuorGauge", "RPM", 10, 10, 120, 120, false), 0);
    ASSERT_EQ(w->AddWidget("QuorGauge", "MAP", 200, 10, 120, 120, false), 0);
    ASSERT_EQ(w->AddFlagWidget("engine", 20, 200, 160), 0);
    ASSERT_EQ(w->AddStateWidget("TextOnly", 250, 200, 100, false), 0);
    ASSERT_EQ(w->AddLoggerWidget("High", 0, 0, 230, false, false), 0);
    EXPECT_EQ(widgets.size(), 5u);
    EXPECT_EQ(w->getChildren().size(), 5u);
    // Multi-widget windows show their children only when the screen is shown.
    for (const auto& child : widgets) {
        EXPECT_FALSE(child.second->IsShown()) << child.second->GetName();
    }
    // Gauges as circles and the flag's rectangle; the state line and the
    // logger do not join.
    const wxRegion& outline = w->getShape();
    EXPECT_TRUE(outline.Contains(70, 70) == wxInRegion);
    EXPECT_TRUE(outline.Contains(260, 70) == wxInRegion);
    EXPECT_TRUE(outline.Contains(11, 11) == wxOutRegion);
    EXPECT_TRUE(outline.Contains(21, 201) == wxInRegion);
    EXPECT_TRUE(outline.Contains(179, 239) == wxInRegion);
    EXPECT_TRUE(outline.Contains(300, 220) == wxOutRegion);
    for (const auto& child : widgets) {
        child.second->Show();
    }
    w->Show();
    // The window as sized and shaped, not the speck it is when just made.
    std::vector<XRectangle> shape = waitShape(
        w, [](const auto& r) { return XShape::contains(r, 70, 70) && !XShape::contains(r, 300, 220); });
    EXPECT_FALSE(XShape::contains(shape, 300, 220));
    EXPECT_TRUE(XShape::contains(shape, 70, 70));

    wxMouseEvent dclick(wxEVT_LEFT_DCLICK);
    w->GetEventHandler()->ProcessEvent(dclick);
    EXPECT_TRUE(w->isShapeRemoved());
    shape = waitShape(w, [](const auto& r) { return XShape::contains(r, 300, 220); });
    EXPECT_TRUE(XShape::contains(shape, 300, 220));
    w->GetEventHandler()->ProcessEvent(dclick);
    EXPECT_FALSE(w->isShapeRemoved());
    shape = waitShape(w, [](const auto& r) { return !XShape::contains(r, 300, 220); });
    EXPECT_FALSE(XShape::contains(shape, 300, 220));
    EXPECT_TRUE(XShape::contains(shape, 260, 70));
}

TEST_F(GaugeFrameTest, PressesAndReleasesReachTheIconUnderThePoint)
{
    GaugeFrameBase* w = screenWindow();
    ASSERT_EQ(w->AddWidget("QuorGauge", "RPM", 10, 10, 200, 200, false), 0);
    // Two icons overlapping in the gauge's top left corner, one elsewhere.
    ASSERT_EQ(w->AddToolIcon("Exit", wxPoint(12, 12), nullptr), 0);
    ASSERT_EQ(w->AddToolIcon("Exit", wxPoint(20, 20), nullptr), 0);
    ASSERT_EQ(w->AddToolIcon("Gps", wxPoint(300, 250), nullptr), 0);
    ASSERT_EQ(icons.size(), 3u);
    EXPECT_NE(icons[0]->GetId(), icons[1]->GetId());
    EXPECT_EQ(icons[0]->GetName(), "QuorToolIconBase");
    QuorWidgetBase* gauge = nullptr;
    for (const auto& child : w->getChildren()) {
        if (child.second->GetName() == "Viewer") {
            gauge = dynamic_cast<QuorWidgetBase*>(child.second);
        }
    }
    ASSERT_NE(gauge, nullptr);

    // Outside the circle, in both icons' rectangles: the first icon in
    // registry order takes it, the event object unchanged.
    const wxPoint at(23, 23);
    StandInIcon* first = nullptr;
    for (const auto& child : w->getChildren()) {
        auto* icon = dynamic_cast<StandInIcon*>(child.second);
        if (icon != nullptr && first == nullptr && icon->GetRect().Contains(at)) {
            first = icon;
        }
    }
    ASSERT_NE(first, nullptr);
    wxMouseEvent down = mouseFrom(gauge, wxEVT_LEFT_DOWN, wxPoint(13, 13));
    gauge->GetEventHandler()->ProcessEvent(down);
    wxMouseEvent up = mouseFrom(gauge, wxEVT_LEFT_UP, wxPoint(13, 13));
    gauge->GetEventHandler()->ProcessEvent(up);
    int reached = 0;
    for (StandInIcon* icon : icons) {
        reached += static_cast<int>(icon->received.size());
    }
    EXPECT_EQ(reached, 2);
    ASSERT_EQ(first->received.size(), 2u);
    EXPECT_EQ(first->received[0], &down);
    EXPECT_EQ(first->received[1], &up);
    EXPECT_EQ(down.GetPosition(), wxPoint(13, 13));

    // Inside the circle: the gauge keeps it.
    wxMouseEvent inside = mouseFrom(gauge, wxEVT_LEFT_UP, wxPoint(100, 100));
    gauge->GetEventHandler()->ProcessEvent(inside);
    // On the window itself: the icon there, or nothing on an empty spot.
    wxMouseEvent onIcon(wxEVT_LEFT_UP);
    onIcon.SetPosition(wxPoint(305, 255));
    w->GetEventHandler()->ProcessEvent(onIcon);
    wxMouseEvent empty(wxEVT_LEFT_DOWN);
    empty.SetPosition(wxPoint(390, 10));
    w->GetEventHandler()->ProcessEvent(empty);
    EXPECT_EQ(first->received.size(), 2u);
    EXPECT_EQ(icons[2]->types, std::vector<wxEventType>{wxEVT_LEFT_UP});
}

TEST_F(GaugeFrameTest, HostedItems)
{
    GaugeFrameBase* w = screenWindow();
    // Icons by exact name only; a name without maker adds nothing.
    EXPECT_EQ(w->AddToolIcon("exit", wxPoint(0, 0), nullptr), 0);
    ToolIconFactory::registerMaker("Hide", nullptr);
    EXPECT_EQ(w->AddToolIcon("Hide", wxPoint(0, 0), nullptr), 0);
    EXPECT_TRUE(w->getChildren().empty());
    FakeRegistry registry;
    w->setWindowReg(&registry);
    wxMenu screens;
    ASSERT_EQ(w->AddToolIcon("Screen", wxPoint(5, 6), &screens), 0);
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0]->context.parent, w);
    EXPECT_EQ(icons[0]->context.position, wxPoint(5, 6));
    EXPECT_EQ(icons[0]->context.screenMenu, &screens);
    EXPECT_EQ(icons[0]->context.controller, controller.get());
    EXPECT_EQ(icons[0]->context.rtDataMgr, mgr());
    EXPECT_EQ(icons[0]->context.windowReg, &registry);
    EXPECT_EQ(w->getChildren().count(icons[0]->GetId()), 1u);

    // State lines a third as high as wide.
    for (const auto& c : {std::make_pair(100, 33), std::make_pair(2, 0), std::make_pair(150, 50)}) {
        const GaugeFrameBase::WidgetMap before = w->getChildren();
        EXPECT_EQ(w->AddStateWidget("TextOnly", 10, 10, c.first, true), 0);
        wxWindow* state = addedChild(before, w->getChildren());
        ASSERT_NE(dynamic_cast<QuorStateWidget*>(state), nullptr);
        EXPECT_EQ(state->GetSize(), wxSize(c.first, c.second));
        EXPECT_TRUE(state->IsShown());
    }

    // Only "High" makes a logger; one made logging is logging at once.
    const size_t count = w->getChildren().size();
    EXPECT_EQ(w->AddLoggerWidget("Low", 0, 0, 230, true, false), 0);
    EXPECT_EQ(w->AddLoggerWidget("high", 0, 0, 230, true, false), 0);
    EXPECT_EQ(w->getChildren().size(), count);
    const int viewers = mgr()->getViewerCount();
    const GaugeFrameBase::WidgetMap before = w->getChildren();
    ASSERT_EQ(w->AddLoggerWidget("High", 0, 100, 230, true, false), 0);
    auto* logger = dynamic_cast<LoggerWidget*>(addedChild(before, w->getChildren()));
    ASSERT_NE(logger, nullptr);
    EXPECT_FALSE(logger->IsShown());
    EXPECT_EQ(logger->GetSize(), wxSize(230, 161));
    EXPECT_TRUE(logger->isLogging());
    ASSERT_NE(w->getLogWriter(), nullptr);
    EXPECT_TRUE(w->getLogWriter()->isRegistered());
    EXPECT_EQ(mgr()->getViewerCount(), viewers + 1);
    EXPECT_FALSE(w->getShape().IsOk() && !w->getShape().IsEmpty());

    // A flag is a size × size/4 viewer inside the outline.
    ASSERT_EQ(w->AddFlagWidget("engine", 40, 60, 200), 0);
    EXPECT_EQ(w->getShape().GetBox(), wxRect(40, 60, 200, 50));
    EXPECT_EQ(mgr()->getViewerCount(), viewers + 2);

    // The window takes its log writer off the manager when it goes.
    windows.erase(std::find(windows.begin(), windows.end(), w));
    w->Destroy();
    gui::pumpEvents();
    EXPECT_EQ(mgr()->getViewerCount(), viewers);
}

TEST_F(GaugeFrameTest, RemoveAllEmptiesTheWindow)
{
    GaugeFrameBase* w = screenWindow();
    GaugeFrameBase::WidgetMap widgets;
    w->setWidgetMap(&widgets);
    const int viewers = mgr()->getViewerCount();
    ASSERT_EQ(w->AddWidget("QuorGauge", "RPM", 10, 10, 120, 120, false), 0);
    ASSERT_EQ(w->AddWidget("Digital", "TPS", 150, 10, 120, 60, false), 0);
    ASSERT_EQ(w->AddToolIcon("Exit", wxPoint(300, 10), nullptr), 0);
    EXPECT_EQ(mgr()->getViewerCount(), viewers + 2);
    LogCapture log;
    w->RemoveAll();
    EXPECT_EQ(log.count("itemName="), 3);
    EXPECT_TRUE(w->getChildren().empty());
    EXPECT_TRUE(w->getShape().IsEmpty());
    EXPECT_EQ(widgets.size(), 3u); // its owner drops it
    EXPECT_EQ(mgr()->getViewerCount(), viewers);
    EXPECT_TRUE(w->GetChildren().empty());

    // A plain rectangle from now on, whichever way double-clicks switch.
    wxMouseEvent dclick(wxEVT_LEFT_DCLICK);
    w->GetEventHandler()->ProcessEvent(dclick);
    w->GetEventHandler()->ProcessEvent(dclick);
    EXPECT_TRUE(w->getShape().IsEmpty());
}

TEST_F(GaugeFrameTest, ActivationRestoresTheRegistryOnlyAfterATaskBarRestore)
{
    GaugeFrameBase* w = screenWindow();
    FakeRegistry registry;
    FakeRestored restored;
    wxActivateEvent active(wxEVT_ACTIVATE, true, w->GetId());

    // No task-bar icon: the event is swallowed, nothing changes.
    w->setWindowReg(&registry);
    EXPECT_TRUE(w->GetEventHandler()->ProcessEvent(active));
    EXPECT_EQ(registry.maximizes, 0);

    w->setTaskBarIconApp(&restored);
    EXPECT_TRUE(w->GetEventHandler()->ProcessEvent(active));
    EXPECT_EQ(registry.maximizes, 0);
    restored.restored = true;
    wxActivateEvent inactive(wxEVT_ACTIVATE, false, w->GetId());
    w->GetEventHandler()->ProcessEvent(inactive);
    EXPECT_EQ(registry.maximizes, 0);
    EXPECT_TRUE(restored.restored);
    w->GetEventHandler()->ProcessEvent(active);
    EXPECT_EQ(registry.maximizes, 1);
    EXPECT_FALSE(restored.restored);
    EXPECT_TRUE(w->IsShown());
}

TEST_F(GaugeFrameTest, RoundGaugeWindowsShowTheirWholeFaceAndNothingBeside)
{
    // Windows of the sample groups' sizes, odd sides too, made as a gauge
    // group makes them (with a border).
    ASSERT_TRUE(xshape.ok());
    for (const int size : {240, 200, 180, 175}) {
        SCOPED_TRACE(size);
        GaugeFrameBase* w = gaugeWindow(wxPoint(100, 50), size);
        ASSERT_EQ(w->AddWidget("QuorGauge", "RPM", 0, 0, size, size, true), 0);
        w->Show();
        auto* gauge = dynamic_cast<QuorGaugeAgg*>(w->getMainWidget());
        ASSERT_NE(gauge, nullptr);
        const std::vector<XRectangle> shape = waitShape(w, [&](const auto& r) {
            return XShape::contains(r, size / 2, size / 2) && !XShape::contains(r, 3, 3);
        });
        EXPECT_EQ(gauge->GetSize(), wxSize(size, size)) << "the gauge keeps its item's size";

        // Where the face lies in the window: the gauge's client area sits
        // inside its border.
        const wxSize client = gauge->GetClientSize();
        const wxPoint origin((size - client.x) / 2, (size - client.y) / 2);
        gauge->ApplyGaugeDesc();
        const wxImage face = gui::renderToImage(client, [&](wxDC& dc) { gauge->Render(dc); });
        const NeedleGaugeLayout& l = gauge->layout();
        const auto distance = [&](int x, int y) { return std::hypot(x + 0.5 - l.centreX(), y + 0.5 - l.centreY()); };

        // Every pixel the X server shows is a pixel of the face.
        int shown = 0;
        int strays = 0;
        for (const XRectangle& r : shape) {
            for (int y = r.y; y < r.y + r.height; ++y) {
                for (int x = r.x; x < r.x + r.width; ++x) {
                    ++shown;
                    const int fx = x - origin.x;
                    const int fy = y - origin.y;
                    if (fx < 0 || fy < 0 || fx >= client.x || fy >= client.y || distance(fx, fy) > l.radius() + 0.5) {
                        ++strays;
                    }
                }
            }
        }
        EXPECT_GT(shown, 0);
        EXPECT_EQ(strays, 0) << "pixels beside the face";
        // The face shows whole: its bezel up to its edge, and it paints
        // nothing outside its disc.
        int cut = 0;
        int painted = 0;
        for (int fy = 0; fy < client.y; ++fy) {
            for (int fx = 0; fx < client.x; ++fx) {
                const double d = distance(fx, fy);
                if (d < l.radius() - 1 && !XShape::contains(shape, fx + origin.x, fy + origin.y)) {
                    ++cut;
                }
                const gui::Rgb p = gui::pixel(face, fx, fy);
                if (d > l.radius() + 1 && p.r + p.g + p.b > 0) {
                    ++painted;
                }
            }
        }
        EXPECT_EQ(cut, 0) << "face pixels the window cuts off";
        EXPECT_EQ(painted, 0) << "pixels painted outside the face";
        // The bezel's edge is drawn: light at the upper left.
        const gui::Rgb edge = gui::pixel(face, int(l.centreX() - 0.68 * l.radius()), int(l.centreY() - 0.68 * l.radius()));
        EXPECT_GT(edge.r, 150);
    }
}
