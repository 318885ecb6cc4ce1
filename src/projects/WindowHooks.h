#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <functional>

class wxStatusBar;
class wxTextCtrl;
class wxWindow;

// The status bar, the log window, message boxes and the directory chooser,
// reached through hooks that the windows install (and tests answer), so
// that the window-free code that uses them stays window-free. Process-wide,
// GUI thread only.
class WindowHooks
{
public:
    WindowHooks() = delete;

    // Status bar and log window.
    using StatusTextHook = std::function<void(const wxString& text, int field)>;
    struct LogWindowHooks
    {
        std::function<void(const wxString& text)> append;
        std::function<void()> clear;
    };
    static void setStatusTextHook(StatusTextHook hook);
    static void setLogWindowHooks(LogWindowHooks hooks);
    // The windows behind the hooks; these three live in the window library
    // (orvex_projects_gui). A window that goes is dropped by itself; null
    // removes the hook.
    static void setStatusBar(wxStatusBar* bar);
    static void setLogWindow(wxTextCtrl* logWindow);
    // Message boxes and the directory chooser become real modal dialogs.
    static void useWindowDialogs();
    static void setStatusText(const wxString& text, int field);
    static void clearLog();
    static void Message(const wxString& text);
    static void Message(const wxArrayString& lines);
    static void dumpLines(const wxString& name, const wxArrayString& lines, const wxString& what);
    // Every string followed by the separator.
    static wxString joinStrings(const wxArrayString& strings, const wxString& separator);

    // Dialogs. Without a hook a message box only logs its text and answers
    // No (Yes/No boxes) or OK, and the directory chooser answers Cancel.
    using MessageBoxHook = std::function<int(const wxString& message, const wxString& caption,
                                             long style, wxWindow* parent, int x, int y)>;
    // The chosen directory, empty on Cancel.
    using DirChooserHook =
        std::function<wxString(wxWindow* parent, const wxString& title, const wxString& startPath)>;
    static void setMessageBoxHook(MessageBoxHook hook);
    static void setDirChooserHook(DirChooserHook hook);
    static int messageBox(const wxString& message, const wxString& caption, long style,
                          wxWindow* parent = nullptr, int x = -1, int y = -1);
    // The chosen directory with a trailing "/", empty on Cancel.
    static wxString selectDirectory(wxWindow* parent, const wxString& title,
                                    const wxString& startPath, const wxString& basePath, bool ask);
};
