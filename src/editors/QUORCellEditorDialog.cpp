/*
 * Runs one edit of a cell value: the constructor builds the numeric field and buttons, fits the
 * dialog around them and moves it to where placeAt puts it. OnOK then parses the text and records
 * a value that lies in the range. The dialog closes with wxID_OK even for refused text, so a
 * caller has to check isValueValid() before it uses getValue().
 */
#include "editors/QUORCellEditorDialog.h"

#include "editors/NumberText.h"

#include <wx/button.h>
#include <wx/display.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <algorithm>

wxBEGIN_EVENT_TABLE(QUORCellEditorDialog, wxDialog)
    EVT_BUTTON(wxID_OK, QUORCellEditorDialog::OnOK)
wxEND_EVENT_TABLE()

QUORCellEditorDialog::QUORCellEditorDialog(wxWindow* parent, float value, float min, float max,
                                           const wxRect& cellRect, const wxFont& font,
                                           const wxColour& textColour, const wxString& format,
                                           const wxString& initialText)
    : wxDialog(parent, wxID_ANY, wxString(), cellRect.GetPosition(), cellRect.GetSize(),
               wxDEFAULT_DIALOG_STYLE),
      m_minValue(min), m_maxValue(max)
{
    // A width-padded format (%3.0f) would start the title with blanks.
    SetTitle(NumberText::format(format, min).Strip(wxString::both) + " and " +
             NumberText::format(format, max).Strip(wxString::both));
    const wxString text = initialText.empty() ? NumberText::format(format, value) : initialText;
    wxTextValidator validator(wxFILTER_NUMERIC);
    m_valueField = new wxTextCtrl(this, wxID_ANY, text, wxPoint(55, 10), wxSize(140, -1), wxTE_CENTRE,
                                  validator);
    // Limits typing to six characters, sign and point included: -12.34 just fits.
    m_valueField->SetMaxLength(6);
    m_okButton = new wxButton(this, wxID_OK, "&OK", wxPoint(20, 40), wxSize(60, -1));
    // Off the visible dialog (at its own size: a button squeezed smaller
    // than its frame makes the toolkit complain): it only gives Escape and
    // the close box their standard Cancel.
    m_cancelButton = new wxButton(this, wxID_CANCEL, "&Cancel", wxPoint(1024, 1024));
    if (font.IsOk()) {
        m_valueField->SetFont(font);
    }
    m_valueField->SetForegroundColour(textColour);
    m_valueField->SetFocus();
    // A dialog opened by a typed digit must go on from it: with the text selected, the next key
    // would replace that first character.
    if (!initialText.empty()) {
        m_valueField->SetInsertionPointEnd();
        m_valueField->SelectNone();
    }
    m_okButton->SetDefault();

    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(m_valueField, 0, wxALL | wxALIGN_CENTRE_VERTICAL, 10);
    sizer->Add(m_okButton, 0, wxALL | wxALIGN_CENTRE_VERTICAL, 10);
    // Fitting comes before the move because placeAt needs the final size. The Cancel button is not
    // in the sizer, so it keeps its far position.
    SetSizerAndFit(sizer);

    Move(placeAt(cellRect, GetSize()));
}

wxPoint QUORCellEditorDialog::placeAt(const wxRect& cellRect, const wxSize& size)
{
    // At its cell: centred under it, or over it where the screen ends
    // below; kept on the screen that shows the cell.
    const int display = wxDisplay::GetFromPoint(cellRect.GetPosition() + cellRect.GetSize() / 2);
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
    int x = cellRect.x + cellRect.width / 2 - size.x / 2;
    int y = cellRect.y + cellRect.height;
    // GetBottom() is the last row inside the area, hence the + 1. With an area of rows 0 to 1079,
    // a cell at y 1000 of height 20 and a dialog 100 high, y = 1020 would end at 1120 > 1080, so
    // the dialog goes to 1000 - 100 = 900.
    if (y + size.y > area.GetBottom() + 1 && cellRect.y - size.y >= area.y) {
        y = cellRect.y - size.y;
    }
    // The lower bound is applied last: a dialog larger than the area keeps its left and top edges
    // on it.
    x = std::max(area.x, std::min(x, area.GetRight() + 1 - size.x));
    y = std::max(area.y, std::min(y, area.GetBottom() + 1 - size.y));
    return wxPoint(x, y);
}

void QUORCellEditorDialog::OnOK(wxCommandEvent& event)
{
    if (event.GetEventObject() == m_okButton) {
        double v = 0.0;
        if (NumberText::parse(m_valueField->GetValue(), &v)) {
            const float x = static_cast<float>(v);
            // Compared as float, like the limits: a minimum of 0.1f is slightly above the double
            // 0.1, so a typed 0.1 would fail without the narrowing. NaN fails both comparisons.
            if (x >= m_minValue && x <= m_maxValue) {
                m_acceptedValue = x;
                m_valueValid = true;
            }
        }
    }
    // Lets wxDialog's own OK handling close the dialog, whether or not a value was recorded.
    event.Skip();
}
