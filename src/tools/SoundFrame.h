#pragma once

#include "tools/SoundPlayer.h"
#include "widgets/ToolFrame.h"

#include <functional>
#include <memory>

class SoundPanel;

// The signal generator's window: the generator panel, and a small player
// in the menus that plays a WAV file, a named resource or the built-in
// sound in four ways and stops all sound.
class SoundFrame : public ToolFrame
{
public:
    enum
    {
        ID_SELECT_FILE = 6000,
        ID_SELECT_RESOURCE = 6001,
        ID_SELECT_DATA = 6002,
        ID_PLAY_SYNC = 6003,
        ID_PLAY_ASYNC = 6004,
        ID_PLAY_TEMPORARY = 6005,
        ID_LOOP = 6006,
        ID_STOP = 6007,
    };

    SoundFrame(const wxString& title, int x, int y);
    ~SoundFrame() override;

    // The file dialog of "Select WAV file": the chosen path, empty on
    // Cancel. Tests answer in its place; null restores the dialog.
    using FileChooser = std::function<wxString(wxWindow* parent, const wxString& message,
                                               const wxString& wildcard, long style)>;
    static void setFileChooser(FileChooser chooser);

    // Fills sound from the current source; the result is the load's flag.
    bool loadSound(SoundPlayer& sound);
    void showSoundSource(const wxString& text);

    SoundPanel* panel() const { return m_panel; }

    void OnSelectWavFile(wxCommandEvent& event);
    void OnSelectWavResource(wxCommandEvent& event);
    void OnSelectWavData(wxCommandEvent& event);
    void OnQuit(wxCommandEvent& event);
    void OnPlaySynchronously(wxCommandEvent& event);
    void OnPlayAsynchronously(wxCommandEvent& event);
    void OnPlayTemporary(wxCommandEvent& event);
    void OnLoopSound(wxCommandEvent& event);
    void OnStopPlaying(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);

private:
    // Loads m_sound on first use and plays it in mode when it is valid.
    void playCurrent(SoundPlayer::Mode mode);

    std::unique_ptr<SoundPlayer> m_sound;
    wxString m_wavFile;
    wxString m_wavResource;
    bool m_useEmbedded = false;
    SoundPanel* m_panel = nullptr;

    wxDECLARE_EVENT_TABLE();
};
