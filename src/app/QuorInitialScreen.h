#pragma once

#include "base/ObserverBase.h"
#include "core/GuiHandOff.h"

#include <wx/bitmap.h>
#include <wx/frame.h>

#include <memory>
#include <utility>

class ConfigLoaderThread;
class ProgressBarObserverWidget;
class wxStaticText;

// The splash frame: the logo on black, a status line and a progress bar
// placed for a frame that covers the display, while ConfigLoaderThread
// parses the ini description. The creator shows it, sets the event target,
// calls startLoading and closes it when the completion event comes.
class QuorInitialScreen : public wxFrame
{
public:
    QuorInitialScreen(wxWindow* parent, wxWindowID id, const wxString& title,
                      const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                      long style = wxDEFAULT_FRAME_STYLE);
    // Waits for a running parse to end.
    ~QuorInitialScreen() override;

    void setText(const wxString& text);
    // The handler that receives the loader's QuorControlEvent; set before
    // startLoading.
    void setEventTarget(wxEvtHandler* target);
    // Names the file, starts the parse; false when no thread could be
    // made. Called once.
    bool startLoading();

    // Fills dc as the paint does: black, the logo at (5, 20).
    void Render(wxDC& dc);

    wxStaticText* statusLine() const { return m_text; }
    ProgressBarObserverWidget* progressBar() const { return m_progressBar; }
    ConfigLoaderThread* loaderThread() const { return m_loaderThread.get(); }
    const wxBitmap& logo() const { return m_logo; }

private:
    // Takes the parse's progress on the loader thread to the bar on the
    // GUI thread.
    class ProgressHandOff : public ObserverBase
    {
    public:
        explicit ProgressHandOff(QuorInitialScreen& screen) : m_screen(screen) {}
        void notify(int total, int position) override;
        void update(int) override {}
        void message(const wxString&) override {}
        void init(const wxString&, const wxString&, int) override {}

    private:
        QuorInitialScreen& m_screen;
    };

    void OnPaint(wxPaintEvent& event);

    wxStaticText* m_text = nullptr;
    ProgressBarObserverWidget* m_progressBar = nullptr;
    wxBitmap m_logo;
    ProgressHandOff m_progress{*this};
    GuiHandOff<std::pair<int, int>> m_handOff;
    std::unique_ptr<ConfigLoaderThread> m_loaderThread;
};
