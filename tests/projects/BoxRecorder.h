#pragma once

#include "projects/Helper.h"

#include <wx/string.h>

#include <vector>

class wxWindow;

// While it lives, the boxes shown through the project store's message-box
// hook are kept here and answered OK; then the window dialogs come back.
class BoxRecorder
{
public:
    struct Box
    {
        wxString message;
        wxString caption;
        wxWindow* parent;
    };

    BoxRecorder()
    {
        Helper::setMessageBoxHook(
            [this](const wxString& message, const wxString& caption, long, wxWindow* parent, int, int) {
                m_boxes.push_back({message, caption, parent});
                return static_cast<int>(wxID_OK);
            });
    }
    ~BoxRecorder() { Helper::useWindowDialogs(); }
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    const std::vector<Box>& boxes() const { return m_boxes; }

private:
    std::vector<Box> m_boxes;
};
