// The curve dialog over the sample description and tuning files: fields,
// pairs and points, the live and wheel marker, the graph's pixels and
// cache, and the fields' focus-loss rules.
#include "DialogRig.h"
#include "DialogActions.h"

#include "editors/AggGraphControl.h"
#include "editors/CurveEditor.h"
#include "editors/STArrayViewerTextCtrl.h"

#include <wx/dcclient.h>

#include <gtest/gtest.h>

#include <limits>

using dialogrig::DialogRig;
using dialogactions::loseFocus;

namespace {

// Hands the event straight to the window's handler, so neither pointer nor focus matters. With a
// delta of 120, a rotation of -360 is three notches in one event.
void wheel(wxWindow* w, int rotation)
{
    wxMouseEvent e(wxEVT_MOUSEWHEEL);
    e.m_wheelRotation = rotation;
    e.m_wheelDelta = 120;
    e.SetEventObject(w);
    w->GetEventHandler()->ProcessEvent(e);
}

// Paints through paint() into an image of the client size, so the pixels don't depend on what
// covers the window on the screen.
wxImage render(AggGraphControl* graph)
{
    return gui::renderToImage(graph->GetClientSize(), [graph](wxDC& dc) { graph->paint(dc); });
}

} // namespace

TEST(CurveDialog, DeadTimeFieldsPointsAndLiveMarker)
{
    DialogRig rig;
    rig.choose("&Fuel", "Injector dead time");
    UserDialogTemplate* d = rig.openOne();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetTitle(), "Injector dead time");
    CurveEditor* curve = d->getCurveEditor();
    ASSERT_NE(curve, nullptr);
    ASSERT_EQ(curve->getXFields().size(), 6u);
    ASSERT_EQ(curve->getYFields().size(), 6u);
    // Both axes' six fields are in the one list, which starts with the first pair, x before y.
    ASSERT_EQ(d->getViewers().size(), 12u);
    EXPECT_EQ(d->getViewers()[0], curve->getXFields()[0]);
    EXPECT_EQ(d->getViewers()[1], curve->getYFields()[0]);
    AggGraphControl* graph = curve->getGraph();
    ASSERT_EQ(graph->getPoints().size(), 6u);
    EXPECT_DOUBLE_EQ(graph->getPoints()[0].x, curve->getXFields()[0]->plotValue());

    struct Case
    {
        double live;
        double marker;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The live value is held to the x axis, 6 to 18: 25 and 1e300 stop at 18, 3 at 6, and NaN,
    // which compares with nothing, goes to the lower end.
    const Case cases[] = {{12, 12}, {25, 18}, {3, 6}, {nan, 6}, {1e300, 18}};
    for (const Case& c : cases) {
        RTDataValueMap values;
        values["batteryVoltage"] = c.live;
        curve->refresh(values);
        gui::pumpEvents();
        EXPECT_DOUBLE_EQ(graph->getMarkerX(), c.marker) << c.live;
        // The marker rides on the curve: its y is the one interpolated at the clamped x, not at
        // the live value.
        EXPECT_DOUBLE_EQ(graph->getMarkerY(), graph->interpolate(c.marker));
    }
    RTDataValueMap requests;
    // The curve asks for its channel under the same name that refresh looks up in the values.
    curve->addRequests(requests);
    EXPECT_EQ(requests.count("batteryVoltage"), 1u);

    // The wheel moves its own position a hundredth of the x axis per event.
    wheel(curve, 120);
    // A hundredth of the 12 between 6 and 18 is 0.12. It counts from 0, not from the 18 the last
    // live value left.
    EXPECT_NEAR(graph->getMarkerX(), 0.12, 1e-12);
    // Only the direction counts, not the number of notches: 0.12 - 0.12 - 0.12 = -0.12. Curve and
    // graph move the same position, and the wheel, unlike a live value, may take the marker below
    // the axis minimum of 6.
    wheel(graph, -360);
    wheel(graph, -120);
    EXPECT_NEAR(graph->getMarkerX(), -0.12, 1e-12);
}

TEST(CurveDialog, GraphPixelsAndCachedImage)
{
    DialogRig rig;
    UserDialogTemplate* d = rig.manager->createCurveDialog("deadTimeCurve", nullptr);
    ASSERT_NE(d, nullptr);
    AggGraphControl* graph = d->getCurveEditor()->getGraph();
    // The sample's tuning files hold no dead times: two points of its own.
    graph->setPoints({{8, 1}, {14, 3}});
    graph->setMarker(12, graph->interpolate(12));
    wxImage image = render(graph);
    // Taken after the first paint, which had to build the image, so later counts show only what
    // the changes below cost.
    const int rebuilds = graph->rebuildCount();
    const CurveGraphLayout& l = graph->layout();
    ASSERT_TRUE(l.drawable());
    EXPECT_TRUE(gui::near(gui::pixel(image, 1, 1), {0, 0, 0}));
    const int gx = static_cast<int>(l.xGridLines()[2]);
    // Halfway between two horizontal lines, so that the pixel tested belongs to the vertical line
    // alone and not to a crossing.
    const int gy = static_cast<int>((l.yGridLines()[2] + l.yGridLines()[3]) / 2);
    EXPECT_TRUE(gui::near(gui::pixel(image, gx, gy), {0, 255, 0}, 140)) << gx << "," << gy;
    EXPECT_GT(gui::pixel(image, gx, gy).g, 60);
    double px = 0, py = 0;
    const auto& first = graph->getPoints()[0];
    // toScreen takes distances from the axis minimum, not axis values: x = 8 on the axis from 6
    // goes in as 2.
    graph->toScreen(first.x - l.xMin, first.y - l.yMin, &px, &py);
    EXPECT_TRUE(gui::near(gui::pixel(image, static_cast<int>(px) + 2, static_cast<int>(py)), {255, 0, 0}, 40))
        << px << "," << py << " of " << image.GetWidth() << "x" << image.GetHeight() << " point " << first.x << "," << first.y;
    graph->toScreen(12 - l.xMin, graph->interpolate(12) - l.yMin, &px, &py);
    EXPECT_TRUE(gui::near(gui::pixel(image, static_cast<int>(px), static_cast<int>(py)), {255, 255, 128}, 40));

    // The marker moves with each live value, so it must not cost a rebuild; a new point changes
    // the curve itself and costs exactly one.
    graph->setMarker(8, graph->interpolate(8));
    image = render(graph);
    EXPECT_EQ(graph->rebuildCount(), rebuilds) << "a marker move keeps the cached image";
    graph->addPoint(10, 1);
    image = render(graph);
    EXPECT_EQ(graph->rebuildCount(), rebuilds + 1);
}

// Dead time: lines at 0, 1.25, 2.5, 3.75 and 5 ms and at 6, 8.4, 10.8 ...
// 18 V; a point at 1.25 ms sits on the line labelled 1.25.
TEST(CurveDialog, GridLabelsShowTheirLinesTrueValues)
{
    DialogRig rig;
    UserDialogTemplate* d = rig.manager->createCurveDialog("deadTimeCurve", nullptr);
    ASSERT_NE(d, nullptr);
    AggGraphControl* graph = d->getCurveEditor()->getGraph();
    graph->setPoints({{8.4, 1.25}});
    render(graph);
    // Six lines make five steps: 12 / 5 = 2.4. Five lines make four: 5 / 4 = 1.25. Each label has
    // only the digits it needs, so 2.5 and not 2.50.
    const std::vector<wxString> xs = {"6", "8.4", "10.8", "13.2", "15.6", "18"};
    const std::vector<wxString> ys = {"0", "1.25", "2.5", "3.75", "5"};
    EXPECT_EQ(graph->xLabels(), xs);
    EXPECT_EQ(graph->yLabels(), ys);
    const CurveGraphLayout& l = graph->layout();
    double px = 0, py = 0;
    graph->toScreen(8.4 - l.xMin, 1.25 - l.yMin, &px, &py);
    // Grid lines lie on pixel centres, half a pixel past what toScreen gives, hence the 0.5. Index
    // 1 is the first line above the minimum.
    EXPECT_NEAR(py + 0.5, l.yGridLines()[1], 1.0);
    EXPECT_NEAR(px + 0.5, l.xGridLines()[1], 1.0);

    // The widest label gets room: none starts left of the window.
    graph->setYRange(-1000.5, 1000.5, 3);
    render(graph);
    ASSERT_EQ(graph->yLabels().size(), 3u);
    EXPECT_EQ(graph->yLabels()[0], "-1000.5");
    wxClientDC dc(graph);
    // Measured on the graph's own device context, so with the graph's font; the room kept for
    // labels must not be less than this text.
    EXPECT_GE(graph->layout().probeWidth, dc.GetTextExtent("-1000.5").x);
}

TEST(CurveDialog, AxesItCannotDrawGiveABlackGraph)
{
    DialogRig rig;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "graph", wxPoint(0, 0), wxSize(300, 300));
    auto* graph = new AggGraphControl(frame);
    graph->SetSize(200, 200);
    frame->Show();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Minimum, maximum and number of lines: none, a single one, an empty range, a NaN end, and a
    // count that would keep a drawing loop busy for 1e12 rounds.
    const double ranges[][3] = {{0, 100, 0}, {0, 100, 1}, {5, 5, 11}, {nan, 100, 11}, {0, 100, 1e12}};
    for (const auto& r : ranges) {
        graph->setXRange(r[0], r[1], r[2]);
        // The same graph serves all the ranges, so the points pile up, and there is something to
        // draw in each round.
        graph->addPoint(50, 50);
        graph->setMarker(nan, 1e300);
        const wxImage image = render(graph);
        int lit = 0;
        // Looks at every third pixel each way, a ninth of the image; one that is not pure black
        // counts as lit.
        for (int y = 0; y < image.GetHeight(); y += 3) {
            for (int x = 0; x < image.GetWidth(); x += 3) {
                const gui::Rgb p = gui::pixel(image, x, y);
                lit += (p.r + p.g + p.b) > 0;
            }
        }
        EXPECT_EQ(lit, 0) << r[0] << " " << r[1] << " " << r[2];
    }
    frame->Destroy();
    gui::pumpEvents();
}

TEST(CurveDialog, FieldFocusLoss)
{
    DialogRig rig;
    UserDialogTemplate* d = rig.manager->createCurveDialog("mapCurve", nullptr);
    ASSERT_NE(d, nullptr);
    STArrayViewerTextCtrl* load = d->getCurveEditor()->getYFields()[0];
    EXPECT_EQ(load->GetValue(), "20");
    struct Case
    {
        const char* text;
        const char* shown;
        bool written;
        bool refused = false; // a box says why
    };
    // The cases run in this order on one field, each starting from what the last one left: 12abc
    // falls back to 24 because 24 was written just before. 20.0 equals the stored 20, so it is
    // reformatted but not written. 25 is 12.5 steps of 2, which rounds up to 13 and shows 26.
    const Case cases[] = {
        {"20.0", "20", false},   {"24", "24", true},  {"12abc", "24", false}, {"", "24", false},
        {"nan", "24", false},    {"600", "24", false, true}, {"1e1", "10", true},   {"0", "0", true},
        {"25", "26", true}, // the nearest of the steps of 2 kPa, halves up
    };
    for (const Case& c : cases) {
        // Both records are emptied for each case, so the counts below belong to this one edit.
        rig.fileIO->log.clear();
        gui::ModalAnswers::get().reset();
        if (c.refused) {
            gui::ModalAnswers::get().expectId(wxID_OK);
        }
        // ChangeValue sends no text event, unlike SetValue, so the loss of focus is what commits
        // the text.
        load->ChangeValue(c.text);
        loseFocus(load);
        EXPECT_EQ(load->GetValue(), c.shown) << c.text;
        EXPECT_EQ(rig.fileIO->log.size(), c.written ? 1u : 0u) << c.text;
        EXPECT_EQ(gui::ModalAnswers::get().shown().size(), c.refused ? 1u : 0u) << c.text;
    }
    const AggGraphControl* graph = d->getCurveEditor()->getGraph();
    EXPECT_DOUBLE_EQ(graph->getPoints()[0].y, 26);
    load->ChangeValue("24");
    loseFocus(load);
    load->ChangeValue("junk");
    // The field has not lost the focus since junk was typed, so the graph meets the invalid text
    // itself.
    d->getCurveEditor()->updateGraph();
    EXPECT_DOUBLE_EQ(graph->getPoints()[0].y, 24) << "an invalid text plots the stored value";
    const std::string tables = rig.file("tables.txt");
    // 24 in steps of 2 is 12, stored as 0C in the first cell; junk has not replaced it.
    EXPECT_NE(tables.find("k[0]=0C 0F 14"), std::string::npos);
}

TEST(CurveDialog, EditTheTuningFilesCannotKeepIsRefused)
{
    // Dead times under a name the tuning files have no table for.
    std::string ini = dialogrig::replaceOnce(dialogrig::fixtureIni(), "   deadTime     = array", "   unitDeadTime = array");
    // The curve's y bins are renamed along with the constant, so the description still agrees with
    // itself and the edit fails only at the files.
    ini = dialogrig::replaceOnce(ini, "      yBins         = deadTime", "      yBins         = unitDeadTime");
    DialogRig rig(ini);
    UserDialogTemplate* d = rig.manager->createCurveDialog("deadTimeCurve", nullptr);
    ASSERT_NE(d, nullptr);
    STArrayViewerTextCtrl* first = d->getCurveEditor()->getYFields()[0];
    const std::string tables = rig.file("tables.txt");
    const wxString before = first->GetValue();
    gui::ModalAnswers::get().reset();
    // The answer has to be waiting before the edit, as the box it is for comes up in answer to
    // that edit.
    gui::ModalAnswers::get().expectId(wxID_OK);
    first->ChangeValue("1.20");
    loseFocus(first);
    gui::pumpEvents();
    EXPECT_EQ(first->GetValue(), before);
    ASSERT_EQ(gui::ModalAnswers::get().shown().size(), 1u);
    EXPECT_FALSE(gui::ModalAnswers::get().shown()[0].message.empty());
    // Refused before anything is written: the log is empty and the file is the same byte for byte.
    EXPECT_TRUE(rig.fileIO->log.empty());
    EXPECT_EQ(rig.file("tables.txt"), tables);
}
