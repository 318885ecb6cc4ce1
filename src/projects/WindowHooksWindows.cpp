// The windows behind the hooks. They sit in the window library so that
// the code using the hooks stays window-free.
#include "projects/WindowHooks.h"

#include "base/Logger.h"

#include <wx/dirdlg.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

// The lambda keeps a weak reference, which turns null when the status bar is destroyed. The hook
// then stays installed but does nothing, so nobody has to unhook it first.
void WindowHooks::setStatusBar(wxStatusBar* bar)
{
    if (!bar) {
        setStatusTextHook(nullptr);
        return;
    }
    wxWeakRef<wxStatusBar> ref(bar);
    setStatusTextHook([ref](const wxString& text, int field) {
        if (!ref) {
            return;
        }
        // The field count is read at each call, since it can change after the hook was set. A bar
        // with two fields accepts 0 and 1.
        if (field < 0 || field >= ref->GetFieldsCount()) {
            Logger::log(Logger::WARNING, "WindowHooks::setStatusText() no field %d", field);
            return;
        }
        ref->SetStatusText(text, field);
    });
}

void WindowHooks::setLogWindow(wxTextCtrl* logWindow)
{
    if (!logWindow) {
        // Both callbacks become empty, which the logging calls detect and report to the Logger
        // instead.
        setLogWindowHooks({});
        return;
    }
    wxWeakRef<wxTextCtrl> ref(logWindow);
    LogWindowHooks hooks;
    hooks.append = [ref](const wxString& text) {
        if (ref) {
            ref->AppendText(text);
        }
    };
    // Once the window is gone this callback still exists, so clearLog() calls it and writes no
    // "Listbox is NULL" entry.
    hooks.clear = [ref] {
        if (ref) {
            ref->Clear();
        }
    };
    setLogWindowHooks(std::move(hooks));
}

void WindowHooks::useWindowDialogs()
{
    setMessageBoxHook([](const wxString& message, const wxString& caption, long style, wxWindow* parent,
                         int x, int y) {
        // The default x and y of -1 equal wxDefaultPosition. ShowModal() returns wxID_ values,
        // which is what selectDirectory compares the answer with.
        wxMessageDialog box(parent, message, caption, style, wxPoint(x, y));
        return box.ShowModal();
    });
    setDirChooserHook([](wxWindow* parent, const wxString& title, const wxString& startPath) {
        wxDirDialog chooser(parent, title, startPath, wxDD_DEFAULT_STYLE);
        return chooser.ShowModal() == wxID_OK ? chooser.GetPath() : wxString();
    });
}
