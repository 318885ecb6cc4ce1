/*
 * Turns the groups of a loaded file into screens of live widgets and a "Screen" menu that switches
 * them. A menu choice reaches OnGroup, which has createGroup build the widgets from the group's
 * items; showGroup and hideGroup then also register and unregister the viewers with their data
 * managers. Screens either get a window each or share the frame given to setSharedFrame.
 * m_groupFrames and m_groupWidgets are keyed by group name, m_idFrames by window id, and forget
 * takes a window out of all three before it goes.
 */
#include "screens/MultiGaugeGroupManager.h"

#include "base/Logger.h"
#include "core/QuorDeskController.h"
#include "core/RTDataMgrFacade.h"
#include "core/RTDataViewerBase.h"
#include "screens/Item.h"
#include "screens/ItemGroup.h"

#include <wx/menu.h>
#include <wx/windowid.h>

#include <algorithm>
#include <cstdint>

namespace {

// Largest width or height of a screen window; 64 bits wide to match the sums it is compared with.
constexpr int64_t MAX_SCREEN_SIZE = 16384;

// Value and flag widgets are named "Viewer" and are real-time viewers.
RTDataViewerBase* viewerOf(wxWindow* window)
{
    return window->GetName() == "Viewer" ? dynamic_cast<RTDataViewerBase*>(window) : nullptr;
}

} // namespace

// The frame and the parent menu must exist, while a null controller is accepted and merely skips
// fetching the data manager. Pushing this object onto the frame's handler chain is what brings the
// frame's menu events to the handlers load binds.
MultiGaugeGroupManager::MultiGaugeGroupManager(wxWindow* frame, wxMenu* parentMenu, QuorDeskController* controller,
                                               bool createNewFrame, bool reuseScreens)
    : m_screenMenu(new wxMenu), m_frame(frame), m_CreateNewFrame(createNewFrame), m_ReuseScreens(reuseScreens),
      m_controller(controller)
{
    if (m_controller != nullptr) {
        m_rtDataMgr = m_controller->getRTDataMgr();
    }
    parentMenu->Append(wxIdManager::ReserveId(), "Screen", m_screenMenu, wxEmptyString);
    m_frame->PushEventHandler(this);
    m_pushed = true;
}

// Screen windows can outlive the manager, so their bindings to it are undone and their pointers to
// the widget maps, which die with m_groupWidgets, are cleared. The handler must also leave the
// frame's chain before it is destroyed.
MultiGaugeGroupManager::~MultiGaugeGroupManager()
{
    for (const auto& screen : m_idFrames) {
        screen.second->Unbind(wxEVT_CLOSE_WINDOW, &MultiGaugeGroupManager::OnFrameClose, this, screen.first);
        screen.second->Unbind(wxEVT_DESTROY, &MultiGaugeGroupManager::OnFrameDestroy, this, screen.first);
        screen.second->setWidgetMap(nullptr);
    }
    removeFromFrame();
}

void MultiGaugeGroupManager::removeFromFrame()
{
    // The flag lets this be called ahead of the destructor, which calls it again without effect.
    if (m_pushed) {
        m_frame->RemoveEventHandler(this);
        m_pushed = false;
    }
}

bool MultiGaugeGroupManager::load(const wxString& path)
{
    if (!m_itemGroupManager.load(path)) {
        return false;
    }
    for (int i = 0; i < m_itemGroupManager.getGroupCount(); ++i) {
        const wxString& name = m_itemGroupManager.getGroup(i)->m_name;
        // A name already in the menu is passed over, so loading again adds no second entry or
        // binding for it.
        if (m_screenMenu->FindItem(name) != wxNOT_FOUND) {
            continue;
        }
        const int id = wxIdManager::ReserveId();
        m_screenMenu->Append(id, name, wxEmptyString, m_CreateNewFrame ? wxITEM_CHECK : wxITEM_RADIO);
        Bind(wxEVT_MENU, &MultiGaugeGroupManager::OnGroup, this, id);
    }
    return true;
}

void MultiGaugeGroupManager::OnGroup(wxCommandEvent& event)
{
    Logger::log(Logger::MESSAGE, "MultiGaugeGroupManager::OnGroup");
    wxMenuItem* item = m_screenMenu->FindItem(event.GetId());
    Logger::log(Logger::MESSAGE, "MultiGaugeGroupManager::OnGroup m_CreateNewFrame = %i", m_CreateNewFrame ? 1 : 0);
    if (item == nullptr) {
        return;
    }
    // The label may carry an accelerator after a tab; only the part before it is the group name.
    const wxString name = item->GetItemLabel().BeforeFirst('\t');
    if (!m_CreateNewFrame) {
        // The old screen is hidden first, because showGroup overwrites m_currentGroup with the new
        // name.
        hideGroup(m_currentGroup);
        // The menu has already flipped the check mark when the event arrives, so a ticked item
        // means open and an unticked one means close.
        createGroup(name, true);
    } else if (item->IsChecked()) {
        createGroup(name, true);
    } else {
        deleteGroup(name);
    }
}

// Finds the far right and bottom edges of the items, taking each as a square, and adds a
// twentieth. The built-in LOGGER group reaches 212 + 40 = 252 across and 220 + 150 = 370 down,
// which gives 264 by 388. The sums use 64 bits because a position near the int limit plus a size
// would overflow; an empty group gives 0 by 0.
wxSize MultiGaugeGroupManager::screenSize(const ItemGroup& group)
{
    int64_t width = 0;
    int64_t height = 0;
    for (int i = 0; i < group.getItemCount(); ++i) {
        const Item* item = group.getItem(i);
        width = std::max(width, int64_t(item->m_x) + item->m_size);
        height = std::max(height, int64_t(item->m_y) + item->m_size);
    }
    width += width / 20;
    height += height / 20;
    return wxSize(static_cast<int>(std::min(width, MAX_SCREEN_SIZE)),
                  static_cast<int>(std::min(height, MAX_SCREEN_SIZE)));
}

void MultiGaugeGroupManager::createGroup(const wxString& name, bool show)
{
    // With reuse on, a screen built before keeps its widgets and is only shown again.
    if (m_groupWidgets.count(name) != 0 && m_ReuseScreens) {
        showGroup(name);
        return;
    }
    Logger::log(Logger::MESSAGE, "MultiGaugeGroupManager::createGroup: %s", name);
    const ItemGroup* group = m_itemGroupManager.getGroupByName(name);
    if (group == nullptr || (!m_CreateNewFrame && m_sharedFrame == nullptr)) {
        return;
    }
    GaugeFrameBase* window = m_sharedFrame;
    if (m_CreateNewFrame) {
        window = new GaugeFrameBase(m_frame, wxWindow::NewControlId(), m_controller, name, wxPoint(0, 28),
                                    screenSize(*group), wxNO_BORDER | wxSTAY_ON_TOP);
        window->init();
        window->createLogWriter();
    }
    window->setRTDataMgr(m_rtDataMgr);
    auto widgets = std::make_unique<WidgetMap>();
    // The window gets the map before any widget is added, since the Add calls in addItem fill it
    // through the window. Moving the unique_ptr into m_groupWidgets later does not change the
    // map's address, so the window's pointer stays good.
    window->setWidgetMap(widgets.get());
    if (m_CreateNewFrame) {
        window->Bind(wxEVT_CLOSE_WINDOW, &MultiGaugeGroupManager::OnFrameClose, this, window->GetId());
        window->Bind(wxEVT_DESTROY, &MultiGaugeGroupManager::OnFrameDestroy, this, window->GetId());
        m_idFrames[window->GetId()] = window;
    }
    // Last to first, as the file lists them.
    for (int i = group->getItemCount() - 1; i >= 0; --i) {
        addItem(*window, *group, i);
    }
    // Runs after the loop because the outline is made from the finished widgets' rectangles.
    if (m_CreateNewFrame) {
        outlineItems(*window, *widgets);
    }
    m_groupFrames[name] = window;
    m_groupWidgets[name] = std::move(widgets);
    if (show) {
        showGroup(name);
    }
    // The window appears in either case; show only decides whether showGroup runs for its widgets.
    window->Show();
    Logger::log(Logger::MESSAGE, "MultiGaugeGroupManager::createGroup END");
}

// Picks the window's Add call by the item's type. A type not named here, such as the "QuorGauge" a
// file entry without a type gets, goes to AddWidget with the size as both width and height. The
// index must be in range, as the item is used without a null check.
void MultiGaugeGroupManager::addItem(GaugeFrameBase& window, const ItemGroup& group, int index)
{
    const Item& item = *group.getItem(index);
    Logger::logText(Logger::MESSAGE, "MultiGaugeGroupManager::createGroup: 5 type = " + item.m_type + ", name = " +
                                         item.m_name + wxString::Format(", index = %i", index));
    if (item.m_type == "ICON") {
        window.AddToolIcon(item.m_name, wxPoint(item.m_x, item.m_y), m_screenMenu);
    } else if (item.m_type == "LOGGER") {
        window.AddLoggerWidget(item.m_name, item.m_x, item.m_y, item.m_size, m_StartLogging, false);
    } else if (item.m_type == "Flag") {
        window.AddFlagWidget(item.m_name, item.m_x, item.m_y, item.m_size);
    } else if (item.m_type == "QuorState") {
        window.AddStateWidget(item.m_name, item.m_x, item.m_y, item.m_size, false);
    } else if (item.m_type == "QuorTableEditor") {
        window.AddTableEditor(item.m_name, wxPoint(item.m_x, item.m_y), item.m_size);
    } else {
        window.AddWidget(item.m_type, item.m_name, item.m_x, item.m_y, item.m_size, item.m_size, false);
    }
}

void MultiGaugeGroupManager::outlineItems(GaugeFrameBase& window, const WidgetMap& items)
{
    // A window that already has a shape keeps it; only an empty one is built up from the widgets'
    // rectangles.
    const wxRegion& outline = window.getShape();
    if (outline.IsOk() && !outline.IsEmpty()) {
        return;
    }
    for (const auto& item : items) {
        window.addToShape(wxRegion(item.second->GetRect()), 0, 0);
    }
}

void MultiGaugeGroupManager::showGroup(const wxString& name)
{
    Logger::logText(Logger::MESSAGE, "MultiGaugeGroupManager::showGroup START name = " + name);
    const auto it = m_groupWidgets.find(name);
    if (it == m_groupWidgets.end()) {
        return;
    }
    // Remembered so that the next menu choice in a shared frame knows which screen to hide.
    m_currentGroup = name;
    for (const auto& child : *it->second) {
        RTDataViewerBase* viewer = viewerOf(child.second);
        // Viewers still registered are left alone, so showing a visible screen twice does not add
        // them twice.
        if (viewer != nullptr && viewer->getRTDataMgr() != nullptr && !viewer->isRegistered()) {
            viewer->getRTDataMgr()->addViewer(viewer);
        }
        child.second->Show();
    }
    Logger::log(Logger::MESSAGE, "MultiGaugeGroupManager::showGroup END");
}

void MultiGaugeGroupManager::hideGroup(const wxString& name)
{
    Logger::logText(Logger::MESSAGE, "MultiGaugeGroupManager::hideGroup, groupName = " + name);
    const auto it = m_groupWidgets.find(name);
    if (it == m_groupWidgets.end()) {
        return;
    }
    for (const auto& child : *it->second) {
        RTDataViewerBase* viewer = viewerOf(child.second);
        // A hidden viewer is taken off its manager, so it gets no live updates until showGroup
        // adds it again.
        if (viewer != nullptr && viewer->isRegistered() && viewer->getRTDataMgr() != nullptr) {
            viewer->getRTDataMgr()->removeViewer(viewer);
        }
        child.second->Hide();
    }
}

void MultiGaugeGroupManager::deleteGroup(const wxString& name)
{
    const auto it = m_groupFrames.find(name);
    if (it == m_groupFrames.end()) {
        return;
    }
    Logger::log(Logger::MESSAGE, "MultiGaugeGroupManager::deleteGroup");
    GaugeFrameBase* window = it->second;
    if (!m_CreateNewFrame) {
        // The shared frame itself stays. It is emptied and lets go of its map before clear deletes
        // the maps, and those of all groups go because their widgets were in this one frame.
        window->RemoveAll();
        window->setWidgetMap(nullptr);
        m_groupWidgets.clear();
        return;
    }
    // Comes before Destroy so that OnFrameDestroy is already unbound; the window pointer was
    // copied because forget erases the entry the iterator stands on.
    forget(window);
    window->Destroy();
}

void MultiGaugeGroupManager::OnFrameClose(wxCloseEvent& event)
{
    Logger::logText(Logger::MESSAGE, "MultiGaugeGroupManager::OnFrameClose");
    const auto it = m_idFrames.find(event.GetId());
    if (it == m_idFrames.end()) {
        return;
    }
    GaugeFrameBase* window = it->second;
    wxString name;
    // The name has to be found before forget removes the entry that links it to the window.
    for (const auto& screen : m_groupFrames) {
        if (screen.second == window) {
            name = screen.first;
        }
    }
    forget(window);
    window->Destroy();
    const int itemId = name.empty() ? wxNOT_FOUND : m_screenMenu->FindItem(name);
    if (itemId != wxNOT_FOUND) {
        // Unticking from code sends no menu event, so OnGroup does not run for a window already on
        // its way out.
        m_screenMenu->Check(itemId, false);
    }
    // Consumed: the window goes by Destroy.
}

// Catches a window destroyed without a close event, for instance together with its parent. Destroy
// events also climb from child windows, so the object must match as well as the id.
void MultiGaugeGroupManager::OnFrameDestroy(wxWindowDestroyEvent& event)
{
    event.Skip();
    const auto it = m_idFrames.find(event.GetId());
    if (it != m_idFrames.end() && static_cast<wxObject*>(it->second) == event.GetEventObject()) {
        forget(it->second);
    }
}

void MultiGaugeGroupManager::forget(GaugeFrameBase* window)
{
    // The window must drop its pointer before the loop below deletes the map it points to.
    window->setWidgetMap(nullptr);
    window->Unbind(wxEVT_CLOSE_WINDOW, &MultiGaugeGroupManager::OnFrameClose, this, window->GetId());
    window->Unbind(wxEVT_DESTROY, &MultiGaugeGroupManager::OnFrameDestroy, this, window->GetId());
    for (auto it = m_groupFrames.begin(); it != m_groupFrames.end();) {
        if (it->second == window) {
            m_groupWidgets.erase(it->first);
            it = m_groupFrames.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = m_idFrames.begin(); it != m_idFrames.end();) {
        if (it->second == window) {
            it = m_idFrames.erase(it);
        } else {
            ++it;
        }
    }
}

// Call it before load, which gives the menu radio items or check items according to
// m_CreateNewFrame.
void MultiGaugeGroupManager::setSharedFrame(GaugeFrameBase* frame)
{
    m_sharedFrame = frame;
    m_CreateNewFrame = false;
}

void MultiGaugeGroupManager::createAllGroups()
{
    for (int i = 0; i < m_itemGroupManager.getGroupCount(); ++i) {
        createGroup(m_itemGroupManager.getGroup(i)->m_name, false);
    }
}

void MultiGaugeGroupManager::showDefaultGroup()
{
    const wxString name = m_itemGroupManager.m_defaultGroup;
    createGroup(name, true);
    const int itemId = m_screenMenu->FindItem(name);
    if (itemId != wxNOT_FOUND) {
        // Marks the menu entry without sending an event, so the screen is not built a second time.
        m_screenMenu->Check(itemId, true);
    }
}

// Uses the file's own "LOGGER" group when there is one and otherwise adds a built-in one to the
// model. Its items have no XML element, so a save writes nothing for them.
void MultiGaugeGroupManager::createLoggerScreen(bool startLogging)
{
    const wxString name = "LOGGER";
    if (m_itemGroupManager.findGroup(name) < 0) {
        m_itemGroupManager.addGroup(name, wxEmptyString);
        m_itemGroupManager.addItem(name, "ICON", "Screen", 200, 280, 40);
        m_itemGroupManager.addItem(name, "ICON", "Exit", 212, 10, 40);
        m_itemGroupManager.addItem(name, "LOGGER", "High", 5, 50, 230);
        m_itemGroupManager.addItem(name, "QuorState", "TextOnly", 5, 220, 150);
    }
    // addItem reads this flag when it reaches the LOGGER item, so it is set just for this one
    // createGroup call and other screens do not start a log.
    m_StartLogging = startLogging;
    createGroup(name, true);
    m_StartLogging = false;
}

GaugeFrameBase* MultiGaugeGroupManager::getFrame(const wxString& name) const
{
    const auto it = m_groupFrames.find(name);
    return it != m_groupFrames.end() ? it->second : nullptr;
}

// The map belongs to the manager; the pointer ends when the screen is deleted, closed or built
// anew.
const MultiGaugeGroupManager::WidgetMap* MultiGaugeGroupManager::getWidgets(const wxString& name) const
{
    const auto it = m_groupWidgets.find(name);
    return it != m_groupWidgets.end() ? it->second.get() : nullptr;
}
