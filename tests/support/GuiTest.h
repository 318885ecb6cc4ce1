#pragma once

#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/image.h>
#include <wx/modalhook.h>
#include <wx/window.h>

#include <deque>
#include <functional>
#include <utility>
#include <vector>

// Helpers for tests that drive real windows under Xvfb.
namespace gui {

// Runs pending events, idle handlers and paints until the queue is quiet.
void pumpEvents(int rounds = 5);

// Pumps events until done answers true (true) or timeoutMs has passed
// (false): for results that reach the GUI thread from a worker.
bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 10000);

// Refreshes the window and makes it paint now.
void paintNow(wxWindow* window);

// With ORVEX_SCREENSHOT set, keeps the screen still (pumping events) long
// enough for a grab of the display; true when it did.
bool holdForScreenshot();

// Draws through render into a fresh bitmap of size (white background) and
// returns its pixels.
wxImage renderToImage(const wxSize& size, const std::function<void(wxDC&)>& render);

struct Rgb
{
    int r, g, b;
};
Rgb pixel(const wxImage& image, int x, int y);
// True when each channel is within tolerance of the expected colour.
bool near(const Rgb& got, const Rgb& expected, int tolerance = 8);

// Presses a button as a click does: a button event from the button,
// handled by it and its parents.
void click(wxWindow* button);

// Picks a file in a file chooser a modal answer was given, as a tuner's
// pick leaves it: the native chooser takes a path only once it has read
// its folder, so this waits until the chooser gives the path back.
void pickFile(wxFileDialog* chooser, const wxString& path);

// What a file chooser showed as it opened.
struct ChooserView
{
    wxString wildcard;
    wxString folder;
};
// Answers the next modal, a file chooser, with OK as a tuner does who types
// path in full while the chooser shows its own folder (the folder it gives
// stays that one); seen gets what it showed as it opened.
void typeFullPath(const wxString& path, ChooserView& seen);

// The first window below root (root included) whose label is label, or
// null: buttons and static texts by what they show.
wxWindow* findByLabel(wxWindow* root, const wxString& label);

// While it lives, collects the toolkit's critical messages and warnings
// (GTK, GDK, GLib) instead of letting them go to standard error: a window
// that calls the toolkit wrongly shows in what it collected.
class ToolkitComplaints
{
public:
    ToolkitComplaints();
    ~ToolkitComplaints();
    ToolkitComplaints(const ToolkitComplaints&) = delete;
    ToolkitComplaints& operator=(const ToolkitComplaints&) = delete;

    const std::vector<wxString>& messages() const { return m_messages; }
    // Every message, one a line.
    wxString text() const;

private:
    static void collect(const char* domain, int level, const char* message, void* self);

    std::vector<std::pair<const char*, unsigned>> m_handlers;
    std::vector<wxString> m_messages;
};

// What a modal dialog looked like when it was shown.
struct ModalRecord
{
    wxString className;
    wxString title;
    wxString message;
};

// Answers modal dialogs and message boxes instead of letting them block.
// Tests queue answers; a modal shown with no answer queued fails the test
// and is closed with wxID_CANCEL.
class ModalAnswers : public wxModalDialogHook
{
public:
    using Answer = std::function<int(wxDialog*)>;

    static ModalAnswers& get();

    void expect(Answer answer);
    void expectId(int id);
    const std::vector<ModalRecord>& shown() const { return m_shown; }
    void reset();
    size_t pending() const { return m_answers.size(); }

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog*) override {}

private:
    std::deque<Answer> m_answers;
    std::vector<ModalRecord> m_shown;
};

} // namespace gui
