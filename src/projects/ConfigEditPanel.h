#pragma once

#include "base/ObserverBase.h"

#include <wx/panel.h>

#include <vector>

class ConfigBase;
class wxCommandEvent;
class wxStaticText;
class wxTextCtrl;

// One settings group as a form: a key label and a value field per key,
// written back by "Save". The rows are the keys of the edited group, or of
// the default group when the edited one holds none, and stay fixed; a
// project picked in a selector (message) switches the edited group.
class ConfigEditPanel : public wxPanel, public ObserverBase
{
public:
    ConfigEditPanel(wxWindow* parent, wxWindowID id, const wxString& title, ConfigBase* config,
                    const wxString& editedPath, const wxString& defaultPath, const wxString& suffix);

    // Edits projectPath + suffix. A row whose key that group lacks shows
    // the default group's value; a row neither holds shows empty.
    void setSessionPath(const wxString& projectPath);

    // Writes the rows into the edited group and saves the store; false,
    // after telling the user, when the file was not written.
    bool save();

    const wxString& getEditedPath() const { return m_editedPath; }
    size_t getRowCount() const { return m_valueFields.size(); }
    wxStaticText* getKeyLabel(size_t row) const { return m_keyLabels[row]; }
    wxTextCtrl* getValueField(size_t row) const { return m_valueFields[row]; }

    // The "Save" button's id, shared by every panel.
    static wxWindowID saveId();

    void update(int) override {}
    void notify(int, int) override {}
    void message(const wxString& text) override { setSessionPath(text); }
    void init(const wxString&, const wxString&, int) override {}

private:
    // The edited group's project ("/sessions/NAME"), and whether the file
    // holds anything of it.
    wxString projectPath() const;
    bool projectHeld() const;
    void OnSave(wxCommandEvent& event);
    void OnText(wxCommandEvent& event);

    std::vector<wxStaticText*> m_keyLabels;
    std::vector<wxTextCtrl*> m_valueFields;
    std::vector<wxString> m_keys; // as read, whatever the labels make of them
    wxString m_editedPath;
    wxString m_defaultPath;
    wxString m_suffix;
    ConfigBase* m_config; // not owned
    // Per row: the value shown came from a settings group, or the user
    // typed it. Only such rows are written, so "Save" never stores an
    // empty value for a key no group holds.
    std::vector<bool> m_hasValue;
    // The project held settings when it was shown: gone at a save, it was
    // deleted meanwhile.
    bool m_projectHeld = false;
};
