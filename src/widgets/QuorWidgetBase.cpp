/*
 * Brings a live value to a derived widget and lets the user choose which gauge description it
 * shows. refresh looks the value up under the current symbol and gives it to SetValue, whose
 * hand-off ends in the derived applyValue. A choice from the menu or through SetValueIdx goes to
 * switchTo, which stores the description in the atomic m_gd, and then ApplyGaugeDesc lays the
 * widget out. CreateWidget has to run first, as it makes the window and menus and sets the host
 * that the mouse handlers move or resize.
 */
#include "widgets/QuorWidgetBase.h"

#include "base/ConfigHelper.h"
#include "base/Logger.h"
#include "core/RTDataMgrBase.h"
#include "description/FormatChecker.h"
#include "description/QUORGaugeDesc.h"
#include "widgets/GaugeValueSelector.h"

#include <wx/config.h>
#include <wx/thread.h>
#include <wx/windowid.h>

#include <cmath>
#include <cstdio>
#include <mutex>
#include <set>

namespace {

// Held inside a function so that it is constructed on first use, whatever the order of static
// initialisation.
QuorWidgetBase::PopupHandler& popupHandler()
{
    static QuorWidgetBase::PopupHandler handler; // none: the window's own popup
    return handler;
}

// A menu shows "&" as a mnemonic and refuses an empty label: a title from
// the ini is shown as it stands, and an untitled gauge by its name.
wxString menuLabel(const QUORGaugeDesc& gd)
{
    wxString label = !gd.getTitle().empty() ? gd.getTitle()
                     : !gd.getName().empty() ? gd.getName()
                                             : gd.getSymbolName();
    if (label.empty()) {
        label = "?";
    }
    // "A&B" is passed on as "A&&B", which the menu draws as "A&B".
    label.Replace("&", "&&");
    return label;
}

} // namespace

// Mouse and key events are fixed here. The menu ids are reserved at run time, so CreateWidget and
// buildPopupMenu bind their handlers instead.
wxBEGIN_EVENT_TABLE(QuorWidgetBase, wxControl)
    EVT_LEFT_DCLICK(QuorWidgetBase::OnLeftDClick)
    EVT_MOUSEWHEEL(QuorWidgetBase::OnMouseWheel)
    EVT_LEFT_DOWN(QuorWidgetBase::OnLeftDown)
    EVT_LEFT_UP(QuorWidgetBase::OnLeftUp)
    EVT_MOTION(QuorWidgetBase::OnMouseMove)
    EVT_RIGHT_DOWN(QuorWidgetBase::OnMouseRightClick)
    EVT_MOUSE_CAPTURE_LOST(QuorWidgetBase::OnMouseCaptureLost)
    EVT_KEY_DOWN(QuorWidgetBase::OnChar)
wxEND_EVENT_TABLE()

QuorWidgetBase::QuorWidgetBase() = default;

QuorWidgetBase::QuorWidgetBase(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                               const wxSize& size, long style, const wxString& typeName,
                               const GaugeDescList* gaugeDescs)
{
    CreateWidget(parent, id, pos, size, style, typeName, gaugeDescs);
}

QuorWidgetBase::~QuorWidgetBase()
{
    Logger::log(Logger::MESSAGE, "QuorWidgetBase DTOR START");
    leaveManager();
    deleteMenus();
    Logger::log(Logger::MESSAGE, "QuorWidgetBase DTOR END");
}

wxWindowID QuorWidgetBase::closeWindowId()
{
    static const wxWindowID id = wxIdManager::ReserveId();
    return id;
}

void QuorWidgetBase::setPopupHandler(PopupHandler handler)
{
    popupHandler() = std::move(handler);
}

void QuorWidgetBase::popup(wxWindow& window, wxMenu& menu, const wxPoint& at)
{
    if (popupHandler()) {
        popupHandler()(window, menu, at);
    } else {
        window.PopupMenu(&menu, at);
    }
}

bool QuorWidgetBase::CreateWidget(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                  const wxSize& size, long style, const wxString& typeName,
                                  const GaugeDescList* gaugeDescs)
{
    Logger::log(Logger::MESSAGE, "QuorWidgetBase::CreateWidget() START");
    m_qualityFactor = 1;
    m_gd = nullptr;
    m_isShaped = false;
    m_gaugeDescA = gaugeDescs;
    m_isResizable = false;
    Logger::log(Logger::MESSAGE, "QuorWidgetBase::QuorWidgetBase() gaugeDesc size=%d",
                gaugeDescs != nullptr ? int(gaugeDescs->size()) : 0);

    // If the window cannot be made, no menu is built and m_host stays null; the methods that use
    // them test for that.
    if (!wxControl::Create(parent, id, pos, size, style, wxDefaultValidator, "Viewer")) {
        return false;
    }
    Hide();
    m_host = parent;
    Bind(wxEVT_MENU, &QuorWidgetBase::OnCloseWindow, this, closeWindowId());
    // Needs m_gaugeDescA, set above, for its entries, and the created window, on which it binds
    // their handlers.
    buildPopupMenu();
    m_valueSelector = new GaugeValueSelector(this, wxID_ANY);
    m_valueSelector->setListener(this);

    if (wxConfigBase* config = ConfigHelper::getConfig(ConfigHelper::MAIN)) {
        config->SetPath("/");
        // Only the low byte is kept: 255 stays 255, but 257 becomes 1. Without a config object or
        // an entry the factor is 1.
        m_qualityFactor =
            static_cast<unsigned char>(config->ReadLong("graphics_quality_factor", 1) & 0xFF);
    }
    m_typeName = typeName;
    Logger::log(Logger::MESSAGE, "QuorWidgetBase::CreateWidget END");
    return true;
}

void QuorWidgetBase::deleteMenus()
{
    delete m_popupMenu; // takes the submenu with it
    m_popupMenu = nullptr;
    // The submenu went with its parent, so this pointer would dangle; updateGaugeMenu and
    // OnGaugeMenu test it for null.
    m_gaugeMenu = nullptr;
}

void QuorWidgetBase::buildPopupMenu()
{
    const int count = m_gaugeDescA != nullptr ? int(m_gaugeDescA->size()) : 0;
    Logger::log(Logger::MESSAGE, "QuorWidgetBase m_gaugeDescA->Count() : %i", count);
    // The old entries give back their handlers and ids first, or each rebuild would use up more
    // ids and leave bindings for entries that are gone.
    for (const auto& entry : m_menuIdMap) {
        Unbind(wxEVT_MENU, &QuorWidgetBase::OnGaugeMenu, this, entry.first);
        wxIdManager::UnreserveId(entry.first);
    }
    m_menuIdMap.clear();
    deleteMenus();

    m_popupMenu = new wxMenu;
    m_gaugeMenu = new wxMenu;
    for (int i = 0; i < count; ++i) {
        // With 45 descriptions this is true for entries 0, 20 and 40.
        if (i % 20 == 0) {
            // A new column from here; GTK menus ignore it.
            m_gaugeMenu->Break();
        }
        const wxWindowID itemId = wxIdManager::ReserveId();
        m_gaugeMenu->AppendRadioItem(itemId, menuLabel(*(*m_gaugeDescA)[i]), wxEmptyString);
        // OnGaugeMenu finds the position by id, so two descriptions with the same label still lead
        // to their own positions.
        m_menuIdMap[itemId] = i;
        Bind(wxEVT_MENU, &QuorWidgetBase::OnGaugeMenu, this, itemId);
    }
    m_popupMenu->Append(wxID_ANY, "Change Gauge To", m_gaugeMenu, wxEmptyString);
    m_popupMenu->AppendSeparator();
    m_popupMenu->Append(closeWindowId(), "Close window");
}

// The list is pointed to, not copied, so it must stay alive while the widget uses it. The
// description on show does not change until one is selected again.
void QuorWidgetBase::setGaugeDescs(const GaugeDescList* gaugeDescs)
{
    m_gaugeDescA = gaugeDescs;
    buildPopupMenu();
}

void QuorWidgetBase::selectGaugeDescByIndex(unsigned short index)
{
    if (m_gaugeDescA == nullptr || m_gaugeDescA->empty()) {
        return;
    }
    // The empty list is ruled out above, since size() - 1 would wrap around there. With 3
    // descriptions index 2 stays 2 and index 3 becomes 0.
    const int position = index <= m_gaugeDescA->size() - 1 ? index : 0;
    m_defGaugeId = position;
    QUORGaugeDesc* gd = (*m_gaugeDescA)[position];
    // The labels are built before m_gd is set, because another thread may read the description as
    // soon as it is stored there.
    gd->buildLabels();
    m_gd = gd;
}

void QuorWidgetBase::selectGaugeDescBySymbol(const wxString& name)
{
    if (m_gaugeDescA == nullptr) {
        return;
    }
    for (size_t i = 0; i < m_gaugeDescA->size(); ++i) {
        if ((*m_gaugeDescA)[i]->getSymbolName() == name) {
            selectGaugeDescByIndex(static_cast<unsigned short>(i));
            return;
        }
    }
    if (!m_gaugeDescA->empty()) {
        Logger::log(Logger::WARNING, "QuorWidgetBase: no gauge of \"%s\" in the description, showing \"%s\"",
                    name, (*m_gaugeDescA)[0]->getSymbolName());
    }
    selectGaugeDescByIndex(0);
}

wxString QuorWidgetBase::getSymbolName() const
{
    // One load serves both the test and the use, so a switch in between cannot change the pointer
    // halfway.
    const QUORGaugeDesc* gd = m_gd.load();
    return gd != nullptr ? gd->getSymbolName() : wxString();
}

// Besides enabling the entries it rebuilds the table SetValueIdx goes by. If only descriptions 1
// and 3 are known, m_enabledIdx is {1, 3}, and SetValueIdx(1) selects description 3. Without a
// manager no symbol counts as known.
void QuorWidgetBase::updateGaugeMenu()
{
    m_enabledTitles.Clear();
    m_enabledIdx.clear();
    if (m_gaugeDescA == nullptr || m_gaugeMenu == nullptr) {
        return;
    }
    for (size_t i = 0; i < m_gaugeDescA->size(); ++i) {
        const QUORGaugeDesc* gd = (*m_gaugeDescA)[i];
        const int itemId = m_gaugeMenu->FindItem(wxMenuItem::GetLabelText(menuLabel(*gd)));
        const bool known = m_rtDataMgr != nullptr && m_rtDataMgr->hasSymbol(gd->getSymbolName());
        if (itemId != wxNOT_FOUND) {
            m_gaugeMenu->Enable(itemId, known);
        }
        if (known) {
            m_enabledTitles.Add(gd->getTitle());
            m_enabledIdx.push_back(static_cast<int>(i));
        }
    }
}

void QuorWidgetBase::setMenuTitle(const wxString& title)
{
    if (m_popupMenu != nullptr) {
        m_popupMenu->SetTitle(title);
    }
}

// The menu owns the inserted item. buildPopupMenu replaces the whole menu, so items added here and
// a title from setMenuTitle are lost when setGaugeDescs is called.
void QuorWidgetBase::insertMenuItem(size_t position, int id, const wxString& text,
                                    const wxString& help, wxItemKind kind)
{
    if (m_popupMenu != nullptr) {
        m_popupMenu->Insert(position, new wxMenuItem(nullptr, id, text, help, kind));
    }
}

// Checks neither list nor position: SetValueIdx tests them first, and OnGaugeMenu takes positions
// from m_menuIdMap, which is built with the list. The callers run ApplyGaugeDesc themselves.
void QuorWidgetBase::switchTo(int position)
{
    m_defGaugeId = position;
    QUORGaugeDesc* gd = (*m_gaugeDescA)[position];
    gd->buildLabels();
    m_gd = gd;
    if (m_rtDataMgr != nullptr) {
        // The widget now wants another symbol, so the manager's requests are out of date.
        m_rtDataMgr->setDirty();
    }
}

void QuorWidgetBase::SetValueIdx(int position)
{
    Logger::log(Logger::MESSAGE, "QuorWidgetBase::SetValueIdx recived index: %i", position);
    if (position < 0 || static_cast<size_t>(position) >= m_enabledIdx.size()) {
        return;
    }
    const int index = m_enabledIdx[position];
    // setGaugeDescs leaves m_enabledIdx alone, so an index in it may stem from an earlier, longer
    // list and is checked against the present one.
    if (m_gaugeDescA == nullptr || index < 0 || static_cast<size_t>(index) >= m_gaugeDescA->size()) {
        return;
    }
    Logger::log(Logger::MESSAGE, "QuorWidgetBase m_defGaugeId: %i", index);
    switchTo(index);
    ApplyGaugeDesc();
    Refresh(false);
}

void QuorWidgetBase::OnGaugeMenu(wxCommandEvent& event)
{
    const int id = event.GetId();
    if (m_gaugeMenu != nullptr) {
        m_gaugeMenu->Check(id, true);
    }
    const auto it = m_menuIdMap.find(id);
    if (it == m_menuIdMap.end()) {
        return;
    }
    switchTo(it->second);
    Logger::logText(Logger::MESSAGE, m_gd.load()->getInfo());
    ApplyGaugeDesc();
    if (m_host != nullptr) {
        m_host->Refresh(false);
    }
}

void QuorWidgetBase::addRequests(RTDataValueMap& values)
{
    const wxString name = getSymbolName();
    // A value already stored under the symbol is kept, so several widgets can ask for the same
    // one.
    if (values.find(name) == values.end()) {
        values[name] = 0.0;
    }
}

void QuorWidgetBase::refresh(RTDataValueMap& values)
{
    // The symbol is read on each call, so a switch takes effect with the next refresh. If the map
    // lacks it, the last value stays on show.
    const auto it = values.find(getSymbolName());
    if (it != values.end()) {
        SetValue(it->second);
    }
}

void QuorWidgetBase::SetValue(double value)
{
    m_handOff.hand(*this, Handed{value, false});
}

void QuorWidgetBase::clearValue()
{
    // The 0.0 is not shown: the flag leads the hand-off to showNoValue, and that only if a value
    // is on show.
    m_handOff.hand(*this, Handed{0.0, true});
}

void QuorWidgetBase::leaveManager()
{
    if (m_rtDataMgr != nullptr && isRegistered()) {
        m_rtDataMgr->removeViewer(this);
    }
}

// On a scale from 0 to 50, 60 becomes 50 and -5 becomes 0. NaN fails both comparisons and passes
// through, so applyValue has to deal with it.
double QuorWidgetBase::clampToScale(const QUORGaugeDesc& gd, double value)
{
    if (value > gd.getMax()) {
        value = gd.getMax();
    }
    if (value < gd.getMin()) {
        value = gd.getMin();
    }
    return value;
}

wxString QuorWidgetBase::formatValue(const QUORGaugeDesc& gd, double value)
{
    return formatValue(gd.getFormat(), value);
}

wxString QuorWidgetBase::formatValue(const wxString& format, double value, const wxString& prefix)
{
    wxString usable = format;
    // The text becomes the format of snprintf below, which gets exactly one double. Any other
    // conversion would read an argument of the wrong type or one that is not there.
    if (!FormatChecker::isValid(format, FormatChecker::REAL)) {
        usable = "%.0f";
        // Once per format: a live value would repeat it many times a second.
        static std::mutex mutex;
        static std::set<wxString> warned;
        std::lock_guard<std::mutex> lock(mutex);
        // insert reports true only for a format not yet in the set. The set is shared by all
        // widgets, hence the lock.
        if (warned.insert(format).second) {
            Logger::log(Logger::WARNING, "Format not usable, %%.0f taken! : %s", format);
        }
    }
    // A huge value in a wide field is cut, never written past the buffer.
    char text[64];
    // At most 63 characters and the terminator fit. Format "%.1f", value 3.14159 and prefix "max =
    // " give "max = 3.1". The format goes in as UTF-8 and the result is read back as such, so a
    // degree sign in it survives.
    std::snprintf(text, sizeof text, usable.utf8_str().data(), value);
    return prefix + wxString::FromUTF8(text);
}

wxString QuorWidgetBase::unitsText(const QUORGaugeDesc& gd)
{
    wxString units = gd.getUnits();
    if (gd.getScaleFactor() != 1) {
        units += wxString::Format(" x %i", gd.getScaleFactor());
    }
    return units;
}

void QuorWidgetBase::OnCloseWindow(wxCommandEvent&)
{
    if (m_rtDataMgr != nullptr) {
        // Leaves the manager before the host starts to close, so that closing does not overlap
        // with new values. Close(true) then gives the host no veto.
        m_rtDataMgr->removeViewer(this);
    }
    if (m_host != nullptr) {
        m_host->Close(true);
    }
}

void QuorWidgetBase::OnLeftDClick(wxMouseEvent& event)
{
    if (m_host != nullptr) {
        // Mouse events do not travel up to the parent by themselves in wx, so the host gets this
        // one directly.
        m_host->GetEventHandler()->ProcessEvent(event);
    }
}

void QuorWidgetBase::OnMouseWheel(wxMouseEvent& event)
{
    Logger::log(Logger::MESSAGE, "QuorWidgetBase::OnMouseWheel");
    const QUORGaugeDesc* gd = m_gd.load();
    if (gd == nullptr) {
        return;
    }
    // One event moves the value by a fiftieth of the maximum, 3 on a scale up to 150, however far
    // the wheel turned. The sum may leave the scale; QuorTextWidget, for one, clamps it in
    // applyValue.
    const double step = gd->getMax() / 50;
    SetValue(event.GetWheelRotation() > 0 ? m_value + step : m_value - step);
}

void QuorWidgetBase::OnLeftDown(wxMouseEvent& event)
{
    const wxPoint at = event.GetPosition();
    if (!GetShape().Contains(at)) {
        if (m_host != nullptr) {
            m_host->GetEventHandler()->ProcessEvent(event);
        }
        return;
    }
    m_isMouseResize = false;
    if (m_isResizable && GetBorderRegion().Contains(at)) {
        Logger::log(Logger::MESSAGE, "QuorWidgetBase::OnLeftDown m_isMouseResize");
        m_isMouseResize = true;
    }
    // With the capture, moves keep coming when the pointer leaves the widget during a drag.
    if (!HasCapture()) {
        CaptureMouse();
    }
    m_lastMousePos = at;
    // Where the host was grabbed: a press at screen point (330, 240) with the host at (300, 200)
    // gives (30, 40). A move to (350, 260) then puts the host at (320, 220).
    m_grabOffset = ClientToScreen(at) - (m_host != nullptr ? m_host->GetPosition() : wxPoint());
}

void QuorWidgetBase::OnMouseMove(wxMouseEvent& event)
{
    if (!event.Dragging() || !event.LeftIsDown() || m_host == nullptr) {
        return;
    }
    const wxPoint at = event.GetPosition();
    if (m_isResizable && m_isMouseResize) {
        const wxSize size = GetSize();
        const wxPoint delta = at - m_lastMousePos;
        // The new size starts from the widget's own: 200 × 100 dragged by (5, 3) asks the host for
        // 205 × 103.
        const wxSize next(size.GetWidth() + delta.x, size.GetHeight() + delta.y);
        m_host->SetSize(next);
        // The next step must count only the movement since this one.
        m_lastMousePos = at;
        Logger::log(Logger::MESSAGE, "QuorWidgetBase::OnMouseMove ns.x=%i, ns.y=%i",
                    next.GetWidth(), next.GetHeight());
        return;
    }
    // Screen coordinates are needed, since the widget's own shift as the host moves under the
    // pointer.
    m_host->Move(ClientToScreen(at) - m_grabOffset);
}

void QuorWidgetBase::OnLeftUp(wxMouseEvent& event)
{
    if (!GetShape().Contains(event.GetPosition())) {
        if (m_host != nullptr) {
            m_host->GetEventHandler()->ProcessEvent(event);
        }
        return;
    }
    // ReleaseMouse may be called only by the window that holds the capture.
    if (HasCapture()) {
        ReleaseMouse();
        m_isMouseResize = false;
    }
}

// wx asserts if a window that captured the mouse does not handle this event. The capture is
// already gone, so ReleaseMouse must not be called here.
void QuorWidgetBase::OnMouseCaptureLost(wxMouseCaptureLostEvent&)
{
    // The drag ends where it stands.
    m_isMouseResize = false;
}

void QuorWidgetBase::OnMouseRightClick(wxMouseEvent& event)
{
    Logger::log(Logger::MESSAGE, "QuorWidgetBase::OnMouseRightClick");
    // Key events go to the focused window, so OnChar gets Escape only after this.
    if (FindFocus() != this) {
        SetFocus();
    }
    // Which symbols are known can change with the input, so the entries are brought up to date
    // before each popup.
    updateGaugeMenu();
    if (m_popupMenu != nullptr) {
        popup(*this, *m_popupMenu, event.GetPosition());
    }
    event.Skip();
}

void QuorWidgetBase::OnChar(wxKeyEvent& event)
{
    Logger::log(Logger::MESSAGE, "QuorWidgetBase::OnChar() keyCode: %d", event.GetKeyCode());
    // Escape hands the focus to the window two levels up, if there is one. The event is skipped in
    // any case, so other handlers still see the key.
    if (event.GetKeyCode() == WXK_ESCAPE && GetParent() != nullptr &&
        GetParent()->GetParent() != nullptr) {
        GetParent()->GetParent()->SetFocus();
    }
    event.Skip();
}
