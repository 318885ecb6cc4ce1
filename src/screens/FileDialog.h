#pragma once

#include <wx/dialog.h>

class wxBoxSizer;
class wxListCtrl;
class wxListEvent;
class wxTextCtrl;

// A small modal file picker: one folder at a time as a list (folders in
// bold first, then files, each by name) under a read-only path line.
// Activating a folder enters it, selecting a file makes it the result.
// Starts in the program folder.
class FileDialog : public wxDialog
{
public:
    // Column flags: 1 "Name", 4 "Date", 2 "Size".
    FileDialog(wxWindow* parent, int columnFlags, wxWindowID id, const wxString& title,
               const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
               long style = wxDEFAULT_DIALOG_STYLE);

    // The last existing file selected; empty until one is.
    const wxString& getSelectedFile() const { return m_selectedFile; }
    const wxString& getCurrentDir() const { return m_currentDir; }
    wxListCtrl* getList() const { return m_list; }
    wxTextCtrl* getPathCtrl() const { return m_pathCtrl; }

    // Shows another folder (the path ends with a separator after this).
    void setCurrentDir(const wxString& dir);

    // Size-column text of a file: its human-readable size, or "Not
    // available" for an empty or unreadable one.
    static wxString sizeText(const wxString& path);

private:
    void initList();
    void fillList();
    // kind 0 a folder, 1 a file.
    void addEntry(const wxString& name, int kind);
    void showPath(const wxString& path);
    void OnItemSelected(wxListEvent& event);
    void OnItemActivated(wxListEvent& event);

    wxListCtrl* m_list = nullptr;
    wxTextCtrl* m_pathCtrl = nullptr;
    wxBoxSizer* m_sizer = nullptr;
    wxString m_currentDir;
    wxString m_selectedFile;
    int m_columnFlags;
};
