#pragma once

#include "screens/QuorToolIconBase.h"

#include <memory>

// An icon that is a button: its picture at rest, its pressed picture while
// the left button is down, and an action when the button is released on
// it (whether or not the press was).
class PushIcon : public QuorToolIconBase
{
public:
    PushIcon(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxString& normalFile,
             const wxString& pressedFile);
    ~PushIcon() override;

    // The picture at rest, sized to it.
    void initLayer() override;

protected:
    // What a release does, after the picture at rest is back.
    virtual void act() = 0;

    std::unique_ptr<wxBitmapLayer> m_normalLayer;
    std::unique_ptr<wxBitmapLayer> m_pressedLayer;

private:
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);

    wxDECLARE_EVENT_TABLE();
};
