// The converter window under Xvfb: queues, batches, pause, failures and
// closing mid-run, with raw logs written by the raw logger.
#include "core/RawLogFiles.h"
#include "projects/BoxRecorder.h"

#include "app/Raw2HighConverterDialog.h"
#include "base/ConfigHelper.h"
#include "base/DirHelper.h"
#include "core/RawToHighLogConverter.h"
#include "description/MTConfigHelper.h"
#include "projects/WindowHooks.h"
#include "widgets/ProgressBarObserverWidget.h"

#include "support/GuiTest.h"

#include <wx/button.h>
#include <wx/config.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <fstream>

namespace {

// A missing name and a window of another type both give null, since the dynamic_cast fails for the
// latter. EXPECT records the failure without stopping, so the null still goes back to the caller.
template <typename T> T* find(wxWindow* parent, const char* name)
{
    T* w = dynamic_cast<T*>(wxWindow::FindWindowByName(name, parent));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// The event is handled synchronously: the button's handler has finished when this returns, but
// events queued by the converter have not been handled yet. The enabled check is needed because an
// event sent directly would reach the handler of a greyed button too.
void click(wxButton* b)
{
    ASSERT_TRUE(b->IsEnabled()) << b->GetLabel();
    wxCommandEvent e(wxEVT_BUTTON, b->GetId());
    e.SetEventObject(b);
    b->ProcessWindowEvent(e);
}

// A program folder whose start-up description is the converter's ini, a
// dialog over it, and the raw logs it converts.
class ConverterWindow : public ::testing::Test
{
protected:
    // The order matters: the ini must be on disk before the description is parsed, and the
    // description must be there before the dialog is built over it.
    void SetUp() override
    {
        dir.makeProgramFolder();
        // Boxes are real dialogs, answered through gui::ModalAnswers.
        WindowHooks::useWindowDialogs();
        ConfigHelper::openConfig(ConfigHelper::GUI);
        dir.write("config/dedor3.ini", converterIni());
        MTConfigHelper::parseMTConfigData(nullptr, nullptr);
        dialog = new Raw2HighConverterDialog(nullptr);
        dialog->Show();
        gui::pumpEvents();
        wxFileName::Mkdir(dir.file("out"));
        find<wxTextCtrl>(dialog, "outputPath");
    }
    void TearDown() override
    {
        // A test that closed the dialog itself sets the pointer to null. Otherwise the events are
        // pumped after Destroy, as a top-level window is deleted later from the event loop, and
        // that should happen before the configs close.
        if (dialog != nullptr) {
            dialog->Destroy();
            gui::pumpEvents();
        }
        ConfigHelper::closeAll();
    }

    wxButton* button(const char* name) { return find<wxButton>(dialog, name); }
    void setOutput(const wxString& path)
    {
        find<wxTextCtrl>(dialog, "outputPath")->ChangeValue(path);
    }
    bool idle()
    {
        // The button is looked at only once the conversion has ended; if the wait times out, the
        // result is false without that check.
        return gui::pumpUntil([this] { return !dialog->isConverting(); }) &&
               button("convert")->IsEnabled();
    }

    TempDir dir;
    Raw2HighConverterDialog* dialog = nullptr;
};

} // namespace

TEST_F(ConverterWindow, ConvertsAQueueOfThreeFilesOneAfterAnother)
{
    // "c.d.quorlog" has two dots: only the last extension is replaced, giving c.d.csv.
    const wxString raws[] = {dir.file("a.quorlog"), dir.file("b.quorlog"), dir.file("c.d.quorlog")};
    const int records[] = {16, 8, 40};
    for (int i = 0; i < 3; ++i) {
        writeRawLog(raws[i], records[i]);
        dialog->addInputFile(raws[i]);
    }
    // Adding inputs has put their folder into the output field, so a test that wants another
    // folder calls setOutput() after the last addInputFile().
    EXPECT_EQ(find<wxTextCtrl>(dialog, "outputPath")->GetValue(), dir.path());
    setOutput(dir.file("out"));
    EXPECT_FALSE(button("pause")->IsEnabled());
    EXPECT_FALSE(button("stop")->IsEnabled());

    click(button("convert"));
    EXPECT_FALSE(button("convert")->IsEnabled());
    EXPECT_TRUE(button("pause")->IsEnabled());
    EXPECT_TRUE(dialog->isConverting());
    auto* list = find<wxListBox>(dialog, "inputList");
    // The list empties from the top.
    ASSERT_TRUE(gui::pumpUntil([&] {
        const wxArrayString& q = dialog->getQueue();
        for (size_t i = 0; i < q.size(); ++i) {
            // What is left must be the tail of the original list: with two files left, q[0] is
            // raws[3 - 2 + 0] = raws[1] and q[1] is raws[2]. The list box has to show the same
            // entries at each check.
            EXPECT_EQ(q[i], raws[3 - q.size() + i]);
            EXPECT_EQ(list->GetString(static_cast<unsigned>(i)), q[i]);
        }
        return q.empty() && !dialog->isConverting();
    }));
    EXPECT_EQ(list->GetCount(), 0u);
    EXPECT_TRUE(button("convert")->IsEnabled());
    EXPECT_FALSE(button("pause")->IsEnabled());
    EXPECT_FALSE(button("stop")->IsEnabled());
    EXPECT_DOUBLE_EQ(find<ProgressBarObserverWidget>(dialog, "progress")->getValue(), 100.0);

    const char* outputs[] = {"out/a.csv", "out/b.csv", "out/c.d.csv"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(readFileBytes(dir.file(outputs[i])), convertedText(records[i])) << outputs[i];
    }
}

TEST_F(ConverterWindow, OpensAtNothingDoneAndItsChooserListsRawLogsOfTheLogsFolderFirst)
{
    auto* progress = find<ProgressBarObserverWidget>(dialog, "progress");
    EXPECT_DOUBLE_EQ(progress->getValue(), 0.0);
    EXPECT_EQ(progress->fillWidth(), 0);

    // A raw log outside the folder the chooser shows, its path typed in full.
    const wxString raw = dir.file("out/run.quorlog");
    writeRawLog(raw, 8);
    gui::ChooserView seen;
    gui::typeFullPath(raw, seen);
    click(button("addInputs"));
    EXPECT_TRUE(seen.wildcard.StartsWith("Raw logs (*.quorlog)|*.quorlog|")) << seen.wildcard;
    EXPECT_EQ(seen.folder, DirHelper::getDir(DIR_LOGS, true));
    // wxArrayString(1, &raw) builds a one-element array, so this checks both the number of queued
    // files and the path.
    EXPECT_EQ(dialog->getQueue(), wxArrayString(1, &raw));
}

TEST_F(ConverterWindow, ConvertWithAnEmptyQueueStartsNothing)
{
    click(button("convert"));
    EXPECT_TRUE(button("convert")->IsEnabled());
    EXPECT_FALSE(button("pause")->IsEnabled());
    EXPECT_FALSE(dialog->isConverting());
}

TEST_F(ConverterWindow, OwnIniDecodesNestedExpressionsAndAMissingOneFallsBack)
{
    const wxString raw = dir.file("run.quorlog");
    writeRawLog(raw, 8);
    auto* ini = find<wxTextCtrl>(dialog, "iniField");
    EXPECT_EQ(ini->GetValue(), Raw2HighConverterDialog::PLACEHOLDER);
    // Focus events are sent by hand, so the placeholder logic is exercised without depending on
    // which window really has the focus.
    wxFocusEvent in(wxEVT_SET_FOCUS, ini->GetId());
    ini->ProcessWindowEvent(in);
    EXPECT_EQ(ini->GetValue(), "") << "focusing the placeholder empties it";
    wxFocusEvent out(wxEVT_KILL_FOCUS, ini->GetId());
    ini->ProcessWindowEvent(out);
    EXPECT_EQ(ini->GetValue(), Raw2HighConverterDialog::PLACEHOLDER);

    // Its own ini: only the nested expression and the seconds counter.
    std::string own = converterIni();
    // Everything before [Datalog] is kept, so the channels the entries refer to stay defined; only
    // the list of logged columns is replaced by these two.
    own = own.substr(0, own.find("[Datalog]")) +
          "[Datalog]\n   entry = total, \"Total\", float, \"%.1f\"\n"
          "   entry = secl, \"s\", int, \"%d\"\n";
    // The path is put in without a focus event, so the edit state that goes with a typed path is
    // set explicitly first.
    dialog->setIniEditState(true);
    ini->ChangeValue(dir.write("own.ini", own));
    dialog->addInputFile(raw);
    setOutput(dir.file("out"));
    click(button("convert"));
    ASSERT_TRUE(idle());
    std::string expected = "#orVEX\ntotal\tsecl\t\n";
    for (int i = 0; i < 8; ++i) {
        // Record 7 gives 3 * (700 + 3.5) = 2110.5 for total. The integer division i / 10 is 0 for
        // all eight records, so secl stays 0.
        expected +=
            wxString::Format("%.1f\t%d\t\n", 3 * (100.0 * i + 0.5 * i), i / 10).ToStdString();
    }
    EXPECT_EQ(readFileBytes(dir.file("out/run.csv")), expected);

    // A path that does not exist: the start-up description.
    ini->ChangeValue(dir.file("nosuch.ini"));
    dialog->addInputFile(raw);
    setOutput(dir.file("out"));
    click(button("convert"));
    ASSERT_TRUE(idle());
    // The second batch writes to the same out/run.csv and replaces the first result. A numbered
    // name is used for two inputs of one name within a batch, not for a file left by an earlier
    // batch.
    EXPECT_EQ(readFileBytes(dir.file("out/run.csv")), convertedText(8));
}

TEST_F(ConverterWindow, PauseHoldsTheConversionAndResumeCompletesIt)
{
    const wxString raw = dir.file("long.quorlog");
    // 160000 records keep the thread busy long enough for the pause to take hold before the end of
    // the log; the check that held is below records relies on it.
    const int records = 8 * 20000;
    writeRawLog(raw, records);
    dialog->addInputFile(raw);
    setOutput(dir.file("out"));
    click(button("convert"));
    click(button("pause"));
    EXPECT_EQ(button("pause")->GetLabel(), "Resume");
    const RawToHighLogConverter* c = dialog->getConverter();
    ASSERT_NE(c, nullptr);
    // The thread parks before its next record.
    ASSERT_TRUE(gui::pumpUntil([c] { return c->isParked(); }));
    // The count is read only after the thread has parked; before that it could still grow by a
    // record and the comparison after pumping would be unreliable.
    const long held = c->getLineCount();
    gui::pumpEvents(20);
    EXPECT_EQ(c->getLineCount(), held);
    EXPECT_LT(held, records);
    // A paused run still counts as converting, so idle() cannot succeed until the conversion is
    // resumed.
    EXPECT_TRUE(dialog->isConverting());

    click(button("pause"));
    EXPECT_EQ(button("pause")->GetLabel(), "Pause");
    ASSERT_TRUE(idle());
    // Compared through sameText inside EXPECT_TRUE, so a mismatch does not print both long texts.
    EXPECT_TRUE(sameText(readFileBytes(dir.file("out/long.csv")), convertedText(records)));
}

TEST_F(ConverterWindow, ClosingMidRunStopsTheConverterSafely)
{
    const wxString raw = dir.file("long.quorlog");
    writeRawLog(raw, 8 * 20000);
    dialog->addInputFile(raw);
    setOutput(dir.file("out"));
    click(button("convert"));
    dialog->Close(true);
    // The window is gone after the close, so TearDown must not destroy it again.
    dialog = nullptr;
    // What the converter queued for the window is dropped with it.
    gui::pumpEvents(20);
    const std::string text = readFileBytes(dir.file("out/long.csv"));
    const std::string note = "#partial: the conversion was stopped before the end of the raw log\n";
    // Guards the subtraction below: the sizes are unsigned, and a text shorter than the note would
    // wrap around to a huge offset.
    ASSERT_GE(text.size(), note.size());
    EXPECT_EQ(text.substr(text.size() - note.size()), note);
    // Where the run stops depends on timing, so no fixed length is expected. Whatever precedes the
    // note must equal the start of the full conversion, character for character.
    EXPECT_TRUE(sameText(text.substr(0, text.size() - note.size()),
                         convertedText(8 * 20000).substr(0, text.size() - note.size())));
}

TEST_F(ConverterWindow, ProblemsAreShownOnceAndNoInputIsOverwritten)
{
    // A foreign file first: nothing starts, it stays first.
    const wxString foreign = dir.write("notes.quorlog", std::string(2000, 'x'));
    dialog->addInputFile(foreign);
    setOutput(dir.file("out"));
    // The answer is queued before the click because the box opens modally inside it. The list of
    // shown boxes keeps growing through this test, hence the expected sizes 1, 2 and 3.
    gui::ModalAnswers::get().expectId(wxID_OK);
    click(button("convert"));
    ASSERT_EQ(gui::ModalAnswers::get().shown().size(), 1u);
    EXPECT_TRUE(gui::ModalAnswers::get().shown()[0].message.Contains("not a raw log"));
    EXPECT_EQ(dialog->getQueue().size(), 1u);
    EXPECT_TRUE(button("convert")->IsEnabled());
    EXPECT_FALSE(button("pause")->IsEnabled());
    EXPECT_FALSE(wxFileExists(dir.file("out/notes.csv")));
    // The refused file stays in the queue, so it has to be cleared or it would be the first input
    // of the next batch.
    click(button("clearInputs"));
    EXPECT_TRUE(dialog->getQueue().empty());

    // A raw log without an extension, converted beside itself with no
    // extension: its text log would be the raw log.
    const wxString bare = dir.file("bare");
    writeRawLog(bare, 8);
    const std::string bareBytes = readFileBytes(bare);
    dialog->addInputFile(bare);
    // No setOutput() follows the add, so the output folder is the input's own. With an empty
    // extension the target is "bare" in that folder, the very file being read.
    find<wxTextCtrl>(dialog, "extension")->ChangeValue("");
    gui::ModalAnswers::get().expectId(wxID_OK);
    click(button("convert"));
    ASSERT_EQ(gui::ModalAnswers::get().shown().size(), 2u);
    EXPECT_TRUE(gui::ModalAnswers::get().shown()[1].message.Contains("overwrite the raw log"));
    EXPECT_EQ(readFileBytes(bare), bareBytes);
    click(button("clearInputs"));
    find<wxTextCtrl>(dialog, "extension")->ChangeValue("csv");

    // Two logs of one name from different folders and a cut one: all are
    // converted, the second x gets its own text log, and the cut one is
    // reported when the batch ends.
    wxFileName::Mkdir(dir.file("second"));
    writeRawLog(dir.file("x.quorlog"), 8);
    writeRawLog(dir.file("second/x.quorlog"), 16);
    writeRawLog(dir.file("cut.quorlog"), 8);
    {
        std::ofstream cut(dir.file("cut.quorlog").fn_str(), std::ios::binary | std::ios::app);
        // A hundred extra bytes after the eight complete records leave an unfinished block at the
        // end of the log.
        cut << std::string(100, '\0');
    }
    for (const char* name : {"x.quorlog", "second/x.quorlog", "cut.quorlog"}) {
        dialog->addInputFile(dir.file(name));
    }
    setOutput(dir.file("out"));
    gui::ModalAnswers::get().expectId(wxID_OK);
    click(button("convert"));
    ASSERT_TRUE(idle());
    // Only one more box for the whole batch: the cut log does not stop the others from being
    // converted.
    ASSERT_EQ(gui::ModalAnswers::get().shown().size(), 3u);
    EXPECT_TRUE(gui::ModalAnswers::get().shown()[2].message.Contains(
        "cut.quorlog ends inside a data block"));
    EXPECT_EQ(readFileBytes(dir.file("out/x.csv")), convertedText(8));
    // The lengths tell the two apart: x.csv holds the 8 records of the first log, x-1.csv the 16
    // of the one in the second folder.
    EXPECT_EQ(readFileBytes(dir.file("out/x-1.csv")), convertedText(16));
    EXPECT_TRUE(dialog->getQueue().empty());
}

// The box goes through the program's message-box hook, like every other.
TEST_F(ConverterWindow, TheProblemsBoxGoesThroughTheMessageBoxHook)
{
    // The recorder is in place before the click and takes the box itself, so no answer is queued
    // here, and the empty list of modal dialogs at the end shows that no real dialog opened.
    BoxRecorder recorder;
    dialog->addInputFile(dir.write("notes.quorlog", std::string(2000, 'x')));
    setOutput(dir.file("out"));
    click(button("convert"));
    EXPECT_TRUE(recorder.showedOne(dialog, "Convert RawLog To HighLog!", "not a raw log"));
    EXPECT_TRUE(gui::ModalAnswers::get().shown().empty());
}
