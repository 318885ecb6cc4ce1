/*
 * Edits a number as text: each key press reads the field, changes the string and writes it back,
 * and getValue parses the string only when asked. The constructor builds the value row, then the
 * keypad, then OK and Cancel, and this order is their order from top to bottom. Buttons are found
 * by window id in m_buttons, and their labels decide what they do.
 */
#include "app/QuorNumPad.h"

#include "expr/CNumber.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <locale.h>

namespace {

const wxSize DIGIT_SIZE(70, 60);
const wxSize EDIT_KEY_SIZE(70, 30);
constexpr int DIGIT_POINTS = 30;

} // namespace

QuorNumPad::QuorNumPad(wxWindow* parent, int flags, wxWindowID id, const wxString& title, const wxPoint& pos,
                       const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style), m_flags(flags)
{
    m_mainSizer = new wxBoxSizer(wxVERTICAL);
    createValueRow();
    createKeypad();
    m_mainSizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL),
                     wxSizerFlags().CentreHorizontal().Border(wxLEFT | wxRIGHT, 5));
    SetSizer(m_mainSizer);
    m_mainSizer->Fit(this);
    m_mainSizer->SetSizeHints(this);
}

QuorNumPad::~QuorNumPad() = default;

void QuorNumPad::createValueRow()
{
    // Without its flag a label is not created and its pointer stays null, which setValueLabel and
    // SetTitle test.
    if (m_flags & SHOW_TITLE) {
        m_titleLabel = new wxStaticText(this, wxID_ANY, "NumPad");
        m_mainSizer->Add(m_titleLabel, wxSizerFlags().CentreHorizontal().Border(wxLEFT | wxRIGHT, 5));
    }
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    if (m_flags & SHOW_VALUE_LABEL) {
        m_valueLabel = new wxStaticText(this, wxID_ANY, "Value:");
        row->Add(m_valueLabel, wxSizerFlags().CentreVertical().Border(wxLEFT | wxRIGHT, 5));
    }
    m_valueText = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(40, 18));
    m_valueText->SetMinSize(wxSize(50, 18));
    row->Add(m_valueText, wxSizerFlags(1).CentreVertical().Border(wxLEFT | wxRIGHT, 5));
    m_mainSizer->Add(row, wxSizerFlags().Expand());
}

void QuorNumPad::createKeypad()
{
    static const char* const ROWS[3][3] = {{"7", "8", "9"}, {"4", "5", "6"}, {"1", "2", "3"}};
    for (const auto& labels : ROWS) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        for (const char* label : labels) {
            row->Add(addButton(label, DIGIT_SIZE, true), wxSizerFlags(1));
        }
        m_mainSizer->Add(row, wxSizerFlags(1).Centre());
    }
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->Add(addButton("0", DIGIT_SIZE, true), wxSizerFlags().Centre());
    // The four edit keys fill the grid row by row: "." and "<-" above "Clr" and "+/-". Two of
    // them, 30 high each, match the 60 of the "0" key.
    auto* grid = new wxGridSizer(2, 2, 0, 0);
    for (const char* label : {".", "<-", "Clr", "+/-"}) {
        grid->Add(addButton(label, EDIT_KEY_SIZE, false), wxSizerFlags().Centre());
    }
    bottom->Add(grid, wxSizerFlags(1).Expand());
    m_mainSizer->Add(bottom, wxSizerFlags(1).Centre());
}

wxButton* QuorNumPad::addButton(const wxString& label, const wxSize& size, bool large)
{
    // A fresh id for each button keeps the keys of m_buttons distinct, so OnButton can tell the
    // buttons apart.
    auto* button = new wxButton(this, NewControlId(), label, wxDefaultPosition, size);
    if (large) {
        wxFont font = button->GetFont();
        font.SetPointSize(DIGIT_POINTS);
        button->SetFont(font);
    }
    m_buttons[button->GetId()] = button;
    button->Bind(wxEVT_BUTTON, &QuorNumPad::OnButton, this);
    return button;
}

wxButton* QuorNumPad::button(const wxString& label) const
{
    for (const auto& entry : m_buttons) {
        if (entry.second->GetLabel() == label) {
            return entry.second;
        }
    }
    return nullptr;
}

void QuorNumPad::OnButton(wxCommandEvent& event)
{
    const auto it = m_buttons.find(event.GetId());
    if (it == m_buttons.end()) {
        return;
    }
    // The label is both caption and command: a new label on a key also changes what it does.
    // Labels without a branch of their own are appended as text.
    const wxString key = it->second->GetLabel();
    wxString text = m_valueText->GetValue();
    if (key == "<-") {
        if (text.empty()) {
            return;
        }
        text.RemoveLast();
    } else if (key == "Clr") {
        text.clear();
    } else if (key == ".") {
        // A second decimal point is ignored: "1.5" stays "1.5".
        if (text.Contains(".")) {
            return;
        }
        text << ".";
    } else if (key == "+/-") {
        // Toggles the sign: "12" becomes "-12" and then "12" again. An empty field becomes "-",
        // ready for digits to follow.
        text = text.StartsWith("-") ? text.Mid(1) : "-" + text;
    } else {
        // Appended at the end, wherever the cursor or the selection is.
        text << key;
    }
    m_valueText->SetValue(text);
}

double QuorNumPad::getValue() const
{
    // Kept in a variable because the parser gets pointers into it, which must stay valid during
    // the call.
    const std::string bytes = m_valueText->GetValue().ToStdString(wxConvUTF8);
    return CNumber::parsePrefix(bytes.data(), bytes.data() + bytes.size());
}

wxString QuorNumPad::getStringValue() const
{
    return m_valueText->GetValue();
}

void QuorNumPad::setValue(double value, const wxString& format)
{
    // "." as decimal point whatever locale GTK chose, as getValue reads it.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    // uselocale switches the calling thread only. The former locale is put back right after the
    // formatting, before any widget is touched. Under a locale with a decimal comma, 1.5 with
    // "%.2f" still gives "1.50".
    const locale_t previous = uselocale(cLocale);
    const wxString text = wxString::Format(format, value);
    uselocale(previous);
    setValue(text);
}

void QuorNumPad::setValue(const wxString& text)
{
    m_valueText->SetValue(text);
    // With everything selected, the next character typed on a keyboard replaces the old value.
    m_valueText->SelectAll();
}

void QuorNumPad::setValueLabel(const wxString& text)
{
    if (m_valueLabel != nullptr) {
        m_valueLabel->SetLabelText(text);
    }
}

void QuorNumPad::SetTitle(const wxString& title)
{
    if (m_titleLabel != nullptr) {
        m_titleLabel->SetLabelText(title);
    }
}
