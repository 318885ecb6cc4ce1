#pragma once

#include "screens/WindowRegBase.h"

#include <wx/window.h>
#include <wx/weakref.h>

#include <type_traits>

#include <vector>

class wxFrame;

// The main window's tree of windows with the shown state each had when it
// was recorded, so that all of them can be hidden at once and shown again
// as they were. Windows it never owns; a window destroyed since the last
// UpdateList is skipped.
class WindowReg : public WindowRegBase
{
public:
    explicit WindowReg(wxFrame* mainFrame);
    ~WindowReg() override;

    // Records the main frame, then every window below it depth first
    // (top-level windows opened with it as parent included).
    void UpdateList() override;
    void hideAll() override;
    // Shows again every recorded window that was shown.
    void Maximize() override;

    void addWindow(wxWindow* window, bool shown);
    void addChildren(wxWindow* window);
    void setMainFrame(wxFrame* mainFrame);

    size_t GetCount() const { return m_WindowArray.size(); }

private:
    std::vector<wxWeakRef<wxWindow>> m_WindowArray;
    std::vector<int> m_ShownArray;
    wxWeakRef<wxWindow> m_mainFrame;
};
