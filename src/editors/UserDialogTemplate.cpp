/*
 * Runs a window that shows and edits stored values, as rows of fields or through a table or curve
 * editor. Whatever is added puts its viewers into one list, and refreshing, reading, writing,
 * discarding and unregistering walk that list. The first data manager given is also watched for
 * reads, which drives the red note about unread pages and the question before a write. Closing
 * checks for unsent edits, then writes, discards or stays open. Fields or editors are added before
 * refreshing, since conditions and note come from the listed viewers.
 */
#include "editors/UserDialogTemplate.h"

#include "base/Logger.h"
#include "core/STDataMgrBase.h"
#include "core/STDataMgrFacade.h"
#include "core/STDataModelBase.h"
#include "description/Symbol.h"
#include "editors/BitFieldChoices.h"
#include "editors/CurveEditor.h"
#include "editors/RefusalNotice.h"
#include "editors/STArrayViewerTextCtrl.h"
#include "editors/STViewerComboBox.h"
#include "editors/STViewerTextCtrl.h"
#include "editors/TableCells.h"
#include "editors/TableEditor.h"

#include <wx/button.h>
#include <wx/display.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/valtext.h>
#include <wx/weakref.h>

#include <algorithm>
#include <cmath>

namespace {
// ReserveId(4) gives the first of four consecutive ids, so index must be 0 to 3.
wxWindowID reserved(int index)
{
    // Taken once, on first use, and shared by every frame.
    static const wxWindowID first = wxIdManager::ReserveId(4);
    return first + index;
}
} // namespace

wxWindowID UserDialogTemplate::refreshId() { return reserved(0); }
wxWindowID UserDialogTemplate::writeId() { return reserved(1); }
wxWindowID UserDialogTemplate::burnId() { return reserved(2); }
wxWindowID UserDialogTemplate::closeId() { return reserved(3); }

UserDialogTemplate::UserDialogTemplate(wxWindow* parent, wxWindowID id, const wxString& title,
                                       const wxPoint& position, const wxSize& size, long style)
{
    Logger::log(Logger::MESSAGE, "UserDialogTemplate() posX=%d, posY=%d", position.x, position.y);
    if (Create(parent, id, title, position, size, style)) {
        SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    }
}

// The body runs before wxFrame deletes the child windows, so the viewers in the list can still be
// called.
UserDialogTemplate::~UserDialogTemplate()
{
    // A frame destroyed with its parent gets no close event.
    unregisterViewers();
}

bool UserDialogTemplate::Create(wxWindow* parent, wxWindowID id, const wxString& title,
                                const wxPoint& position, const wxSize& size, long style)
{
    // Keeps command events of the fields and buttons from travelling on to the parent window; the
    // button ids are the same in every such frame.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    if (!wxFrame::Create(parent, id, title, position, size, style)) {
        return false;
    }
    // Fitted once it holds rows, not while the sizer is empty.
    SetSizer(new wxBoxSizer(wxVERTICAL));
    Bind(wxEVT_BUTTON, &UserDialogTemplate::OnRefresh, this, refreshId());
    Bind(wxEVT_BUTTON, &UserDialogTemplate::OnWrite, this, writeId());
    Bind(wxEVT_BUTTON, &UserDialogTemplate::OnBurn, this, burnId());
    Bind(wxEVT_BUTTON, &UserDialogTemplate::OnCloseButton, this, closeId());
    Bind(wxEVT_COMBOBOX, &UserDialogTemplate::OnComboSelected, this);
    Bind(wxEVT_CLOSE_WINDOW, &UserDialogTemplate::OnClose, this);
    return true;
}

// "!Hot" gives "Hot" with red set; only the first exclamation mark is dropped. red must not be
// null.
wxString UserDialogTemplate::labelText(const wxString& label, bool* red)
{
    *red = label.StartsWith("!");
    return *red ? label.Mid(1) : label;
}

wxWindow* UserDialogTemplate::makeLabel(const wxString& label, bool bold)
{
    bool red = false;
    auto* text = new wxStaticText(this, wxID_ANY, wxEmptyString);
    // SetLabelText shows an ampersand as written, where the constructor's label would take it for
    // a mnemonic.
    text->SetLabelText(labelText(label, &red));
    if (red) {
        text->SetForegroundColour(wxColour("RED"));
    }
    if (bold) {
        text->SetFont(text->GetFont().Bold());
    }
    return text;
}

void UserDialogTemplate::addRow(wxSizer* row)
{
    GetSizer()->Add(row, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
    GetSizer()->Fit(this);
}

void UserDialogTemplate::addViewer(STDataViewerBase* viewer, STDataMgrFacade* manager)
{
    // Listed even without a manager, so that the loops over m_viewers still reach it.
    m_viewers.push_back(viewer);
    if (manager != nullptr) {
        manager->registerViewer(viewer);
    }
    watchReads(manager);
}

// Only the first manager that is not null is watched, so a frame with many fields registers once.
// The callback holds a bare this pointer, so unregisterViewers must end the watch before the frame
// is gone.
void UserDialogTemplate::watchReads(STDataMgrFacade* manager)
{
    if (manager == nullptr || m_readsMgr != nullptr) {
        return;
    }
    m_readsMgr = manager;
    m_readsMgr->watchReads(this, [this] { showReadNote(); });
}

std::set<int> UserDialogTemplate::viewedPages() const
{
    std::set<int> pages;
    for (const STDataViewerBase* viewer : m_viewers) {
        pages.insert(viewer->getSymbol().getPage());
    }
    return pages;
}

void UserDialogTemplate::showReadNote()
{
    const wxString note = m_readsMgr != nullptr ? m_readsMgr->unreadNote(viewedPages()) : wxString();
    // With nothing to say and no line on view, the layout is left alone; an empty note goes on
    // only to hide a line still shown.
    if (note.empty() && (m_readNote == nullptr || !m_readNote->IsShown())) {
        return;
    }
    if (m_readNote == nullptr) {
        m_readNote = new wxStaticText(this, wxID_ANY, wxEmptyString);
        m_readNote->SetForegroundColour(*wxRED);
        GetSizer()->Insert(0, m_readNote, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
    }
    m_readNote->SetLabelText(note);
    m_readNote->Show(!note.empty());
    // The window grows by the line rather than squeeze its rows.
    GetSizer()->SetSizeHints(this);
    const wxSize least = GetSizer()->GetMinSize();
    const wxSize client = GetClientSize();
    // Each side grows only if it is too small: a client area of 300 x 200 with a least size of 280
    // x 220 becomes 300 x 220.
    if (client.x < least.x || client.y < least.y) {
        SetClientSize(std::max(client.x, least.x), std::max(client.y, least.y));
    }
    Layout();
}

wxString UserDialogTemplate::getReadNote() const
{
    return m_readNote != nullptr && m_readNote->IsShown() ? m_readNote->GetLabelText() : wxString();
}

void UserDialogTemplate::addLabel(const wxString& label)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(makeLabel(label, true), 1, wxEXPAND | wxRIGHT, 5);
    addRow(row);
}

void UserDialogTemplate::addTextField(STDataMgrFacade* manager, const wxString& label,
                                      const Symbol& symbol, const wxString& condition)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    wxWindow* text = makeLabel(label, false);
    text->SetToolTip(symbol.getName());
    row->Add(text, 1, wxEXPAND | wxRIGHT, 5);

    wxTextValidator validator(wxFILTER_INCLUDE_CHAR_LIST);
    // The filter checks characters, not the number they form: both "1e-3" and "--" can be typed,
    // and acceptText decides when the window writes.
    validator.SetCharIncludes("0123456789.,-+eE");
    auto* field = new STViewerTextCtrl(this, wxIdManager::ReserveId(), wxEmptyString, wxDefaultPosition,
                                       wxDefaultSize, 0, validator);
    field->setDigits(symbol.getDigits());
    // Two names differ in one letter's case here: SetName gives wx's window name the label, while
    // setName below gives the viewer its symbol name.
    field->SetName(label);
    row->Add(field, 1, wxEXPAND, 0);
    addRow(row);

    field->setName(symbol.getName());
    field->bindSymbol(symbol);
    field->setCondition(condition);
    addViewer(field, manager);
}

bool UserDialogTemplate::addComboField(STDataMgrFacade* manager, const wxString& label,
                                       const Symbol& symbol, const wxString& condition)
{
    std::vector<BitFieldChoices::Item> items;
    // Comes before any control is made, so a refused symbol leaves no half-built row.
    if (!BitFieldChoices::build(symbol, &items)) {
        Logger::log(Logger::WARNING, "%s: bits %d to %d do not fit one byte; the field is left out",
                    symbol.getName(), symbol.getBitLo(), symbol.getBitHi());
        return false;
    }
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    wxWindow* text = makeLabel(label, false);
    text->SetToolTip(symbol.getName());
    row->Add(text, 1, wxEXPAND | wxRIGHT, 5);

    auto* combo = new STViewerComboBox(this, this, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                       wxDefaultSize, wxArrayString(), wxCB_READONLY);
    for (const BitFieldChoices::Item& item : items) {
        combo->addItem(item.text, item.value);
    }
    row->Add(combo, 1, wxEXPAND, 0);
    addRow(row);

    combo->setName(symbol.getName());
    combo->setSymbol(symbol);
    combo->setCondition(condition);
    addViewer(combo, manager);
    return true;
}

void UserDialogTemplate::addTableEditor(const wxString& name, STDataMgrFacade* manager,
                                        RTDataMgrFacade* rtManager)
{
    m_tableEditor = new TableEditor(this, wxDefaultPosition, wxDefaultSize);
    // init has to run first: the title and the viewers taken below come from the editor.
    m_tableEditor->init(name, manager, rtManager);
    // Accept All Changes writes: it asks as Write does.
    m_tableEditor->setWriteCheck([this] { return confirmWrite(); });
    watchReads(manager);
    SetTitle(m_tableEditor->GetLabel());
    // These viewers go straight into the list without passing through addViewer, so watchReads is
    // called on its own above.
    for (STDataViewerBase* viewer : {m_tableEditor->getRowHeaderViewer(),
                                     m_tableEditor->getColHeaderViewer(),
                                     m_tableEditor->getTableViewer()}) {
        if (viewer != nullptr) {
            m_viewers.push_back(viewer);
        }
    }
    auto* box = new wxBoxSizer(wxVERTICAL);
    box->Add(m_tableEditor, 1, 0, 0);
    GetSizer()->Add(box, 1, wxEXPAND | wxALL, 5);
    GetSizer()->Fit(this);
    GetSizer()->SetSizeHints(this);
}

void UserDialogTemplate::addCurveEditor(const wxString& name, STDataMgrFacade* manager,
                                        RTDataMgrFacade* rtManager)
{
    m_curveEditor = new CurveEditor(this);
    m_curveEditor->init(name, manager, rtManager);
    watchReads(manager);
    SetTitle(m_curveEditor->GetLabel());
    const auto& xs = m_curveEditor->getXFields();
    const auto& ys = m_curveEditor->getYFields();
    // Fields are listed in pairs, x0, y0, x1, y1, up to the end of the shorter list.
    for (size_t i = 0; i < xs.size() && i < ys.size(); ++i) {
        m_viewers.push_back(xs[i]);
        m_viewers.push_back(ys[i]);
    }
    auto* box = new wxBoxSizer(wxVERTICAL);
    box->Add(m_curveEditor, 1, wxEXPAND, 0);
    GetSizer()->Add(box, 1, wxEXPAND, 0);
    GetSizer()->Fit(this);
    GetSizer()->SetSizeHints(this);
}

void UserDialogTemplate::addButtons()
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* refresh = new wxButton(this, refreshId(), "&Refresh");
    refresh->SetToolTip("Read data from ECU");
    auto* write = new wxButton(this, writeId(), "&Write");
    write->SetToolTip("Write data to ECU");
    auto* burn = new wxButton(this, burnId(), "&Burn");
    burn->SetToolTip("Burn data to ECU");
    auto* close = new wxButton(this, closeId(), "&Close");
    // A click on them leaves a field's typed text where it is.
    refresh->SetCanFocus(false);
    close->SetCanFocus(false);
    m_refreshButton = refresh;
    m_closeButton = close;
    row->Add(refresh, 0, 0, 0);
    row->Add(write, 0, 0, 0);
    row->Add(burn, 0, 0, 0);
    // The spacer takes the free width and pushes Close to the right edge.
    row->AddStretchSpacer(1);
    row->Add(close, 0, 0, 0);
    GetSizer()->Add(row, 0, wxEXPAND | wxALL, 5);
    GetSizer()->Fit(this);
}

void UserDialogTemplate::fitScreen()
{
    if (m_tableEditor == nullptr) {
        return;
    }
    // Binds the size handler once, however often fitScreen is called.
    if (!m_fitsScreen) {
        m_fitsScreen = true;
        // A window manager adds its decorations once the window shows,
        // and wx then grows the window by them.
        Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
            // Lets the frame's own size handling run too. The shrinking waits until this event is
            // over, because it resizes the window itself.
            event.Skip();
            CallAfter(&UserDialogTemplate::shrinkToScreen);
        });
    }
    shrinkToScreen();
}

void UserDialogTemplate::shrinkToScreen()
{
    const int display = wxDisplay::GetFromWindow(this);
    const wxRect area =
        wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
    // The grid's room when the window fills the screen's work area (the
    // window may already have been held to the screen, its grid squeezed).
    const wxSize size = GetSize();
    const wxSize grid = m_tableEditor->GetSize();
    // What surrounds the grid keeps its size, so a 900 x 700 grid in a 1000 x 850 window on a 1280
    // x 720 work area has room for 1180 x 570.
    const wxSize room(grid.x + area.width - size.x, grid.y + area.height - size.y);
    // The grid gives up what the screen lacks and scrolls the table
    // through it; a side cut short takes its scroll bar from the other.
    const wxSize table = m_tableEditor->getWidgetSize();
    const wxSize bars = m_tableEditor->getScrollBarRoom();
    // Continuing with a 900 x 700 table and bars of 16: the width fits, but the height of 700
    // exceeds 570, so the bar down the side makes the wish 916 x 700.
    wxSize want = table;
    want.y += want.x > room.x ? bars.y : 0;
    want.x += want.y > room.y ? bars.x : 0;
    // That added width can itself overrun the room, which brings in the bar along the bottom. Had
    // room.x been 905, 916 would exceed it and the height would become 716. The test on table.x
    // keeps that bar from being counted twice.
    want.y += want.x > room.x && table.x <= room.x ? bars.y : 0;
    const wxSize least(std::max(MIN_GRID_SIDE, std::min(want.x, room.x)),
                       std::max(MIN_GRID_SIDE, std::min(want.y, room.y)));
    // Ends the cycle: the SetSize below can raise another size event, which queues this method
    // again, and with the same minimum and a window that fits there is nothing left to do.
    if (least == m_tableEditor->GetMinSize() && size.x <= area.width && size.y <= area.height) {
        return;
    }
    m_tableEditor->SetMinSize(least);
    GetSizer()->SetSizeHints(this);
    const wxSize best = GetMinSize();
    SetSize(std::min(best.x, area.width), std::min(best.y, area.height));
    Layout();
}

void UserDialogTemplate::evaluateConditions()
{
    for (STDataViewerBase* viewer : m_viewers) {
        if (viewer->getCondition().empty()) {
            continue;
        }
        m_parser.setVariableData(viewer->getModel());
        const double x = viewer->getModel() != nullptr ? m_parser.calculate(viewer->getCondition()) : 0.0;
        // Truncated toward zero, non-zero enables; a non-finite result disables.
        viewer->enable(std::isfinite(x) && std::fabs(x) >= 1.0);
    }
}

void UserDialogTemplate::refreshViewers()
{
    // Brackets the loop, so the graph is held while its fields are refreshed one by one.
    if (m_curveEditor != nullptr) {
        m_curveEditor->holdGraph(true);
    }
    for (STDataViewerBase* viewer : m_viewers) {
        viewer->refresh();
    }
    if (m_curveEditor != nullptr) {
        m_curveEditor->holdGraph(false);
    }
    evaluateConditions();
    showReadNote();
}

// Only asks for the reads; the note is left to the watchReads callback, which runs showReadNote.
void UserDialogTemplate::readViewers()
{
    for (STDataViewerBase* viewer : m_viewers) {
        viewer->requestRead();
    }
    evaluateConditions();
}

bool UserDialogTemplate::writeViewers()
{
    bool all = true;
    for (STDataViewerBase* viewer : m_viewers) {
        // A text that does not count shows the stored value again and is
        // not sent.
        if (auto* text = dynamic_cast<STViewerTextCtrl*>(viewer)) {
            double typed = 0.0;
            if (text->acceptText(&typed)) {
                // storeText must stand left of &&: the other way round, one earlier failure would
                // skip storing the remaining texts.
                all = text->storeText() && all;
            }
            continue;
        }
        viewer->updateData();
        // A write is requested only once the value has gone into the model.
        if (viewer->pushToModel()) {
            viewer->requestWrite();
        } else {
            all = false;
        }
    }
    return all;
}

// Checks the three places an edit can wait: modified grid cells, values pending in a viewer, and
// typed text not yet taken. The cast gives null for viewers that are not text fields.
bool UserDialogTemplate::hasUnsentEdits()
{
    if (m_tableEditor != nullptr && m_tableEditor->model().cells().anyModified()) {
        return true;
    }
    for (STDataViewerBase* viewer : m_viewers) {
        auto* text = dynamic_cast<STViewerTextCtrl*>(viewer);
        if (viewer->hasPending() || (text != nullptr && text->hasUntakenText())) {
            return true;
        }
    }
    return false;
}

wxArrayString UserDialogTemplate::describeUnsentEdits()
{
    wxArrayString lines;
    const wxString title = GetTitle();
    if (m_tableEditor != nullptr && m_tableEditor->getTableViewer() != nullptr) {
        const TableCells& cells = m_tableEditor->model().cells();
        const int rows = cells.getRows();
        const int cols = cells.getCols();
        const wxString name = m_tableEditor->getTableViewer()->getName();
        cells.forEachModified([&](int row, int col, float value) {
            // Cells are numbered from the bottom row up: in a 16 x 16 table, row 0, column 3 is
            // (16 - 1 - 0) * 16 + 3 = 243, and row 15, column 0 is 0.
            lines.Add(wxString::Format("%s: %s cell %d = %s (not written)", title, name, (rows - 1 - row) * cols + col,
                                       cells.formatValue(value).Strip(wxString::both)));
        });
    }
    for (STDataViewerBase* viewer : m_viewers) {
        for (const wxString& line : viewer->describePending()) {
            lines.Add(title + ": " + line + " (not sent)");
        }
        auto* text = dynamic_cast<STViewerTextCtrl*>(viewer);
        if (text != nullptr && text->hasUntakenText()) {
            lines.Add(wxString::Format("%s: %s typed \"%s\" (not taken)", title, viewer->getName(),
                                       text->GetValue()));
        }
    }
    return lines;
}

void UserDialogTemplate::discardViewers()
{
    // Last first: fields sharing a byte give it back as the first found it.
    for (auto it = m_viewers.rbegin(); it != m_viewers.rend(); ++it) {
        if ((*it)->getManager() != nullptr) {
            (*it)->getManager()->discardWrites(*it);
        }
    }
}

// Runs twice for a closed window, from OnClose and from the destructor. m_readsMgr is cleared so
// that the watch is ended once; a viewer's unregister has to bear the second call.
void UserDialogTemplate::unregisterViewers()
{
    if (m_readsMgr != nullptr) {
        m_readsMgr->unwatchReads(this);
        m_readsMgr = nullptr;
    }
    for (STDataViewerBase* viewer : m_viewers) {
        viewer->unregister();
    }
}

// Without a manager or an unread page the write goes on. While a read is awaited the user is only
// told and the answer is false; otherwise the user decides.
bool UserDialogTemplate::confirmWrite()
{
    if (m_readsMgr == nullptr) {
        return true;
    }
    const wxString note = m_readsMgr->unreadNote(viewedPages());
    if (note.empty()) {
        return true;
    }
    if (m_readsMgr->waitsForRead()) {
        wxMessageDialog wait(this, note + "\nNothing was written: write once the window shows what was read.",
                             GetTitle(), wxOK | wxICON_WARNING);
        wait.ShowModal();
        return false;
    }
    wxMessageDialog ask(this, note + "\nWrite this window's values all the same?", GetTitle(),
                        wxYES_NO | wxICON_WARNING);
    ask.SetYesNoLabels("&Write", "&Cancel");
    return ask.ShowModal() == wxID_YES;
}

// True while the window closes, or when the focus is on Close or Refresh; a null focus counts as
// neither button.
bool UserDialogTemplate::keepsTypedTexts(const wxWindow* focus) const
{
    return m_closing || (focus != nullptr && (focus == m_closeButton || focus == m_refreshButton));
}

bool UserDialogTemplate::showsUnreadPages()
{
    return m_readsMgr != nullptr && !m_readsMgr->unreadNote(viewedPages()).empty();
}

bool UserDialogTemplate::asksBeforeSending()
{
    // The order matters: showsUnreadPages is true only with a manager, so the pointer can be
    // followed after it. True is exactly the case in which confirmWrite puts its question.
    return showsUnreadPages() && !m_readsMgr->waitsForRead();
}

bool UserDialogTemplate::writeBeforeClosing()
{
    if (!confirmWrite() || !writeViewers()) {
        return false;
    }
    // The watched manager comes first; m_stDataMgr serves a frame that watches none.
    STDataMgrFacade* manager = m_readsMgr != nullptr ? m_readsMgr : m_stDataMgr;
    if (manager == nullptr || !manager->writeNow()) {
        // The unit's writes go when it answers, also after the window went.
        return true;
    }
    // What the store refused or could not take is told in this window,
    // which stays open with it.
    manager->ProcessPendingEvents();
    // Judged only after the queued events above have been delivered, since a refusal could still
    // be among them.
    return !hasUnsentEdits() && !RefusalNotice::isWaiting(this);
}

void UserDialogTemplate::OnRefresh(wxCommandEvent&)
{
    readViewers();
}

void UserDialogTemplate::OnWrite(wxCommandEvent&)
{
    if (confirmWrite()) {
        writeViewers();
    }
}

void UserDialogTemplate::OnBurn(wxCommandEvent&)
{
    if (!confirmWrite()) {
        return;
    }
    writeViewers();
    if (m_stDataMgr == nullptr) {
        return;
    }
    // What the store did is said in this window once it is done.
    wxWeakRef<UserDialogTemplate> self(this);
    // The answer may come after the window is gone, so the weak reference is tested when it
    // arrives and again when the deferred call runs. CallAfter also keeps the modal box out of the
    // manager's callback.
    m_stDataMgr->requestBurn([self](bool burnt, int store) {
        if (self) {
            self->CallAfter([self, burnt, store] {
                if (self) {
                    self->showBurnResult(burnt, store);
                }
            });
        }
    });
}

void UserDialogTemplate::showBurnResult(bool burnt, int store)
{
    wxString text;
    // store is looked at only when burnt is true: 0 is the unit, 1 the tuning files, and other
    // values mean no store.
    if (!burnt) {
        text = "The burn command could not be sent to the unit; it is sent again with the unit's next frame.";
    } else if (store == 0) {
        text = "The unit was told to burn: it keeps the values written when it is switched off.";
    } else if (store == 1) {
        text = "Nothing to burn: the tuning files (config.txt, tables.txt) keep every value written.";
    } else {
        text = "Nothing was burnt: no store is in use, so the values written are kept nowhere.";
    }
    wxMessageDialog box(this, text, GetTitle(), wxOK | (burnt ? wxICON_INFORMATION : wxICON_ERROR));
    box.ShowModal();
}

void UserDialogTemplate::OnCloseButton(wxCommandEvent&)
{
    // Asks first, as the close box does, when edits were not sent.
    Close(false);
}

void UserDialogTemplate::OnComboSelected(wxCommandEvent&)
{
    // A choice can change what other fields' conditions yield, so they are judged again.
    evaluateConditions();
}

void UserDialogTemplate::OnClose(wxCloseEvent& event)
{
    // The question takes the focus from a field, and so does the window
    // going: nothing is taken or sent but what the answer says.
    m_closing = true;
    // A close that cannot be vetoed skips the question and goes straight to unregistering.
    if (event.CanVeto() && hasUnsentEdits()) {
        wxMessageDialog ask(this,
                            "Some values of this window have not been sent yet.\n"
                            "Write them before the window closes, or discard them?",
                            GetTitle(), wxYES_NO | wxCANCEL | wxICON_WARNING);
        ask.SetYesNoCancelLabels("&Write", "&Discard", "&Cancel");
        switch (ask.ShowModal()) {
        case wxID_YES:
            // A value the store refuses, or cannot take now, keeps the
            // window open with its box.
            if (!writeBeforeClosing()) {
                // m_closing is reset on both paths that veto, or keepsTypedTexts would stay true
                // in a window that lives on.
                m_closing = false;
                event.Veto();
                return;
            }
            break;
        case wxID_NO:
            discardViewers();
            break;
        default:
            // The typed texts stay typed and unsent.
            m_closing = false;
            event.Veto();
            return;
        }
    }
    // Destroy deletes a top-level window later, at idle time, so the watch and the registrations
    // end now and bring no callback in between.
    unregisterViewers();
    Destroy();
}
