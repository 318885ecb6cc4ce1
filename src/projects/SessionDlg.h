#pragma once

#include <wx/dialog.h>

class wxButton;
class wxCommandEvent;
class wxListCtrl;
class wxListEvent;
class wxStaticLine;
class wxStaticText;
class wxTextCtrl;

// The stored projects in a modal dialog laid out by "sessiondlg.xrc"
// (taken from the working directory): a pick copies a name into the text
// field, Delete removes the named project after asking, Save reloads the
// list and Load shows the current project in the status bar.
class SessionDlg : public wxDialog
{
public:
    // Loads the dialog from the resource file. When the file, its dialog
    // object or one of its controls is missing, isLoaded() is false and
    // loadError() says what.
    SessionDlg(wxWindow* parent, wxWindowID id);

    // The main window's command: makes the start directory the working
    // directory, then shows the dialog modally, or tells the user why it
    // cannot. The dialog's result, wxID_CANCEL when there was none.
    static int open(wxWindow* parent);

    bool isLoaded() const { return m_loadError.empty(); }
    const wxString& loadError() const { return m_loadError; }

    void loadSeession(const wxArrayString& names);

    wxTextCtrl* getNameField() const { return m_curSesCtrl; }
    wxListCtrl* getList() const { return m_sesListCtrl; }

private:
    bool findControls();
    void reloadList();
    bool isListed(const wxString& name) const;

    void OnSessListCtrlItemSelect(wxListEvent& event);
    void OnLoad(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnDelete(wxCommandEvent& event);

    wxStaticText* m_staticText1 = nullptr;
    wxTextCtrl* m_curSesCtrl = nullptr;
    wxListCtrl* m_sesListCtrl = nullptr;
    wxButton* m_buttonLoad = nullptr;
    wxButton* m_buttonSave = nullptr;
    wxButton* m_buttonDelete = nullptr;
    wxStaticLine* m_staticLine1 = nullptr;
    wxButton* m_buttonCancel = nullptr;
    wxString m_loadError;
};
