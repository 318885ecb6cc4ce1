/*
 * Lets test code drive real windows without a running event loop: the waits here are loops around
 * pumpEvents, so events and paints are handled while a helper pumps. Modal dialogs meet the one
 * ModalAnswers object, whose queue must be filled before the dialog opens; Enter records the
 * dialog and takes the front answer. typeFullPath joins both halves, since its queued answer pumps
 * events from inside Enter. ToolkitComplaints gathers GLib's log lines through handlers that hold
 * its address until its destructor removes them.
 */
#include "support/GuiTest.h"

#include "base/LineTime.h"

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/msgdlg.h>
#include <wx/time.h>
#include <wx/utils.h>

#include <gtest/gtest.h>

#include <chrono>
#include <dlfcn.h>
#include <cstdlib>

namespace gui {

void pumpEvents(int rounds)
{
    for (int i = 0; i < rounds; ++i) {
        if (wxTheApp) {
            wxTheApp->ProcessPendingEvents();
        }
        wxYield();
        wxMilliSleep(1);
    }
}

bool pumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    // In line time: a slowed line takes longer to get there.
    const wxLongLong deadline = wxGetLocalTimeMillis() + LineTime::ms(timeoutMs);
    // The condition is tested before the clock, so one that already holds gives true even with a
    // timeout of 0.
    while (!done()) {
        if (wxGetLocalTimeMillis() > deadline) {
            return false;
        }
        pumpEvents(1);
    }
    return true;
}

void paintNow(wxWindow* window)
{
    // Refresh only marks the window as needing a paint; Update carries it out before returning.
    window->Refresh(false);
    window->Update();
    pumpEvents(2);
}

bool holdForScreenshot()
{
    if (std::getenv("ORVEX_SCREENSHOT") == nullptr) {
        return false;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    while (std::chrono::steady_clock::now() < until) {
        pumpEvents(1);
    }
    return true;
}

wxImage renderToImage(const wxSize& size, const std::function<void(wxDC&)>& render)
{
    wxBitmap bitmap(size.GetWidth(), size.GetHeight(), 24);
    {
        // The inner block ends the DC's hold on the bitmap before its pixels are read.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        render(dc);
        dc.SelectObject(wxNullBitmap);
    }
    return bitmap.ConvertToImage();
}

void pickFile(wxFileDialog* chooser, const wxString& path)
{
    chooser->SetPath(path);
    // A chooser with wxFD_MULTIPLE must be asked through GetPaths. No selection or several give an
    // empty string, so the wait below goes on.
    const auto given = [chooser] {
        if (!chooser->HasFlag(wxFD_MULTIPLE)) {
            return chooser->GetPath();
        }
        wxArrayString paths;
        chooser->GetPaths(paths);
        return paths.size() == 1 ? paths[0] : wxString();
    };
    // Gives up after 200 rounds of at least 1 ms each; the check after the loop then fails the
    // test.
    for (int i = 0; i < 200 && given() != path; ++i) {
        pumpEvents(1);
    }
    EXPECT_EQ(given(), path);
}

void typeFullPath(const wxString& path, ChooserView& seen)
{
    // The answer runs when the modal opens, after this function has returned: path is copied, but
    // seen is a reference and must live until then.
    ModalAnswers::get().expect([path, &seen](wxDialog* dialog) {
        auto* chooser = dynamic_cast<wxFileDialog*>(dialog);
        EXPECT_NE(chooser, nullptr);
        if (chooser == nullptr) {
            return static_cast<int>(wxID_CANCEL);
        }
        // Read before pickFile, which can change the chooser's folder.
        seen = {chooser->GetWildcard(), chooser->GetDirectory()};
        pickFile(chooser, path);
        // Only the folder the dialog reports: the native chooser keeps the file.
        chooser->wxFileDialogBase::SetDirectory(seen.folder);
        return static_cast<int>(wxID_OK);
    });
}

// The handlers have run when this returns, so an answer for any modal they open must be queued
// beforehand.
void click(wxWindow* button)
{
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

// Searches depth first, a window before its children, and compares the whole label.
wxWindow* findByLabel(wxWindow* root, const wxString& label)
{
    if (root->GetLabel() == label) {
        return root;
    }
    for (wxWindow* child : root->GetChildren()) {
        if (wxWindow* found = findByLabel(child, label)) {
            return found;
        }
    }
    return nullptr;
}

Rgb pixel(const wxImage& image, int x, int y)
{
    return Rgb{image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)};
}

// With tolerance 8 and an expected 100, a channel passes from 92 to 108.
bool near(const Rgb& got, const Rgb& expected, int tolerance)
{
    return std::abs(got.r - expected.r) <= tolerance && std::abs(got.g - expected.g) <= tolerance &&
           std::abs(got.b - expected.b) <= tolerance;
}

namespace {

// GLib's logging calls, looked up in the running process: the toolkit
// loaded GLib, and the build has no GLib headers of its own.
using LogFunction = void (*)(const char*, int, const char*, void*);
using SetHandler = unsigned (*)(const char*, int, LogFunction, void*);
using RemoveHandler = void (*)(const char*, unsigned);
constexpr int LOG_FLAGS = 1 | 2;          // recursion, fatal
constexpr int LOG_CRITICAL = 1 << 3;
constexpr int LOG_WARNING = 1 << 4;

} // namespace

ToolkitComplaints::ToolkitComplaints()
{
    auto set = reinterpret_cast<SetHandler>(dlsym(RTLD_DEFAULT, "g_log_set_handler"));
    if (set == nullptr) {
        ADD_FAILURE() << "GLib's g_log_set_handler not found";
        return;
    }
    for (const char* domain : {"Gtk", "Gdk", "GLib", "GLib-GObject"}) {
        // GLib passes on fatal or recursive messages only if the mask has those bits too: 8 | 16 |
        // 3 = 27. Removal needs both the domain and the returned id.
        m_handlers.emplace_back(domain, set(domain, LOG_CRITICAL | LOG_WARNING | LOG_FLAGS, &collect, this));
    }
}

ToolkitComplaints::~ToolkitComplaints()
{
    auto remove = reinterpret_cast<RemoveHandler>(dlsym(RTLD_DEFAULT, "g_log_remove_handler"));
    for (const auto& handler : m_handlers) {
        if (remove != nullptr) {
            remove(handler.first, handler.second);
        }
    }
}

wxString ToolkitComplaints::text() const
{
    wxString all;
    for (const wxString& m : m_messages) {
        all << m << '\n';
    }
    return all;
}

void ToolkitComplaints::collect(const char* domain, int level, const char* message, void* self)
{
    // The level can carry flag bits, so it is masked, not compared: 10 (8 | 2) is still critical.
    const char* kind = (level & LOG_CRITICAL) != 0 ? "-CRITICAL: " : "-WARNING: ";
    static_cast<ToolkitComplaints*>(self)->m_messages.push_back(wxString(domain) + kind + wxString(message));
}

ModalAnswers& ModalAnswers::get()
{
    static ModalAnswers hook;
    return hook;
}

void ModalAnswers::expect(Answer answer)
{
    m_answers.push_back(std::move(answer));
}

void ModalAnswers::expectId(int id)
{
    expect([id](wxDialog*) { return id; });
}

void ModalAnswers::reset()
{
    m_answers.clear();
    m_shown.clear();
}

int ModalAnswers::Enter(wxDialog* dialog)
{
    ModalRecord rec;
    rec.className = dialog->GetClassInfo()->GetClassName();
    rec.title = dialog->GetTitle();
    if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog)) {
        rec.message = box->GetMessage();
        if (rec.title.empty()) {
            rec.title = box->GetTitle();
        }
    }
    // Recorded before the answer runs, so an unexpected dialog is listed in shown() too.
    m_shown.push_back(rec);
    if (m_answers.empty()) {
        ADD_FAILURE() << "unexpected modal dialog \"" << rec.title.utf8_str() << "\": "
                      << rec.message.utf8_str();
        return wxID_CANCEL;
    }
    // Taken off the queue before it runs, so an answer that opens another modal gets the next one.
    Answer a = std::move(m_answers.front());
    m_answers.pop_front();
    const int id = a(dialog);
    // From this hook wxID_NONE means "show the dialog as usual", which would block the test.
    return id == wxID_NONE ? wxID_CANCEL : id;
}

} // namespace gui
