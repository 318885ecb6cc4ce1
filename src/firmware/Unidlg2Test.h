#pragma once

#include "projects/FirmwareConfigItem.h"

#include <wx/bitmap.h>
#include <wx/dialog.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

class wxCheckBox;
class wxFlexGridSizer;
class wxSizer;
class wxStaticBitmap;
class wxTextCtrl;

// The file-set dialog every transfer shows first: the current project's
// file items for the operation in titled boxes, one row per item (name,
// file field, validity mark, "Upload" box, "..." chooser and, on lines the
// user may remove, a delete button), and a project row that loads, saves
// and deletes the file set. OK is enabled only while every file the
// operation uses exists. After OK the caller reads getItems(); the items
// stay valid while the dialog lives.
class Unidlg2Test : public wxDialog
{
public:
    static constexpr int COLUMNS = 6;

    Unidlg2Test(wxWindow* parent, wxWindowID id);
    ~Unidlg2Test() override;

    // Ended other than by OK, it leaves the project that was current when
    // it was shown (or last saved) current again, in memory and on disk:
    // a Load the user cancelled changes nothing.
    int ShowModal() override;

    // "config_download", "config_upload", "config" or "firmware": which
    // item types are loaded and the box that shows each.
    void setConfigType(const wxString& type);
    // The confirm button's label; read when the first box is added.
    void setActionLabel(const wxString& label);

    void addBox(const wxString& title);
    void addItemRow(FirmwareConfigItem* item);
    void addNewLineRow();
    void addHeaderRow();
    void addSessionRow();

    // The current box's row names, one per row in grid order.
    wxArrayString getRowNames() const;

    // The row control named after a window name's base (up to its last "_").
    wxTextCtrl* findTextCtrl(const wxString& windowName);
    wxCheckBox* findCheckBox(const wxString& windowName);
    FirmwareConfigItem* findItem(const wxString& windowName);
    void setBaseItem(FirmwareConfigItem* item) { m_baseItem = item; }
    FirmwareConfigItem* getBaseItem() const { return m_baseItem; }
    const FirmwareConfigItemArray& getItems() const { return m_items; }

    // The project combo's text.
    wxString getSelectedSession();
    // Fills the boxes with a project's items of the operation's types.
    void openSession(const wxString& name);
    // Removes every row of a box.
    void deleteBox(const wxString& title);

    // Marks every counted row from the disk and enables OK when all are valid.
    void updateValidity();

    // A modal file chooser; the chosen path, empty on Cancel.
    wxString selectFile(const wxString& message, const wxString& folder, const wxString& wildcard, bool multiple);
    void deleteLine(int rowIndex, const wxString& title);

    const wxBitmap& getValidMark() const { return m_validMark; }
    const wxBitmap& getNotValidMark() const { return m_notValidMark; }

    void OnTextChange(wxCommandEvent& event);
    void OnCheckBox(wxCommandEvent& event);
    void OnBrowse(wxCommandEvent& event);
    void OnAddLine(wxCommandEvent& event);
    void OnDelete(wxCommandEvent& event);
    void OnSessionLoad(wxCommandEvent& event);
    void OnSessionSave(wxCommandEvent& event);
    void OnSessionDelete(wxCommandEvent& event);

private:
    // One row of a box's grid (COLUMNS cells): an item's row with its
    // controls, or the add-line or caption row, which have neither.
    struct Row
    {
        enum Kind { ADD_LINE, CAPTION, ITEM };
        Kind kind = ITEM;
        wxString name; // the item's name, "addNewLine BUTTON" or "CAPTION"
        FirmwareConfigItem* item = nullptr;
        wxTextCtrl* field = nullptr;
        wxStaticBitmap* mark = nullptr; // none for download targets
        wxCheckBox* check = nullptr;    // none for mandatory items and download targets
        wxWindow* remove = nullptr;     // the delete button, when there is one
        wxWindow* browse = nullptr;
    };
    // One titled box: its grid, the window its controls stand in, and its
    // rows in grid order (row k holds cells k * COLUMNS onwards).
    struct Box
    {
        wxFlexGridSizer* grid = nullptr;
        wxWindow* window = nullptr;
        std::vector<std::unique_ptr<Row>> rows;
    };

    // The current box's grid, and the window its controls stand in.
    wxFlexGridSizer* currentGrid() const;
    wxWindow* boxWindow() const;
    void refit();
    // Appends a row to the current box.
    void addRow(std::unique_ptr<Row> row);
    // The item row one of whose controls this is; null for none.
    Row* rowOf(const wxEvtHandler* control) const;
    // The index of the box's first row of that name, or wxNOT_FOUND.
    static int rowNamed(const Box& box, const wxString& name);
    // Ticks a row's box without a check-box event.
    void checkRow(Row* row);
    // A project name the store may take; logs why not.
    bool usableSessionName(const wxString& name, const char* action) const;
    wxWindow* findNamed(const wxString& name) const;
    // Takes over the items the store appended after the first count.
    void adoptItems(size_t from);
    // The item group an item is shown and saved under.
    static const wxString& groupOf(const FirmwareConfigItem& item);
    // Makes the project kept at ShowModal current again.
    void restoreSession();

    wxSizer* m_outerSizer = nullptr;
    wxString m_currentBoxTitle;
    int m_boxCount = 1;
    wxBitmap m_notValidMark;
    wxBitmap m_validMark;
    wxBitmap m_deletePicture;
    wxBitmap m_addPicture;
    std::map<wxString, Box> m_boxes;
    FirmwareConfigItem* m_baseItem = nullptr;
    FirmwareConfigItemArray m_items;
    // Every item the dialog loaded or made, for its whole life: the caller
    // reads them after OK, and a reload must not free what rows still show.
    std::vector<std::unique_ptr<FirmwareConfigItem>> m_ownedItems;
    std::map<wxString, wxString> m_typeTitles;
    wxArrayString m_types;
    bool m_addLine = false;
    wxString m_addLineBox;
    wxString m_actionLabel;
    // The current project and the stored "currSession" while shown, as a
    // Cancel leaves them.
    wxString m_keptSession;
    wxString m_keptStored;
    // Deleted while the dialog shows: a Cancel never makes them current.
    std::set<wxString> m_deletedSessions;
};
