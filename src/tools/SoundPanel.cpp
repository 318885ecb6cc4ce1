/*
 * Shows a notebook with two pages: one writes a WAV file from six text fields, the other plays a
 * generated trigger signal as a loop. generateFile passes the field texts to SignalGenWx, while
 * playLiveLoop has SignalGen fill a block of memory and hands it to a SoundPlayer. The live loop
 * takes its trigger type and second trigger position from the first page, and its speed and
 * amplitude from the sliders of the second. Slider moves, the mouse wheel and the TEST button all
 * end in playLiveLoop, which keeps the playing sound in m_sound.
 */
#include "tools/SoundPanel.h"

#include "base/DirHelper.h"
#include "base/Logger.h"
#include "base/UnicodeHelper.h"
#include "projects/WindowHooks.h"
#include "tools/MyComboBox.h"
#include "tools/SignalGen.h"
#include "tools/SignalGenWx.h"

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/imaglist.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <new>
#include <string>

namespace {

const char GENERATE_CAPTION[] = "Generate File";
const char PLAY_CAPTION[] = "Play";

} // namespace

// One range entry serves the combo boxes, so the ids of all six fields have to lie between
// ID_TRIGGER_TYPE and ID_NORMAL_TOOTH. A field with an id outside that range would not reach
// OnComboSelected.
wxBEGIN_EVENT_TABLE(SoundPanel, wxPanel)
    EVT_NOTEBOOK_PAGE_CHANGING(SoundPanel::ID_NOTEBOOK, SoundPanel::OnPageChanging)
    EVT_NOTEBOOK_PAGE_CHANGED(SoundPanel::ID_NOTEBOOK, SoundPanel::OnPageChanged)
    EVT_COMMAND_RANGE(SoundPanel::ID_TRIGGER_TYPE, SoundPanel::ID_NORMAL_TOOTH, wxEVT_COMBOBOX,
                      SoundPanel::OnComboSelected)
    EVT_BUTTON(SoundPanel::ID_PLAY, SoundPanel::OnButton)
    EVT_BUTTON(SoundPanel::ID_STOP, SoundPanel::OnButton)
    EVT_BUTTON(SoundPanel::ID_TEST, SoundPanel::OnButton)
    EVT_BUTTON(SoundPanel::ID_GENERATE, SoundPanel::OnButton)
    EVT_SLIDER(SoundPanel::ID_RPM_SLIDER, SoundPanel::OnSlider)
    EVT_SLIDER(SoundPanel::ID_VOLUME_SLIDER, SoundPanel::OnSlider)
    EVT_SPINCTRL(SoundPanel::ID_SPIN, SoundPanel::OnSpinCtrl)
    EVT_TEXT(SoundPanel::ID_SPIN, SoundPanel::OnSpinCtrlText)
    EVT_SPINCTRL(SoundPanel::ID_RPM_MIN, SoundPanel::OnSpinCtrl)
    EVT_SPINCTRL(SoundPanel::ID_RPM_MAX, SoundPanel::OnSpinCtrl)
    EVT_MOUSEWHEEL(SoundPanel::OnMouseWheel)
wxEND_EVENT_TABLE()

namespace {

constexpr int LABEL_WIDTH = 150;
constexpr int FIELD_WIDTH = 120;
constexpr int SLIDER_WIDTH = 155;
constexpr int SPIN_WIDTH = 80;
constexpr int BUTTON_WIDTH = 140;
constexpr int TICK_FREQUENCY = 40;
// Upper end of the RPM slider and of both limit fields. playLiveLoop narrows the slider value to
// 16 bits, so this must stay at or below 65535.
constexpr int MAX_RPM = 12000;
// The loop spans four crank revolutions at most one frame's phase short.
constexpr double LOOP_REVOLUTION_FRAMES = 240.0;

// At least width pixels wide; GTK 3 may need more for the text or the arrows.
void atLeastWide(wxWindow* control, int width)
{
    // The larger of the two widths wins: a request for 80 with a best width of 130 gives 130. The
    // -1 leaves the height to the control.
    control->SetInitialSize(wxSize(std::max(width, control->GetBestSize().GetWidth()), -1));
}

wxStaticText* newLabel(wxWindow* parent, const char* text, int width)
{
    wxStaticText* label = new wxStaticText(parent, wxID_ANY, text);
    atLeastWide(label, width);
    return label;
}

wxPanel* newPage(wxNotebook* notebook)
{
    return new wxPanel(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
}

// Returns an invalid image when the file is missing or unreadable, after logging a warning. The
// constructor tests IsOk, so a lost picture does not stop the panel from being built.
wxImage loadTabPicture(const wxString& name)
{
    const wxString path = DirHelper::getDir(DIR_ICONS, true) + name;
    if (!wxFileName::FileExists(path)) {
        Logger::logText(Logger::WARNING, "SoundPanel: tab picture " + path + " not found");
        return wxImage();
    }
    // Image handlers sit in a list shared by the whole program, and wxImage owns them once added.
    // The test keeps a second picture or panel from adding another PNG handler.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) {
        wxImage::AddHandler(new wxPNGHandler);
    }
    wxImage image;
    if (!image.LoadFile(path, wxBITMAP_TYPE_PNG)) {
        Logger::logText(Logger::WARNING, "SoundPanel: tab picture " + path + " cannot be read");
    }
    return image;
}

} // namespace

SoundPanel::SoundPanel(wxWindow* parent, int x, int y, int width, int height)
    : wxPanel(parent, wxID_ANY, wxPoint(x, y), wxSize(width, height), wxTAB_TRAVERSAL | wxNO_BORDER)
{
    m_notebook = new wxNotebook(this, ID_NOTEBOOK, wxDefaultPosition, wxDefaultSize, 0);

    const wxImage combo = loadTabPicture("combo.png");
    const wxImage gauge = loadTabPicture("gauge.png");
    // The pictures of an image list share one size, and combo.png sets it. A gauge picture of
    // another size is left out by the loop below.
    const wxSize pictureSize = combo.IsOk() ? combo.GetSize() : wxSize(0, 0);
    m_imageList =
        std::make_unique<wxImageList>(pictureSize.GetWidth(), pictureSize.GetHeight(), true, 1);
    // The order gives the list indexes: with both pictures loaded, combo is 0 and gauge is 1, the
    // numbers the two build methods pass to AddPage. The list therefore has to be filled and set
    // before the pages are built.
    for (const wxImage* image : {&combo, &gauge}) {
        if (image->IsOk() && image->GetSize() == pictureSize) {
            m_imageList->Add(wxBitmap(*image));
        }
    }
    // SetImageList, unlike AssignImageList, leaves the list's ownership with m_imageList, which is
    // why the destructor has to detach it.
    m_notebook->SetImageList(m_imageList.get());

    buildSignalGenPage();
    buildLivePlaybackPage();

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_notebook, 0, wxEXPAND | wxALL, 5);
    SetSizer(sizer);
}

SoundPanel::~SoundPanel()
{
    // The notebook outlives this body; it must not see the list go.
    m_notebook->SetImageList(nullptr);
}

// Builds the fields from two parallel tables: row i of choices belongs to row i of fields. A new
// field needs a row in both, a higher loop bound, a case in comboById and a place in
// generateFile's list.
void SoundPanel::buildSignalGenPage()
{
    wxPanel* page = newPage(m_notebook);
    wxBoxSizer* pageSizer = new wxBoxSizer(wxHORIZONTAL);
    wxStaticBoxSizer* box = new wxStaticBoxSizer(wxVERTICAL, page, "&Signalgen parameters");
    wxWindow* boxWindow = box->GetStaticBox();

    struct Field
    {
        const char* label;
        int id;
        // Address of the panel's own pointer, through which the loop stores the new combo box.
        MyComboBox** member;
    };
    const Field fields[] = {
        {"Trigger type", ID_TRIGGER_TYPE, &m_triggerTypeCombo},
        {"RPM", ID_RPM, &m_rpmCombo},
        {"Seconds", ID_SECONDS, &m_secondsCombo},
        {"Second Trigger position", ID_SECOND_TRIGGER, &m_secondTriggerCombo},
        {"Amplitude", ID_AMPLITUDE, &m_amplitudeCombo},
        {"normal_tooth_relative_amplitude", ID_NORMAL_TOOTH, &m_normalToothCombo},
    };
    const std::initializer_list<const char*> choices[] = {
        {"c004", "c008", "c270", "m582", "m351", "f000", "e324", "s060"},
        {"180-1740"},
        {"1"},
        {"15-30"},
        {"100-1000"},
        {"1000-900"},
    };
    for (size_t i = 0; i < 6; ++i) {
        wxStaticText* label = newLabel(boxWindow, fields[i].label, LABEL_WIDTH);
        wxArrayString entries;
        for (const char* entry : choices[i]) {
            entries.Add(entry);
        }
        // The first entry is also the starting text, so each row of choices needs at least one
        // entry.
        MyComboBox* combo =
            new MyComboBox(boxWindow, fields[i].id, entries[0], wxDefaultPosition,
                           wxSize(FIELD_WIDTH, -1), entries, wxCB_DROPDOWN | wxTE_PROCESS_ENTER);
        combo->SetSelection(0);
        *fields[i].member = combo;
        box->Add(label, 0, wxLEFT, 10);
        box->Add(combo, 0, wxLEFT, 10);
    }
    pageSizer->Add(box, 0, 0, 0);
    // The button is not added to pageSizer, so it stays at its fixed position when the page is
    // laid out.
    new wxButton(page, ID_GENERATE, "&Generate File", wxPoint(300, 25), wxSize(BUTTON_WIDTH, 30));
    page->SetSizer(pageSizer);
    m_notebook->AddPage(page, "SignalGen", false, 0);
}

// Lays out the RPM controls on the left, and the volume slider with the buttons on the right. The
// controls start out in agreement: the slider runs from 0 to MAX_RPM, and the two limit fields
// hold the same numbers, which OnSpinCtrl later copies to the slider.
void SoundPanel::buildLivePlaybackPage()
{
    wxPanel* page = newPage(m_notebook);
    wxBoxSizer* pageSizer = new wxBoxSizer(wxHORIZONTAL);

    wxStaticBoxSizer* rpmBox = new wxStaticBoxSizer(wxHORIZONTAL, page, "&RPM Slider");
    wxWindow* rpmWindow = rpmBox->GetStaticBox();
    wxBoxSizer* rpmColumn = new wxBoxSizer(wxVERTICAL);
    m_rpmSlider = new wxSlider(rpmWindow, ID_RPM_SLIDER, 600, 0, MAX_RPM, wxDefaultPosition,
                               wxSize(SLIDER_WIDTH, -1), wxSL_HORIZONTAL | wxSL_LABELS);
    // No tick frequency here: GTK draws marks for any, and only the volume
    // slider shows them.
    m_rpmSlider->SetToolTip("This is a RPM slider");
    rpmColumn->Add(m_rpmSlider, 0, wxALL, 10);

    // Makes a number field inside the RPM box. The control itself holds its value between min and
    // max, so the handlers read it without checking the range again.
    const auto spin = [&](int id, int min, int max, int initial, const char* tip) {
        wxSpinCtrl* control = new wxSpinCtrl(rpmWindow, id, wxEmptyString, wxDefaultPosition,
                                             wxDefaultSize, wxSP_ARROW_KEYS, min, max, initial);
        atLeastWide(control, SPIN_WIDTH);
        control->SetToolTip(tip);
        return control;
    };
    const auto label = [&](const char* text) { return newLabel(rpmWindow, text, SPIN_WIDTH); };
    wxBoxSizer* limits = new wxBoxSizer(wxHORIZONTAL);
    wxBoxSizer* minColumn = new wxBoxSizer(wxVERTICAL);
    minColumn->Add(label("Minium RPM"));
    m_rpmMinSpin = spin(ID_RPM_MIN, 0, MAX_RPM, 0, "Select min_rpm for slider");
    minColumn->Add(m_rpmMinSpin);
    wxBoxSizer* maxColumn = new wxBoxSizer(wxVERTICAL);
    maxColumn->Add(label("Maximum RPM"));
    m_rpmMaxSpin = spin(ID_RPM_MAX, 0, MAX_RPM, MAX_RPM, "Select max_rpm for slider");
    maxColumn->Add(m_rpmMaxSpin);
    limits->Add(minColumn);
    limits->Add(maxColumn);
    rpmColumn->Add(limits, 0, wxALL, 10);
    rpmColumn->Add(label("Change rate"), 0, wxLEFT, 10);
    // Needs no id of its own, because no handler listens to it: OnMouseWheel reads the value when
    // the wheel turns. The minimum of 1 means that a wheel step is never zero.
    m_rateSpin = spin(wxID_ANY, 1, 100, 10, "Select rpm rate for slider");
    rpmColumn->Add(m_rateSpin, 0, wxLEFT, 10);
    rpmBox->Add(rpmColumn);
    pageSizer->Add(rpmBox, 0, wxALL, 5);

    wxBoxSizer* rightColumn = new wxBoxSizer(wxVERTICAL);
    wxStaticBoxSizer* volumeBox = new wxStaticBoxSizer(wxHORIZONTAL, page, "&Volume Slider");
    // The slider's value from 0 to 1000 is used unscaled: playLiveLoop passes it to the generator
    // as the amplitude text, so the starting position sends "500".
    m_volumeSlider =
        new wxSlider(volumeBox->GetStaticBox(), ID_VOLUME_SLIDER, 500, 0, 1000, wxDefaultPosition,
                     wxSize(SLIDER_WIDTH, -1), wxSL_HORIZONTAL | wxSL_LABELS | wxSL_AUTOTICKS);
    // Marks every 40 units divide the range of 1000 into 25 steps.
    m_volumeSlider->SetTickFreq(TICK_FREQUENCY);
    m_volumeSlider->SetToolTip("This is a volume slider");
    volumeBox->Add(m_volumeSlider, 0, wxALL, 10);
    rightColumn->Add(volumeBox);
    // The first entry spells out the pair type so that the compiler can deduce the list's element
    // type; the other entries are converted to it.
    for (const auto& [id, text] :
         {std::pair<int, const char*>{ID_PLAY, "&Play"}, {ID_STOP, "&Stop"}, {ID_TEST, "&TEST"}}) {
        rightColumn->Add(new wxButton(page, id, text, wxDefaultPosition, wxSize(BUTTON_WIDTH, -1)),
                         0, wxALL, 5);
    }
    pageSizer->Add(rightColumn, 0, wxALL, 5);

    page->SetSizer(pageSizer);
    m_notebook->AddPage(page, "Live Playback", false, 1);
}

// Gives null for an id that belongs to none of the six fields, and OnComboSelected returns on
// that.
MyComboBox* SoundPanel::comboById(int id) const
{
    switch (id) {
    case ID_TRIGGER_TYPE:
        return m_triggerTypeCombo;
    case ID_RPM:
        return m_rpmCombo;
    case ID_SECONDS:
        return m_secondsCombo;
    case ID_SECOND_TRIGGER:
        return m_secondTriggerCombo;
    case ID_AMPLITUDE:
        return m_amplitudeCombo;
    case ID_NORMAL_TOOTH:
        return m_normalToothCombo;
    default:
        return nullptr;
    }
}

void SoundPanel::OnPageChanging(wxBookCtrlEvent&) {}

void SoundPanel::OnPageChanged(wxBookCtrlEvent&) {}

void SoundPanel::OnComboSelected(wxCommandEvent& event)
{
    const MyComboBox* combo = comboById(event.GetId());
    if (!combo) {
        return;
    }
    Logger::log(Logger::MESSAGE, "EVT_COMBOBOX: item %d/%d (event/control), string \"%s\"/\"%s\"",
                event.GetSelection(), combo->GetSelection(), event.GetString(),
                combo->GetStringSelection());
}

void SoundPanel::OnButton(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case ID_GENERATE:
        generateFile();
        break;
    case ID_PLAY:
        playTestFile();
        break;
    case ID_STOP:
        Logger::logText(Logger::MESSAGE, "STOP");
        // Silences the sound but leaves m_sound in place. The next slider move or wheel turn
        // starts a loop again.
        SoundPlayer::stopAll();
        break;
    case ID_TEST:
        Logger::logText(Logger::MESSAGE, "TEST");
        playLiveLoop();
        break;
    default:
        break;
    }
}

// Builds the same kind of word list that a trigger.ini file supplies: the program word first, then
// the fields in the order in which the generator takes its arguments. That order is fixed by the
// list in the loop, not by the positions on the page.
void SoundPanel::generateFile()
{
    wxArrayString list;
    list.Add("signalgen");
    for (const MyComboBox* field : {m_triggerTypeCombo, m_rpmCombo, m_secondsCombo,
                                    m_secondTriggerCombo, m_amplitudeCombo, m_normalToothCombo}) {
        const wxString text = field->GetValue();
        if (text.empty()) {
            // Stops at the first empty field instead of skipping it, since arguments are known by
            // position. With Seconds empty the list is "signalgen", "c004", "180-1740"; skipping
            // would move "15-30" into the place of the seconds.
            break;
        }
        list.Add(text);
    }
    // Read once and used both for writing and for the path in the message, so the two name the
    // same directory.
    const wxString dir = wxGetCwd();
    wxString text = "String List\n";
    for (size_t i = 0; i < list.size(); ++i) {
        text += wxString::Format("Array[%d]: ", static_cast<int>(i)) + list[i] + "\n";
    }
    Logger::logText(Logger::MESSAGE, text);

    SignalGenWx gen;
    if (gen.generate(list, dir) == SignalGen::OK) {
        // The generator hands back only the bare name in the C library's encoding, so the full
        // path is put together here in the same way as in SignalGenWx::generate.
        const wxString path = wxFileName(dir, wxString(gen.output_name().c_str(), wxConvLibc)).GetFullPath();
        Logger::logText(Logger::MESSAGE, "File generated: " + path);
        WindowHooks::messageBox("File generated: " + path, GENERATE_CAPTION, wxOK | wxICON_INFORMATION, this);
    } else {
        // The text comes straight from m_failure, so a new error return in SignalGenWx::generate
        // must set it, or the user sees no reason.
        Logger::logText(Logger::WARNING, "File not generated: " + gen.failure());
        WindowHooks::messageBox("File not generated: " + gen.failure(), GENERATE_CAPTION, wxOK | wxICON_ERROR,
                                this);
    }
}

// Length of the live loop in sample frames. One revolution lasts 60 / rpm seconds, so four last
// 240 / rpm: 0.4 seconds at 600 rpm and 0.02 seconds at 12000 rpm. Multiplying by the sample rate
// gives frames, and the cast drops the fraction.
uint64_t SoundPanel::loopFrames(int rpm)
{
    // Keeps zero out of the division and a negative speed from giving a negative count, which has
    // no place in an unsigned result.
    if (rpm <= 0) {
        rpm = 1;
    }
    return static_cast<uint64_t>(SignalGen::SAMPLE_RATE / static_cast<double>(rpm) *
                                 LOOP_REVOLUTION_FRAMES);
}

// Builds a complete new loop from the current control values and swaps it in only at the end.
// Everything stays in local variables until then, so an early return leaves m_sound and whatever
// is playing as they were.
void SoundPanel::playLiveLoop()
{
    // The slider can stand at 0, which has no revolution time. It counts as 1 rpm both for the
    // length and for the generator, and so gives the longest loop, 240 seconds.
    const int rpm = m_rpmSlider->GetValue() == 0 ? 1 : m_rpmSlider->GetValue();
    const uint64_t frames = loopFrames(rpm);
    const std::string type = UnicodeHelper::toCString(m_triggerTypeCombo->GetValue());
    const std::string camPos = UnicodeHelper::toCString(m_secondTriggerCombo->GetValue());
    const std::string amplitude = std::to_string(m_volumeSlider->GetValue());

    // The block holds a whole WAV image, the header followed by the frames. Its size grows as the
    // speed falls: 1 rpm needs 600 times the frames of 600 rpm.
    const size_t size = SignalGen::HEADER_SIZE + SignalGen::FRAME_SIZE * frames;
    // The nothrow form returns null instead of throwing, so a loop too large for memory ends in a
    // log line and not in an exception inside an event handler.
    std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[size]);
    if (!block) {
        Logger::log(Logger::ERROR, "SoundPanel::playLiveLoop() no memory for a loop of %llu frames",
                    static_cast<unsigned long long>(frames));
        return;
    }
    SignalGen gen;
    // The cast loses nothing while the slider stays within MAX_RPM.
    const int code = gen.generate_trigger_cycle(block.get(), frames, static_cast<uint16_t>(rpm),
                                                type, camPos, amplitude);
    if (code != SignalGen::OK) {
        Logger::logText(Logger::WARNING, "SoundPanel::playLiveLoop() no loop at " +
                                             wxString::Format("%d", rpm) +
                                             " rpm: " + wxString(SignalGen::refusal_text(code)));
        return;
    }
    std::unique_ptr<SoundPlayer> sound = SoundPlayer::make();
    sound->create(block.get(), size);
    if (!sound->isOk()) {
        Logger::logText(Logger::WARNING,
                        "SoundPanel::playLiveLoop() the sound system refused the loop");
        return;
    }
    sound->play(SoundPlayer::LOOP);
    // The new loop has replaced the old one: the old sound can go.
    m_sound = std::move(sound);
}

// Only the two sliders are bound to this handler, so any id other than the RPM slider's means
// volume. The loop is built anew for either one, because speed and amplitude are both part of the
// generated samples.
void SoundPanel::OnSlider(wxCommandEvent& event)
{
    if (event.GetId() == ID_RPM_SLIDER) {
        Logger::log(Logger::MESSAGE, "rpm: %d", m_rpmSlider->GetValue());
    } else {
        Logger::log(Logger::MESSAGE, "Volume: %d", m_volumeSlider->GetValue());
    }
    playLiveLoop();
}

// Only the direction of the wheel counts, not how far it turned: at 600 with a rate of 10, one
// event gives 610 or 590.
void SoundPanel::OnMouseWheel(wxMouseEvent& event)
{
    const int step = m_rateSpin->GetValue();
    const int value = m_rpmSlider->GetValue() + (event.GetWheelRotation() > 0 ? step : -step);
    // The clamp uses the slider's current limits, which OnSpinCtrl may have narrowed: 11995 plus
    // 10 stops at 12000 with the full range. Setting the value from code sends no slider event, so
    // the loop has to be started here.
    m_rpmSlider->SetValue(std::max(m_rpmSlider->GetMin(), std::min(m_rpmSlider->GetMax(), value)));
    playLiveLoop();
}

void SoundPanel::OnSpinCtrl(wxSpinEvent& event)
{
    switch (event.GetId()) {
    case ID_RPM_MIN:
        Logger::log(Logger::MESSAGE, "RPM_min spin ctrl changed: now %d (from event: %d)",
                    m_rpmMinSpin->GetValue(), event.GetPosition());
        break;
    case ID_RPM_MAX:
        Logger::log(Logger::MESSAGE, "RPM_max spin ctrl changed: now %d (from event: %d)",
                    m_rpmMaxSpin->GetValue(), event.GetPosition());
        break;
    default:
        Logger::log(Logger::MESSAGE, "Spin ctrl changed: now %d (from event: %d)",
                    m_rpmMinSpin->GetValue(), event.GetPosition());
        break;
    }
    const int min = m_rpmMinSpin->GetValue();
    const int max = m_rpmMaxSpin->GetValue();
    // The strict comparison keeps an empty or reversed range away from the slider. Limits of 1000
    // and 3000 pass and become its new ends.
    if (min < max) {
        m_rpmSlider->SetRange(min, max);
    } else {
        m_rpmMinSpin->SetValue(max);
    }
}

void SoundPanel::OnSpinCtrlText(wxCommandEvent& event)
{
    // No control carries this id; kept with its table entry.
    Logger::log(Logger::MESSAGE, "Spin ctrl text changed: now %d (from event: %s)",
                m_rpmMinSpin->GetValue(), event.GetString());
}

// Reads the whole file into memory before any of it goes to a player, so a file that fails halfway
// is never played in part. A missing file is shown in a message box, while read and memory errors
// go only to the log.
void SoundPanel::playTestFile()
{
    Logger::logText(Logger::MESSAGE, "PLAY");
    wxBusyCursor busy;
    const char* const name = "test.wav";
    // The name is relative, so the file is sought in the working directory, which
    // SoundFrame::OnSelectWavFile moves. Binary mode matters on Windows, where text mode would
    // change some of the bytes.
    FILE* file = std::fopen(name, "rb");
    if (!file) {
        const wxString text = wxString("cannot open file ") + name + " in " + wxGetCwd() + " for reading";
        Logger::logText(Logger::WARNING, text);
        WindowHooks::messageBox("Nothing played: " + text + ".", PLAY_CAPTION, wxOK | wxICON_ERROR, this);
        return;
    }
    Logger::logText(Logger::MESSAGE, wxString("reading from file: ") + name);
    std::string bytes;
    char buffer[65536];
    size_t n;
    try {
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
            // Appends only the bytes really read: a file of 70000 bytes arrives as 65536 and then
            // 4464.
            bytes.append(buffer, n);
        }
    } catch (const std::bad_alloc&) {
        // A FILE pointer is not closed by leaving the scope, so this path has to close it before
        // returning.
        std::fclose(file);
        Logger::logText(Logger::ERROR, wxString("no memory for the bytes of ") + name);
        return;
    }
    // fread returns 0 both at the end of the file and on an error, and only ferror tells them
    // apart. It has to be asked before fclose, after which the stream may no longer be used.
    const bool readError = std::ferror(file) != 0;
    std::fclose(file);
    if (readError) {
        Logger::logText(Logger::ERROR, wxString("cannot read file ") + name);
        return;
    }
    if (!m_sound) {
        m_sound = SoundPlayer::make();
        m_sound->create(bytes.data(), bytes.size());
    }
    if (m_sound->isOk()) {
        m_sound->play(SoundPlayer::ONCE);
    }
}
