/*
 * Drives the trigger calculator window as a user would: it fills fields, sends the Ok event and
 * compares the numbers in the log with expected ones. Input travels from field text through number
 * reading and, for two rows, a conversion into the config and engine records, then through
 * Trigger::calculate to five result lines. The shared state is the Logger's target, which an open
 * window takes over and must give up when it closes, so a test closes the windows it opened. Other
 * tests cover number parsing, logging from a second thread, closing order and placement on the
 * screen.
 */
#include "CalculatorDefaults.h"

#include "base/Logger.h"
#include "support/GuiTest.h"
#include "support/LogCapture.h"
#include "support/XPlacement.h"
#include "tools/ConversionTable.h"
#include "tools/EngineRecord.h"
#include "tools/TextCtrlLogTarget.h"
#include "tools/Trigger.h"
#include "tools/TriggerConfig.h"
#include "tools/TriggerTestFrame.h"
#include "tools/TriggerTestPanel.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/log.h>
#include <wx/regex.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

// A calculator filled as the main window fills it.
TriggerTestFrame* openCalculator()
{
    // The fields go in before Show, so the first layout already counts them. Pumping then handles
    // the events that showing has queued.
    auto* frame = new TriggerTestFrame("Trigger frame", 50, 50);
    frame->addDefaultFields();
    frame->Show();
    gui::pumpEvents();
    return frame;
}

// Close(true) can't be vetoed, but wx deletes a top-level window later, from the event loop. The
// pump lets that happen, so the frame and the pointers to its panel and fields are dead once this
// returns.
void close(TriggerTestFrame* frame)
{
    frame->Close(true);
    gui::pumpEvents();
}

// The handler runs inside ProcessWindowEvent, so the results are logged by the time this returns
// and no pump is needed. A failed ASSERT leaves only this helper; the calling test goes on.
void pressOk(TriggerTestPanel* panel)
{
    wxWindow* ok = wxWindow::FindWindowById(TriggerTestPanel::ID_OK, panel);
    ASSERT_NE(ok, nullptr);
    wxCommandEvent event(wxEVT_BUTTON, TriggerTestPanel::ID_OK);
    event.SetEventObject(ok);
    ok->ProcessWindowEvent(event);
}

// The five result lines' numbers.
std::vector<unsigned> results(const LogCapture& log)
{
    std::vector<unsigned> values;
    // Group 1 is the number, and the $ rejects lines with anything after it. The values keep the
    // order of the log, so a missing or extra line changes the vector's length and fails the
    // comparison.
    wxRegEx result("Result: engine\\.[a-z_0-9]+: ([0-9]+)$");
    for (const wxString& line : log.lines()) {
        if (result.Matches(line)) {
            unsigned long v = 0;
            result.GetMatch(line, 1).ToULong(&v);
            values.push_back(static_cast<unsigned>(v));
        }
    }
    return values;
}

// The schedule the unit computes from the default fields with changes.
std::vector<unsigned> schedule(const std::function<void(TriggerConfig&, EngineRecord&)>& change)
{
    // Uses the same Trigger unit as the window, so comparing against it checks how the window
    // reads and stores its fields, not the arithmetic. Literal numbers in the tests pin the
    // arithmetic.
    TriggerConfig config;
    EngineRecord engine;
    calculatorDefaults(config, engine);
    // The change comes after the defaults, which would otherwise overwrite it, and before
    // calculate, which reads the result.
    change(config, engine);
    Trigger trigger;
    trigger.calculate(config.adv, config, engine);
    // The order must match that of the window's result lines, since results() returns bare numbers
    // without their names.
    return {engine.proposed_spark_phase, engine.proposed_trig2spark, engine.dwell,
            engine.proposed_dwell_phase, engine.proposed_trig2dwell};
}

} // namespace

TEST(TriggerCalculator, BuiltAsTheMainWindowFillsIt)
{
    // Created before the frame so that it also receives the construction lines logged before the
    // window becomes the target.
    LogCapture log;
    TriggerTestFrame* frame = openCalculator();
    TriggerTestPanel* panel = frame->panel();
    EXPECT_EQ(frame->GetTitle(), "Trigger frame");
    EXPECT_EQ(frame->GetPosition(), wxPoint(50, 50));
    // An ASSERT, because the loop below indexes twelve rows.
    ASSERT_EQ(panel->rowCount(), 12u);

    const char* labels[] = {"adv: ",
                            "config11: ",
                            "ign_tdcdelay: ",
                            "trigger_tooth: ",
                            "toothw16: ",
                            "tooth_wheel: ",
                            "another_trigger_tooth: ",
                            "primary_trigger: ",
                            "secondary_trigger",
                            "RPM: ",
                            "ignum: ",
                            "dwell: "};
    const char* texts[] = {"25", "48", "120", "0",    "360", "3",
                           "2",  "16", "2",   "3000", "11",  "1000"};
    for (size_t i = 0; i < 12; ++i) {
        wxComboBox* field = panel->rowField(i);
        EXPECT_EQ(field->GetValue(), texts[i]);
        // Fatal on a mismatch, since the next check reads entry 3.
        ASSERT_EQ(field->GetCount(), 4u);
        EXPECT_EQ(field->GetString(3), "c043");
        const wxString box = dynamic_cast<wxStaticBox*>(field->GetParent())->GetLabel();
        EXPECT_EQ(box, i < 9 ? "Config" : "Engine") << i;
        // The label cell sits beside the field.
        bool labelled = false;
        // Label and field are siblings in the same static box, so the search covers the field's
        // parent only. The row number is part of the label, which tells a swapped row from a
        // correct one.
        for (wxWindow* w : field->GetParent()->GetChildren()) {
            auto* text = dynamic_cast<wxStaticText*>(w);
            labelled |=
                text && text->GetLabel() ==
                            wxString(labels[i]) + wxString::Format(" (%d)", static_cast<int>(i));
        }
        EXPECT_TRUE(labelled) << labels[i];
        // Only adv (0) and RPM (9) are converted, so only they have a cell for the converted
        // value.
        EXPECT_EQ(panel->rowValue(i) != nullptr, i == 0 || i == 9) << i;
    }
    // Construction lines before the log window took over go to the earlier target;
    // from line 4 on they are in the window.
    const wxString window = panel->logWindow()->GetValue();
    EXPECT_TRUE(window.StartsWith("This is the log window.\n"));
    EXPECT_FALSE(window.Contains("TriggerTestPanel::TriggerTestPanel 3"));
    EXPECT_TRUE(window.Contains("TriggerTestPanel::TriggerTestPanel 4"));
    EXPECT_TRUE(window.Contains("TriggerTestPanel::addLine() mapNameLabel: crankdeg: "));
    EXPECT_TRUE(window.Contains("TriggerTestPanel::addLine() mapNameLabel: rpm_period: "));
    EXPECT_TRUE(log.contains("TriggerTestFrame const 2:1"));
    EXPECT_TRUE(log.contains("TriggerTestFrame const 2:2"));

    // Ok with the defaults.
    pressOk(panel);
    // The conversion for adv is 4 * x + 256, so 25 gives 356. For RPM it is 7500000 / x, so 3000
    // gives 2500.
    EXPECT_EQ(panel->rowValue(0)->GetLabel(), "356.000000");
    EXPECT_EQ(panel->rowValue(9)->GetLabel(), "2500.000000");
    // In order: spark phase 0, 485 from trigger to spark, dwell 1000, dwell phase 2, 1983 from
    // trigger to dwell. As 485 is less than the dwell of 1000, the dwell has to start at an
    // earlier position than the spark's.
    EXPECT_EQ(results(log), (std::vector<unsigned>{0, 485, 1000, 2, 1983}));
    EXPECT_TRUE(log.contains(
        wxString::Format("(wid: %d) index: 0 value: 356.000000", panel->rowField(0)->GetId())));
    EXPECT_TRUE(log.contains(
        wxString::Format("(wid: %d) index: 9 value: 2500.000000", panel->rowField(9)->GetId())));
    EXPECT_TRUE(log.contains(
        wxString::Format("(wid: %d) index: 4 value: 360", panel->rowField(4)->GetId())));
    EXPECT_TRUE(
        log.contains("TriggerTestPanel::calcMapValue A: 1.000000 B: 0.000000 C: 7500000.000000"));
    // Each line in the window carries the time stamp.
    EXPECT_TRUE(wxRegEx("\n[0-9]{2}:[0-9]{2}:[0-9]{2}: Result: engine.proposed_trig2dwell: 1983\n")
                    .Matches(panel->logWindow()->GetValue()));

    // Read now, because the field no longer exists after close().
    const int firstId = panel->rowField(0)->GetId();
    close(frame);
    EXPECT_TRUE(log.contains(wxString::Format("Delete Window ID:%d", firstId)));
    // The capture is still alive here, so null means that the closed window has withdrawn its own
    // target.
    EXPECT_EQ(Logger::target(), nullptr);
}

TEST(TriggerCalculator, TypedValues)
{
    using Change = std::function<void(TriggerConfig&, EngineRecord&)>;
    struct Case
    {
        // Index of the field to type into, in the order of the labels checked in the test above.
        size_t row;
        const char* text;
        // Null for a row without conversion, which has no value cell to read.
        const char* shown;             // the row's value text, for a converted row
        Change stored;                 // what the fields hold
        std::vector<unsigned> results; // empty: the schedule of the stored fields
    };
    // Converted rows are read as reals, then cut to an integer: 25.9 shows 359.6 and stores 359. A
    // negative result wraps into 16 bits: -100 gives -144, stored as 65536 - 144 = 65392. The
    // other rows are read as integers, so "1e3" is 1 for the dwell but 1000 for RPM. Stored values
    // keep their low bits: 70000 - 65536 = 4464 in the dwell, 259 - 256 = 3 in tooth_wheel.
    // 99999999999 first stops at INT32_MAX, whose low 16 bits are 0xFFFF. Text that starts with a
    // letter reads as 0, so "c040" in adv gives 256.
    const Case cases[] = {
        {0, "25.9", "359.600000", [](TriggerConfig& c, EngineRecord&) { c.adv = 359; }, {}},
        {0,
         "-100",
         "-144.000000",
         [](TriggerConfig& c, EngineRecord&) { c.adv = 65392; },
         {0, 0, 1000, 2, 1498}},
        {0, "c040", "256.000000", [](TriggerConfig& c, EngineRecord&) { c.adv = 256; }, {}},
        {9,
         "1e3",
         "7500.000000",
         [](TriggerConfig&, EngineRecord& e) { e.rpm_period = 7500; },
         {0, 1457, 1000, 0, 457}},
        {9,
         "28",
         "267857.142857",
         [](TriggerConfig&, EngineRecord& e) { e.rpm_period = 267857; },
         {128, 0, 1000, 128, 0}},
        {9, " 3000", "2500.000000", [](TriggerConfig&, EngineRecord&) {}, {0, 485, 1000, 2, 1983}},
        {11, "1e3", nullptr, [](TriggerConfig&, EngineRecord& e) { e.dwell = 1; }, {}},
        {11,
         "70000",
         nullptr,
         [](TriggerConfig&, EngineRecord& e) { e.dwell = 4464; },
         {0, 485, 4464, 0, 0}},
        {11, "99999999999", nullptr, [](TriggerConfig&, EngineRecord& e) { e.dwell = 0xFFFF; }, {}},
        {1, "48abc", nullptr, [](TriggerConfig&, EngineRecord&) {}, {0, 485, 1000, 2, 1983}},
        {4, "c041", nullptr, [](TriggerConfig& c, EngineRecord&) { c.toothw16 = 0; }, {}},
        {5,
         "259",
         nullptr,
         [](TriggerConfig& c, EngineRecord&) { c.tooth_wheel = 3; },
         {0, 485, 1000, 2, 1983}},
    };
    TriggerTestFrame* frame = openCalculator();
    TriggerTestPanel* panel = frame->panel();
    // One window serves all the cases. The case for 28 RPM expects 0 for both times directly after
    // a case that computed 1457 and 457, so it also shows that a press carries no results over
    // from the one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + " " + c.text);
        // Put back at the end of the round, so that each case differs from the defaults in one
        // field only.
        const wxString before = panel->rowField(c.row)->GetValue();
        panel->rowField(c.row)->SetValue(c.text);
        // A fresh capture for each press; with a shared one, results() would also return the lines
        // of earlier cases.
        LogCapture log;
        pressOk(panel);
        if (c.shown) {
            EXPECT_EQ(panel->rowValue(c.row)->GetLabel(), c.shown);
        }
        const std::vector<unsigned> expected = schedule(c.stored);
        EXPECT_EQ(results(log), expected);
        // Ties the computed schedule to fixed numbers; without it, an error shared by the window
        // and schedule() would go unnoticed.
        if (!c.results.empty()) {
            EXPECT_EQ(expected, c.results);
        }
        panel->rowField(c.row)->SetValue(before);
    }

    // A conversion with a zero denominator: its text, 0 stored, and a line why.
    panel->rowField(9)->SetValue("0");
    LogCapture log;
    pressOk(panel);
    EXPECT_EQ(panel->rowValue(9)->GetLabel(), "inf");
    EXPECT_TRUE(log.contains(
        "Warning: TriggerTestPanel::OnComboButtons() RPM: 0: division by zero, 0 stored"));
    EXPECT_EQ(results(log), schedule([](TriggerConfig&, EngineRecord& e) { e.rpm_period = 0; }));
    close(frame);
}

// Both readers skip leading blanks, take the longest number at the start and ignore the rest; no
// number gives 0. They differ at the exponent: readInt stops at the "e", so "1e40" is 1. A comma
// ends the number in both, and readInt stops at the int32_t limits instead of wrapping.
TEST(TriggerCalculator, NumbersAreReadTheCWay)
{
    struct Case
    {
        const char* text;
        double real;
        int32_t integer;
    };
    const Case cases[] = {
        {"25.9", 25.9, 25},
        {"  -7.5x", -7.5, -7},
        {"1e3", 1000, 1},
        {"c040", 0, 0},
        {"", 0, 0},
        {"48abc", 48, 48},
        {"3,5", 3, 3},
        {"-144.000000", -144, -144},
        {"1e40", 1e40, 1},
        {"99999999999", 99999999999.0, INT32_MAX},
        {"-99999999999", -99999999999.0, INT32_MIN},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(TriggerTestPanel::readDouble(c.text), c.real) << c.text;
        EXPECT_EQ(TriggerTestPanel::readInt(c.text), c.integer) << c.text;
    }
    ConversionTable table;
    table.add("RPM: ", "rpm_period: ", 1, 0, 7500000);
    EXPECT_FALSE(table.has("adv: "));
    // With C set, the result is C divided by the scaled input: 7500000 / 3000 = 2500. With C 0 the
    // input is only scaled and shifted, so the 1, 0, 0 returned for an unknown name leaves 7 as it
    // is.
    EXPECT_DOUBLE_EQ(ConversionTable::convert(table.get("RPM: "), 3000), 2500);
    EXPECT_DOUBLE_EQ(ConversionTable::convert(table.get("adv: "), 7), 7); // A 1, B 0, C 0
}

TEST(TriggerCalculator, LogWindowTakesLinesFromEveryThread)
{
    LogCapture log;
    TriggerTestFrame* frame = openCalculator();
    wxTextCtrl* window = frame->panel()->logWindow();
    std::thread worker([] { Logger::logText(Logger::MESSAGE, "from a worker"); });
    // After the join the line has surely been logged, so its absence from the window means it is
    // waiting for the event loop. wx controls may be touched from the GUI thread only.
    worker.join();
    // Appended on the GUI thread, not by the worker.
    EXPECT_FALSE(window->GetValue().Contains("from a worker"));
    gui::pumpEvents();
    EXPECT_TRUE(
        wxRegEx("\n[0-9]{2}:[0-9]{2}:[0-9]{2}: from a worker\n").Matches(window->GetValue()));
    // wx's own log lines arrive too; the test sink saw all of them.
    wxLogMessage("from the library");
    // No pump is needed: a line logged on the GUI thread itself is in the window at once.
    EXPECT_TRUE(window->GetValue().Contains("from the library"));
    EXPECT_TRUE(log.contains("from a worker"));
    EXPECT_TRUE(log.contains("from the library"));
    close(frame);
}

TEST(TriggerCalculator, ClosingInAnyOrderLeavesNoDeadTarget)
{
    for (bool firstOpenedClosesFirst : {true, false}) {
        SCOPED_TRACE(firstOpenedClosesFirst);
        TriggerTestFrame* a = openCalculator();
        TriggerTestFrame* b = openCalculator();
        // The window opened last holds the target, so the line must reach b and not a.
        Logger::logText(Logger::MESSAGE, "both open");
        EXPECT_FALSE(a->panel()->logWindow()->GetValue().Contains("both open"));
        EXPECT_TRUE(b->panel()->logWindow()->GetValue().Contains("both open"));
        if (firstOpenedClosesFirst) {
            close(a);
            // Closing a must not disturb the target that b has set since.
            Logger::logText(Logger::MESSAGE, "one open");
            EXPECT_TRUE(b->panel()->logWindow()->GetValue().Contains("one open"));
            close(b);
        } else {
            close(b);
            // Closing the newest window hands the log back to a, which is still open.
            EXPECT_NE(Logger::target(), nullptr);
            Logger::logText(Logger::MESSAGE, "one open");
            EXPECT_TRUE(a->panel()->logWindow()->GetValue().Contains("one open"));
            close(a);
        }
        // Matters most when a closed first: b must not restore a target that died with a.
        EXPECT_EQ(Logger::target(), nullptr);
        // GoogleTest allows one capture of standard error at a time, so each CaptureStderr needs
        // its GetCapturedStderr before the next.
        testing::internal::CaptureStderr();
        Logger::logText(Logger::MESSAGE, "standard error again");
        EXPECT_NE(testing::internal::GetCapturedStderr().find(": standard error again\n"),
                  std::string::npos);
    }
}

// Three open, the later two closed in either order: the log goes to the one
// still open, and to standard error only once none is.
TEST(TriggerCalculator, ClosingLaterWindowsLeavesTheLogWithOneStillOpen)
{
    for (bool newestClosesFirst : {true, false}) {
        SCOPED_TRACE(newestClosesFirst);
        TriggerTestFrame* a = openCalculator();
        TriggerTestFrame* b = openCalculator();
        TriggerTestFrame* c = openCalculator();
        // When b goes first, the window opened just before c is already gone as c closes, so the
        // log has to pass over it and reach a.
        close(newestClosesFirst ? c : b);
        close(newestClosesFirst ? b : c);
        testing::internal::CaptureStderr();
        Logger::logText(Logger::MESSAGE, "first still open");
        // npos means not found: the line must not leak to standard error while a is open.
        EXPECT_EQ(testing::internal::GetCapturedStderr().find("first still open"), std::string::npos);
        EXPECT_TRUE(a->panel()->logWindow()->GetValue().Contains("first still open"));
        close(a);
        EXPECT_EQ(Logger::target(), nullptr);
        testing::internal::CaptureStderr();
        Logger::logText(Logger::MESSAGE, "none open");
        EXPECT_NE(testing::internal::GetCapturedStderr().find(": none open\n"), std::string::npos);
    }
}

// The calculator opens at its place with room for every field and its log
// window, also under a window manager (scripts/test runs this once more
// under one): no label over a combo box, nothing cut off.
TEST(ToolWindowPlacement, CalculatorOpensAtItsPlaceWithItsFieldsWhole)
{
    // Opened after the main window, as the menu opens it.
    wxFrame* mainWindow = gui::showFramedWindow("orVEX");
    TriggerTestFrame* frame = openCalculator();
    // Fatal, since the placement checks below mean nothing until the window has its frame.
    ASSERT_TRUE(gui::waitFramed(frame));
    EXPECT_EQ(gui::xFramed(frame).rect.GetPosition(), wxPoint(50, 50));
    EXPECT_EQ(frame->GetPosition(), wxPoint(50, 50));
    TriggerTestPanel* panel = frame->panel();
    const wxSize best = panel->GetBestSize();
    // A client area smaller than the panel's best size would cut off fields.
    EXPECT_GE(frame->GetClientSize().x, best.x);
    EXPECT_GE(frame->GetClientSize().y, best.y);
    // Every field and the log window inside the window, no label over a
    // field beside it.
    const wxRect client(wxPoint(0, 0), frame->GetClientSize());
    std::vector<wxWindow*> all;
    // A std::function and not auto, because the lambda calls itself by name to reach the windows
    // nested in the static boxes.
    const std::function<void(wxWindow*)> collect = [&](wxWindow* w) {
        for (wxWindow* child : w->GetChildren()) {
            all.push_back(child);
            collect(child);
        }
    };
    collect(panel);
    int fields = 0;
    for (wxWindow* field : all) {
        if (dynamic_cast<wxComboBox*>(field) == nullptr && dynamic_cast<wxTextCtrl*>(field) == nullptr) {
            continue;
        }
        ++fields;
        // A field's own position is relative to its static box. Going through screen coordinates
        // makes it comparable with the frame's client area.
        const wxRect rect(frame->ScreenToClient(field->GetScreenPosition()), field->GetSize());
        EXPECT_TRUE(client.Contains(rect)) << field->GetName();
        for (wxWindow* label : all) {
            // Only siblings are compared, as their rectangles share one origin.
            if (dynamic_cast<wxStaticText*>(label) != nullptr && label->GetParent() == field->GetParent()) {
                EXPECT_FALSE(label->GetRect().Intersects(field->GetRect())) << label->GetLabel();
            }
        }
    }
    // Twelve combo boxes and the log window. Without the count, the loop would pass even if it
    // found no field at all.
    EXPECT_EQ(fields, 13);
    gui::holdForScreenshot();
    close(frame);
    mainWindow->Destroy();
}
