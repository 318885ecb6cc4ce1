/*
 * Turns a wxAboutDialogInfo record into the widgets of an about box. Both constructors hand their
 * record to create, which stacks the heading, text lines, links and collapsed sections in one text
 * column, sets that column beside an optional icon and puts the OK button below. The add helpers
 * put their controls into m_textSizer, so create makes that sizer before it calls them. Layout and
 * centring come last, when the controls are in place.
 */
#include "app/QuorAboutDialog.h"

#include "base/Utils.h"

#include <wx/collpane.h>
#include <wx/display.h>
#include <wx/hyperlink.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace {

// The maker's lines. The addresses are placeholders under a reserved
// domain until the product has its own.
const char* const MAKER = "Quor Engine Electronics";
const char* const HELP_PAGE = "http://help.quor.invalid/orvex/";
const char* const WEB_SITE = "http://www.quor.invalid/";

// A third of the display width, taken once per run.
int wrapWidth()
{
    // Read at the first call, when the toolkit is up and a display can be asked. The division
    // drops the fraction: 1366 pixels give 455.
    static const int width = wxGetDisplaySize().GetWidth() / 3;
    return width;
}

} // namespace

QuorAboutDialog::QuorAboutDialog()
{
    create(makeProductInfo());
    ShowModal();
}

QuorAboutDialog::QuorAboutDialog(const wxAboutDialogInfo& info, wxWindow* parent)
{
    create(info, parent);
}

QuorAboutDialog::~QuorAboutDialog() = default;

wxAboutDialogInfo QuorAboutDialog::makeProductInfo()
{
    wxAboutDialogInfo info;
    info.SetName("orVEX");
    info.SetVersion("0.9.9 b");
    info.SetCopyright(MAKER);
    // Goes through addText, which makes a link of it if Utils::isURL accepts it.
    info.SetDescription(HELP_PAGE);
    // A non-empty licence is what makes create add the "License" section.
    info.SetLicence(MAKER);
    // Given without a description, so the link shows the address itself.
    info.SetWebSite(WEB_SITE);
    return info;
}

bool QuorAboutDialog::create(const wxAboutDialogInfo& info, wxWindow* parent)
{
    // The window must exist before it can be the parent of the controls below. On failure
    // m_textSizer is still null, the state that addControl and addCollapsiblePane test for.
    if (!Create(parent, wxID_ANY, _("About ") + info.GetName(), wxDefaultPosition, wxDefaultSize,
                wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)) {
        return false;
    }
    m_textSizer = new wxBoxSizer(wxVERTICAL);

    wxString heading = info.GetName();
    if (!info.GetVersion().empty()) {
        heading << " " << info.GetVersion();
    }
    auto* label = new wxStaticText(this, wxID_ANY, heading);
    // A copy, so the shared stock font keeps its size and weight. A normal font of 10 points gives
    // a bold heading of 12.
    wxFont font = *wxNORMAL_FONT;
    font.SetPointSize(font.GetPointSize() + 2);
    font.SetWeight(wxFONTWEIGHT_BOLD);
    label->SetFont(font);
    m_textSizer->Add(label, wxSizerFlags().Border(wxALL, 5));
    m_textSizer->AddSpacer(5);

    addText(info.GetCopyright());
    addText(info.GetDescription());
    if (info.HasWebSite()) {
        addControl(new wxHyperlinkCtrl(this, wxID_ANY, info.GetWebSiteDescription(), info.GetWebSiteURL()));
    }
    if (info.HasLicence()) {
        addCollapsiblePane(_("License"), info.GetLicence());
    }
    // The titles are plain literals here and are translated when their section is made. An empty
    // list makes no section, so the record from makeProductInfo shows none of these four.
    const struct
    {
        const char* title;
        wxArrayString names;
    } lists[] = {{"Developers", info.GetDevelopers()},
                 {"Documentation writers", info.GetDocWriters()},
                 {"Artists", info.GetArtists()},
                 {"Translators", info.GetTranslators()}};
    for (const auto& list : lists) {
        if (!list.names.empty()) {
            addCollapsiblePane(wxGetTranslation(list.title), joinNames(list.names));
        }
    }
    addCustomControls();

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    if (info.HasIcon() && info.GetIcon().IsOk()) {
        row->Add(new wxStaticBitmap(this, wxID_ANY, info.GetIcon()), wxSizerFlags().Border(wxRIGHT, 5));
    }
    // The text column takes the width that the icon leaves.
    row->Add(m_textSizer, wxSizerFlags(1).Expand());

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(row, wxSizerFlags(1).Expand().Border(wxALL, 5));
    if (wxSizer* buttons = CreateStdDialogButtonSizer(wxOK)) {
        top->Add(buttons, wxSizerFlags().Expand().Border(wxALL, 5));
    }
    // Fitted before centring, since the centred position depends on the final size.
    SetSizerAndFit(top);
    // Over the main window, where the tuner looks.
    if (parent != nullptr) {
        CentreOnParent(wxBOTH);
    } else {
        Centre(wxBOTH);
    }
    return true;
}

void QuorAboutDialog::addText(const wxString& text)
{
    if (text.empty()) {
        return;
    }
    if (Utils::isURL(text)) {
        addHyperlink(text);
    } else {
        // Shown as written: "&" is no mnemonic here.
        auto* line = new wxStaticText(this, wxID_ANY, wxString());
        line->SetLabelText(text);
        addControl(line);
    }
}

void QuorAboutDialog::addHyperlink(const wxString& url)
{
    addControl(new wxHyperlinkCtrl(this, wxID_ANY, url, url));
}

void QuorAboutDialog::addControl(wxWindow* window)
{
    // The sizer only places the window; its parent window deletes it.
    if (m_textSizer != nullptr) {
        m_textSizer->Add(window, wxSizerFlags().Border(wxBOTTOM, 5));
    }
}

void QuorAboutDialog::addCollapsiblePane(const wxString& title, const wxString& text)
{
    if (m_textSizer == nullptr) {
        return;
    }
    // GTK keeps the label in its expander only: the name carries the title
    // for anyone who looks the section up.
    auto* pane = new wxCollapsiblePane(this, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
                                       wxCP_DEFAULT_STYLE, wxDefaultValidator, title);
    // The content must be a child of this inner window, not of the pane itself, to be hidden and
    // shown with the section.
    wxWindow* inside = pane->GetPane();
    auto* body = new wxStaticText(inside, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                  wxALIGN_CENTRE_HORIZONTAL);
    body->SetLabelText(text);
    // Wrap breaks the label that is set at the time, so the text goes in first.
    body->Wrap(wrapWidth());
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(body, wxSizerFlags(1).Expand());
    inside->SetSizer(sizer);
    m_textSizer->Add(pane, wxSizerFlags().Expand().Border(wxBOTTOM, 5));
}

wxString QuorAboutDialog::joinNames(const wxArrayString& names)
{
    wxString text;
    for (size_t i = 0; i < names.size(); ++i) {
        // The names "a" and "b" give "a, b" and a line feed; an empty list gives an empty string.
        text << names[i] << (i + 1 < names.size() ? ", " : "\n");
    }
    return text;
}
