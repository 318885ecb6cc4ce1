#pragma once

// The main window's registry of windows with their shown states, as the
// gauge screens use it: record, hide everything, show again what was shown.
class WindowRegBase
{
public:
    virtual ~WindowRegBase() = default;

    // Records the main window's window tree with each window's shown state.
    virtual void UpdateList() = 0;
    // Hides every recorded window.
    virtual void hideAll() = 0;
    // Shows again every recorded window that was shown.
    virtual void Maximize() = 0;
};
