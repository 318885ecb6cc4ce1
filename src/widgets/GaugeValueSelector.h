#pragma once

#include <wx/frame.h>

class RTDataViewerBase;
class wxButton;
class wxListBox;

// A frame with a list and OK and Cancel: a pick in the list (or OK on the
// selected row) tells the listener the row, through its SetValueIdx, and
// hides the frame; Cancel only hides it. Every value widget makes one,
// hidden, with itself as listener; nothing fills or shows it yet.
class GaugeValueSelector : public wxFrame
{
public:
    // Centred, 50 pixels smaller than the display each way, not shown.
    GaugeValueSelector(wxWindow* parent, wxWindowID id);

    void setListener(RTDataViewerBase* listener) { m_listener = listener; }
    RTDataViewerBase* getListener() const { return m_listener; }

    wxListBox* listBox() const { return m_list; }
    wxButton* okButton() const { return m_ok; }
    wxButton* cancelButton() const { return m_cancel; }

private:
    // Tells the listener the selected row (none when no row is selected)
    // and hides the frame.
    void pick();

    RTDataViewerBase* m_listener = nullptr;
    wxListBox* m_list = nullptr;
    wxButton* m_ok = nullptr;
    wxButton* m_cancel = nullptr;
};
