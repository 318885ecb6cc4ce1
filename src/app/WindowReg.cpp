/*
 * Keeps two parallel lists, a weak reference to each window and its shown flag, filled by walking
 * down from the main frame. The order of calls matters: UpdateList() must run before hideAll(),
 * because a list taken while everything is hidden gives Maximize() nothing to show.
 */
#include "app/WindowReg.h"

#include "base/Logger.h"

#include <wx/frame.h>

WindowReg::WindowReg(wxFrame* mainFrame) : m_mainFrame(mainFrame) {}

WindowReg::~WindowReg() = default;

void WindowReg::setMainFrame(wxFrame* mainFrame)
{
    m_mainFrame = mainFrame;
}

void WindowReg::UpdateList()
{
    Logger::logText(Logger::MESSAGE, "WindowReg::UpdateList");
    m_WindowArray.clear();
    m_ShownArray.clear();
    if (wxWindow* root = m_mainFrame.get()) {
        addWindow(root, root->IsShown());
        addChildren(root);
    }
    Logger::log(Logger::MESSAGE, "m_WindowArray.GetCount() = %i", static_cast<int>(m_WindowArray.size()));
}

void WindowReg::addWindow(wxWindow* window, bool shown)
{
    // Both lists grow together, since Maximize() pairs them by index.
    m_WindowArray.emplace_back(window);
    m_ShownArray.push_back(shown ? 1 : 0);
}

void WindowReg::addChildren(wxWindow* window)
{
    // A copy: nothing here changes the list, but a child's handlers might.
    const wxWindowList children = window->GetChildren();
    for (wxWindow* child : children) {
        // IsShown() gives the child's own flag, even under a hidden parent, so a page hidden by
        // itself stays hidden later.
        addWindow(child, child->IsShown());
        addChildren(child);
    }
}

void WindowReg::hideAll()
{
    for (const wxWeakRef<wxWindow>& window : m_WindowArray) {
        if (window) {
            window->Hide();
        }
    }
}

void WindowReg::Maximize()
{
    Logger::logText(Logger::MESSAGE, "WindowReg::Maximize() START");
    if (m_WindowArray.empty()) {
        return;
    }
    int cycle = 0;
    // Destroyed and hidden entries are passed over but still counted in cycle.
    for (size_t i = 0; i < m_WindowArray.size(); ++i, ++cycle) {
        if (m_ShownArray[i] == 1 && m_WindowArray[i]) {
            m_WindowArray[i]->Show();
        }
    }
    Logger::log(Logger::MESSAGE, "WindowReg::Maximize() END cycle=%i", cycle);
}
