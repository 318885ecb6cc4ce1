// The "XLS log" control in its three modes, writing the live text log of
// the simulated unit's frames as the controller delivers them.
#include "core/ControllerRig.h"

#include "core/RTDataLogWriter.h"
#include "screens/LoggerWidget.h"

#include "support/GuiTest.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/ffile.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/tokenzr.h>

#include <gtest/gtest.h>

namespace {

void click(LoggerWidget* widget, const char* name)
{
    wxWindow* b = wxWindow::FindWindowByName(name, widget);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->IsEnabled()) << name;
    wxCommandEvent e(wxEVT_BUTTON, b->GetId());
    e.SetEventObject(b);
    b->ProcessWindowEvent(e);
}

std::vector<wxString> linesOf(const wxString& path)
{
    std::vector<wxString> lines;
    const std::string bytes = readFileBytes(path);
    wxStringTokenizer t(wxString::FromUTF8(bytes.data(), bytes.size()), "\n", wxTOKEN_RET_EMPTY);
    while (t.HasMoreTokens()) {
        lines.push_back(t.GetNextToken());
    }
    if (!lines.empty() && lines.back().empty()) {
        lines.pop_back();
    }
    return lines;
}

// Each data line from first on is one whole frame of the unit's: its RPM
// is the one the simulated unit sent with that frame's time, and every
// column has its value (a line written before the log's names were asked
// for shows "---" in those the gauges do not ask for).
void expectLiveLines(const std::vector<wxString>& lines, size_t first, const wxString& path)
{
    ASSERT_GE(lines.size(), first + 3) << path;
    EXPECT_EQ(lines[first - 2], "#orVEX") << path;
    EXPECT_TRUE(lines[first - 1].StartsWith("Time\tsecl\tRPM\tMAP\t")) << path;
    for (size_t i = first; i < lines.size(); ++i) {
        wxArrayString cells = wxSplit(lines[i], '\t');
        ASSERT_GE(cells.size(), 3u) << lines[i];
        double time = 0;
        long rpm = 0;
        ASSERT_TRUE(cells[0].ToCDouble(&time) && cells[2].ToLong(&rpm)) << lines[i];
        EXPECT_EQ(cells.Index("---"), wxNOT_FOUND) << (i == first ? "first line: " : "") << lines[i];
        const auto frame = static_cast<uint32_t>(time * 20.0 + 0.5);
        EXPECT_EQ(rpm, static_cast<long>(expectedRpm(frame))) << lines[i];
    }
}

} // namespace

TEST(LoggerWidgetLive, ThreeModesWriteTheLiveLogThroughTheController)
{
    ControllerRig rig;
    rig.start();
    ASSERT_TRUE(rig.waitLive());

    RTDataLogWriter writer(rig.controller->getMTConfigData()->getDatalogEntries());
    auto* frame = new wxFrame(nullptr, wxID_ANY, "screen");
    auto* panel = new wxPanel(frame);
    auto* widget = new LoggerWidget(panel, wxID_ANY, 0, 0, 250, true);
    widget->setDataLogWriter(&writer);
    widget->setRTDataMgr(rig.mgr());
    frame->Show();
    const wxString log = DirHelper::getDir(DIR_LOGS, true) + "datalog.log";
    {
        wxFFile old(log, "w");
        old.Write("kept\n");
    }

    // Logs a few live records, stops, and checks that nothing follows.
    auto logSome = [&](const wxString& mode) {
        static_cast<wxComboBox*>(wxWindow::FindWindowByName("mode", widget))->SetValue(mode);
        if (widget->isLogging()) {
            ADD_FAILURE() << "still logging";
        } else if (wxWindow::FindWindowByName("start", widget)->IsEnabled()) {
            click(widget, "start");
        } else {
            // A gauge screen that starts logging at once.
            EXPECT_EQ(widget->StartLogging(true), LoggerWidget::STARTED);
        }
        EXPECT_TRUE(widget->isLogging()) << mode;
        EXPECT_TRUE(rig.waitRecords(5)) << mode;
        click(widget, "stop");
        const std::string stopped = readFileBytes(widget->getFilePath());
        EXPECT_TRUE(rig.waitRecords(3));
        EXPECT_EQ(readFileBytes(widget->getFilePath()), stopped) << "no line after Stop";
        return widget->getFilePath();
    };

    const wxString stamped = logSome("New with timestamp");
    EXPECT_NE(stamped, log) << "datalog.log exists: a stamped name";
    expectLiveLines(linesOf(stamped), 2, stamped);

    EXPECT_EQ(logSome("Overwrite"), log);
    std::vector<wxString> lines = linesOf(log);
    expectLiveLines(lines, 2, log);
    const size_t firstRun = lines.size();

    EXPECT_EQ(logSome("Append"), log);
    lines = linesOf(log);
    expectLiveLines(std::vector<wxString>(lines.begin(), lines.begin() + firstRun), 2, log);
    expectLiveLines(lines, firstRun + 2, log);

    frame->Destroy();
    gui::pumpEvents();
}
