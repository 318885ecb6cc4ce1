/*
 * Drives the sound windows through synthetic wxWidgets events and checks which sounds they hand to
 * a recording sound system, byte for byte, along with their log lines and message boxes. Each
 * windowed test gets a fresh frame and a temporary working directory, since generated files,
 * test.wav and the player's default sound are all looked up there. Expected loops are built by
 * calling SignalGen directly, so the panel is compared with the generator it uses. Static hooks
 * stand in for message boxes and the file chooser and have to be taken out again after use. The
 * last test switches to the real wxSound to measure memory.
 */
#include "RecordingSound.h"
#include "WavRead.h"

#include "base/DirHelper.h"
#include "projects/WindowHooks.h"
#include "support/GuiTest.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "tools/EmbeddedSound.h"
#include "tools/MyComboBox.h"
#include "tools/SignalGen.h"
#include "tools/SoundFrame.h"
#include "tools/SoundPanel.h"

#include <wx/button.h>
#include <wx/dir.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/slider.h>
#include <wx/sound.h>
#include <wx/spinctrl.h>
#include <wx/statusbr.h>
#include <wx/textdlg.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

#include <unistd.h>

namespace {

const std::string embeddedBytes()
{
    return std::string(reinterpret_cast<const char*>(EmbeddedSound::data()), EmbeddedSound::size());
}

// Reads a little-endian number from its highest byte down, so each pass shifts the earlier bytes
// up by eight.
uint32_t le32(const std::string& bytes, size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) {
        v = v << 8 | static_cast<uint8_t>(bytes[at + i]);
    }
    return v;
}

int16_t sample(const std::string& wav, size_t frame, int channel)
{
    const size_t at = 44 + 4 * frame + 2 * channel;
    // The bytes go through uint8_t because plain char may be signed: a low byte of 0x80 or more
    // would otherwise be sign-extended and overwrite the high byte.
    return static_cast<int16_t>(static_cast<uint8_t>(wav[at]) | static_cast<uint8_t>(wav[at + 1])
                                                                    << 8);
}

// A window of the generator with the recording sound system, in a fresh
// working directory; the program folder is the build's.
class SoundWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saved before the switch, so TearDown can leave the temporary folder again.
        m_oldCwd = wxGetCwd();
        DirHelper::init(ORVEX_TEST_PROGRAM_DIR);
        ASSERT_TRUE(wxSetWorkingDirectory(cwd.path()));
        // A real message box would wait for a user and hang the test. The hook notes the text and
        // answers OK at once.
        WindowHooks::setMessageBoxHook([this](const wxString& message, const wxString& caption, long,
                                              wxWindow*, int, int) {
            shownBoxes.push_back(caption + "|" + message);
            return static_cast<int>(wxID_OK);
        });
        frame = new SoundFrame("Signalgen GUI", 50, 50);
        frame->Show();
        gui::pumpEvents();
        panel = frame->panel();
    }

    void TearDown() override
    {
        // Destroy only queues a top-level window for deletion. Pumping events lets the deletion
        // happen while the sound system, the log and the folder held by the fixture still exist.
        frame->Destroy();
        gui::pumpEvents();
        wxSetWorkingDirectory(m_oldCwd);
        // The hook captures this fixture, so it must be gone before the fixture is.
        WindowHooks::setMessageBoxHook(nullptr);
    }

    template <typename T> T* control(int id) const
    {
        // Searches below the panel, so a control of another frame with the same id is not picked
        // up. The failure is an EXPECT because ASSERT cannot be used in a function that returns a
        // value.
        T* window = dynamic_cast<T*>(wxWindow::FindWindowById(id, panel));
        EXPECT_NE(window, nullptr) << id;
        return window;
    }

    void menu(int id) const
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(frame);
        // Handlers run inside this call, so their effects can be checked on the next line without
        // pumping events.
        frame->ProcessWindowEvent(event);
    }

    void button(int id) const
    {
        wxWindow* b = control<wxWindow>(id);
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(b);
        // Sent to the button itself; command events travel up through the parents, so a handler on
        // the panel is reached the same way as by a click.
        b->ProcessWindowEvent(event);
    }

    void moveSlider(int id, int value) const
    {
        wxSlider* slider = control<wxSlider>(id);
        // Setting the value from code raises no event, so the event is sent by hand. It carries
        // the value read back from the slider, which has been limited to its range.
        slider->SetValue(value);
        wxCommandEvent event(wxEVT_SLIDER, id);
        event.SetEventObject(slider);
        event.SetInt(slider->GetValue());
        slider->ProcessWindowEvent(event);
    }

    void spin(int id, int value) const
    {
        // The local variable hides the member template of the same name, even within its own
        // initializer, so this-> is required.
        wxSpinCtrl* control = this->control<wxSpinCtrl>(id);
        control->SetValue(value);
        wxSpinEvent event(wxEVT_SPINCTRL, id);
        event.SetEventObject(control);
        event.SetPosition(value);
        control->ProcessWindowEvent(event);
    }

    void wheel(int rotation) const
    {
        wxMouseEvent event(wxEVT_MOUSEWHEEL);
        event.m_wheelRotation = rotation;
        // 120 is one notch of a standard wheel, so a rotation of 120 or -120 is one step up or
        // down.
        event.m_wheelDelta = 120;
        event.SetEventObject(panel);
        panel->ProcessWindowEvent(event);
    }

    // The last play: its bytes and mode.
    RecordingSound::Call lastPlay() const
    {
        const auto plays = sound.plays();
        // With no plays yet the result is a stop record whose bytes are null; a test that reads
        // the bytes must have caused a play first.
        return plays.empty() ? RecordingSound::Call{RecordingSound::Call::STOP_ALL, -1, nullptr,
                                                    wxString(), SoundPlayer::ONCE}
                             : plays.back();
    }

    // Builds the bytes the panel is expected to play. The defaults match the panel's initial
    // trigger type and cam list, and the volume from 0 to 1000 is passed as the amplitude list. It
    // opens its own stdout capture, so it must not be called inside another one.
    std::string loopAt(int rpm, int volume, const std::string& type = "c004",
                       const std::string& cam = "15-30")
    {
        const uint64_t n = SoundPanel::loopFrames(rpm);
        std::string bytes(44 + 4 * n, '\0');
        SignalGen gen;
        testing::internal::CaptureStdout();
        gen.generate_trigger_cycle(reinterpret_cast<uint8_t*>(&bytes[0]), n,
                                   static_cast<uint16_t>(rpm == 0 ? 1 : rpm), type, cam,
                                   std::to_string(volume));
        testing::internal::GetCapturedStdout();
        return bytes;
    }

    TempDir cwd;
    RecordingSound sound;
    LogCapture log;
    SoundFrame* frame = nullptr;
    // Owned by the frame and destroyed with it, so it is not deleted here.
    SoundPanel* panel = nullptr;
    // "caption|message" of every box shown.
    std::vector<wxString> shownBoxes;

private:
    wxString m_oldCwd;
};

} // namespace

TEST(EmbeddedSoundTest, IsACompleteEightBitMonoWav)
{
    const std::string bytes = embeddedBytes();
    ASSERT_EQ(bytes.size(), 7944u);
    // The sizes are little-endian: 0x1F00 = 7936 is the file size less 8, and 0x1EDC = 7900 is the
    // sample bytes after the 44-byte header. 0x2B11 = 11025 appears twice because one mono 8-bit
    // frame is one byte, so the byte rate equals the sample rate.
    const unsigned char header[44] = {'R', 'I', 'F',  'F',  0x00, 0x1F, 0,    0,    'W',  'A', 'V',
                                      'E', 'f', 'm',  't',  ' ',  16,   0,    0,    0,    1,   0,
                                      1,   0,   0x11, 0x2B, 0,    0,    0x11, 0x2B, 0,    0,   1,
                                      0,   8,   0,    'd',  'a',  't',  'a',  0xDC, 0x1E, 0,   0};
    EXPECT_EQ(bytes.substr(0, 44), std::string(reinterpret_cast<const char*>(header), 44));
    // A tone that starts from silence and fades: loud early, quiet at the end.
    const auto swing = [&](size_t from, size_t to) {
        int lo = 255, hi = 0;
        for (size_t i = 44 + from; i < 44 + to; ++i) {
            lo = std::min(lo, static_cast<int>(static_cast<uint8_t>(bytes[i])));
            hi = std::max(hi, static_cast<int>(static_cast<uint8_t>(bytes[i])));
        }
        return hi - lo;
    };
    EXPECT_EQ(static_cast<uint8_t>(bytes[44]), 128);
    EXPECT_GT(swing(100, 400), 150);
    EXPECT_LT(swing(7600, 7900), 20);

    wxSound real;
    // wxSound parses the data itself, so this shows that the real player accepts the bytes, beyond
    // the header comparison above.
    EXPECT_TRUE(real.Create(bytes.size(), bytes.data()));
    TempDir dir;
    const WavInfo info = readWav(dir.write("embedded.wav", bytes));
    EXPECT_EQ(info.channels, 1);
    EXPECT_EQ(info.width, 1);
    EXPECT_EQ(info.rate, 11025);
    EXPECT_EQ(info.frames, 7900);
}

TEST_F(SoundWindows, FrameMenusAndAbout)
{
    EXPECT_EQ(frame->GetTitle(), "Signalgen GUI");
    EXPECT_EQ(frame->GetPosition(), wxPoint(50, 50));
    EXPECT_EQ(frame->GetSize(), wxSize(640, 450));
    ASSERT_NE(frame->GetStatusBar(), nullptr);
    EXPECT_TRUE(frame->GetStatusBar()->HasFlag(wxSTB_SIZEGRIP));
    EXPECT_EQ(panel->GetParent(), frame);

    struct Item
    {
        int menu;
        int id;
        const char* label;
        const char* help;
    };
    // The ids are written as numbers, so renumbering the frame's constants fails here. 5006 and
    // 5014 are wxID_EXIT and wxID_ABOUT.
    const Item items[] = {
        {0, 6000, "Select WAV &file...\tCtrl-O", "Select a new wav file to play"},
        {0, 6001, "Select WAV &resource...\tCtrl-R", "Select a new resource to play"},
        {0, 6002, "Select WAV &data\tCtrl-M", "Choose to play from memory buffer"},
        {0, 5006, "&Quit\tAlt-F4", "Quit the application"},
        {1, 6003, "Play sound &synchronously\tCtrl-S", ""},
        {1, 6004, "Play sound &asynchronously\tCtrl-A", ""},
        {1, 6005, "Play sound asynchronously (&object on stack)\tCtrl-K", ""},
        {1, 6006, "&Loop sound\tCtrl-L", ""},
        {1, 6007, "&Stop playing\tCtrl-T", ""},
        {2, 5014, "&About\tF1", "Show info about this application"},
    };
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_EQ(bar->GetMenuCount(), 3u);
    EXPECT_EQ(bar->GetMenuLabel(0), "&File");
    EXPECT_EQ(bar->GetMenuLabel(1), "&Play");
    EXPECT_EQ(bar->GetMenuLabel(2), "&Help");
    for (const Item& item : items) {
        wxMenu* owner = nullptr;
        // The owner is filled in by the search and tells whether the item sits in the right menu,
        // not just somewhere in the bar.
        wxMenuItem* found = bar->FindItem(item.id, &owner);
        ASSERT_NE(found, nullptr) << item.id;
        EXPECT_EQ(owner, bar->GetMenu(item.menu)) << item.id;
        // GetItemLabel keeps the ampersands and the text after the tab, so mnemonics and shortcuts
        // are compared too.
        EXPECT_EQ(found->GetItemLabel(), item.label);
        EXPECT_EQ(found->GetHelp(), item.help);
    }
    EXPECT_TRUE(bar->GetMenu(1)->FindItemByPosition(4)->IsSeparator());

    std::vector<wxString> boxes;
    // Replaces the fixture's hook to check the style and parent as well, which that one ignores.
    WindowHooks::setMessageBoxHook([&](const wxString& message, const wxString& caption, long style,
                                  wxWindow* parent, int, int) {
        boxes.push_back(caption + "|" + message);
        EXPECT_EQ(style, wxOK | wxICON_INFORMATION);
        EXPECT_EQ(parent, frame);
        return wxID_OK;
    });
    menu(wxID_ABOUT);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0],
              "About|This is the About dialog of the sound sample.\nWelcome to wxWidgets 2.8.6");
}

TEST_F(SoundWindows, PlayerSources)
{
    // At once: "doggrowl.wav" of the working directory, which is not there.
    menu(SoundFrame::ID_PLAY_SYNC);
    ASSERT_EQ(sound.calls.size(), 1u);
    // Creating the sound was tried and failed, so the single recorded call is the creation and no
    // play follows.
    EXPECT_EQ(sound.calls[0].kind, RecordingSound::Call::CREATE_FILE);
    EXPECT_EQ(sound.calls[0].file, cwd.file("doggrowl.wav"));
    EXPECT_TRUE(sound.plays().empty());

    // The built-in sound, in each way.
    menu(SoundFrame::ID_SELECT_DATA);
    EXPECT_TRUE(log.contains("Using sound file: embedded sound fragment"));
    const std::pair<int, SoundPlayer::Mode> commands[] = {
        {SoundFrame::ID_PLAY_SYNC, SoundPlayer::SYNC},
        {SoundFrame::ID_PLAY_ASYNC, SoundPlayer::ONCE},
        {SoundFrame::ID_PLAY_TEMPORARY, SoundPlayer::ONCE},
        {SoundFrame::ID_LOOP, SoundPlayer::LOOP}};
    for (const auto& [id, mode] : commands) {
        menu(id);
        EXPECT_EQ(lastPlay().mode, mode) << id;
        EXPECT_TRUE(*lastPlay().bytes == embeddedBytes()) << id;
    }
    EXPECT_EQ(sound.plays().size(), 4u);
    // The synchronous, asynchronous and loop commands share one loaded sound.
    EXPECT_EQ(sound.made, 3);
    menu(SoundFrame::ID_STOP);
    EXPECT_EQ(sound.calls.back().kind, RecordingSound::Call::STOP_ALL);

    // A cancelled resource prompt keeps the loaded sound.
    gui::ModalAnswers::get().expect([](wxDialog* dialog) {
        auto* prompt = dynamic_cast<wxTextEntryDialog*>(dialog);
        EXPECT_NE(prompt, nullptr);
        if (prompt) {
            EXPECT_EQ(prompt->GetTitle(), "wxWidgets Sound Sample");
            EXPECT_EQ(prompt->GetValue(), "FromResource");
        }
        return wxID_CANCEL;
    });
    menu(SoundFrame::ID_SELECT_RESOURCE);
    menu(SoundFrame::ID_PLAY_ASYNC);
    EXPECT_TRUE(*lastPlay().bytes == embeddedBytes());
    // Still 3: the play after the cancelled prompt reused the loaded sound.
    EXPECT_EQ(sound.made, 3);

    // A named resource: there are none here, so nothing plays.
    gui::ModalAnswers::get().expect([](wxDialog* dialog) {
        dynamic_cast<wxTextEntryDialog*>(dialog)->SetValue("Growl");
        return wxID_OK;
    });
    menu(SoundFrame::ID_SELECT_RESOURCE);
    EXPECT_TRUE(log.contains("Using sound file: Windows WAV resource"));
    const size_t playsBefore = sound.plays().size();
    menu(SoundFrame::ID_PLAY_ASYNC);
    menu(SoundFrame::ID_LOOP);
    // Neither the one-shot nor the loop command falls back to the sound played before.
    EXPECT_EQ(sound.plays().size(), playsBefore);

    // A file in another folder, which becomes the working directory.
    TempDir other;
    std::string growl = embeddedBytes();
    // Reversing the samples behind the header keeps the file a valid WAV but makes its bytes
    // differ from the built-in sound, so the comparison below can tell the two apart.
    std::reverse(growl.begin() + 44, growl.end());
    const wxString chosen = other.write("growl.wav", growl);
    SoundFrame::setFileChooser(
        [&](wxWindow* parent, const wxString& message, const wxString& wildcard, long style) {
            EXPECT_EQ(parent, frame);
            EXPECT_EQ(message, "Choose a sound file");
            EXPECT_EQ(wildcard, "WAV files (*.wav)|*.wav");
            EXPECT_EQ(style, wxFD_OPEN | wxFD_CHANGE_DIR);
            return chosen;
        });
    menu(SoundFrame::ID_SELECT_FILE);
    // The chooser is static and refers to locals of this test, so it is removed as soon as it has
    // been used.
    SoundFrame::setFileChooser(nullptr);
    EXPECT_TRUE(log.contains("Using sound file: " + chosen));
    // The replacement chooser changes no directory itself, so the switch must come from the code
    // under test.
    EXPECT_EQ(wxGetCwd(), other.path());
    menu(SoundFrame::ID_PLAY_ASYNC);
    // The last call is the play; the one before it created the sound from the chosen path.
    EXPECT_EQ(sound.calls[sound.calls.size() - 2].file, chosen);
    EXPECT_TRUE(*lastPlay().bytes == readFileBytes(chosen));
    // Leaves the other folder before its TempDir goes out of scope at the end of the test.
    wxSetWorkingDirectory(cwd.path());
}

TEST_F(SoundWindows, QuitClosesOnlyThisWindow)
{
    wxFrame* other = new wxFrame(nullptr, wxID_ANY, "other");
    other->Show();
    bool destroyed = false;
    SoundFrame* second = new SoundFrame("Signalgen GUI", 50, 50);
    second->Bind(wxEVT_DESTROY, [&](wxWindowDestroyEvent& e) {
        // Destroy events of child windows travel up to the frame as well, so the source is
        // checked; otherwise a destroyed button would count as the closed window.
        if (e.GetEventObject() == second) {
            destroyed = true;
        }
        e.Skip();
    });
    second->Show();
    wxCommandEvent quit(wxEVT_MENU, wxID_EXIT);
    second->ProcessWindowEvent(quit);
    // Closing is deferred like any top-level deletion, so the flag is not set until events are
    // pumped.
    gui::pumpEvents();
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(other->IsShown());
    EXPECT_TRUE(frame->IsShown());
    other->Destroy();
    gui::pumpEvents();
}

TEST_F(SoundWindows, PanelControls)
{
    wxNotebook* notebook = control<wxNotebook>(SoundPanel::ID_NOTEBOOK);
    ASSERT_EQ(notebook->GetPageCount(), 2u);
    EXPECT_EQ(notebook->GetPageText(0), "SignalGen");
    EXPECT_EQ(notebook->GetPageText(1), "Live Playback");
    EXPECT_EQ(notebook->GetSelection(), 0);
    EXPECT_EQ(notebook->GetPageImage(0), 0);
    EXPECT_EQ(notebook->GetPageImage(1), 1);
    // Both pictures, from the program folder whatever the working directory.
    ASSERT_NE(notebook->GetImageList(), nullptr);
    EXPECT_EQ(notebook->GetImageList()->GetImageCount(), 2);
    EXPECT_EQ(notebook->GetImageList()->GetSize(), wxSize(16, 16));

    struct Field
    {
        int id;
        std::vector<const char*> entries;
    };
    // The first entry of each list is also the initial value. Together these six values make up
    // the default command line, which GenerateFile relies on.
    const Field fields[] = {
        {134, {"c004", "c008", "c270", "m582", "m351", "f000", "e324", "s060"}},
        {135, {"180-1740"}},
        {136, {"1"}},
        {137, {"15-30"}},
        {138, {"100-1000"}},
        {139, {"1000-900"}},
    };
    for (const Field& f : fields) {
        MyComboBox* combo = control<MyComboBox>(f.id);
        ASSERT_NE(combo, nullptr);
        ASSERT_EQ(combo->GetCount(), f.entries.size()) << f.id;
        for (size_t i = 0; i < f.entries.size(); ++i) {
            EXPECT_EQ(combo->GetString(i), f.entries[i]);
        }
        EXPECT_EQ(combo->GetValue(), f.entries[0]);
        EXPECT_EQ(combo->GetSelection(), 0);
        EXPECT_TRUE(combo->HasFlag(wxTE_PROCESS_ENTER));
    }
    EXPECT_EQ(control<wxButton>(143)->GetLabel(), "&Generate File");
    EXPECT_EQ(control<wxButton>(144)->GetLabel(), "&Play");
    EXPECT_EQ(control<wxButton>(145)->GetLabel(), "&Stop");
    EXPECT_EQ(control<wxButton>(146)->GetLabel(), "&TEST");

    struct Range
    {
        int id, min, max, value;
        const char* tip;
    };
    for (const Range& r : {Range{181, 0, 12000, 600, "This is a RPM slider"},
                           Range{183, 0, 1000, 500, "This is a volume slider"}}) {
        wxSlider* slider = control<wxSlider>(r.id);
        EXPECT_EQ(slider->GetMin(), r.min);
        EXPECT_EQ(slider->GetMax(), r.max);
        EXPECT_EQ(slider->GetValue(), r.value);
        EXPECT_EQ(slider->GetToolTipText(), r.tip);
        EXPECT_TRUE(slider->HasFlag(wxSL_LABELS));
        // Tick marks are expected on the volume slider and must be absent on the rpm slider.
        EXPECT_EQ(slider->HasFlag(wxSL_AUTOTICKS), r.id == 183);
    }
    for (const Range& r : {Range{186, 0, 12000, 0, "Select min_rpm for slider"},
                           Range{187, 0, 12000, 12000, "Select max_rpm for slider"}}) {
        wxSpinCtrl* spin = control<wxSpinCtrl>(r.id);
        EXPECT_EQ(spin->GetMin(), r.min);
        EXPECT_EQ(spin->GetMax(), r.max);
        EXPECT_EQ(spin->GetValue(), r.value);
        EXPECT_EQ(spin->GetToolTipText(), r.tip);
    }
    wxSpinCtrl* rate = nullptr;
    // The rate control is found by elimination: among the siblings of the rpm slider it is the
    // spin control that is neither the minimum nor the maximum. Another spin control on that page
    // would make the choice ambiguous.
    for (wxWindow* w : control<wxSlider>(181)->GetParent()->GetChildren()) {
        auto* s = dynamic_cast<wxSpinCtrl*>(w);
        if (s && s->GetId() != 186 && s->GetId() != 187) {
            rate = s;
        }
    }
    ASSERT_NE(rate, nullptr);
    EXPECT_EQ(rate->GetMin(), 1);
    EXPECT_EQ(rate->GetMax(), 100);
    EXPECT_EQ(rate->GetValue(), 10);
    EXPECT_EQ(rate->GetToolTipText(), "Select rpm rate for slider");

    // Switching tabs only shows the other page; nothing plays on construction.
    notebook->SetSelection(1);
    gui::pumpEvents();
    EXPECT_EQ(notebook->GetSelection(), 1);
    EXPECT_TRUE(sound.calls.empty());
}

TEST_F(SoundWindows, GenerateFile)
{
    button(SoundPanel::ID_GENERATE);
    // The name is the six fields joined by underscores. The duration field is 1, so one second at
    // 44100 Hz gives 44100 frames.
    const wxString name = "c004_180-1740_1_15-30_100-1000_1000-900.wav";
    const WavInfo info = readWav(cwd.file(name));
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.rate, 44100);
    EXPECT_EQ(info.frames, 44100);
    EXPECT_TRUE(log.contains(
        "String List\nArray[0]: signalgen\nArray[1]: c004\nArray[2]: 180-1740\nArray[3]: 1\n"
        "Array[4]: 15-30\nArray[5]: 100-1000\nArray[6]: 1000-900\n"));
    EXPECT_TRUE(log.contains("File generated: " + cwd.file(name)));
    EXPECT_EQ(shownBoxes, (std::vector<wxString>{"Generate File|File generated: " + cwd.file(name)}));

    // An empty field ends the list: nothing is written, and the box says why.
    wxRemoveFile(cwd.file(name));
    log.clear();
    shownBoxes.clear();
    // The duration is the third field. Entry 0 is the program name, so the logged list stops after
    // Array[2].
    control<MyComboBox>(SoundPanel::ID_SECONDS)->SetValue("");
    button(SoundPanel::ID_GENERATE);
    EXPECT_TRUE(log.contains("Array[2]: 180-1740\n"));
    EXPECT_FALSE(log.contains("Array[3]"));
    EXPECT_TRUE(log.contains("File not generated: fewer than six parameters"));
    EXPECT_FALSE(log.contains("File generated:"));
    ASSERT_EQ(shownBoxes.size(), 1u);
    EXPECT_TRUE(shownBoxes[0].StartsWith("Generate File|File not generated: fewer than six parameters"))
        << shownBoxes[0];
    wxArrayString files;
    EXPECT_EQ(wxDir::GetAllFiles(cwd.path(), &files), 0u);

    // A choice from the type list.
    MyComboBox* type = control<MyComboBox>(SoundPanel::ID_TRIGGER_TYPE);
    // Selecting from code sends no event, so one is built with the same index and text. The log
    // line prints the event's values beside the control's, and index 7 is the eighth entry, s060.
    type->SetSelection(7);
    wxCommandEvent selected(wxEVT_COMBOBOX, SoundPanel::ID_TRIGGER_TYPE);
    selected.SetEventObject(type);
    selected.SetInt(7);
    selected.SetString("s060");
    type->ProcessWindowEvent(selected);
    EXPECT_TRUE(log.contains("EVT_COMBOBOX: item 7/7 (event/control), string \"s060\"/\"s060\""));
}

TEST_F(SoundWindows, LiveLoopFollowsTheControls)
{
    // TEST at the initial 600 rpm and volume 500.
    button(SoundPanel::ID_TEST);
    ASSERT_EQ(sound.plays().size(), 1u);
    RecordingSound::Call loop = lastPlay();
    EXPECT_EQ(loop.mode, SoundPlayer::LOOP);
    // A loop holds two full cycles: 44100 * 240 / 600 = 17640 frames, each of four bytes, after
    // the 44-byte header.
    ASSERT_EQ(loop.bytes->size(), 44u + 4 * 17640);
    EXPECT_TRUE(*loop.bytes == loopAt(600, 500));
    for (size_t f = 0; f < 3; ++f) { // cam at 15 degrees: these frames are before it
        EXPECT_EQ(sample(*loop.bytes, f, 0), -16383);
        EXPECT_EQ(sample(*loop.bytes, f, 1), 16383);
    }
    wxSound real;
    EXPECT_TRUE(real.Create(loop.bytes->size(), loop.bytes->data()));

    struct Step
    {
        int rpm;
        uint64_t frames;
    };
    // The count is 10584000 / rpm with the fraction cut: 1740 gives 6082.76 and so 6082. At 0 rpm
    // the length is that of 1 rpm, which avoids a division by zero.
    for (const Step& s :
         {Step{1000, 10584}, Step{1740, 6082}, Step{12000, 882}, Step{0, 10584000}}) {
        moveSlider(SoundPanel::ID_RPM_SLIDER, s.rpm);
        EXPECT_TRUE(log.contains(wxString::Format("rpm: %d", s.rpm)));
        loop = lastPlay();
        EXPECT_EQ(loop.mode, SoundPlayer::LOOP);
        ASSERT_EQ(loop.bytes->size(), 44 + 4 * s.frames) << s.rpm;
        EXPECT_EQ(le32(*loop.bytes, 40), 4 * s.frames);
    }

    // Volume 0 is silence.
    moveSlider(SoundPanel::ID_RPM_SLIDER, 3000);
    moveSlider(SoundPanel::ID_VOLUME_SLIDER, 0);
    EXPECT_TRUE(log.contains("Volume: 0"));
    loop = lastPlay();
    EXPECT_EQ(loop.bytes->find_first_not_of('\0', 44), std::string::npos);

    // The wheel moves by the change rate within the slider's range.
    moveSlider(SoundPanel::ID_VOLUME_SLIDER, 1000);
    moveSlider(SoundPanel::ID_RPM_SLIDER, 12000);
    const size_t before = sound.plays().size();
    wheel(120);
    EXPECT_EQ(control<wxSlider>(SoundPanel::ID_RPM_SLIDER)->GetValue(), 12000);
    // At the upper end the value does not move, but the wheel still rebuilds and plays the loop
    // once more.
    EXPECT_EQ(sound.plays().size(), before + 1);
    EXPECT_EQ(lastPlay().bytes->size(), 44u + 4 * 882);
    wheel(-120);
    // The change rate is still its initial 10, so one notch down from 12000 gives 11990.
    EXPECT_EQ(control<wxSlider>(SoundPanel::ID_RPM_SLIDER)->GetValue(), 11990);
    EXPECT_TRUE(*lastPlay().bytes == loopAt(11990, 1000));

    // One current sound: the replaced ones are gone.
    EXPECT_EQ(sound.live, 1);
}

TEST_F(SoundWindows, SpinControlsSetTheSliderRange)
{
    wxSlider* slider = control<wxSlider>(SoundPanel::ID_RPM_SLIDER);
    wxSpinCtrl* minSpin = control<wxSpinCtrl>(SoundPanel::ID_RPM_MIN);
    wxSpinCtrl* maxSpin = control<wxSpinCtrl>(SoundPanel::ID_RPM_MAX);
    struct Case
    {
        int min, max; // the spin values when one of them changes
        int changed;  // the control that reports the change
        int shownMin; // the minimum spin control afterwards
        int rangeMin, rangeMax;
    };
    // A minimum below the maximum sets the slider range. Otherwise the minimum is brought down to
    // the maximum and the range stays as it was: 5000 with 4000 shows 4000 and leaves 0 to 12000.
    // Equal values count as refused, as the last case shows.
    const Case cases[] = {
        {1000, 3000, SoundPanel::ID_RPM_MAX, 1000, 1000, 3000},
        {5000, 4000, SoundPanel::ID_RPM_MIN, 4000, 0, 12000},
        {3000, 2000, SoundPanel::ID_RPM_MAX, 2000, 0, 12000},
        {2500, 2500, SoundPanel::ID_RPM_MIN, 2500, 0, 12000},
    };
    for (const Case& c : cases) {
        // Resets the range for each case; without it the 1000 to 3000 of the first case would
        // still be there in the cases that must leave the range alone.
        slider->SetRange(0, 12000);
        minSpin->SetValue(c.min);
        maxSpin->SetValue(c.max);
        spin(c.changed, c.changed == SoundPanel::ID_RPM_MIN ? c.min : c.max);
        EXPECT_EQ(minSpin->GetValue(), c.shownMin) << c.min << " " << c.max;
        EXPECT_EQ(slider->GetMin(), c.rangeMin) << c.min << " " << c.max;
        EXPECT_EQ(slider->GetMax(), c.rangeMax) << c.min << " " << c.max;
    }
    EXPECT_TRUE(log.contains("RPM_max spin ctrl changed: now 3000 (from event: 3000)"));
    EXPECT_TRUE(log.contains("RPM_min spin ctrl changed: now 5000 (from event: 5000)"));
    // The loop is not rebuilt.
    EXPECT_TRUE(sound.calls.empty());
}

TEST_F(SoundWindows, PlayStopAndRefusedLoops)
{
    // Without test.wav nothing plays, and the box says where it was looked for.
    button(SoundPanel::ID_PLAY);
    const wxString missing = "cannot open file test.wav in " + wxGetCwd() + " for reading";
    EXPECT_TRUE(log.contains("Warning: " + missing));
    EXPECT_FALSE(log.contains("stdout"));
    EXPECT_EQ(shownBoxes, (std::vector<wxString>{"Play|Nothing played: " + missing + "."}));
    EXPECT_TRUE(sound.plays().empty());

    // Before any loop Play plays the file once, and again the same sound.
    const std::string testWav = embeddedBytes();
    cwd.write("test.wav", testWav);
    button(SoundPanel::ID_PLAY);
    EXPECT_TRUE(log.contains("reading from file: test.wav"));
    ASSERT_EQ(sound.plays().size(), 1u);
    EXPECT_EQ(lastPlay().mode, SoundPlayer::ONCE);
    EXPECT_TRUE(*lastPlay().bytes == testWav);
    button(SoundPanel::ID_PLAY);
    // The second press added a play but no new sound, so the file was not loaded again.
    EXPECT_EQ(sound.made, 1);
    EXPECT_EQ(sound.plays().size(), 2u);

    // After a loop Play plays the loop once.
    button(SoundPanel::ID_TEST);
    // Copied, since the loop is compared again after further plays and refused attempts.
    const std::string loop = *lastPlay().bytes;
    button(SoundPanel::ID_PLAY);
    EXPECT_EQ(lastPlay().mode, SoundPlayer::ONCE);
    EXPECT_TRUE(*lastPlay().bytes == loop);

    button(SoundPanel::ID_STOP);
    EXPECT_EQ(sound.calls.back().kind, RecordingSound::Call::STOP_ALL);
    EXPECT_TRUE(log.contains("STOP"));

    // Loops the generator refuses start nothing; the current sound stays.
    const size_t plays = sound.plays().size();
    control<MyComboBox>(SoundPanel::ID_TRIGGER_TYPE)->SetValue("x1");
    // The typed code takes effect when the next loop is built, which the slider move triggers. The
    // slider then stays at 900, the speed named in both messages.
    moveSlider(SoundPanel::ID_RPM_SLIDER, 900);
    EXPECT_TRUE(log.contains("SoundPanel::playLiveLoop() no loop at 900 rpm: bad trigger type"));
    control<MyComboBox>(SoundPanel::ID_TRIGGER_TYPE)->SetValue("m582");
    control<MyComboBox>(SoundPanel::ID_SECOND_TRIGGER)->SetValue("abc");
    button(SoundPanel::ID_TEST);
    EXPECT_TRUE(log.contains("no loop at 900 rpm: second trigger position holds no number"));
    EXPECT_EQ(sound.plays().size(), plays);
    button(SoundPanel::ID_PLAY);
    // The refused attempts did not replace the current sound, so Play still gives the 600 rpm
    // loop.
    EXPECT_TRUE(*lastPlay().bytes == loop);

    // Typed codes go to the generator as typed: an upper-case code reverses the crank signal.
    control<MyComboBox>(SoundPanel::ID_SECOND_TRIGGER)->SetValue("15");
    control<MyComboBox>(SoundPanel::ID_TRIGGER_TYPE)->SetValue("M582");
    button(SoundPanel::ID_TEST);
    EXPECT_TRUE(*lastPlay().bytes == loopAt(900, 500, "M582", "15"));
}

// Dragging the slider with wxSound itself: every step builds a 0.4 MB loop,
// which the sound copies, and memory must not grow with the steps.
TEST_F(SoundWindows, MemoryStaysFlatWhileTheSliderMoves)
{
    const auto residentBytes = []() {
        // The second number in statm is the resident set in pages, so it is multiplied by the page
        // size to get bytes.
        std::ifstream statm("/proc/self/statm");
        long pages = 0, resident = 0;
        statm >> pages >> resident;
        return resident * sysconf(_SC_PAGESIZE);
    };
    // Without the recording system the plays go to wxSound. The recorder would distort the
    // measurement, as it keeps the calls with their bytes for later checks.
    SoundPlayer::setSystem(nullptr);
    testing::internal::CaptureStdout();
    // Warm-up: first-time allocations of the player and the heap happen before the baseline is
    // read. Alternating between 100 and 101 makes every step a real change of the slider.
    for (int i = 0; i < 5; ++i) {
        moveSlider(SoundPanel::ID_RPM_SLIDER, 100 + i % 2);
    }
    const long before = residentBytes();
    for (int i = 0; i < 100; ++i) {
        moveSlider(SoundPanel::ID_RPM_SLIDER, 100 + i % 2);
    }
    const long after = residentBytes();
    testing::internal::GetCapturedStdout();
    // Put back before TearDown, so that the window is destroyed with the same sound system it was
    // created with.
    SoundPlayer::setSystem(&sound);
    // Confirms that the steps did produce a usable sound; if none had been built, flat memory
    // would prove nothing.
    ASSERT_NE(panel->currentSound(), nullptr);
    EXPECT_TRUE(panel->currentSound()->isOk());
    // At 100 rpm a loop has 105840 frames, about 423 KB. One copy lost per step would add some 42
    // MB over 100 steps, well above the 16 MB allowed for ordinary heap noise.
    EXPECT_LT(after - before, 16L << 20)
        << "grew by " << (after - before) / 1024 << " KB over 100 steps";
}
