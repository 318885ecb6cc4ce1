#pragma once

#include <wx/dialog.h>

#include <map>

class wxBoxSizer;
class wxButton;
class wxStaticText;
class wxTextCtrl;

// A number entered with large on-screen keys: a value field, the digits,
// ".", "<-", "Clr", "+/-", OK and Cancel. The value lives only as the
// field's text; the caller reads it after the dialog ends.
class QuorNumPad : public wxDialog
{
public:
    // Flag bits: the "NumPad" title label, the "Value:" label.
    enum { SHOW_TITLE = 1, SHOW_VALUE_LABEL = 2 };

    QuorNumPad(wxWindow* parent, int flags, wxWindowID id = wxID_ANY, const wxString& title = "NumPad",
               const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
               long style = wxDEFAULT_DIALOG_STYLE);
    ~QuorNumPad() override;

    // The leading number of the text, "." as decimal point; 0 when the
    // text starts with none.
    double getValue() const;
    wxString getStringValue() const;
    // The value written with a printf format of one floating-point
    // conversion, fully selected.
    void setValue(double value, const wxString& format);
    void setValue(const wxString& text);
    // Only with the "Value:" label.
    void setValueLabel(const wxString& text);
    // Sets the title label (with flag 1), never the caption.
    void SetTitle(const wxString& title) override;

    void OnButton(wxCommandEvent& event);

    wxTextCtrl* valueField() const { return m_valueText; }
    // The keypad button showing label, or null.
    wxButton* button(const wxString& label) const;

private:
    void createValueRow();
    void createKeypad();
    wxButton* addButton(const wxString& label, const wxSize& size, bool large);

    int m_flags;
    wxStaticText* m_titleLabel = nullptr;
    wxStaticText* m_valueLabel = nullptr;
    wxTextCtrl* m_valueText = nullptr;
    wxBoxSizer* m_mainSizer = nullptr;
    std::map<int, wxButton*> m_buttons;
};
