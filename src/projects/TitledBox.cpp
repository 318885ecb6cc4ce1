#include "projects/TitledBox.h"

#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

wxStaticBoxSizer* TitledBox::create(wxWindow* parent, const wxString& title, int orient)
{
    // Bold through markup: GTK measures a changed font only later, after
    // the sizers have used the old size.
    wxString text = title;
    text.Replace("&", "&amp;&amp;"); // a literal "&", not a mnemonic
    text.Replace("<", "&lt;");
    text.Replace(">", "&gt;");
    auto* label = new wxStaticText(parent, wxID_ANY, wxString());
    label->SetLabelMarkup("<b>" + text + "</b>");
    label->SetForegroundColour(*wxBLACK);
    return new wxStaticBoxSizer(new wxStaticBox(parent, wxID_ANY, label), orient);
}
