/*
 * Takes the text of the box as a folder path and, at each change, refills the drop-down list with
 * the files in that folder, keeping the typed text.
 */
#include "app/wxComboBoxFile.h"

#include "base/DirHelper.h"
#include "base/Logger.h"

#include <wx/dir.h>
#include <wx/filename.h>

wxComboBoxFile::wxComboBoxFile(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                               const wxSize& size, long style, const wxValidator& validator, const wxString& name)
    : wxComboBox(parent, id, value, pos, size, 0, nullptr, style, validator, name)
{
    Bind(wxEVT_TEXT, &wxComboBoxFile::OnText, this);
}

wxComboBoxFile::~wxComboBoxFile() = default;

void wxComboBoxFile::OnText(wxCommandEvent& event)
{
    event.Skip();
    if (m_refilling) {
        return;
    }
    const wxString text = GetValue();
    const wxFileName path(text);
    Logger::log(Logger::MESSAGE, "wxComboBoxFile::OnText c=%i", static_cast<int>(path.GetDirCount()));

    // Files only, hidden ones too, no subfolders; none when the text names
    // no readable folder.
    const wxArrayString files =
        text.empty() ? wxArrayString() : DirHelper::listFiles(text, wxString(), wxDIR_FILES | wxDIR_HIDDEN);
    // Changing the list can raise text events of its own, which would enter this handler again;
    // the flag makes it ignore them.
    m_refilling = true;
    Clear();
    if (!files.empty()) {
        Append(files);
    }
    // Clear() empties the text too, so the copy is put back, without an event.
    ChangeValue(text);
    SetInsertionPointEnd();
    m_refilling = false;
}
