/*
 * Builds a modal dialog from an XRC resource and connects it to the project store. open() sets the
 * working directory first, because the resource is looked up by a relative name, then constructs
 * the dialog and checks isLoaded() before showing it. The constructor reports failure through
 * m_loadError and returns early, leaving the handlers unbound. The name field is the state the
 * handlers share: a selection in the list fills it, and the buttons read its text rather than the
 * list's selection.
 */
#include "projects/SessionDlg.h"

#include "base/ConfigHelper.h"
#include "base/Logger.h"
#include "projects/ProjectStore.h"
#include "projects/WindowHooks.h"
#include "projects/WorkingDirectory.h"

#include <wx/button.h>
#include <wx/filefn.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

namespace {

const char* const RESOURCE_FILE = "sessiondlg.xrc";

// The control of that resource name, if it is of kind T.
template <typename T>
bool findControl(wxWindow* dialog, const char* name, T*& control, wxString& error)
{
    // The cast gives null both when no window has this id and when it is of another class. Only
    // the first failure is written to error, so later lookups do not hide it.
    control = dynamic_cast<T*>(dialog->FindWindow(XRCID(name)));
    if (!control && error.empty()) {
        error = wxString::Format("%s has no %s of the expected kind.", RESOURCE_FILE, name);
    }
    return control != nullptr;
}

} // namespace

// The base is default-constructed here because LoadDialog() creates the actual window later; the
// id argument is not used.
SessionDlg::SessionDlg(wxWindow* parent, wxWindowID)
{
    Logger::logText(Logger::MESSAGE, "SessionDlg: Def dir " + wxGetCwd());
    if (!wxFileExists(RESOURCE_FILE)) {
        m_loadError = wxString::Format("The project dialog cannot open: %s is missing in %s.", RESOURCE_FILE,
                                       wxGetCwd());
        return;
    }
    // A resource object of our own: nothing stays loaded between runs.
    wxXmlResource resource(wxXRC_USE_LOCALE);
    // The handlers create the controls named in the resource, so they must be registered before
    // LoadDialog() runs.
    resource.InitAllHandlers();
    if (!resource.Load(RESOURCE_FILE) || !resource.LoadDialog(this, parent, "SessionDlg")) {
        m_loadError = wxString::Format("The project dialog cannot open: %s holds no dialog \"SessionDlg\".",
                                       RESOURCE_FILE);
        return;
    }
    // Everything below uses the pointers set by this call, so a failed lookup must return before
    // one of them is dereferenced.
    if (!findControls()) {
        return;
    }
    Bind(wxEVT_LIST_ITEM_SELECTED, &SessionDlg::OnSessListCtrlItemSelect, this, XRCID("ID_SESLISTCTRL"));
    Bind(wxEVT_BUTTON, &SessionDlg::OnLoad, this, XRCID("ID_BUTTON_LOAD"));
    Bind(wxEVT_BUTTON, &SessionDlg::OnSave, this, XRCID("ID_BUTTON_SAVE"));
    Bind(wxEVT_BUTTON, &SessionDlg::OnDelete, this, XRCID("ID_BUTTON_DELETE"));

    wxArrayString names;
    ProjectStore::getGroupArray("/sessions", names);
    loadSeession(names);
    m_sesListCtrl->SetTextColour(*wxBLUE);
    // Fit() sizes the window to its content and SetSizeHints() makes that the minimum. GetSizer()
    // cannot be null here, since findControls() has checked it.
    GetSizer()->Fit(this);
    GetSizer()->SetSizeHints(this);
}

bool SessionDlg::findControls()
{
    wxString error;
    findControl(this, "ID_STATICTEXT1", m_staticText1, error);
    findControl(this, "ID_CUR_SES_CTRL", m_curSesCtrl, error);
    findControl(this, "ID_SESLISTCTRL", m_sesListCtrl, error);
    findControl(this, "ID_BUTTON_LOAD", m_buttonLoad, error);
    findControl(this, "ID_BUTTON_SAVE", m_buttonSave, error);
    findControl(this, "ID_BUTTON_DELETE", m_buttonDelete, error);
    findControl(this, "ID_STATICLINE1", m_staticLine1, error);
    findControl(this, "wxID_CANCEL", m_buttonCancel, error);
    if (error.empty() && !GetSizer()) {
        error = wxString::Format("%s gives the dialog no sizer.", RESOURCE_FILE);
    }
    // An empty error proves that the list was found, so testing it first keeps the style check
    // from dereferencing null. A report view needs columns, and this class adds none.
    if (error.empty() && (m_sesListCtrl->GetWindowStyle() & wxLC_REPORT) != 0) {
        error = wxString::Format("%s: ID_SESLISTCTRL must be a list, not a report.", RESOURCE_FILE);
    }
    if (!error.empty()) {
        m_loadError = "The project dialog cannot open: " + error;
    }
    return error.empty();
}

int SessionDlg::open(wxWindow* parent)
{
    WorkingDirectory::SetCwd();
    // The dialog lives on the stack and is destroyed on return, which suits a modal window. A
    // failed load gives callers the same result as a cancelled dialog.
    SessionDlg dialog(parent, wxID_ANY);
    if (!dialog.isLoaded()) {
        Logger::logText(Logger::ERROR, dialog.loadError());
        WindowHooks::messageBox(dialog.loadError(), "Projects", wxOK | wxICON_ERROR, parent);
        return wxID_CANCEL;
    }
    return dialog.ShowModal();
}

void SessionDlg::loadSeession(const wxArrayString& names)
{
    for (size_t i = 0; i < names.size(); ++i) {
        // The loop index is also the insert position, so the list should be empty beforehand:
        // three names added to a filled list would go in at 0, 1 and 2, ahead of the old entries.
        // reloadList() therefore clears it first.
        m_sesListCtrl->InsertItem(static_cast<long>(i), names[i]);
        Logger::logText(Logger::MESSAGE, "SessionDlg loadSeession name: " + names[i]);
    }
}

void SessionDlg::reloadList()
{
    m_sesListCtrl->DeleteAllItems();
    wxArrayString names;
    ProjectStore::getGroupArray("/sessions", names);
    loadSeession(names);
}

// Compares whole names with case, so "gt" does not match a listed "GT".
bool SessionDlg::isListed(const wxString& name) const
{
    for (int i = 0; i < m_sesListCtrl->GetItemCount(); ++i) {
        if (m_sesListCtrl->GetItemText(i) == name) {
            return true;
        }
    }
    return false;
}

void SessionDlg::OnSessListCtrlItemSelect(wxListEvent& event)
{
    const wxString name = m_sesListCtrl->GetItemText(event.GetIndex());
    Logger::logText(Logger::MESSAGE, "SessionDlg OnSessListCtrlItemSelect session name: " + name);
    m_curSesCtrl->SetValue(name);
}

void SessionDlg::OnLoad(wxCommandEvent&)
{
    if (!m_curSesCtrl->GetValue().empty()) {
        ProjectStore::showCurrentSession();
    }
}

void SessionDlg::OnSave(wxCommandEvent&)
{
    if (!m_curSesCtrl->GetValue().empty()) {
        reloadList();
    }
}

void SessionDlg::OnDelete(wxCommandEvent&)
{
    const wxString name = m_curSesCtrl->GetValue();
    if (name.empty()) {
        return;
    }
    // A typed name reaches the store only when it is one of the listed
    // projects, so it can never name another group of the settings.
    if (!ProjectStore::isValidSessionName(name) || !isListed(name)) {
        WindowHooks::messageBox("There is no project \"" + name + "\" in the list.", "Delete project",
                           wxOK | wxICON_WARNING, this);
        return;
    }
    // The name stays in the text field after the reload, so pressing Delete again checks it
    // against the refreshed list.
    if (ProjectStore::askToDeleteSession(name, this)) {
        reloadList();
    }
}
