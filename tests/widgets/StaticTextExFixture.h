#pragma once

// The label in a shown frame, with the mouse events its parent receives.
#include "support/GuiTest.h"
#include "widgets/wxStaticTextEx.h"

#include <wx/frame.h>
#include <wx/panel.h>

#include <gtest/gtest.h>

#include <vector>

class StaticTextExTest : public ::testing::Test
{
protected:
    struct Seen
    {
        wxEventType type;
        wxPoint at;
        int rotation;
    };

    void SetUp() override
    {
        // Away from the pointer: the corner where the real click test moves it and
        // the screen centre where it starts.
        frame = new wxFrame(nullptr, wxID_ANY, "label", framePosition(), wxSize(300, 200));
        panel = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(300, 200));
        label = new wxStaticTextEx(panel, wxID_ANY, "LABEL TEXT", wxPoint(10, 10), wxSize(120, 30));
        auto record = [this](wxMouseEvent& e) {
            seen.push_back({e.GetEventType(), e.GetPosition(), e.GetWheelRotation()});
        };
        panel->Bind(wxEVT_LEFT_DOWN, record);
        panel->Bind(wxEVT_ENTER_WINDOW, record);
        panel->Bind(wxEVT_LEAVE_WINDOW, record);
        panel->Bind(wxEVT_MOUSEWHEEL, record);
        frame->Show();
        gui::pumpEvents();
    }
    void TearDown() override
    {
        frame->Destroy();
        gui::pumpEvents();
    }

    virtual wxPoint framePosition() const { return wxPoint(950, 780); }

    void inject(wxEventType type, int x, int y, int rotation = 0)
    {
        wxMouseEvent e(type);
        e.SetPosition(wxPoint(x, y));
        e.m_wheelRotation = rotation;
        e.SetEventObject(label);
        label->GetEventHandler()->ProcessEvent(e);
    }

    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
    wxStaticTextEx* label = nullptr;
    std::vector<Seen> seen;
};
