#pragma once

#include <wx/dialog.h>

class wxButton;
class wxTextCtrl;

// The small modal dialog in which the tuner types one cell's new value.
// It opens at the cell (below it, above it where the screen ends), shows
// the range in its title and accepts only a whole finite number within
// the range.
class QUORCellEditorDialog : public wxDialog
{
public:
    // cellRect in screen coordinates; format a printf format for one
    // double; initialText (may be empty) replaces the value's text.
    QUORCellEditorDialog(wxWindow* parent, float value, float min, float max, const wxRect& cellRect,
                         const wxFont& font, const wxColour& textColour, const wxString& format,
                         const wxString& initialText);

    // Where a dialog of size opens for a cell (screen coordinates): centred
    // under it, or over it when the screen's work area ends below, kept on
    // that area.
    static wxPoint placeAt(const wxRect& cellRect, const wxSize& size);

    bool isValueValid() const { return m_valueValid; }
    float getValue() const { return m_acceptedValue; }
    wxTextCtrl* getValueField() const { return m_valueField; }
    wxButton* getOkButton() const { return m_okButton; }

    void OnOK(wxCommandEvent& event);

private:
    bool m_valueValid = false;
    float m_acceptedValue = 0.0f;
    float m_minValue;
    float m_maxValue;
    wxTextCtrl* m_valueField = nullptr;
    wxButton* m_okButton = nullptr;
    wxButton* m_cancelButton = nullptr;

    wxDECLARE_EVENT_TABLE();
};
