/*
 * Hosts gauges, flags, icons, a logger and table editors in a borderless frame cut to the outline
 * of its contents. Each Add method creates a child, connects it to the data managers where it
 * needs them, and enters it in m_children, which clicks and RemoveAll() go through. A frame either
 * holds a single main widget and takes that widget's size and outline, or collects the outlines of
 * many items in m_shape. An outline asked for before the first show is stored and applied once the
 * window appears. createLogWriter() has to precede AddLoggerWidget() for the logger to receive a
 * writer.
 */
#include "screens/GaugeFrameBase.h"

#include "base/Logger.h"
#include "core/QuorDeskController.h"
#include "core/RTDataLogWriter.h"
#include "core/RTDataMgrFacade.h"
#include "description/MTConfigData.h"
#include "description/MTConfigHelper.h"
#include "editors/TableEditor.h"
#include "screens/LoggerWidget.h"
#include "screens/RestoredFlagBase.h"
#include "screens/ToolIconFactory.h"
#include "screens/WindowRegBase.h"
#include "widgets/ArcBarGauge.h"
#include "widgets/QuorFlagWidget.h"
#include "widgets/QuorGaugeAgg.h"
#include "widgets/QuorGaugeDigital.h"
#include "widgets/QuorGraphWidgetAgg.h"
#include "widgets/QuorStateWidget.h"
#include "widgets/QuorTextWidget.h"

#include <algorithm>

namespace {

// The list belongs to the description and is merely borrowed. The result is null when no
// description is loaded, and AddWidget() passes that on to the widgets as it is.
const MTConfigData::GaugeList* gaugeDescriptions()
{
    const MTConfigData* description = MTConfigHelper::getMTConfigData();
    return description != nullptr ? &description->getGauges() : nullptr;
}

} // namespace

// Press and release share one handler, so a tool icon that a click is forwarded to gets both
// halves of it.
wxBEGIN_EVENT_TABLE(GaugeFrameBase, wxFrame)
    EVT_LEFT_DCLICK(GaugeFrameBase::OnDoubleClick)
    EVT_LEFT_DOWN(GaugeFrameBase::OnLeftDown)
    EVT_LEFT_UP(GaugeFrameBase::OnLeftDown)
    EVT_ACTIVATE(GaugeFrameBase::OnActivate)
    EVT_KEY_DOWN(GaugeFrameBase::OnChar)
wxEND_EVENT_TABLE()

GaugeFrameBase::GaugeFrameBase(wxWindow* parent, wxWindowID id, QuorDeskController* controller,
                               const wxString& title, const wxPoint& pos, const wxSize& size, long style)
    // Without decorations of the window manager's: a decorated window is
    // placed by the manager wherever it likes, and GTK sizes it by the
    // decorations of other windows until the manager reports its own.
    : wxFrame(parent, id, title, pos, size, style | wxFRAME_SHAPED | wxBORDER_NONE, wxFrameNameStr),
      m_controller(controller), m_placeKeeper(this)
{
    SetBackgroundColour(wxColour(0, 0, 0));
    Bind(wxEVT_SHOW, &GaugeFrameBase::OnShow, this);
    // Without a controller the managers are not fetched, and the methods that need them answer -1.
    if (m_controller != nullptr) {
        m_rtDataMgr = m_controller->getRTDataMgr();
        m_stDataMgr = m_controller->getSTDataMgr();
    }
}

GaugeFrameBase::~GaugeFrameBase()
{
    Logger::log(Logger::MESSAGE, "GaugeFrameBase DTOR");
    // The widgets leave the data manager and the logger lets go of the
    // writer before the writer goes.
    DestroyChildren();
    delete m_logWriter; // leaves its manager first
}

// Repeated calls keep the first writer, and the frame owns it until the destructor. Without a
// description no writer is made, and a later call can try again.
void GaugeFrameBase::createLogWriter()
{
    const MTConfigData* description = MTConfigHelper::getMTConfigData();
    if (description == nullptr) {
        Logger::log(Logger::WARNING, "GaugeFrameBase::createLogWriter() no description");
        return;
    }
    if (m_logWriter == nullptr) {
        m_logWriter = new RTDataLogWriter(description->getDatalogEntries());
    }
}

// Returns -1 without a data manager and 0 otherwise, even for an unknown type, so 0 does not prove
// that a widget was added. QuorGauge and Graph use the height; the other types are built from the
// width alone.
int GaugeFrameBase::AddWidget(const wxString& type, const wxString& symbol, int x, int y, int width, int height,
                              bool border)
{
    if (m_rtDataMgr == nullptr) {
        return -1;
    }
    const long style = border ? 0 : wxNO_BORDER;
    const MTConfigData::GaugeList* gauges = gaugeDescriptions();
    const wxWindowID id = NewControlId();
    QuorWidgetBase* widget = nullptr;
    if (type == "QuorGauge") {
        widget = new QuorGaugeAgg(this, id, x, y, width, height, style, gauges, 0);
    } else if (type == "ArcBar") {
        widget = new ArcBarGauge(this, id, symbol, x, y, width, style, gauges);
    } else if (type == "Digital") {
        widget = new QuorGaugeDigital(this, id, symbol, x, y, width, m_appPath, style, gauges);
    } else if (type == "Text") {
        widget = new QuorTextWidget(this, id, x, y, width, style, gauges);
    } else if (type == "Graph") {
        Logger::log(Logger::MESSAGE, " select add graph widget");
        widget = new QuorGraphWidgetAgg(this, id, x, y, width, height, style, gauges);
    } else {
        // The id was reserved before the type was known, so an unknown type has to give it back.
        UnreserveControlId(id);
        return 0;
    }
    registerChild(id, widget);
    if (!border) {
        widget->SetWindowStyleFlag(wxNO_BORDER);
    }
    // The description is chosen before the widget joins the data manager as a viewer, and the
    // outline is read below, after ApplyGaugeDesc().
    widget->selectGaugeDescBySymbol(symbol);
    widget->setRTDataMgr(m_rtDataMgr);
    m_rtDataMgr->addViewer(widget);
    m_rtDataMgr->setDirty();
    widget->updateGaugeMenu();
    widget->ApplyGaugeDesc();
    addToShape(widget->GetShape(), x, y);
    // In a frame of its own, the widget's outline replaces the one that addToShape() has just
    // collected.
    if (m_singleWidget) {
        widget->Show();
        wxRegion outline;
        if (type == "QuorGauge") {
            // The gauge keeps its item's square and the window wears its
            // face: cut to the outline's box, the window would squeeze the
            // gauge inside an outline made for its first size.
            SetSize(wxDefaultCoord, wxDefaultCoord, width, height, wxSIZE_USE_EXISTING);
            outline = mainOutline(widget);
        } else {
            outline = widget->GetShape();
            // The frame shrinks to the outline's bounding box, and wxDefaultCoord leaves its
            // position alone. An empty box would collapse the window, so then the size stays.
            const wxRect box = outline.GetBox();
            if (!box.IsEmpty()) {
                SetSize(wxDefaultCoord, wxDefaultCoord, box.GetWidth(), box.GetHeight(), wxSIZE_USE_EXISTING);
            }
            if (outline.IsOk() && !outline.IsEmpty()) {
                outline.Offset(2, 2);
            }
        }
        m_shape = outline;
        applyShape(m_shape);
        widget->setShaped(true);
        m_mainWidget = widget;
        // Remembered because the frame may now be smaller than the item; getItemGeometry() reports
        // this width.
        m_itemSize = width;
    } else if (type == "QuorGauge") {
        keepPlacedSize(widget, wxSize(width, height));
    }
    return 0;
}

void GaugeFrameBase::keepPlacedSize(QuorWidgetBase* widget, const wxSize& placed)
{
    // A needle gauge squares itself to its parent on every size event, which
    // suits a window of its own; among other items it keeps the square of
    // its place, so this runs before its own handler and stops the event.
    const int side = std::max(0, std::min(placed.GetWidth(), placed.GetHeight()));
    widget->Bind(wxEVT_SIZE, [widget, side](wxSizeEvent&) {
        // SetSize() raises another size event, which finds the size right and goes on to redraw.
        // Without this test the handler would keep calling itself.
        if (widget->GetSize() != wxSize(side, side)) {
            widget->SetSize(side, side);
            return;
        }
        widget->ApplyGaugeDesc();
        widget->Refresh(false);
    });
}

// Gives the main widget's outline in frame coordinates. A needle gauge's shape is moved by the
// widget's position plus its border: at (10, 10), with a size of 204 and a client size of 200, the
// border is 2 and the shift 12 each way. Other widgets' shapes are returned unmoved.
wxRegion GaugeFrameBase::mainOutline(QuorWidgetBase* widget)
{
    wxRegion outline = widget->GetShape();
    if (dynamic_cast<QuorGaugeAgg*>(widget) != nullptr && outline.IsOk() && !outline.IsEmpty()) {
        const wxSize border = (widget->GetSize() - widget->GetClientSize()) / 2;
        outline.Offset(widget->GetPosition() + wxPoint(border.GetWidth(), border.GetHeight()));
    }
    return outline;
}

// An unknown name is turned away before an id is reserved, and a maker that returns null gives its
// id back. Both cases answer 0, like success.
int GaugeFrameBase::AddToolIcon(const wxString& name, const wxPoint& pos, wxMenu* screenMenu)
{
    if (!ToolIconFactory::hasMaker(name)) {
        return 0;
    }
    ToolIconContext context;
    context.parent = this;
    context.id = NewControlId();
    context.position = pos;
    context.screenMenu = screenMenu;
    context.controller = m_controller;
    context.rtDataMgr = m_rtDataMgr;
    context.windowReg = m_windowReg;
    if (wxWindow* icon = ToolIconFactory::create(name, context)) {
        registerChild(context.id, icon);
    } else {
        UnreserveControlId(context.id);
    }
    return 0;
}

int GaugeFrameBase::AddLoggerWidget(const wxString& kind, int x, int y, int size, bool startLogging, bool shown)
{
    Logger::log(Logger::MESSAGE, "GaugeFrameBase::AddLoggerWidget START");
    // Kinds other than "High" add nothing and still answer 0.
    if (kind == "High") {
        const wxWindowID id = NewControlId();
        auto* logger = new LoggerWidget(this, id, x, y, size, shown);
        registerChild(id, logger);
        // The writer and the data manager are set before logging may start. The writer is whatever
        // m_logWriter holds now, so one created later does not reach this logger.
        logger->setDataLogWriter(m_logWriter);
        logger->setRTDataMgr(m_rtDataMgr);
        if (startLogging) {
            logger->StartLogging(true);
        }
    }
    Logger::log(Logger::MESSAGE, "GaugeFrameBase::AddLoggerWidget END");
    return 0;
}

// Needs the data manager, like AddWidget(), and joins it in the same order. The flag's outline is
// added to the frame's, as a part of the window outside the outline would be cut off.
int GaugeFrameBase::AddFlagWidget(const wxString& flagName, int x, int y, int size)
{
    if (m_rtDataMgr == nullptr) {
        return -1;
    }
    const wxWindowID id = NewControlId();
    auto* flag = new QuorFlagWidget(this, id, flagName, x, y, size, 0, true);
    flag->setRTDataMgr(m_rtDataMgr);
    m_rtDataMgr->addViewer(flag);
    m_rtDataMgr->setDirty();
    registerChild(id, flag);
    addToShape(flag->GetShape(), x, y);
    return 0;
}

int GaugeFrameBase::AddStateWidget(const wxString&, int x, int y, int width, bool shown)
{
    const wxWindowID id = NewControlId();
    // The height is a third of the width in whole pixels, so a width of 100 gives 33. The name is
    // ignored, and no data manager is needed.
    registerChild(id, new QuorStateWidget(this, id, x, y, width, width / 3, 0, shown));
    return 0;
}

// Reaches the main widget's menu, so it does nothing in a frame of many items or before the widget
// exists. The position must not be negative, because it is converted to an unsigned type.
void GaugeFrameBase::addPopupMenuItem(int position, int id, const wxString& text, const wxString& help,
                                      wxItemKind kind)
{
    if (m_mainWidget != nullptr && m_mainWidget->getPopupMenu() != nullptr) {
        m_mainWidget->insertMenuItem(static_cast<size_t>(position), id, text, help, kind);
    }
}

void GaugeFrameBase::RemoveAll()
{
    for (const auto& child : m_children) {
        Logger::log(Logger::MESSAGE, "itemName=%s, itemID=%i, itemPtr=%p", child.second->GetName(), child.first,
                    static_cast<void*>(child.second));
        // Destroy() deletes a child window at once, so the pointer to the main widget is cleared
        // first.
        if (child.second == m_mainWidget) {
            m_mainWidget = nullptr;
        }
        child.second->Destroy();
    }
    // The entries point to deleted windows by now and must go before the next click searches the
    // map.
    m_children.clear();
    m_shape.Clear();
}

// The map holds plain pointers, as the frame owns its children through wxWidgets. A child
// registered under an id already in use would replace the earlier entry.
void GaugeFrameBase::registerChild(int id, wxWindow* child)
{
    m_children[id] = child;
    if (m_widgetMap != nullptr) {
        (*m_widgetMap)[id] = child;
    }
}

void GaugeFrameBase::addToShape(const wxRegion& region, int x, int y)
{
    if (region.IsOk() && !region.IsEmpty()) {
        // A widget's region counts from its own corner, so a copy is moved to the widget's place:
        // a 50 by 50 region added at (100, 20) covers x from 100 to 150 and y from 20 to 70.
        wxRegion moved(region);
        moved.Offset(x, y);
        m_shape.Union(moved);
    }
    applyShape(m_shape);
}

// Cuts the window to the region, or lifts the cut for an empty one. The result says whether the
// shape was accepted, and before the first show that means stored for OnShow(). Frames without
// wxFRAME_SHAPED answer false.
bool GaugeFrameBase::applyShape(const wxRegion& region)
{
    if (!HasFlag(wxFRAME_SHAPED)) {
        return false;
    }
    // Stored apart from m_shape, which keeps the full outline while a double click has it switched
    // off.
    m_windowShape = region;
    if (!m_realized) {
        // Set when the window first shows.
        return true;
    }
    if (region.IsOk() && !region.IsEmpty()) {
        const bool ok = SetShape(region);
        // A shrinking outline exposes nothing, and GTK only passes it to
        // the X server on the next paint.
        Refresh(false);
        return ok;
    }
    // No outline: GTK keeps the last one it was given once it applied it,
    // so the whole plane is set instead, which X cuts to the window.
    return SetShape(wxRegion(0, 0, UNSHAPED, UNSHAPED));
}

void GaugeFrameBase::OnShow(wxShowEvent& event)
{
    event.Skip();
    // The stored outline is applied on the first show. Later shows skip this, because applyShape()
    // then acts at once.
    if (event.IsShown() && !m_realized) {
        m_realized = true;
        applyShape(m_windowShape);
    }
}

void GaugeFrameBase::setResizeBorder(bool on)
{
    const long style = GetWindowStyleFlag();
    // The other style bits are kept. The cast makes the mask as wide as the style value before it
    // is inverted.
    SetWindowStyleFlag(on ? style | wxRESIZE_BORDER : style & ~long(wxRESIZE_BORDER));
}

void GaugeFrameBase::DoSetSize(int x, int y, int width, int height, int sizeFlags)
{
    // This object has to live until the base call returns, so that the whole move happens within
    // its scope. Without a name it would be destroyed before the move began.
    const PlaceKeeper::ProgramMove move(m_placeKeeper, x, y, sizeFlags);
    wxFrame::DoSetSize(x, y, width, height, sizeFlags);
}

// The position comes from the place keeper and not from the window itself. A gauge made 200 wide
// reports 200 even if its frame was cut to 190.
void GaugeFrameBase::getItemGeometry(int& x, int& y, int& width) const
{
    const wxPoint at = m_placeKeeper.place();
    x = at.x;
    y = at.y;
    // The size the widget was made with: the window takes its outline's
    // box, which is not the item's size.
    width = m_itemSize > 0 ? m_itemSize : GetSize().GetWidth();
}

void GaugeFrameBase::OnDoubleClick(wxMouseEvent&)
{
    Logger::log(Logger::MESSAGE, "GaugeFrameBase::OnDoubleClick() START");
    if (!m_singleWidget) {
        // Each double click switches between the collected outline and the plain rectangle.
        // m_shape is untouched, so the cut can be restored.
        m_shapeRemoved = !m_shapeRemoved;
        applyShape(m_shapeRemoved ? wxRegion() : m_shape);
        return;
    }
    if (m_mainWidget == nullptr) {
        return;
    }
    // The window may have been resized while it was uncut, so the widget becomes a square of the
    // current client width. That width is also the new item size.
    const int w = GetClientSize().GetWidth();
    m_itemSize = w;
    m_mainWidget->SetSize(w, w);
    m_mainWidget->CreateFaceBitmap(wxSize(w, w));
    // A cut window becomes a rectangle that can be resized, and the next double click cuts it
    // again at the size it then has.
    if (m_mainWidget->isShaped()) {
        applyShape(wxRegion());
        m_mainWidget->setShaped(false);
        setResizeBorder(true);
    } else {
        // The outline is taken after the resize above, so that it fits the new size. The flag
        // follows applyShape()'s result and stays false if the cut failed.
        m_mainWidget->setShaped(applyShape(mainOutline(m_mainWidget)));
        setResizeBorder(false);
    }
}

// Passes a click on to the tool icon under it. A child at (300, 10) that reports (5, 5) is
// searched for at (305, 15). The event itself travels on with its original coordinates, since the
// shift serves the search alone.
void GaugeFrameBase::OnLeftDown(wxMouseEvent& event)
{
    wxPoint at = event.GetPosition();
    const auto from = m_children.find(event.GetId());
    if (from != m_children.end()) {
        // Passed on by a child, in its own coordinates.
        at += from->second->GetPosition();
    }
    Logger::log(Logger::MESSAGE, "GaugeFrameBase::OnLeftDown(x=%i, y=%i)", at.x, at.y);
    for (const auto& child : m_children) {
        wxWindow* icon = child.second;
        // Other children are passed over by window name, so a gauge covering the same spot does
        // not take the click.
        if (icon->GetName() != "QuorToolIconBase") {
            continue;
        }
        if (wxRect(icon->GetPosition(), icon->GetSize()).Contains(at)) {
            Logger::log(Logger::MESSAGE, "match!");
            icon->GetEventHandler()->ProcessEvent(event);
            // The first match ends the search, so overlapping icons do not both react. The map
            // runs in order of id.
            break;
        }
    }
}

void GaugeFrameBase::OnActivate(wxActivateEvent& event)
{
    // Restoring needs both the taskbar flag and the window registry; a frame without either
    // ignores activation.
    if (m_TaskBarIconApp == nullptr || m_windowReg == nullptr) {
        return;
    }
    Logger::log(Logger::MESSAGE, "GaugeFrameBase::OnActivate  evt.GetActive()=%i", event.GetActive() ? 1 : 0);
    Logger::log(Logger::MESSAGE, "GaugeFrameBase::OnActivate  m_TaskBarIconApp->IsRestored()=%i",
                m_TaskBarIconApp->IsRestored() ? 1 : 0);
    if (event.GetActive() && m_TaskBarIconApp->IsRestored()) {
        // The flag is cleared first, because showing windows can activate them again, and that
        // event would otherwise restart the restore.
        m_TaskBarIconApp->SetRestored(false);
        m_windowReg->Maximize();
        Show();
    }
    Logger::log(Logger::MESSAGE, "GaugeFrameBase::OnActivate END ");
}

void GaugeFrameBase::OnChar(wxKeyEvent& event)
{
    Logger::log(Logger::MESSAGE, "GaugeFrameBase::OnChar() keyCode: %d", event.GetKeyCode());
    // Skip() passes the key on, as this handler merely logs it.
    event.Skip();
}

int GaugeFrameBase::AddTableEditor(const wxString& tableName, const wxPoint& pos, int size)
{
    // The editor is given both data managers through the controller, so all three must be present.
    if (m_rtDataMgr == nullptr || m_stDataMgr == nullptr || m_controller == nullptr) {
        return -1;
    }
    auto* editor = new TableEditor(this, pos, wxSize(size, size));
    editor->init(tableName, m_controller->getSTDataMgr(), m_controller->getRTDataMgr());
    // The editor is built without an id argument, so a fresh id is reserved here as its key in the
    // map.
    registerChild(NewControlId(), editor);
    return 0;
}
