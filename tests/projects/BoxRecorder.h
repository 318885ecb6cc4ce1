#pragma once

#include "projects/WindowHooks.h"

#include <gtest/gtest.h>

#include <wx/string.h>

#include <vector>

class wxWindow;

// While it lives, the boxes shown through the project store's message-box
// hook are kept here and answered OK; then the window dialogs come back.
class BoxRecorder
{
public:
    BoxRecorder()
    {
        WindowHooks::setMessageBoxHook(
            [this](const wxString& message, const wxString& caption, long, wxWindow* parent, int, int) {
                m_boxes.push_back({message, caption, parent});
                return static_cast<int>(wxID_OK);
            });
    }
    ~BoxRecorder() { WindowHooks::useWindowDialogs(); }
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    // Exactly one box was shown: over parent, with the caption, its message
    // holding part.
    ::testing::AssertionResult showedOne(wxWindow* parent, const wxString& caption, const wxString& part) const
    {
        if (m_boxes.size() != 1) {
            return ::testing::AssertionFailure() << m_boxes.size() << " boxes shown";
        }
        const Box& box = m_boxes[0];
        if (box.parent != parent || box.caption != caption || !box.message.Contains(part)) {
            return ::testing::AssertionFailure()
                   << "box \"" << box.caption << "\" over " << box.parent << ": " << box.message;
        }
        return ::testing::AssertionSuccess();
    }

private:
    struct Box
    {
        wxString message;
        wxString caption;
        wxWindow* parent;
    };
    std::vector<Box> m_boxes;
};
