/*
 * Builds and drives a modal dialog for choosing the files of one transfer: titled grids of rows,
 * where an item row ties a set of controls to one FirmwareConfigItem. The caller sets the config
 * type and action label, adds the boxes, then calls openSession(), which loads the items and fills
 * those boxes. The row-adding methods share m_currentBoxTitle as a cursor, so it must name an
 * existing box before they run. A control's event finds its row by pointer, changes the item and
 * ends in updateValidity(), which checks the disk and switches OK. Rows and grid cells must stay
 * in step, because deleteLine() computes cells from the row index.
 */
#include "firmware/Unidlg2Test.h"

#include "base/ConfigHelper.h"
#include "base/Logger.h"
#include "base/UnicodeHelper.h"
#include "projects/ProjectFileList.h"
#include "projects/ProjectStore.h"
#include "projects/WindowHooks.h"
#include "projects/WorkingDirectory.h"

#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/confbase.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <algorithm>
#include <cstdio>

namespace {

const wxSize MARK_SIZE(14, 17);
// The window names here are also lookup keys: handlers find the combos through findNamed(), so
// creation and lookup must use the same constant.
const char SESSION_COMBO[] = "SELECT_SES_COMBO";
const char ADD_LINE_COMBO[] = "ADD_LINE_COMBO";
// Shared by the add button and the delete buttons, so this name cannot tell rows apart; OnDelete()
// goes by window id instead.
const char PICTURE_BUTTON[] = "ID_BITMAPBUTTON1";

// The part of a row control's window name that names its item.
wxString baseName(const wxString& windowName)
{
    // Searches from the right, so "Air_patch_ctrl" gives "Air_patch". A bare item name with an
    // underscore would lose its last part, so pass a control's name with its suffix.
    const int underscore = windowName.Find('_', true);
    return underscore == wxNOT_FOUND ? windowName : windowName.Left(static_cast<size_t>(underscore));
}

void printErr(const wxString& text)
{
    // Written with fputs, not as a printf format, so a percent sign in a path or typed text comes
    // out as it is. Callers supply the newline.
    std::fputs(UnicodeHelper::toCString(text).c_str(), stderr);
}

wxStaticText* boldLabel(wxWindow* parent, const wxString& text, const wxString& name)
{
    auto* label = new wxStaticText(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, name);
    // Set after construction because SetLabelText() shows the text literally, while a label passed
    // to the constructor would turn an "&" in an item name into a mnemonic.
    label->SetLabelText(text);
    label->SetFont(label->GetFont().Bold());
    return label;
}

// The chooser's start folder and file types for a file item.
void chooserFor(const FirmwareConfigItem& item, wxString& folder, wxString& wildcard)
{
    // Begins with "|" because it is appended to a first filter: a wildcard is a chain of
    // description and pattern pairs, such as "Hex files (*.hex)|*.hex;*.HEX|All files (*)|*".
    const wxString all = "|All files (*)|*";
    // Adds the subfolder only if its name occurs nowhere in the path: "/data" becomes
    // "/data/matfactor", while "/data/matfactor" stays. The caller's folder is changed in place.
    auto below = [&folder](const char* sub) {
        if (!folder.Contains(sub)) {
            folder += wxFileName::GetPathSeparator();
            folder += sub;
        }
    };
    if (item.m_type == "firmware") {
        wildcard = "Hex files (*.hex)|*.hex;*.HEX" + all;
    } else if (item.m_type == "firmware_patch" && item.m_name == "Air patch file") {
        below("matfactor");
        wildcard = "Air patch files (*.air)|*.air;*.AIR" + all;
    } else if (item.m_type == "firmware_patch") {
        // Takes the firmware_patch items not matched by name above, so the more specific test has
        // to stay first.
        below("coolantfactor");
        wildcard = "Coolant patch files (*.clt)|*.clt;*.CLT" + all;
    } else if (item.m_type == "config") {
        wildcard = "Text files (*.txt)|*.txt;*.TXT" + all;
    } else {
        wildcard = "All files (*)|*";
    }
}

// A chosen file as the item stores it: below its parent's folder a
// relative path, anywhere else the absolute one.
wxString storedPath(const wxString& chosen, const FirmwareConfigItem& item)
{
    // With parent "/p/fw", "/p/fw/a/x.hex" is stored as "a/x.hex", but "/p/other/x.hex" would
    // become "../other/x.hex" and is therefore stored absolute.
    wxString parent = item.getParentPath();
    // A relative parent is anchored at the working directory first, so that it can be compared
    // with the chooser's absolute path.
    if (!wxFileName(parent).IsAbsolute()) {
        parent = WorkingDirectory::GetCwd() + "/" + parent;
    }
    wxFileName relative(chosen);
    // Fails when no relative path exists, for example between two Windows drives; the absolute
    // path is then kept.
    if (!relative.MakeRelativeTo(parent)) {
        return chosen;
    }
    const wxString text = relative.GetFullPath();
    return text.StartsWith("..") ? chosen : text;
}

} // namespace

// Makes only the pictures and the empty frame. The OK and Cancel buttons come with the first
// addBox(), which is why the action label can still be set after construction.
Unidlg2Test::Unidlg2Test(wxWindow* parent, wxWindowID id)
    : wxDialog(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE)
{
    m_notValidMark = wxArtProvider::GetBitmap(wxART_ERROR, wxART_MENU, MARK_SIZE);
    m_validMark = wxArtProvider::GetBitmap(wxART_TICK_MARK, wxART_MENU, MARK_SIZE);
    m_deletePicture = wxArtProvider::GetBitmap(wxART_DEL_BOOKMARK, wxART_FRAME_ICON);
    m_addPicture = wxArtProvider::GetBitmap(wxART_ADD_BOOKMARK, wxART_FRAME_ICON);

    auto* outer = new wxStaticBoxSizer(wxVERTICAL, this, _("Label"));
    // An empty placeholder: addBox() inserts boxes ahead of it, while the separator and the
    // buttons are appended behind it.
    outer->Add(new wxFlexGridSizer(0, 0, 0, 0));
    m_outerSizer = outer;
    SetSizer(outer);
    outer->Fit(this);
}

// The rows hold plain pointers to controls and items. The items are freed by m_ownedItems and the
// controls by the window base class, so a Row must never delete either.
Unidlg2Test::~Unidlg2Test() = default;

int Unidlg2Test::ShowModal()
{
    // The current project and the stored entry are kept separately because they can differ, and
    // restoreSession() compares and restores each on its own. Both are read before the event loop
    // starts, ahead of any Load or Delete by the user.
    m_keptSession = ProjectStore::getCurrentSession();
    m_keptStored = ConfigHelper::readString("/", "currSession", "");
    const int result = wxDialog::ShowModal();
    if (result != wxID_OK) {
        restoreSession();
    }
    return result;
}

void Unidlg2Test::restoreSession()
{
    // A project deleted meanwhile is not brought back.
    if (m_deletedSessions.count(m_keptSession) != 0) {
        ProjectStore::showCurrentSession();
        return;
    }
    // Memory is put back first and the config file after it; each is touched only if it differs
    // from what was kept.
    if (ProjectStore::getCurrentSession() != m_keptSession) {
        ProjectStore::setCurrentSession(m_keptSession);
    }
    wxConfigBase* c = ConfigHelper::getConfig(ConfigHelper::MAIN);
    // Three conditions guard the write: there is a config object, the stored project was not
    // deleted meanwhile, and the entry really changed. A Cancel with nothing changed therefore
    // writes no file.
    if (c && m_deletedSessions.count(m_keptStored) == 0 &&
        ConfigHelper::readString("/", "currSession", "") != m_keptStored) {
        // The config object's current path is shared with its other users, so it is saved here and
        // put back once the entry has been written.
        const wxString path = c->GetPath();
        c->SetPath("/");
        if (m_keptStored.empty()) {
            // An empty kept value removes the entry instead of writing an empty one. The false
            // keeps the enclosing group even if this was its last entry.
            c->DeleteEntry("currSession", false);
        } else {
            c->Write("currSession", m_keptStored);
        }
        c->SetPath(path);
        if (!ConfigHelper::saveConfig(ConfigHelper::MAIN)) {
            WindowHooks::messageBox("Settings could not be saved: " + ConfigHelper::getConfigFile(ConfigHelper::MAIN),
                               "Project", wxOK | wxICON_ERROR, this);
        }
    }
    ProjectStore::showCurrentSession();
}

// The stored type is used only when the item's own type is empty. The result refers into the item,
// so it must not outlive it.
const wxString& Unidlg2Test::groupOf(const FirmwareConfigItem& item)
{
    return item.m_type.empty() ? item.m_storedType : item.m_type;
}

// Fills m_types, which gives the load order and so the row order, and m_typeTitles, which maps an
// item type to its box title. Several types may share a title. An unknown operation adds nothing,
// and openSession() then loads nothing. Types are appended, so a second call would add to the
// first one's list.
void Unidlg2Test::setConfigType(const wxString& type)
{
    auto add = [this](const char* itemType, const char* title) {
        m_types.Add(itemType);
        m_typeTitles[itemType] = title;
    };
    if (type == "config_download") {
        add("base", "Base");
        // The scalar dump is checked against its keys.
        add("header", "Base");
        add("config_download", "Config Files");
    } else if (type == "config_upload") {
        add("base", "Base");
        add("header", "Base");
        // Both config types share one box here; the download group is loaded first, so its items
        // come ahead of the "config" ones in the item list.
        add("config_download", "Config Files");
        add("config", "Config Files");
    } else if (type == "config") {
        add("base", "Base");
        add("header", "Base");
        add("config", "Config Files");
    } else if (type == "firmware") {
        add("base", "Base");
        add("firmware", "Base");
        add("firmware_patch", "Patch Files");
    }
}

void Unidlg2Test::setActionLabel(const wxString& label)
{
    m_actionLabel = label;
}

// Null when no box has the current title. The row-adding methods use the result unchecked, so
// addBox() has to come first.
wxFlexGridSizer* Unidlg2Test::currentGrid() const
{
    const auto it = m_boxes.find(m_currentBoxTitle);
    return it == m_boxes.end() ? nullptr : it->second.grid;
}

// Falls back to the dialog when there is no current box. The const_cast is needed because new
// controls take a non-const parent while this method is const.
wxWindow* Unidlg2Test::boxWindow() const
{
    const auto it = m_boxes.find(m_currentBoxTitle);
    return it == m_boxes.end() ? const_cast<Unidlg2Test*>(this) : it->second.window;
}

// SetSizeHints() both fits the dialog to its content and makes that its minimum size, so it has to
// run again after rows are added.
void Unidlg2Test::refit()
{
    // The dialog grows with its rows; there is no scrolling.
    m_outerSizer->SetSizeHints(this);
    Layout();
}

// Makes the new box current, so rows added next go into it. The title is the key in m_boxes and
// has to be unique.
void Unidlg2Test::addBox(const wxString& title)
{
    m_currentBoxTitle = title;
    auto* box = new wxStaticBoxSizer(wxHORIZONTAL, this, title);
    auto* grid = new wxFlexGridSizer(0, COLUMNS, 0, 0);
    // Column 2 holds the file field; the columns run delete, name, field, mark, check box,
    // chooser.
    grid->AddGrowableCol(2);
    box->Add(grid, 1, wxEXPAND | wxALL, 1);
    // m_boxCount is one more than the number of boxes: the first box is inserted at index 0, the
    // second at 1. The lower bound of 1 keeps the index from wrapping round when it is cast to
    // size_t.
    m_boxCount = std::max(m_boxCount, 1);
    Logger::log(Logger::MESSAGE, "Unidlg2Test::addBox() boxCount=%d", m_boxCount);
    m_outerSizer->Insert(static_cast<size_t>(m_boxCount - 1), box, 0, wxEXPAND | wxALL, 1);
    Box& added = m_boxes[title];
    added.grid = grid;
    // Controls become children of the static box itself rather than its siblings; boxWindow()
    // hands this window out as their parent.
    added.window = box->GetStaticBox();
    ++m_boxCount;

    // The count is 2 right after the first box and higher after later ones, so the separator and
    // the buttons are made once.
    if (m_boxCount == 2) {
        m_outerSizer->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxSize(10, -1)), 0, wxEXPAND | wxALL, 4);
        auto* buttons = new wxStdDialogButtonSizer;
        // With an empty action label, wxID_OK gives the button its stock text.
        auto* ok = new wxButton(this, wxID_OK, m_actionLabel);
        buttons->AddButton(ok);
        buttons->AddButton(new wxButton(this, wxID_CANCEL));
        buttons->Realize();
        m_outerSizer->Add(buttons, 0, wxEXPAND | wxALL, 4);
        // Enter confirms; the picture buttons never take this role.
        ok->SetDefault();
        refit();
    }
}

wxArrayString Unidlg2Test::getRowNames() const
{
    wxArrayString names;
    const auto box = m_boxes.find(m_currentBoxTitle);
    if (box != m_boxes.end()) {
        for (const auto& row : box->second.rows) {
            names.Add(row->name);
        }
    }
    return names;
}

int Unidlg2Test::rowNamed(const Box& box, const wxString& name)
{
    const auto it = std::find_if(box.rows.begin(), box.rows.end(), [&name](const auto& r) { return r->name == name; });
    return it == box.rows.end() ? wxNOT_FOUND : static_cast<int>(it - box.rows.begin());
}

// The caller must already have put exactly COLUMNS cells into the grid for this row, spacers
// included. Row k is taken to own cells k * COLUMNS onwards, and one cell more or less would make
// deleteLine() remove parts of a neighbouring row.
void Unidlg2Test::addRow(std::unique_ptr<Row> row)
{
    m_boxes[m_currentBoxTitle].rows.push_back(std::move(row));
}

void Unidlg2Test::addItemRow(FirmwareConfigItem* item)
{
    item->print();
    // A duplicate name is only logged and the row is still added. Names are therefore not unique,
    // and event handlers go from control to row by pointer.
    if (rowNamed(m_boxes[m_currentBoxTitle], item->m_name) != wxNOT_FOUND) {
        Logger::logText(Logger::MESSAGE, "Already existing Window name: " + item->m_name);
    }
    wxWindow* parent = boxWindow();
    wxFlexGridSizer* grid = currentGrid();
    auto row = std::make_unique<Row>();
    row->name = item->m_name;
    row->item = item;

    // Optional items get a delete button only once the add-line row exists, so addNewLineRow()
    // must run before the rows meant to be removable.
    if (!item->m_mandatory && m_addLine) {
        auto* remove = new wxBitmapButton(parent, wxID_ANY, m_deletePicture, wxDefaultPosition, wxDefaultSize,
                                          wxBU_AUTODRAW, wxDefaultValidator, PICTURE_BUTTON);
        remove->SetToolTip(_("Delete Line"));
        remove->Bind(wxEVT_BUTTON, &Unidlg2Test::OnDelete, this);
        row->remove = remove;
        grid->Add(remove, 0, wxALL, 1);
    } else {
        // A spacer stands in for the missing button; here and below, each absent control leaves an
        // empty cell so that the row still fills six.
        grid->Add(0, 0);
    }

    grid->Add(boldLabel(parent, item->m_name, item->m_name), 0, wxALIGN_CENTER_VERTICAL | wxALL, 1);

    // Filled before its handler is bound: loading raises no change.
    row->field = new wxTextCtrl(parent, wxID_ANY, item->m_value, wxDefaultPosition, wxSize(300, 20), 0,
                                wxDefaultValidator, item->m_name + "_ctrl");
    row->field->Enable(item->m_active);
    row->field->Bind(wxEVT_TEXT, &Unidlg2Test::OnTextChange, this);
    grid->Add(row->field, 1, wxEXPAND | wxALL, 1);

    // A download target need not exist beforehand, so it gets no mark, and updateValidity() skips
    // rows without one. The picture chosen here is provisional until updateValidity() looks at the
    // disk, so a caller adding rows has to call that afterwards.
    if (item->m_type != "config_download") {
        row->mark = new wxStaticBitmap(parent, wxID_ANY, item->m_validate ? m_notValidMark : m_validMark,
                                       wxDefaultPosition, MARK_SIZE, 0, item->m_name + "_bmap");
        grid->Add(row->mark, 0, wxALIGN_CENTER_VERTICAL | wxALL, 1);
    } else {
        grid->Add(0, 0);
    }

    // The box exists only where leaving the item out is allowed. A mandatory row has none, and so
    // its file can never be excused in updateValidity().
    if (item->m_type != "config_download" && !item->m_mandatory) {
        row->check = new wxCheckBox(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                                    wxDefaultValidator, item->m_name + "_chkbox");
        row->check->SetValue(item->m_active);
        row->check->Bind(wxEVT_CHECKBOX, &Unidlg2Test::OnCheckBox, this);
        grid->Add(row->check, 0, wxALIGN_CENTER_VERTICAL | wxALL, 1);
    } else {
        grid->Add(0, 0);
    }

    // 28 wide; GTK needs its own height to show the label.
    row->browse = new wxButton(parent, wxID_ANY, _("..."), wxDefaultPosition, wxSize(28, -1), wxBU_EXACTFIT,
                               wxDefaultValidator, item->m_name + "_button");
    row->browse->Bind(wxEVT_BUTTON, &Unidlg2Test::OnBrowse, this);
    grid->Add(row->browse, 0, wxALIGN_CENTER_VERTICAL | wxALL, 1);

    addRow(std::move(row));
    refit();
}

void Unidlg2Test::addNewLineRow()
{
    wxWindow* parent = boxWindow();
    wxFlexGridSizer* grid = currentGrid();
    grid->Add(new wxStaticText(parent, wxID_ANY, "Add New Line: "), 0, wxALIGN_CENTER_VERTICAL | wxALL, 1);
    const wxString choices[] = {"Trigger", "IAC", "Ignition", "etc"};
    // The 4 is the length of choices. The combo is editable, so OnAddLine() may also receive a
    // name that is not in this list.
    grid->Add(new wxComboBox(parent, wxID_ANY, "IAC", wxDefaultPosition, wxDefaultSize, 4, choices, 0,
                             wxDefaultValidator, ADD_LINE_COMBO),
              0, wxEXPAND | wxALL, 1);
    auto* add = new wxBitmapButton(parent, wxID_ANY, m_addPicture, wxDefaultPosition, wxDefaultSize, wxBU_AUTODRAW,
                                   wxDefaultValidator, PICTURE_BUTTON);
    add->SetToolTip(_("Add Config Line"));
    add->Bind(wxEVT_BUTTON, &Unidlg2Test::OnAddLine, this);
    grid->Add(add, 0, wxALL, 1);
    // Text, combo and button fill three cells; three spacers complete the row.
    for (int i = 0; i < 3; ++i) {
        grid->Add(0, 0);
    }
    // From here on, addItemRow() gives optional items a delete button. The title is kept because
    // m_currentBoxTitle may have moved on by the time the user adds a line.
    m_addLine = true;
    m_addLineBox = m_currentBoxTitle;
    auto row = std::make_unique<Row>();
    row->kind = Row::ADD_LINE;
    row->name = "addNewLine BUTTON";
    addRow(std::move(row));
    refit();
}

void Unidlg2Test::addHeaderRow()
{
    wxWindow* parent = boxWindow();
    // The captions follow the cell order of addItemRow(), one for each column; a change to either
    // has to be made in both.
    for (const char* caption : {"Delete Line", "Config Name", "Config File", "Valid", "Upload", "File select"}) {
        currentGrid()->Add(boldLabel(parent, caption, caption), 0, wxALL, 1);
    }
    auto row = std::make_unique<Row>();
    row->kind = Row::CAPTION;
    row->name = "CAPTION";
    addRow(std::move(row));
    refit();
}

// These six cells get no Row entry, so rowOf() and deleteLine() do not know of them. Keep this row
// in a box of its own, outside the titles set by setConfigType(): a Load clears those boxes at
// once, which would destroy the Load button while its handler is running, and extra cells ahead of
// item rows would upset the cell arithmetic.
void Unidlg2Test::addSessionRow()
{
    wxWindow* parent = boxWindow();
    wxFlexGridSizer* grid = currentGrid();
    grid->Add(0, 0);
    grid->Add(new wxStaticText(parent, wxID_ANY, "Project: "), 0, wxALIGN_CENTER_VERTICAL | wxALL, 1);
    wxArrayString projects;
    ProjectStore::getGroupArray("/sessions", projects);
    auto* combo = new wxComboBox(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, projects, 0,
                                 wxDefaultValidator, SESSION_COMBO);
    combo->SetValue(ProjectStore::getCurrentSession());
    grid->Add(combo, 1, wxEXPAND | wxRIGHT, 5);
    const struct
    {
        wxString label;
        const char* name;
        void (Unidlg2Test::*handler)(wxCommandEvent&);
    } buttons[] = {{_("Load"), "SELECT_SES_LOAD", &Unidlg2Test::OnSessionLoad},
                   {_("Save"), "SELECT_SES_SAVE", &Unidlg2Test::OnSessionSave},
                   {_("Delete"), "SELECT_SES_DEL", &Unidlg2Test::OnSessionDelete}};
    for (const auto& b : buttons) {
        auto* button = new wxButton(parent, wxWindow::NewControlId(), b.label, wxDefaultPosition, wxDefaultSize, 0,
                                    wxDefaultValidator, b.name);
        button->Bind(wxEVT_BUTTON, b.handler, this);
        grid->Add(button, 0, wxALL, 1);
    }
    refit();
}

// Searches this dialog and its descendants and returns the first match, or null. With duplicate
// item names that need not be the row an event came from.
wxWindow* Unidlg2Test::findNamed(const wxString& name) const
{
    return FindWindow(name);
}

wxTextCtrl* Unidlg2Test::findTextCtrl(const wxString& windowName)
{
    return dynamic_cast<wxTextCtrl*>(findNamed(baseName(windowName) + "_ctrl"));
}

wxCheckBox* Unidlg2Test::findCheckBox(const wxString& windowName)
{
    return dynamic_cast<wxCheckBox*>(findNamed(baseName(windowName) + "_chkbox"));
}

// Goes through the text field to the row that owns it. A name without a matching field gives null,
// because rowOf() accepts null.
FirmwareConfigItem* Unidlg2Test::findItem(const wxString& windowName)
{
    const Row* row = rowOf(findTextCtrl(windowName));
    return row ? row->item : nullptr;
}

Unidlg2Test::Row* Unidlg2Test::rowOf(const wxEvtHandler* control) const
{
    // Needed because rows hold null for controls they lack: a null argument would otherwise match,
    // for example, a download row that has no check box.
    if (!control) {
        return nullptr;
    }
    for (const auto& box : m_boxes) {
        for (const auto& row : box.second.rows) {
            // The item test leaves out the add-line and caption rows, so a row returned from here
            // always has an item and a field.
            if (row->item && (control == row->field || control == row->check || control == row->mark ||
                              control == row->remove || control == row->browse)) {
                return row.get();
            }
        }
    }
    return nullptr;
}

// The text may be typed rather than picked, so the handlers pass it through usableSessionName()
// before using it. Empty when there is no project row.
wxString Unidlg2Test::getSelectedSession()
{
    auto* combo = dynamic_cast<wxComboBox*>(findNamed(SESSION_COMBO));
    return combo ? combo->GetValue() : wxString();
}

// Wraps each appended pointer exactly once. A start index that is too low would give an item a
// second owner and free it twice.
void Unidlg2Test::adoptItems(size_t from)
{
    for (size_t i = from; i < m_items.GetCount(); ++i) {
        m_ownedItems.emplace_back(m_items[i]);
    }
}

// Does not empty the boxes: on a reload, deleteBox() must have run for them first, or the new rows
// land below the old ones.
void Unidlg2Test::openSession(const wxString& name)
{
    // Drops only the pointers; the items stay owned by m_ownedItems.
    m_items.Clear();
    for (const wxString& type : m_types) {
        // If two items are listed already and the store appends three, before is 2 and
        // adoptItems() takes over indexes 2 to 4.
        const size_t before = m_items.GetCount();
        ProjectFileList::loadConfigItemArray(name, type, m_items);
        adoptItems(before);
        printErr(wxString::Format("Unidlg2Test::openSession(): array count: %i\n", static_cast<int>(m_items.GetCount())));
    }
    const auto configTitle = m_typeTitles.find("config");
    bool configMet = false;
    for (FirmwareConfigItem* item : m_items) {
        if (item->m_name == "Base") {
            // Remembered because OnAddLine() makes this item the parent of new lines.
            setBaseItem(item);
        }
        // An item read without a type shows in the box of its group.
        const auto title = m_typeTitles.find(groupOf(*item));
        // An item without a box gets no row but stays in m_items, so it is still passed on by a
        // save and by getItems().
        if (title == m_typeTitles.end() || m_boxes.count(title->second) == 0) {
            continue;
        }
        m_currentBoxTitle = title->second;
        // The first "config" item brings the add-line and caption rows with it. They have to come
        // before its own row, since the add-line row is what enables delete buttons.
        if (groupOf(*item) == "config" && !configMet) {
            configMet = true;
            addNewLineRow();
            addHeaderRow();
        }
        addItemRow(item);
    }
    // With no "config" item loaded, the two rows are still added so that the user can enter a
    // first line.
    if (!configMet && configTitle != m_typeTitles.end() && m_boxes.count(configTitle->second) > 0) {
        m_currentBoxTitle = configTitle->second;
        addNewLineRow();
        addHeaderRow();
    }
    updateValidity();
}

// The box and its empty grid remain, ready to be filled again. An unknown title or a box that is
// already empty is harmless.
void Unidlg2Test::deleteBox(const wxString& title)
{
    const auto box = m_boxes.find(title);
    if (box == m_boxes.end()) {
        return;
    }
    std::vector<std::unique_ptr<Row>>& rows = box->second.rows;
    // The add-line row is not counted.
    const auto counted = std::count_if(rows.begin(), rows.end(), [](const auto& r) { return r->kind != Row::ADD_LINE; });
    Logger::log(Logger::MESSAGE, "Unidlg2Test::deleteBox rowCount: %i, name: %s", static_cast<int>(counted), title);
    // Destroys the controls at once, unlike deleteLine(), so this must not run from an event of a
    // control in the same box. The rows are dropped straight after because their control pointers
    // are now dangling.
    box->second.grid->Clear(true);
    // The rows' items stay in the item list until the reload empties it.
    rows.clear();
}

void Unidlg2Test::updateValidity()
{
    // Starts true, so a dialog without any marked row leaves OK enabled. The loop never stops
    // early, because each mark has to be refreshed.
    bool allValid = true;
    for (const auto& box : m_boxes) {
        for (const auto& row : box.second.rows) {
            if (!row->mark) {
                continue;
            }
            Logger::logText(Logger::MESSAGE, "OnTextChange Bitmap name: " + row->mark->GetName());
            const wxString path = row->item->getAbsolutePath();
            // The item decides whether its path must be a file or a folder; one kind does not pass
            // for the other.
            const bool ok = row->item->m_isFile ? wxFileName::FileExists(path) : wxFileName::DirExists(path);
            row->mark->SetBitmap(ok ? m_validMark : m_notValidMark);
            // A missing file blocks OK unless the row has a check box and it is unticked. The mark
            // still shows the missing file in that case.
            allValid = allValid && (ok || (row->check && !row->check->GetValue()));
        }
    }
    // OK does not exist until the first addBox(), hence the test.
    if (wxWindow* ok = FindWindow(wxID_OK)) {
        ok->Enable(allValid);
    }
}

void Unidlg2Test::OnTextChange(wxCommandEvent& event)
{
    printErr(wxString::Format("UniDlg::OnCheckBox event id: %i\n", event.GetId()));
    auto* field = dynamic_cast<wxTextCtrl*>(event.GetEventObject());
    if (!field) {
        return;
    }
    printErr("UniDlg::OnTextChange: " + field->GetValue() + "\n");
    Row* row = rowOf(field);
    if (!row) {
        return;
    }
    // The item must take the text before updateValidity() runs, since that asks the item, not the
    // field, for its path.
    row->item->m_value = field->GetValue();
    Logger::logText(Logger::MESSAGE, "OnTextChange FileName: " + row->item->getAbsolutePath());
    updateValidity();
}

void Unidlg2Test::OnCheckBox(wxCommandEvent& event)
{
    Logger::log(Logger::MESSAGE, "Unidlg2Test::OnCheckBox event id: %i ---------------", event.GetId());
    auto* check = dynamic_cast<wxCheckBox*>(event.GetEventObject());
    if (!check) {
        return;
    }
    const bool ticked = check->GetValue();
    printErr(wxString::Format("UniDlg::OnCheckBox isChecked: %d\n", ticked ? 1 : 0));
    Row* row = rowOf(check);
    if (!row) {
        return;
    }
    // Unticking keeps the path and only locks the field. Validity is checked again below because
    // an unticked row no longer blocks OK.
    row->item->m_active = ticked;
    row->field->Enable(ticked);
    Logger::log(Logger::MESSAGE, "Window ID: %d, wname: %s, itemname: %s", event.GetId(), check->GetName(),
                row->item->m_name);
    updateValidity();
}

void Unidlg2Test::checkRow(Row* row)
{
    if (row->check) {
        row->check->SetValue(true);
    }
}

wxString Unidlg2Test::selectFile(const wxString& message, const wxString& folder, const wxString& wildcard,
                                 bool multiple)
{
    // The working directory stays: the program finds its own files from it.
    long style = wxFD_OPEN;
    if (multiple) {
        style |= wxFD_MULTIPLE;
    }
    // The style does not ask for an existing file; whether the path is usable is left to
    // updateValidity().
    wxFileDialog chooser(this, message, folder, wxString(), wildcard, style);
    return chooser.ShowModal() == wxID_OK ? chooser.GetPath() : wxString();
}

void Unidlg2Test::OnBrowse(wxCommandEvent& event)
{
    printErr(wxString::Format("UniDlg::OnBrowse event id: %i\n", event.GetId()));
    auto* button = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (!button) {
        return;
    }
    Logger::log(Logger::MESSAGE, "Unidlg2Test OnBrowse() Window ID: %d, name: %s", event.GetId(), button->GetName());
    // The row of this button, not the first row of its name.
    Row* row = rowOf(button);
    if (!row) {
        return;
    }
    FirmwareConfigItem* item = row->item;
    wxString folder = item->getDirectory();
    Logger::logText(Logger::MESSAGE, "Unidlg2Test::OnBrowse() listDir: " + folder);
    if (!item->m_isFile) {
        // A folder is taken as chosen, without storedPath(). An empty answer means Cancel and
        // leaves the field alone.
        const wxString chosen = WindowHooks::selectDirectory(this, "Directory select:", folder, folder, false);
        if (!chosen.empty()) {
            row->field->SetValue(chosen);
        }
        return;
    }
    wxString wildcard;
    chooserFor(*item, folder, wildcard);
    Logger::logText(Logger::MESSAGE, "Unidlg2Test::OnBrowse() listDir2: " + folder);
    const wxString chosen = selectFile("File select:", folder, wildcard, false);
    if (chosen.empty()) {
        return;
    }
    // Does by hand what OnCheckBox() would do, because ticking the box in checkRow() raises no
    // event.
    item->m_active = true;
    row->field->Enable(true);
    if (folder.empty()) {
        Logger::logText(Logger::MESSAGE, "Unidlg2Test::OnBrowse() listDir is Empty!");
    }
    const wxString stored = storedPath(chosen, *item);
    // Raises the text change: the item takes the path and the check runs.
    row->field->SetValue(stored);
    Logger::logText(Logger::MESSAGE, "Unidlg2Test::OnBrowse() base: " + item->getParentPath());
    Logger::logText(Logger::MESSAGE, "Unidlg2Test::OnBrowse() path: " + stored);
    checkRow(row);
    // The check run by SetValue() may still have seen the box unticked and excused a missing file.
    // Now that it is ticked, the row counts and OK has to be decided again.
    updateValidity();
}

void Unidlg2Test::OnAddLine(wxCommandEvent&)
{
    auto* combo = dynamic_cast<wxComboBox*>(findNamed(ADD_LINE_COMBO));
    if (!combo) {
        return;
    }
    const wxString name = combo->GetValue();
    // Looks through all row names of the box, so "CAPTION" and "addNewLine BUTTON" are refused
    // along with existing items. A refusal is only logged.
    const int at = rowNamed(m_boxes[m_addLineBox], name);
    if (at != wxNOT_FOUND) {
        Logger::logText(Logger::MESSAGE, "Already existing Window name: " + name + wxString::Format(" idx=%d", at));
        return;
    }
    m_ownedItems.push_back(std::make_unique<FirmwareConfigItem>());
    // This pointer stays valid as the vector grows, since growth moves the owners and not the
    // items.
    FirmwareConfigItem* item = m_ownedItems.back().get();
    item->m_name = name;
    item->m_type = "config";
    // Optional, so the new row gets both a check box and a delete button.
    item->m_mandatory = false;
    // Null when no item named "Base" has been seen yet.
    item->m_parent = m_baseItem;
    item->m_active = true;
    item->m_validate = true;
    item->m_isFile = true;
    // Listed as well as owned, so that a save and getItems() include the new line.
    m_items.Add(item);
    // openSession() leaves the cursor at the last box it filled, which need not be the one with
    // the add-line row.
    m_currentBoxTitle = m_addLineBox;
    addItemRow(item);
    updateValidity();
}

void Unidlg2Test::OnDelete(wxCommandEvent& event)
{
    const int id = event.GetId();
    for (const auto& box : m_boxes) {
        const std::vector<std::unique_ptr<Row>>& rows = box.second.rows;
        const auto it = std::find_if(rows.begin(), rows.end(),
                                     [id](const auto& r) { return r->remove && r->remove->GetId() == id; });
        if (it != rows.end()) {
            const int index = static_cast<int>(it - rows.begin());
            Logger::log(Logger::MESSAGE, "Unidlg2Test::OnDelete() window id: %d, rowIndex: %d", id, index);
            deleteLine(index, box.first);
            // Has to leave at once: deleteLine() erased from the vector that the iterator points
            // into.
            return;
        }
    }
}

void Unidlg2Test::deleteLine(int rowIndex, const wxString& title)
{
    const auto box = m_boxes.find(title);
    if (box == m_boxes.end() || rowIndex < 0) {
        return;
    }
    wxFlexGridSizer* grid = box->second.grid;
    const int cols = grid->GetCols();
    Logger::log(Logger::MESSAGE, "Unidlg2Test::deleteLine: col size: %d", cols);
    // The click that asked for this is still running in one of the row's
    // buttons: the windows go after it returns.
    std::vector<wxWeakRef<wxWindow>> doomed;
    // Stays fixed while i only counts, because each removal moves the following cells down by one.
    // For row 2 of six columns, i runs from 12 to 17 but the cell taken is 12 each time.
    const size_t first = static_cast<size_t>(rowIndex * cols);
    for (int i = rowIndex * cols; i < (rowIndex + 1) * cols; ++i) {
        wxSizerItem* cell = grid->GetItem(first);
        if (!cell) {
            Logger::logText(Logger::MESSAGE, "Unidlg2Test::deleteLine: GetItem() = null");
            continue;
        }
        if (wxWindow* window = cell->GetWindow()) {
            Logger::log(Logger::MESSAGE, "Unidlg2Test::delete i: %d", i);
            Logger::logText(Logger::MESSAGE, "Unidlg2Test::deleteLine Window name: " + window->GetName());
            // Detach() takes the window out of the grid without destroying it, so it is hidden at
            // once and destroyed later.
            grid->Detach(first);
            window->Hide();
            // The window lives on for a moment. Without its name, findNamed() cannot return it in
            // place of a new row's control of the same name.
            window->SetName(wxString());
            doomed.emplace_back(window);
        } else {
            Logger::logText(Logger::MESSAGE, "Unidlg2Test::deleteLine NOT a window!");
            grid->Remove(static_cast<int>(first));
        }
    }
    // The list is captured by value, as the local one is gone when this runs. A weak reference
    // turns null if its window was destroyed some other way first.
    CallAfter([doomed] {
        for (const wxWeakRef<wxWindow>& w : doomed) {
            if (w) {
                w->Destroy();
            }
        }
    });
    m_outerSizer->Layout();

    std::vector<std::unique_ptr<Row>>& rows = box->second.rows;
    if (static_cast<size_t>(rowIndex) < rows.size()) {
        // Only this row's item: another row may carry the same name.
        if (FirmwareConfigItem* item = rows[static_cast<size_t>(rowIndex)]->item) {
            // Taken off the list, so a save no longer includes it, but still owned by m_ownedItems
            // until the dialog goes.
            m_items.Remove(item);
        }
        // Erasing the entry brings row indexes and grid cells back into step for the rows below.
        rows.erase(rows.begin() + rowIndex);
    }
    // The removed row may have been the one that kept OK disabled.
    updateValidity();
}

bool Unidlg2Test::usableSessionName(const wxString& name, const char* action) const
{
    if (ProjectStore::isValidSessionName(name)) {
        return true;
    }
    Logger::log(Logger::WARNING, "Unidlg2Test::%s() refused project name: \"%s\"", action, name);
    return false;
}

void Unidlg2Test::OnSessionLoad(wxCommandEvent&)
{
    // The name is checked before anything is removed, so a refused one leaves the current rows in
    // place.
    const wxString name = getSelectedSession();
    if (!usableSessionName(name, "OnSessionLoad")) {
        return;
    }
    for (const wxString& type : m_types) {
        // Types can share a title, so a box may come up twice; the second call finds it empty.
        deleteBox(m_typeTitles[type]);
    }
    Logger::logText(Logger::MESSAGE, "--------------Unidlg2Test::OnSessionLoad----------------");
    openSession(name);
    m_outerSizer->Layout();
}

void Unidlg2Test::OnSessionSave(wxCommandEvent&)
{
    // A name typed by hand is accepted too, so the shown rows can be saved under a new project
    // name.
    const wxString name = getSelectedSession();
    if (!usableSessionName(name, "OnSessionSave")) {
        return;
    }
    // One save for the whole change: a failed one leaves the file as it
    // was, and the rows stay for another try.
    if (!ProjectFileList::replaceConfigItems(name, m_types, m_items)) {
        WindowHooks::messageBox("Settings could not be saved: " + ConfigHelper::getConfigFile(ConfigHelper::MAIN),
                           "Save project", wxOK | wxICON_ERROR, this);
        return;
    }
    // Saved is kept, also when the dialog is cancelled.
    m_deletedSessions.erase(name);
    // Both kept values move to the saved project, so restoreSession() now returns to it rather
    // than to the one current at ShowModal().
    m_keptSession = name;
    m_keptStored = name;
    if (auto* combo = dynamic_cast<wxComboBox*>(findNamed(SESSION_COMBO))) {
        combo->Insert(name, 0);
    }
}

void Unidlg2Test::OnSessionDelete(wxCommandEvent&)
{
    const wxString name = getSelectedSession();
    if (!usableSessionName(name, "OnSessionDelete")) {
        return;
    }
    // On false nothing here changes: the name is recorded as deleted only after this succeeds. The
    // rows and m_items are left as they are in either case, so the shown set can still be saved
    // again.
    if (!ProjectStore::askToDeleteSession(name, this)) {
        return;
    }
    m_deletedSessions.insert(name);
    // Nowhere in the row any more: every entry of the name goes, and the
    // text names the current project.
    if (auto* combo = dynamic_cast<wxComboBox*>(findNamed(SESSION_COMBO))) {
        // Counts down because Delete() shifts the later entries, and counting up would skip the
        // one after each match.
        for (int i = static_cast<int>(combo->GetCount()) - 1; i >= 0; --i) {
            if (combo->GetString(static_cast<unsigned>(i)) == name) {
                combo->Delete(static_cast<unsigned>(i));
            }
        }
        combo->SetValue(ProjectStore::getCurrentSession());
    }
}
