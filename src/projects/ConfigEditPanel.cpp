/*
 * Shows the entries of one settings group as rows of labels and text fields and writes them back
 * on request. The constructor fixes the rows; setSessionPath later changes only the group they
 * belong to and the values shown. A flag per row, set by reading or typing, decides what save
 * writes. All access to the store goes through a scoped path change, since the store has a single
 * current path that others may rely on.
 */
#include "projects/ConfigEditPanel.h"

#include "projects/ConfigBase.h"
#include "projects/TitledBox.h"
#include "projects/WindowHooks.h"

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/windowid.h>

#include <algorithm>

namespace {

// Enters a group of the store for one operation and puts the store's
// path back as it was.
class StorePath
{
public:
    // m_saved is a copy on purpose: GetPath returns a reference, and the SetPath in the body may
    // change the string behind it.
    StorePath(ConfigBase* config, const wxString& path) : m_config(config), m_saved(config->GetPath())
    {
        m_config->SetPath(path);
    }
    ~StorePath() { m_config->SetPath(m_saved); }
    StorePath(const StorePath&) = delete;
    StorePath& operator=(const StorePath&) = delete;

private:
    ConfigBase* m_config;
    wxString m_saved;
};

} // namespace

wxWindowID ConfigEditPanel::saveId()
{
    // Reserved on the first call and kept, so the button and the handler bound to it use the same
    // id in each panel.
    static const wxWindowID id = wxIdManager::ReserveId();
    return id;
}

ConfigEditPanel::ConfigEditPanel(wxWindow* parent, wxWindowID id, const wxString& title, ConfigBase* config,
                                 const wxString& editedPath, const wxString& defaultPath,
                                 const wxString& suffix)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL),
      m_editedPath(editedPath),
      m_defaultPath(defaultPath),
      m_suffix(suffix),
      m_config(config)
{
    auto* boxSizer = TitledBox::create(this, title, wxVERTICAL);
    wxStaticBox* box = boxSizer->GetStaticBox();
    auto* grid = new wxFlexGridSizer(2, 0, 0);

    {
        StorePath at(m_config, m_editedPath);
        // Only entries directly in the edited group count here. The move to the default group
        // needs no undoing, as the guard restores the path saved at its start whichever group is
        // current.
        if (m_config->GetNumberOfEntries(false) == 0) {
            m_config->SetPath(m_defaultPath);
        }
        wxString key;
        long index = 0;
        for (bool more = m_config->GetFirstEntry(key, index); more; more = m_config->GetNextEntry(key, index)) {
            wxString value;
            m_config->Read(key, &value);
            auto* field = new wxTextCtrl(box, wxID_ANY, value);
            auto* label = new wxStaticText(box, wxID_ANY, wxString(), wxDefaultPosition, wxSize(125, 25));
            // Keys come from the settings file: no mnemonics.
            label->SetLabelText(key);
            // A long key (NARROW_BAND_EGO) widens its column rather than
            // being cut.
            label->SetMinSize(wxSize(std::max(125, label->GetTextExtent(key).x + 6), 25));
            // The four vectors grow together, so one row number finds the key, the field, the
            // label and the flag.
            m_keys.push_back(key);
            m_valueFields.push_back(field);
            m_keyLabels.push_back(label);
            m_hasValue.push_back(true);
            // Bound after the field has its first text, so filling the form does not count as
            // typing.
            field->Bind(wxEVT_TEXT, &ConfigEditPanel::OnText, this);
        }
    }

    for (size_t row = 0; row < m_keyLabels.size(); ++row) {
        grid->Add(m_keyLabels[row], 0, wxALIGN_CENTER);
        grid->Add(m_valueFields[row], 0, wxALIGN_CENTER);
    }

    auto* note = new wxStaticText(box, wxID_ANY, wxString());
    // Bold as the box's title is, for the same reason.
    note->SetLabelMarkup("<b>Not applied until orvex restart!</b>");
    note->SetForegroundColour(*wxRED);

    boxSizer->Add(grid);
    boxSizer->Add(new wxButton(box, saveId(), "Save"));
    boxSizer->Add(note, 0, wxEXPAND | wxALL, 5);
    SetSizer(boxSizer);
    SetInitialSize();
    m_projectHeld = projectHeld();

    // A button click is a command event and travels up from the box to this panel, so binding here
    // is enough.
    Bind(wxEVT_BUTTON, &ConfigEditPanel::OnSave, this, saveId());
}

wxString ConfigEditPanel::projectPath() const
{
    // "/sessions/default/params/" with the suffix "/params/" gives "/sessions/default"; a path
    // without the suffix is used whole.
    return m_editedPath.EndsWith(m_suffix) ? m_editedPath.Left(m_editedPath.length() - m_suffix.length())
                                           : m_editedPath;
}

bool ConfigEditPanel::projectHeld() const
{
    StorePath at(m_config, projectPath());
    // Counted recursively, so a project that has only subgroups with entries, and none of its own,
    // still counts as held.
    return m_config->GetNumberOfEntries(true) > 0;
}

void ConfigEditPanel::setSessionPath(const wxString& projectPath)
{
    m_editedPath = projectPath + m_suffix;
    m_projectHeld = projectHeld();
    StorePath at(m_config, m_editedPath);
    for (size_t row = 0; row < m_keys.size(); ++row) {
        wxString value;
        bool found = m_config->Read(m_keys[row], &value);
        if (!found) {
            m_config->SetPath(m_defaultPath);
            found = m_config->Read(m_keys[row], &value);
            // Back to the edited group, or the next row would be looked up in the defaults first.
            m_config->SetPath(m_editedPath);
        }
        // Not a typed change: sends no text event.
        m_valueFields[row]->ChangeValue(found ? value : wxString());
        m_hasValue[row] = found;
    }
}

bool ConfigEditPanel::save()
{
    // A project deleted since it was shown stays deleted.
    if (m_projectHeld && !projectHeld()) {
        const wxString path = projectPath();
        WindowHooks::messageBox("The project \"" + path.AfterLast('/') +
                                    "\" was deleted since this window showed it: nothing was saved.",
                                "Save", wxOK | wxICON_ERROR, this);
        return false;
    }
    bool saved = false;
    {
        // The guard ends with this block, so the store's path is restored before a message box can
        // open.
        StorePath at(m_config, m_editedPath);
        for (size_t row = 0; row < m_keys.size(); ++row) {
            if (m_hasValue[row]) {
                m_config->Write(m_keys[row], m_valueFields[row]->GetValue());
            }
        }
        saved = m_config->Save() != 0;
    }
    if (!saved) {
        WindowHooks::messageBox("Settings could not be saved: " + m_config->GetFileName(), "Save",
                           wxOK | wxICON_ERROR, this);
    }
    return saved;
}

void ConfigEditPanel::OnSave(wxCommandEvent&)
{
    save();
}

void ConfigEditPanel::OnText(wxCommandEvent& event)
{
    const auto it = std::find(m_valueFields.begin(), m_valueFields.end(), event.GetEventObject());
    if (it != m_valueFields.end()) {
        // Typing into a row that no group had a value for makes it one to be written, even if the
        // text is emptied again.
        m_hasValue[static_cast<size_t>(it - m_valueFields.begin())] = true;
    }
    event.Skip();
}
