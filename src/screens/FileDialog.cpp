/*
 * Browses one folder at a time and remembers the file picked in it. m_currentDir drives
 * everything: fillList() lists it, and the event handlers append a row's text to it to get a full
 * path, so it has to end with a separator. Selecting a row updates the result and the path line,
 * while activating a folder row changes m_currentDir and fills the list again.
 */
#include "screens/FileDialog.h"

#include "base/DirHelper.h"
#include "base/Logger.h"

#include <wx/artprov.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/imaglist.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <vector>

namespace {

// Every normalisation rule except case folding, spelt out.
constexpr int NORMALIZE_FLAGS = wxPATH_NORM_ENV_VARS | wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE |
                                wxPATH_NORM_LONG | wxPATH_NORM_SHORTCUT;

// The entries of a folder of one kind, sorted by name; Linux lists them in
// no particular order. "." never comes back.
std::vector<wxString> listed(const wxString& dirPath, int flags)
{
    std::vector<wxString> names;
    // Silences wxWidgets' own error messages until the function returns, so an unreadable folder
    // yields a Logger entry and an empty result.
    wxLogNull quiet;
    wxDir dir(dirPath);
    if (!dir.IsOpened()) {
        Logger::log(Logger::WARNING, "FileDialog: cannot list %s", dirPath);
        return names;
    }
    wxString name;
    for (bool more = dir.GetFirst(&name, wxEmptyString, flags); more; more = dir.GetNext(&name)) {
        if (name.empty()) {
            // A name the locale's encoding cannot show.
            Logger::log(Logger::WARNING, "FileDialog: skipped a name in %s that does not convert", dirPath);
            continue;
        }
        // The ".." entry passes when the caller asks for wxDIR_DOTDOT, and becomes the row that
        // leads to the parent folder.
        if (name != ".") {
            names.push_back(name);
        }
    }
    // The comparison is by character code, so "Zoo" comes before "apple".
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

FileDialog::FileDialog(wxWindow* parent, int columnFlags, wxWindowID id, const wxString& title, const wxPoint& pos,
                       const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, wxDialogNameStr), m_columnFlags(columnFlags)
{
    m_list = new wxListCtrl(this, wxWindow::NewControlId(), wxDefaultPosition, wxSize(240, 300), wxLC_REPORT);
    m_pathCtrl = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    m_sizer = new wxBoxSizer(wxVERTICAL);
    // The list, the path line and this directory must all be set before initList(), which ends by
    // filling the first two from the third.
    m_currentDir = DirHelper::getDir(DIR_BASE, true);
    initList();
    m_sizer->Add(m_pathCtrl, 0, wxEXPAND, 0);
    m_sizer->Add(m_list, 1, wxEXPAND | wxTOP | wxBOTTOM, 3);
    m_sizer->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT, 5);
    SetSizer(m_sizer);
    m_sizer->Fit(this);
    m_sizer->SetSizeHints(this);
    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, &FileDialog::OnItemSelected, this);
    m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, &FileDialog::OnItemActivated, this);
}

void FileDialog::initList()
{
    // The order of the two Add() calls fixes the indexes: 0 is the file picture and 1 the folder
    // picture, which addEntry() relies on.
    auto* images = new wxImageList(16, 15, true);
    images->Add(wxArtProvider::GetBitmap(wxART_NORMAL_FILE, wxART_OTHER, wxDefaultSize));
    images->Add(wxArtProvider::GetBitmap(wxART_FOLDER, wxART_OTHER, wxDefaultSize));
    // AssignImageList() hands the images to the list control, which deletes them. SetImageList()
    // would leave them to this class.
    m_list->AssignImageList(images, wxIMAGE_LIST_SMALL);
    // Column widths come from the dialog's size before the sizer fits it. A width of 240 gives 120
    // for the name and 60 each for date and size.
    const int width = GetSize().GetWidth();
    if (m_columnFlags & 1) {
        m_list->InsertColumn(0, "Name", wxLIST_FORMAT_LEFT, width / 2);
    }
    if (m_columnFlags & 4) {
        m_list->InsertColumn(1, "Date", wxLIST_FORMAT_LEFT, width / 4);
    }
    if (m_columnFlags & 2) {
        m_list->InsertColumn(2, "Size", wxLIST_FORMAT_LEFT, width / 4);
    }
    fillList();
}

// The separator is added when it is missing, so "/data" becomes "/data/". The file selected
// earlier stays the result.
void FileDialog::setCurrentDir(const wxString& dir)
{
    m_currentDir = dir;
    if (!m_currentDir.EndsWith(DirHelper::getSeparator())) {
        m_currentDir += DirHelper::getSeparator();
    }
    fillList();
}

void FileDialog::fillList()
{
    showPath(m_currentDir);
    m_list->DeleteAllItems();
    // Folders and files are listed in two passes, each sorted by itself, which puts the folders
    // first.
    for (const wxString& name : listed(m_currentDir, wxDIR_DIRS | wxDIR_HIDDEN | wxDIR_DOTDOT)) {
        addEntry(name, 0);
    }
    for (const wxString& name : listed(m_currentDir, wxDIR_FILES | wxDIR_HIDDEN)) {
        addEntry(name, 1);
    }
}

wxString FileDialog::sizeText(const wxString& path)
{
    wxLogNull quiet;
    const wxULongLong size = wxFileName::GetSize(path);
    // A failed query and an empty file share one text. A file of 1536 bytes reads "1.5 KB", with
    // one decimal.
    if (size == wxInvalidSize || size == 0) {
        return _("Not available");
    }
    return wxFileName::GetHumanReadableSize(size, _("Not available"), 1);
}

void FileDialog::addEntry(const wxString& name, int kind)
{
    // The current row count is the index behind the last row, so entries keep the order in which
    // fillList() adds them.
    const long row = m_list->GetItemCount();
    wxListItem item;
    item.SetId(row);
    item.SetColumn(0);
    item.SetText(name);
    // The picture index runs opposite to kind: a folder is kind 0 with picture 1, a file is kind 1
    // with picture 0.
    item.SetImage(kind == 0 ? 1 : 0);
    if (kind == 0) {
        wxFont bold = m_list->GetFont();
        bold.SetWeight(wxFONTWEIGHT_BOLD);
        item.SetFont(bold);
    }
    m_list->InsertItem(item);
    // Folder rows end here with just a name; date and size are looked up for files.
    if (kind != 1) {
        return;
    }
    const wxString path = m_currentDir + name;
    // Linux keeps no creation time: the modification time stands in.
    wxDateTime modified;
    wxString date;
    {
        wxLogNull quiet;
        // The null arguments skip the access and creation times. If the file cannot be read, the
        // date column stays empty.
        if (wxFileName(path).GetTimes(nullptr, &modified, nullptr) && modified.IsValid()) {
            date = modified.Format("%Y-%m-%d %H:%M:%S");
        }
    }
    m_list->SetItem(row, 1, date);
    m_list->SetItem(row, 2, sizeText(path));
}

void FileDialog::showPath(const wxString& path)
{
    m_pathCtrl->SetValue(path);
    // With the caret at the end, the tail of a path longer than the field is in view.
    m_pathCtrl->SetInsertionPointEnd();
}

void FileDialog::OnItemSelected(wxListEvent& event)
{
    const wxString candidate = m_currentDir + m_list->GetItemText(event.GetIndex());
    if (wxFileName::FileExists(candidate)) {
        m_selectedFile = candidate;
        showPath(candidate);
    } else {
        // Selecting a folder resets the path line but keeps m_selectedFile, so an earlier choice
        // survives.
        showPath(m_currentDir);
    }
}

void FileDialog::OnItemActivated(wxListEvent& event)
{
    const wxString name = m_list->GetItemText(event.GetIndex());
    if (!wxFileName::DirExists(m_currentDir + name)) {
        return;
    }
    // The trailing separator makes wxFileName treat the last part as a folder and not as a file
    // name. From "/data/maps/", activating ".." builds "/data/maps/../", which normalises to
    // "/data".
    wxFileName dir(m_currentDir + name + DirHelper::getSeparator());
    dir.Normalize(NORMALIZE_FLAGS);
    wxString path = dir.GetPath(wxPATH_GET_VOLUME);
    // GetPath() leaves the closing separator off except at the root, where "/" already is one, so
    // it is added just when needed.
    if (!path.EndsWith(DirHelper::getSeparator())) {
        path += DirHelper::getSeparator();
    }
    m_currentDir = path;
    fillList();
}
