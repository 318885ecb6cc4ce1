#pragma once

#include "editors/ConditionEvaluator.h"
#include "expr/RPNParser.h"

#include <wx/arrstr.h>
#include <wx/frame.h>

#include <set>
#include <vector>

class CurveEditor;
class RTDataMgrFacade;
class STDataMgrFacade;
class STDataViewerBase;
class Symbol;
class TableEditor;
class wxStaticText;

// The frame of every window the ini menus open: rows of fields of an ini
// dialog, a table or a curve, with Refresh, Write, Burn and Close under
// them. It keeps the stored-data viewers it made and unregisters them all
// before any of its windows goes.
//
// A line in red above the rows says when its values are not what the
// store holds (a page that could not be read, a store not read yet), and
// Write and Burn then ask first; after an upload they wait for the read.
class UserDialogTemplate : public wxFrame, public ConditionEvaluator
{
public:
    static constexpr long FRAME_STYLE =
        wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxTAB_TRAVERSAL;

    UserDialogTemplate(wxWindow* parent, wxWindowID id, const wxString& title,
                       const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                       long style = FRAME_STYLE);
    ~UserDialogTemplate() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& position,
                const wxSize& size, long style);

    void setSTDataMgr(STDataMgrFacade* manager) { m_stDataMgr = manager; }

    void addLabel(const wxString& label);
    void addTextField(STDataMgrFacade* manager, const wxString& label, const Symbol& symbol,
                      const wxString& condition);
    // False, with no row, for a bit field the combo box cannot show.
    bool addComboField(STDataMgrFacade* manager, const wxString& label, const Symbol& symbol,
                       const wxString& condition);
    void addTableEditor(const wxString& name, STDataMgrFacade* manager, RTDataMgrFacade* rtManager);
    void addCurveEditor(const wxString& name, STDataMgrFacade* manager, RTDataMgrFacade* rtManager);
    void addButtons();
    // A table wider or taller than the screen's work area: the window
    // takes that area and the grid, narrower or lower than the table,
    // scrolls inside it.
    void fitScreen();

    void evaluateConditions() override;
    void refreshViewers();
    void readViewers();
    // False when the store refused a value (its box tells why).
    bool writeViewers();
    void unregisterViewers();
    // Edits the store does not hold yet: pending cells, modified table
    // cells, a typed text not taken.
    bool hasUnsentEdits();
    // Each of them, one line with the window's title, the constant and
    // the cell.
    wxArrayString describeUnsentEdits();
    // Drops the unsent edits; the model takes back what the store holds.
    void discardViewers();
    // Whether the values may be written now: false, after a box, while the
    // store is read again after an upload; a box asks first when they were
    // not read from the store.
    bool confirmWrite();
    // Whether a field losing the focus to focus keeps its typed text
    // untaken: while the close question and its answer run, and for the
    // Close and Refresh buttons (a close decides the text, a read keeps it).
    bool keepsTypedTexts(const wxWindow* focus) const;
    // A question about the window's edits asked elsewhere (a quit): while
    // held, the focus leaving a field takes nothing.
    void holdTypedTexts(bool hold) { m_closing = hold; }
    // Its pages are not what the store holds (the red line's case).
    bool showsUnreadPages();
    // Whether an edit committed now would be sent over pages not read, so
    // that it asks as Write does; while the store holds edits until its
    // read, a commit sends nothing and asks nothing.
    bool asksBeforeSending();
    // Write chosen at a close or a quit: the unsent edits go to the store;
    // one that needs no unit takes them at once. False, the edits kept,
    // when one was refused, not confirmed or not taken (its box tells).
    bool writeBeforeClosing();
    // The red line's text; empty while it is hidden.
    wxString getReadNote() const;

    const std::vector<STDataViewerBase*>& getViewers() const { return m_viewers; }
    TableEditor* getTableEditor() const { return m_tableEditor; }
    CurveEditor* getCurveEditor() const { return m_curveEditor; }

    // Shared by every frame of the class.
    static wxWindowID refreshId();
    static wxWindowID writeId();
    static wxWindowID burnId();
    static wxWindowID closeId();

    // Text shown for an ini label: what follows a leading "!", in red.
    static wxString labelText(const wxString& label, bool* red);

private:
    // The least a shrunk grid keeps of its width and height.
    static constexpr int MIN_GRID_SIDE = 120;

    void shrinkToScreen();
    // The red line follows what the manager says of the window's pages.
    void watchReads(STDataMgrFacade* manager);
    void showReadNote();
    std::set<int> viewedPages() const;
    wxWindow* makeLabel(const wxString& label, bool bold);
    void addRow(wxSizer* row);
    void addViewer(STDataViewerBase* viewer, STDataMgrFacade* manager);

    void OnRefresh(wxCommandEvent& event);
    void OnWrite(wxCommandEvent& event);
    void OnBurn(wxCommandEvent& event);
    // The box of what became of a burn (store: 0 the unit, 1 the tuning
    // files, 2 none).
    void showBurnResult(bool burnt, int store);
    void OnCloseButton(wxCommandEvent& event);
    void OnComboSelected(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);

    STDataMgrFacade* m_stDataMgr = nullptr;
    // The manager told when reads change what the red line says.
    STDataMgrFacade* m_readsMgr = nullptr;
    wxStaticText* m_readNote = nullptr;
    std::vector<STDataViewerBase*> m_viewers;
    TableEditor* m_tableEditor = nullptr;
    bool m_fitsScreen = false;
    // The close question and its answer are running.
    bool m_closing = false;
    wxWindow* m_refreshButton = nullptr;
    wxWindow* m_closeButton = nullptr;
    CurveEditor* m_curveEditor = nullptr;
    RPNParser m_parser;
};
