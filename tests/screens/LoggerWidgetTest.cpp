// The "XLS log" control under Xvfb: its modes, its states and its errors,
// with live updates fed to the data manager on the test's thread.
#include "core/DecoderFixture.h"
#include "core/RawLogFiles.h"
#include "projects/BoxRecorder.h"

#include "base/DirHelper.h"
#include "core/RTDataLogWriter.h"
#include "core/RTDataMgrFacade.h"
#include "projects/WindowHooks.h"
#include "screens/LoggerWidget.h"

#include "support/GuiTest.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/regex.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

namespace {

// Clicks the logger control's buttons with synthesized events and compares the log files it leaves
// behind byte for byte. The fixture builds a data manager with one record input, a log writer and
// the control that joins them: Start registers the writer as a viewer of the manager, Stop takes
// it out again. A test then feeds records with update(), which changes the bytes of the input's
// record and has the manager pass them to its viewers. Files are mostly read after Stop, and the
// expected text is this header followed by one converter line for each record sent while logging
// was on.
const std::string kHeader = "#orVEX\nrpm\tmap\ttotal\tgpsLat\t\n";

// A missing name or a window of another type records a failure and returns null. Most callers
// dereference the result at once, so the name must belong to a child that exists.
template <typename T> T* find(wxWindow* parent, const char* name)
{
    T* w = dynamic_cast<T*>(wxWindow::FindWindowByName(name, parent));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// A gauge screen's share: a frame with the control, its writer and the
// data manager with one record input.
class LoggerControl : public ::testing::Test
{
protected:
    // The manager and the writer are given to the control before the frame is shown, so each test
    // starts with a control that is ready but idle. The writer is only created here; it becomes a
    // viewer when logging starts.
    void SetUp() override
    {
        dir.makeProgramFolder();
        // Boxes are real dialogs, answered through gui::ModalAnswers.
        WindowHooks::useWindowDialogs();
        config = converterDescription(dir);
        // The input is handed to the manager, and the fixture keeps the raw pointer just to change
        // the record's bytes in update(). It never deletes it.
        input = new RecordInput(config.get());
        mgr.addInput(input);
        mgr.selectInput(input->getType());
        writer = std::make_unique<RTDataLogWriter>(config->getDatalogEntries());
        frame = new wxFrame(nullptr, wxID_ANY, "screen");
        // A frame sizes its only child to fit: the control sits on a panel.
        auto* panel = new wxPanel(frame);
        widget = new LoggerWidget(panel, wxID_ANY, 10, 10, 250, true);
        widget->setDataLogWriter(writer.get());
        widget->setRTDataMgr(&mgr);
        frame->Show();
        gui::pumpEvents();
    }
    // Destroy() on a frame only queues the deletion, and the event pump carries it out. The
    // control holds a plain pointer to the writer and may still be logging when a test ends, so
    // the writer must go last.
    void TearDown() override
    {
        frame->Destroy();
        gui::pumpEvents();
        writer.reset();
    }

    // One live record: rpm 100 i.
    void update(int i)
    {
        // The rpm is stored high byte first: update(3) gives 300, which is 0x012C, so byte 1
        // becomes 1 and byte 2 becomes 44, while byte 3 gets 3 itself. Above 655 the rpm would no
        // longer fit its two bytes.
        input->record[1] = static_cast<unsigned char>((i * 100) >> 8);
        input->record[2] = static_cast<unsigned char>((i * 100) & 0xFF);
        input->record[3] = static_cast<unsigned char>(i);
        mgr.updateViewers();
    }
    // The event is processed before this returns, so a test can check the result on the next line.
    // The assertion on a disabled control leaves only this helper; the test itself goes on.
    void click(const char* name)
    {
        wxWindow* w = find<wxWindow>(widget, name);
        ASSERT_TRUE(w->IsEnabled()) << name;
        if (auto* box = dynamic_cast<wxCheckBox*>(w)) {
            // A made-up event does not change the box as a real click would, so the value is
            // flipped first and then copied into the event for handlers that read it from there.
            box->SetValue(!box->GetValue());
            wxCommandEvent e(wxEVT_CHECKBOX, box->GetId());
            e.SetInt(box->GetValue());
            e.SetEventObject(box);
            box->ProcessWindowEvent(e);
        } else {
            wxCommandEvent e(wxEVT_BUTTON, w->GetId());
            e.SetEventObject(w);
            w->ProcessWindowEvent(e);
        }
    }
    void setMode(const wxString& mode) { find<wxComboBox>(widget, "mode")->SetValue(mode); }
    // The name is appended without a separator, so this relies on the folder's path ending in one.
    wxString logs(const wxString& name) { return DirHelper::getDir(DIR_LOGS, true) + name; }
    bool enabled(const char* name) { return find<wxWindow>(widget, name)->IsEnabled(); }

    // Declared first and therefore destroyed last, after the description, the manager and the
    // writer.
    TempDir dir;
    std::unique_ptr<MTConfigData> config;
    RTDataMgrFacade mgr;
    RecordInput* input = nullptr;
    std::unique_ptr<RTDataLogWriter> writer;
    wxFrame* frame = nullptr;
    LoggerWidget* widget = nullptr;
};

// The range is half open: lines(1, 3) is the text of records 1 and 2, and lines(4, 5) that of
// record 4 alone.
std::string lines(int from, int to)
{
    std::string text;
    for (int i = from; i < to; ++i) {
        text += converterLine(i, false);
    }
    return text;
}

} // namespace

TEST_F(LoggerControl, StartsDisarmedWithTheDefaultNameAndModes)
{
    EXPECT_EQ(widget->GetSize(), wxSize(250, 175));
    EXPECT_EQ(find<wxTextCtrl>(widget, "fileName")->GetValue(), "datalog.log");
    auto* mode = find<wxComboBox>(widget, "mode");
    EXPECT_EQ(mode->GetValue(), "New with timestamp");
    ASSERT_EQ(mode->GetCount(), 3u);
    EXPECT_EQ(mode->GetString(0), "Append");
    EXPECT_EQ(mode->GetString(2), "Overwrite");
    // The division is a whole-number one and comes first: 250 / 4 is 62, so Start is at 32 and
    // Stop at 62 * 3 - 30 = 156, not 157.
    EXPECT_EQ(find<wxWindow>(widget, "start")->GetPosition(), wxPoint(250 / 4 - 30, 110));
    EXPECT_EQ(find<wxWindow>(widget, "stop")->GetPosition(), wxPoint(250 / 4 * 3 - 30, 110));
    EXPECT_FALSE(enabled("start"));
    EXPECT_TRUE(enabled("stop"));
    EXPECT_FALSE(find<wxCheckBox>(widget, "arm")->GetValue());

    // Arming enables Start and touches no log; Stop outside logging does
    // nothing.
    click("arm");
    EXPECT_TRUE(enabled("start"));
    click("arm");
    EXPECT_FALSE(enabled("start"));
    click("stop");
    EXPECT_FALSE(wxFileExists(logs("datalog.log")));
    EXPECT_FALSE(writer->isRegistered());
}

TEST_F(LoggerControl, OverwriteAndAppendStartStopStart)
{
    const std::string old = "old contents\n";
    {
        // The block closes the file, so the old contents are on disk before the control opens it.
        wxFile f(logs("datalog.log"), wxFile::write);
        f.Write(old.data(), old.size());
    }
    setMode("Overwrite");
    click("arm");
    click("start");
    EXPECT_TRUE(widget->isLogging());
    for (const char* name : {"start", "arm", "fileName", "mode"}) {
        EXPECT_FALSE(enabled(name)) << name;
    }
    EXPECT_EQ(widget->getFilePath(), logs("datalog.log"));
    update(1);
    update(2);
    click("stop");
    EXPECT_FALSE(widget->isLogging());
    EXPECT_TRUE(find<wxCheckBox>(widget, "arm")->GetValue()) << "Stop leaves it armed";
    update(3); // not logged
    // The old contents are gone, and record 3, sent after Stop, is missing.
    EXPECT_EQ(readFileBytes(logs("datalog.log")), kHeader + lines(1, 3));

    setMode("Append");
    // No click on "arm" is needed here because Stop left the box ticked. Append then writes a
    // second header before its own records.
    click("start");
    update(4);
    click("stop");
    EXPECT_EQ(readFileBytes(logs("datalog.log")), kHeader + lines(1, 3) + kHeader + lines(4, 5));
}

TEST_F(LoggerControl, NewWithTimestampStampsANameThatExists)
{
    // datalog.log does not exist: that very name.
    EXPECT_EQ(widget->StartLogging(true), LoggerWidget::STARTED);
    // StartLogging(true) also ticks the box, which is why the later clicks find Start enabled
    // without arming first.
    EXPECT_EQ(widget->getFilePath(), logs("datalog.log"));
    update(1);
    click("stop");

    wxRegEx stamped("/datalog-[0-9]{2}\\.[0-9]{2}\\.[0-9]{2}\\.log$");
    click("start");
    EXPECT_TRUE(stamped.Matches(widget->getFilePath())) << widget->getFilePath();
    const wxString first = widget->getFilePath();
    update(2);
    click("stop");
    // This must be read before the loop below, which may create the same stamped name again and
    // empty the file.
    EXPECT_EQ(readFileBytes(first), kHeader + lines(2, 3));

    // The stamped names of the next seconds exist too: "-0" after the stamp.
    const wxDateTime now = wxDateTime::Now();
    // Five consecutive seconds are covered, so the name is taken as long as Start is clicked
    // within that time of now.
    for (int s = 0; s < 5; ++s) {
        const wxDateTime t = now + wxTimeSpan::Seconds(s);
        wxFile().Create(logs(wxString::Format("datalog-%.2i.%.2i.%.2i.log", int(t.GetHour()),
                                              int(t.GetMinute()), int(t.GetSecond()))),
                        true);
    }
    click("start");
    wxRegEx numbered("/datalog-[0-9]{2}\\.[0-9]{2}\\.[0-9]{2}-0\\.log$");
    EXPECT_TRUE(numbered.Matches(widget->getFilePath())) << widget->getFilePath();
    EXPECT_EQ(readFileBytes(logs("datalog.log")), kHeader + lines(1, 2));
    click("stop");

    // And "-0" of them: "-1".
    for (int s = 0; s < 5; ++s) {
        // The same now is used again, so these names match the stamps already taken above. Start
        // then finds both the plain stamped name and its "-0" form in use.
        const wxDateTime t = now + wxTimeSpan::Seconds(s);
        wxFile().Create(logs(wxString::Format("datalog-%.2i.%.2i.%.2i-0.log", int(t.GetHour()),
                                              int(t.GetMinute()), int(t.GetSecond()))),
                        true);
    }
    click("start");
    wxRegEx second("/datalog-[0-9]{2}\\.[0-9]{2}\\.[0-9]{2}-1\\.log$");
    EXPECT_TRUE(second.Matches(widget->getFilePath())) << widget->getFilePath();
}

TEST_F(LoggerControl, ANameThatIsAPathOrAFileThatCannotOpenStartsNothing)
{
    wxFileName::Mkdir(logs("adir.log"));
    setMode("Overwrite");
    click("arm");
    // The first four names are not plain file names. The last one is, but a folder of that name
    // stands in the way, so it fails only when the file is opened.
    for (const char* name : {"../escape.log", "sub/x.log", "..", "", "adir.log"}) {
        find<wxTextCtrl>(widget, "fileName")->ChangeValue(name);
        // The answer has to be queued before the click, because the box is modal and opens inside
        // it.
        gui::ModalAnswers::get().expectId(wxID_OK);
        click("start");
        EXPECT_FALSE(widget->isLogging()) << name;
        EXPECT_FALSE(writer->isRegistered()) << name;
        EXPECT_TRUE(enabled("start")) << name;
        EXPECT_TRUE(enabled("fileName")) << name;
        EXPECT_TRUE(enabled("mode")) << name;
    }
    const auto& shown = gui::ModalAnswers::get().shown();
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_TRUE(shown[0].message.Contains("plain file name"));
    EXPECT_TRUE(shown[4].message.Contains("Cannot open the log file"));
    EXPECT_FALSE(wxFileExists(dir.file("escape.log")));
    update(1);
    EXPECT_EQ(mgr.getViewerCount(), 0);
}

// The box goes through the program's message-box hook, like every other.
TEST_F(LoggerControl, TheRefusalBoxGoesThroughTheMessageBoxHook)
{
    BoxRecorder recorder;
    click("arm");
    find<wxTextCtrl>(widget, "fileName")->ChangeValue("../escape.log");
    click("start");
    EXPECT_TRUE(recorder.showedOne(widget, "XLS log", "plain file name"));
    // The recorder takes the box, so no answer is queued and no real dialog may have appeared.
    EXPECT_TRUE(gui::ModalAnswers::get().shown().empty());
}

TEST_F(LoggerControl, StartWithoutAManagerOrWriterAndAWriterAlreadyLogging)
{
    // This control lives on the stack although it has a parent. It is destroyed at the end of the
    // test body and leaves the frame's children then, so TearDown does not delete it a second
    // time.
    LoggerWidget bare(frame, wxID_ANY, 0, 0, 250, false);
    EXPECT_EQ(bare.StartLogging(true), "LoggerWidget::StartLogging() m_rtDataMgr is NULL!");
    EXPECT_FALSE(find<wxCheckBox>(&bare, "arm")->GetValue()) << "nothing changed";
    bare.setRTDataMgr(&mgr);
    // The manager is checked before the tick is set and the writer after it, so the two refusals
    // leave the box in different states.
    EXPECT_EQ(bare.StartLogging(true), "LoggerWidget::StartLogging() m_DataLogWriter is NULL!");
    EXPECT_TRUE(find<wxCheckBox>(&bare, "arm")->GetValue()) << "the tick stays";

    // Logging started elsewhere: the control shows it and never registers
    // the writer twice.
    ASSERT_EQ(widget->StartLogging(true), LoggerWidget::STARTED);
    bare.setDataLogWriter(writer.get());
    EXPECT_FALSE(find<wxWindow>(&bare, "arm")->IsEnabled());
    EXPECT_FALSE(find<wxWindow>(&bare, "fileName")->IsEnabled());
    EXPECT_FALSE(find<wxWindow>(&bare, "mode")->IsEnabled());
    // The writer is already registered, so this reports success without adding it again, and the
    // manager still has one viewer.
    EXPECT_EQ(bare.StartLogging(false), LoggerWidget::STARTED);
    EXPECT_EQ(mgr.getViewerCount(), 1);
}
