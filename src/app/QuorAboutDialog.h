#pragma once

#include <wx/aboutdlg.h>
#include <wx/arrstr.h>
#include <wx/dialog.h>

class wxSizer;

// The program's about box, laid out from a product record: name and
// version as a bold heading, the maker's lines (web addresses as links), a
// collapsed section per long text, and OK.
class QuorAboutDialog : public wxDialog
{
public:
    // Builds the box from makeProductInfo and shows it modally.
    QuorAboutDialog();
    // Builds the box from info without showing it.
    // Centred on parent (the screen without one).
    explicit QuorAboutDialog(const wxAboutDialogInfo& info, wxWindow* parent = nullptr);
    ~QuorAboutDialog() override;

    // orVEX's own record.
    static wxAboutDialogInfo makeProductInfo();

    bool create(const wxAboutDialogInfo& info, wxWindow* parent = nullptr);

    // A line of the text column: a link when it is a web address.
    void addText(const wxString& text);
    void addHyperlink(const wxString& url);
    void addControl(wxWindow* window);
    // A collapsed section holding text, centred and wrapped.
    void addCollapsiblePane(const wxString& title, const wxString& text);
    // Hook for more controls below the sections; none here.
    virtual void addCustomControls() {}

    // "a, b\n": each name followed by ", ", the last by a line feed.
    static wxString joinNames(const wxArrayString& names);

private:
    wxSizer* m_textSizer = nullptr;
};
