#pragma once

#include "tools/SoundPlayer.h"

#include <wx/panel.h>

#include <memory>

class MyComboBox;
class wxImageList;
class wxNotebook;
class wxSlider;
class wxSpinCtrl;
class wxBookCtrlEvent;
class wxSpinEvent;

// The signal generator's panel. Page "SignalGen": the six generator
// arguments and "&Generate File", which writes the WAV into the working
// directory. Page "Live Playback": a short loop of the trigger signals at
// the RPM slider's speed, rebuilt and restarted whenever a slider or the
// mouse wheel moves, plus Play, Stop and TEST.
class SoundPanel : public wxPanel
{
public:
    enum
    {
        ID_TRIGGER_TYPE = 134,
        ID_RPM = 135,
        ID_SECONDS = 136,
        ID_SECOND_TRIGGER = 137,
        ID_AMPLITUDE = 138,
        ID_NORMAL_TOOTH = 139,
        ID_GENERATE = 143,
        ID_PLAY = 144,
        ID_STOP = 145,
        ID_TEST = 146,
        ID_RPM_SLIDER = 181,
        ID_VOLUME_SLIDER = 183,
        ID_SPIN = 185, // no control has it
        ID_RPM_MIN = 186,
        ID_RPM_MAX = 187,
        ID_NOTEBOOK = 1000,
    };

    SoundPanel(wxWindow* parent, int x, int y, int width, int height);
    ~SoundPanel() override;

    // Builds the loop from the controls and starts it; a loop the generator
    // refuses plays nothing new and the current one plays on.
    void playLiveLoop();

    // Frames of the loop at rpm (0 counts as 1): four crank revolutions.
    static uint64_t loopFrames(int rpm);

    // The panel's current sound, if any.
    SoundPlayer* currentSound() const { return m_sound.get(); }

    void OnPageChanging(wxBookCtrlEvent& event);
    void OnPageChanged(wxBookCtrlEvent& event);
    void OnComboSelected(wxCommandEvent& event);
    void OnButton(wxCommandEvent& event);
    void OnSlider(wxCommandEvent& event);
    void OnSpinCtrl(wxSpinEvent& event);
    void OnSpinCtrlText(wxCommandEvent& event);
    void OnMouseWheel(wxMouseEvent& event);

private:
    void buildSignalGenPage();
    void buildLivePlaybackPage();
    MyComboBox* comboById(int id) const;
    void generateFile();
    void playTestFile();

    MyComboBox* m_triggerTypeCombo = nullptr;
    MyComboBox* m_rpmCombo = nullptr;
    MyComboBox* m_secondsCombo = nullptr;
    MyComboBox* m_secondTriggerCombo = nullptr;
    MyComboBox* m_amplitudeCombo = nullptr;
    MyComboBox* m_normalToothCombo = nullptr;
    wxSlider* m_rpmSlider = nullptr;
    wxSlider* m_volumeSlider = nullptr;
    wxSpinCtrl* m_rpmMinSpin = nullptr;
    wxSpinCtrl* m_rpmMaxSpin = nullptr;
    wxSpinCtrl* m_rateSpin = nullptr;
    wxNotebook* m_notebook = nullptr;
    // One current sound: a replaced sound is deleted once its successor
    // has started, so memory stays flat while a slider is dragged.
    std::unique_ptr<SoundPlayer> m_sound;
    std::unique_ptr<wxImageList> m_imageList;

    wxDECLARE_EVENT_TABLE();
};
