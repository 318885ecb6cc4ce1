/*
 * Builds the generator's window and runs a small menu-driven player beside the generator panel.
 * Three menu handlers choose the source, a file, a resource or embedded data, and a completed
 * choice drops the loaded player. playCurrent then loads a new one on demand through loadSound,
 * and the synchronous, asynchronous and looping commands share it in m_sound. The temporary
 * command loads a player of its own, and the stop command goes to SoundPlayer directly.
 */
#include "tools/SoundFrame.h"

#include "base/Logger.h"
#include "projects/WindowHooks.h"
#include "tools/EmbeddedSound.h"
#include "tools/SoundPanel.h"
#include "tools/SoundPlayer.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/textdlg.h>
#include <wx/utils.h>

wxBEGIN_EVENT_TABLE(SoundFrame, ToolFrame)
    EVT_MENU(SoundFrame::ID_SELECT_FILE, SoundFrame::OnSelectWavFile)
    EVT_MENU(SoundFrame::ID_SELECT_RESOURCE, SoundFrame::OnSelectWavResource)
    EVT_MENU(SoundFrame::ID_SELECT_DATA, SoundFrame::OnSelectWavData)
    EVT_MENU(wxID_EXIT, SoundFrame::OnQuit)
    EVT_MENU(SoundFrame::ID_PLAY_SYNC, SoundFrame::OnPlaySynchronously)
    EVT_MENU(SoundFrame::ID_PLAY_ASYNC, SoundFrame::OnPlayAsynchronously)
    EVT_MENU(SoundFrame::ID_PLAY_TEMPORARY, SoundFrame::OnPlayTemporary)
    EVT_MENU(SoundFrame::ID_LOOP, SoundFrame::OnLoopSound)
    EVT_MENU(SoundFrame::ID_STOP, SoundFrame::OnStopPlaying)
    EVT_MENU(wxID_ABOUT, SoundFrame::OnAbout)
wxEND_EVENT_TABLE()

namespace {

// Holds the one chooser of the whole program. Being a function-local static, it is built on first
// use, so setFileChooser can be called before a window exists.
SoundFrame::FileChooser& fileChooser()
{
    static SoundFrame::FileChooser chooser;
    return chooser;
}

// An installed chooser replaces the dialog completely and gets the same arguments. Cancel becomes
// an empty string, which OnSelectWavFile reads as no choice.
wxString chooseFile(wxWindow* parent, const wxString& message, const wxString& wildcard, long style)
{
    if (fileChooser()) {
        return fileChooser()(parent, message, wildcard, style);
    }
    wxFileDialog dialog(parent, message, wxEmptyString, wxEmptyString, wildcard, style);
    return dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
}

} // namespace

void SoundFrame::setFileChooser(FileChooser chooser)
{
    fileChooser() = std::move(chooser);
}

// The menus, the bar and the panel are created with new and never deleted here: the frame owns
// them once they are attached, so m_panel is only a borrowed pointer. The initial sound is a
// relative name and is therefore looked up in the working directory at the time it is loaded.
SoundFrame::SoundFrame(const wxString& title, int x, int y)
    : ToolFrame(nullptr, wxID_ANY, title, wxPoint(x, y), wxSize(640, 450)), m_wavFile("doggrowl.wav")
{
    wxMenu* fileMenu = new wxMenu;
    fileMenu->Append(ID_SELECT_FILE, "Select WAV &file...\tCtrl-O",
                     "Select a new wav file to play");
    fileMenu->Append(ID_SELECT_RESOURCE, "Select WAV &resource...\tCtrl-R",
                     "Select a new resource to play");
    fileMenu->Append(ID_SELECT_DATA, "Select WAV &data\tCtrl-M",
                     "Choose to play from memory buffer");
    fileMenu->Append(wxID_EXIT, _("&Quit\tAlt-F4"), _("Quit the application"));

    wxMenu* playMenu = new wxMenu;
    playMenu->Append(ID_PLAY_SYNC, "Play sound &synchronously\tCtrl-S");
    playMenu->Append(ID_PLAY_ASYNC, "Play sound &asynchronously\tCtrl-A");
    playMenu->Append(ID_PLAY_TEMPORARY, "Play sound asynchronously (&object on stack)\tCtrl-K");
    playMenu->Append(ID_LOOP, "&Loop sound\tCtrl-L");
    playMenu->AppendSeparator();
    playMenu->Append(ID_STOP, "&Stop playing\tCtrl-T");

    wxMenu* helpMenu = new wxMenu;
    helpMenu->Append(wxID_ABOUT, _("&About\tF1"), _("Show info about this application"));

    wxMenuBar* menuBar = new wxMenuBar;
    menuBar->Append(fileMenu, _("&File"));
    menuBar->Append(playMenu, "&Play");
    menuBar->Append(helpMenu, _("&Help"));
    SetMenuBar(menuBar);

    CreateStatusBar(1, wxSTB_DEFAULT_STYLE);

    m_panel = new SoundPanel(this, 10, 10, 300, 100);
}

SoundFrame::~SoundFrame() = default;

// The order of the tests sets the priority: embedded data, then a resource name, then the file.
// The handlers that choose a source must clear whatever ranks above it. The resource branch
// returns without touching sound, so callers check isOk before playing.
bool SoundFrame::loadSound(SoundPlayer& sound)
{
    if (m_useEmbedded) {
        return sound.create(EmbeddedSound::data(), EmbeddedSound::size());
    }
    if (!m_wavResource.empty()) {
        // Sounds kept inside the program file exist only on Windows.
        Logger::logText(Logger::WARNING,
                        "SoundFrame::loadSound() no WAV resource \"" + m_wavResource +
                            "\": this platform keeps no sounds inside the program");
        return false;
    }
    return sound.create(m_wavFile);
}

void SoundFrame::showSoundSource(const wxString& text)
{
    Logger::logText(Logger::MESSAGE, "Using sound file: " + text);
}

void SoundFrame::OnSelectWavFile(wxCommandEvent&)
{
    const wxString path = chooseFile(this, "Choose a sound file", "WAV files (*.wav)|*.wav",
                                     wxFD_OPEN | wxFD_CHANGE_DIR);
    if (path.empty()) {
        return;
    }
    // The generator panel writes into and reads from the working directory,
    // so the choice moves it, whichever chooser answered.
    wxSetWorkingDirectory(wxFileName(path).GetPath());
    m_wavFile = path;
    // loadSound looks at the resource name before the file, so an old name left here would hide
    // the new file.
    m_wavResource.clear();
    m_useEmbedded = false;
    // Without the reset, playCurrent would go on playing the sound loaded from the previous
    // source.
    m_sound.reset();
    showSoundSource(path);
}

void SoundFrame::OnSelectWavResource(wxCommandEvent&)
{
    m_wavResource =
        wxGetTextFromUser("Enter resource name:", "wxWidgets Sound Sample", "FromResource", this);
    if (m_wavResource.empty()) {
        return;
    }
    m_wavFile.clear();
    m_useEmbedded = false;
    m_sound.reset();
    showSoundSource("Windows WAV resource");
}

void SoundFrame::OnSelectWavData(wxCommandEvent&)
{
    // The file and resource names can keep their old values, because loadSound tests this flag
    // first.
    m_useEmbedded = true;
    m_sound.reset();
    showSoundSource("embedded sound fragment");
}

// Loading is put off until the first play after a choice. A player whose load failed is kept as
// well, so isOk guards each play and no new load is tried until a choice resets m_sound.
void SoundFrame::playCurrent(SoundPlayer::Mode mode)
{
    wxBusyCursor busy;
    if (!m_sound) {
        m_sound = SoundPlayer::make();
        loadSound(*m_sound);
    }
    if (m_sound->isOk()) {
        m_sound->play(mode);
    }
}

void SoundFrame::OnPlaySynchronously(wxCommandEvent&)
{
    playCurrent(SoundPlayer::SYNC);
}

void SoundFrame::OnPlayAsynchronously(wxCommandEvent&)
{
    playCurrent(SoundPlayer::ONCE);
}

void SoundFrame::OnLoopSound(wxCommandEvent&)
{
    playCurrent(SoundPlayer::LOOP);
}

// Loads the source afresh on each call and leaves m_sound alone. The player is destroyed when the
// handler returns.
void SoundFrame::OnPlayTemporary(wxCommandEvent&)
{
    wxBusyCursor busy;
    std::unique_ptr<SoundPlayer> sound = SoundPlayer::make();
    loadSound(*sound);
    if (sound->isOk()) {
        sound->play(SoundPlayer::ONCE);
    }
}

void SoundFrame::OnStopPlaying(wxCommandEvent&)
{
    // A static call that needs no player object, so it works before m_sound has been loaded.
    SoundPlayer::stopAll();
}

void SoundFrame::OnAbout(wxCommandEvent&)
{
    WindowHooks::messageBox(
        wxString::Format("This is the About dialog of the sound sample.\nWelcome to %s",
                         "wxWidgets 2.8.6"),
        "About", wxOK | wxICON_INFORMATION, this);
}

void SoundFrame::OnQuit(wxCommandEvent&)
{
    // The true argument forces the close, so a close handler cannot veto it.
    Close(true);
}
