/*
 * Routes status text, log lines, message boxes and the choice of a directory through replaceable
 * callbacks held in one process-wide record. The setters move a callback into that record, and the
 * other calls look it up at the moment of use, so a hook can be swapped or removed between calls.
 * Where no hook is installed, a call falls back to a log entry, a default answer or silence
 * instead of failing.
 */
#include "projects/WindowHooks.h"

#include "base/Logger.h"

#include <wx/defs.h>
#include <wx/filename.h>

namespace {

// An empty member means that nothing is installed. Callers test it first, because invoking an
// empty std::function throws std::bad_function_call.
struct Hooks
{
    WindowHooks::StatusTextHook status;
    WindowHooks::LogWindowHooks logWindow;
    WindowHooks::MessageBoxHook messageBox;
    WindowHooks::DirChooserHook dirChooser;
};

// The record is built on the first call, so a setter may already run during the static
// initialisation of another source file.
Hooks& hooks()
{
    static Hooks h;
    return h;
}

} // namespace

// -------------------------------------------------------- status and log

void WindowHooks::setStatusTextHook(StatusTextHook hook)
{
    hooks().status = std::move(hook);
}

void WindowHooks::setLogWindowHooks(LogWindowHooks logWindow)
{
    hooks().logWindow = std::move(logWindow);
}

void WindowHooks::setStatusText(const wxString& text, int field)
{
    if (hooks().status) {
        hooks().status(text, field);
    }
}

void WindowHooks::clearLog()
{
    if (hooks().logWindow.clear) {
        hooks().logWindow.clear();
    } else {
        Logger::log(Logger::MESSAGE, "WindowHooks::clearLog() Listbox is NULL");
    }
}

void WindowHooks::Message(const wxString& text)
{
    if (!text.empty()) {
        Logger::log(Logger::MESSAGE, "WindowHooks::Message:\"%s\"", text);
    }
}

void WindowHooks::Message(const wxArrayString& lines)
{
    const auto& append = hooks().logWindow.append;
    if (!append) {
        Logger::log(Logger::MESSAGE, "WindowHooks::Message() Listbox is NULL");
        return;
    }
    for (const wxString& line : lines) {
        // The newline goes in front, so the line starts fresh whatever the log ended with, and no
        // blank line trails behind it.
        append("\n" + line);
    }
}

// With what "Files" and name "demo", the lines stand between "--- Files of 'demo' ---" and "---
// End of files ---". An empty array writes neither frame line.
void WindowHooks::dumpLines(const wxString& name, const wxArrayString& lines, const wxString& what)
{
    const auto& append = hooks().logWindow.append;
    if (!append) {
        Logger::log(Logger::MESSAGE, "WindowHooks::clearLog() Listbox is NULL");
        return;
    }
    if (lines.empty()) {
        return;
    }
    append("\n" + wxString::Format("--- %s of '%s' ---", what, name));
    for (const wxString& line : lines) {
        append("\n" + line);
    }
    append("\n" + wxString::Format("--- End of %s ---", what.Lower()));
}

// The last string gets its separator too: "a" and "b" with ";" give "a;b;", and an empty array
// gives an empty string.
wxString WindowHooks::joinStrings(const wxArrayString& strings, const wxString& separator)
{
    wxString joined;
    for (const wxString& s : strings) {
        joined << s << separator;
    }
    return joined;
}

// ---------------------------------------------------------------- dialogs

void WindowHooks::setMessageBoxHook(MessageBoxHook hook)
{
    hooks().messageBox = std::move(hook);
}

void WindowHooks::setDirChooserHook(DirChooserHook hook)
{
    hooks().dirChooser = std::move(hook);
}

int WindowHooks::messageBox(const wxString& message, const wxString& caption, long style,
                            wxWindow* parent, int x, int y)
{
    if (hooks().messageBox) {
        return hooks().messageBox(message, caption, style, parent, x, y);
    }
    Logger::log(Logger::WARNING, "WindowHooks::messageBox() %s: %s", caption, message);
    // wxYES_NO is two bits, and either one in the style makes this a question. The answer No means
    // that selectDirectory keeps the path absolute when no message box hook is set.
    return (style & wxYES_NO) ? wxID_NO : wxID_OK;
}

wxString WindowHooks::selectDirectory(wxWindow* parent, const wxString& title,
                                      const wxString& startPath, const wxString& basePath, bool ask)
{
    if (!hooks().dirChooser) {
        Logger::log(Logger::WARNING, "WindowHooks::selectDirectory() no directory chooser");
        return wxString();
    }
    const wxString chosen = hooks().dirChooser(parent, title, startPath);
    if (chosen.empty()) {
        return wxString();
    }
    // With "/work/maps/eu" chosen, base "/work" and the answer Yes, the path becomes "maps/eu" and
    // is returned as "maps/eu/".
    wxFileName path(chosen);
    if (ask && !basePath.empty() &&
        messageBox("Keep this as a relative path?", "Question", wxYES_NO | wxICON_QUESTION, nullptr,
                   -1, -1) == wxID_YES) {
        path.MakeRelativeTo(basePath);
    }
    const wxString full = path.GetFullPath();
    return full.EndsWith("/") ? full : full + "/";
}
