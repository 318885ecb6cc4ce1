/*
 * Turns the groups of a loaded file into check items and opens or closes a group's windows as its
 * mark changes. Control runs from load, which binds the items, through OnGroup to showGroup or
 * hideGroup. An open gauge window is recorded in three places: its group's list in m_frameGroups,
 * its item's m_window, which saving reads, and m_bound for its handlers. Closing clears the first
 * two at once, while m_bound waits for the destroy event, since wxWidgets normally deletes a
 * top-level window later.
 */
#include "screens/GaugeGroupManager.h"

#include "base/Logger.h"
#include "description/MTConfigHelper.h"
#include "editors/UserDialogManager.h"
#include "editors/UserDialogTemplate.h"
#include "projects/WindowHooks.h"
#include "screens/GaugeFrameBase.h"
#include "screens/Item.h"
#include "screens/ItemGroup.h"

#include <wx/menu.h>
#include <wx/windowid.h>

#include <algorithm>

GaugeGroupManager::GaugeGroupManager(wxWindow* frame, wxMenu* parentMenu, RTDataMgrFacade* rtDataMgr,
                                     STDataMgrFacade* stDataMgr)
    : m_rtDataMgr(rtDataMgr), m_stDataMgr(stDataMgr), m_groupMenu(new wxMenu), m_frame(frame)
{
    parentMenu->Append(wxIdManager::ReserveId(), "Group", m_groupMenu, wxEmptyString);
    m_frame->PushEventHandler(this);
    m_pushed = true;
}

GaugeGroupManager::~GaugeGroupManager()
{
    // Windows still open belong to the frame and can outlive the manager. Unbind must get the same
    // arguments as Bind, ids included, or it finds nothing to remove.
    for (const auto& bound : m_bound) {
        GaugeFrameBase* window = bound.first;
        window->Unbind(wxEVT_MENU, &GaugeGroupManager::OnSave, this, bound.second);
        window->Unbind(wxEVT_CLOSE_WINDOW, &GaugeGroupManager::OnFrameClose, this, window->GetId());
        window->Unbind(wxEVT_DESTROY, &GaugeGroupManager::OnFrameDestroy, this, window->GetId());
    }
    removeFromFrame();
}

void GaugeGroupManager::removeFromFrame()
{
    // Its destructor takes it off the frame's chain; its dialogs stay.
    delete m_userDialogManager;
    m_userDialogManager = nullptr;
    if (m_pushed) {
        // RemoveEventHandler finds the handler wherever it stands in the chain, and m_pushed makes
        // a second call, such as the destructor's, do nothing.
        m_frame->RemoveEventHandler(this);
        m_pushed = false;
    }
}

bool GaugeGroupManager::load(const wxString& path)
{
    if (!m_itemGroupManager.load(path)) {
        return false;
    }
    for (int i = 0; i < m_itemGroupManager.getGroupCount(); ++i) {
        const ItemGroup* group = m_itemGroupManager.getGroup(i);
        // A name already in the submenu keeps its item and binding, so a repeated load or a
        // repeated name adds no second entry.
        if (m_groupMenu->FindItem(group->m_name) != wxNOT_FOUND) {
            continue;
        }
        const int id = wxIdManager::ReserveId();
        m_groupMenu->AppendCheckItem(id, group->m_name + "\t" + group->m_hotKey, wxEmptyString);
        Bind(wxEVT_MENU, &GaugeGroupManager::OnGroup, this, id);
    }
    const int saveId = wxIdManager::ReserveId();
    m_groupMenu->Append(saveId, "save", wxEmptyString);
    Bind(wxEVT_MENU, &GaugeGroupManager::OnSave, this, saveId);
    return true;
}

void GaugeGroupManager::OnGroup(wxCommandEvent& event)
{
    Logger::log(Logger::MESSAGE, "OnGroup ID = %d", event.GetId());
    wxMenuItem* item = m_groupMenu->FindItem(event.GetId());
    if (item == nullptr) {
        return;
    }
    // The label still carries the accelerator: "Engine\tCtrl+1" gives "Engine", the key under
    // which the group and its windows are looked up.
    const wxString name = item->GetItemLabel().BeforeFirst('\t');
    Logger::log(Logger::MESSAGE, "GaugeGroupManager::OnGroup() name=%s||", name);
    // The toolkit has toggled the mark already, for a click and a hot key alike.
    if (item->IsChecked()) {
        showGroup(name);
    } else {
        hideGroup(name);
    }
}

void GaugeGroupManager::showGroup(const wxString& name)
{
    const ItemGroup* group = m_itemGroupManager.getGroupByName(name);
    if (group == nullptr) {
        return;
    }
    std::vector<GaugeFrameBase*>& frames = m_frameGroups[name];
    for (int i = 0; i < group->getItemCount(); ++i) {
        Item* item = group->getItem(i);
        if (item->m_type == "table") {
            // One ini table dialog per entry, at the entry's place (so the
            // group's tables do not stack); none when the ini lacks the table.
            if (m_userDialogManager == nullptr) {
                m_userDialogManager = new UserDialogManager(m_frame, wxPoint(item->m_x, item->m_y),
                                                            MTConfigHelper::getMTConfigData(), m_stDataMgr,
                                                            m_rtDataMgr);
            }
            int id = 0;
            if (wxWindow* table = m_userDialogManager->createTableDialog(item->m_name, &id)) {
                table->Move(item->m_x, item->m_y);
                // Ids are kept instead of pointers because the user may close a dialog at any
                // time; a stale id is simply not found in hideGroup.
                m_tableDialogIds[name].push_back(id);
            }
            continue;
        }
        const wxString type = item->m_type.empty() ? wxString("QuorGauge") : item->m_type;
        auto* window = new GaugeFrameBase(m_frame, wxWindow::NewControlId(), m_controller, type,
                                          wxPoint(item->m_x, item->m_y), wxSize(item->m_size, item->m_size),
                                          wxFRAME_NO_TASKBAR | wxFRAME_SHAPED);
        // The controller may have supplied no manager. This must be settled before AddWidget,
        // which adds nothing and returns -1 without one.
        if (window->getRTDataMgr() == nullptr) {
            window->setRTDataMgr(m_rtDataMgr);
        }
        window->setSingleWidget(true);
        window->AddWidget(type, item->m_name, 0, 0, item->m_size, item->m_size, true);
        window->Show();

        // Each window has its own id for this entry, remembered in m_bound so that the binding can
        // be removed and the id given back.
        const int saveId = wxIdManager::ReserveId();
        window->addPopupMenuItem(1, saveId, "save", wxEmptyString, wxITEM_NORMAL);
        window->Bind(wxEVT_MENU, &GaugeGroupManager::OnSave, this, saveId);
        window->Bind(wxEVT_CLOSE_WINDOW, &GaugeGroupManager::OnFrameClose, this, window->GetId());
        window->Bind(wxEVT_DESTROY, &GaugeGroupManager::OnFrameDestroy, this, window->GetId());
        m_bound[window] = saveId;

        frames.push_back(window);
        item->m_window = window;
    }
}

void GaugeGroupManager::hideGroup(const wxString& name)
{
    // Every table dialog of the group the user has not closed already.
    if (const auto tables = m_tableDialogIds.find(name); tables != m_tableDialogIds.end()) {
        for (int id : tables->second) {
            if (wxWindow* dialog = wxWindow::FindWindowById(id, m_frame)) {
                dialog->Close(true);
            }
        }
        m_tableDialogIds.erase(tables);
    }
    const auto it = m_frameGroups.find(name);
    if (it == m_frameGroups.end()) {
        Logger::log(Logger::MESSAGE, "GaugeGroupManager::hideGroup(): %s m_frameGroups = NULL", name);
        return;
    }
    for (GaugeFrameBase* window : it->second) {
        // The item's link goes before Destroy, so a save made while the window awaits deletion
        // does not read its geometry. The item then keeps its last stored place and size.
        clearItemWindow(window);
        window->Destroy();
    }
    it->second.clear();
}

// Only items with an open window take new values; Item::save returns early for the others, table
// entries included, and leaves their attributes alone.
bool GaugeGroupManager::save()
{
    return m_itemGroupManager.save();
}

void GaugeGroupManager::OnSave(wxCommandEvent&)
{
    if (!save()) {
        WindowHooks::messageBox("Gauges could not be saved: " + m_itemGroupManager.getPath(), "Save",
                           wxOK | wxICON_ERROR, m_frame);
    }
}

void GaugeGroupManager::OnFrameClose(wxCloseEvent& event)
{
    const int id = event.GetId();
    for (auto& group : m_frameGroups) {
        std::vector<GaugeFrameBase*>& frames = group.second;
        for (auto it = frames.begin(); it != frames.end();) {
            if ((*it)->GetId() != id) {
                ++it;
                continue;
            }
            GaugeFrameBase* window = *it;
            // The pointer is copied first because erase invalidates the iterator; erase returns
            // the next one, so this branch does not increment.
            it = frames.erase(it);
            clearItemWindow(window);
            window->Destroy();
            Logger::log(Logger::MESSAGE, "remove frame : %d", id);
        }
    }
    // Consumed: the window goes by Destroy, the group keeps its mark.
}

void GaugeGroupManager::OnFrameDestroy(wxWindowDestroyEvent& event)
{
    event.Skip();
    // Destroy events of child windows travel up to the gauge window too, so the object itself is
    // compared. Plain address comparison is enough here and needs no downcast of a window already
    // partly destroyed.
    const auto going = std::find_if(m_bound.begin(), m_bound.end(), [&](const auto& bound) {
        return static_cast<wxObject*>(bound.first) == event.GetEventObject();
    });
    if (going != m_bound.end()) {
        forget(going->first);
    }
}

// After hideGroup or OnFrameClose only the m_bound part is left to do; when the window is
// destroyed by other means, such as with its parent, all the links are dropped here.
void GaugeGroupManager::forget(GaugeFrameBase* window)
{
    for (auto& group : m_frameGroups) {
        std::vector<GaugeFrameBase*>& frames = group.second;
        frames.erase(std::remove(frames.begin(), frames.end(), window), frames.end());
    }
    clearItemWindow(window);
    const auto bound = m_bound.find(window);
    if (bound != m_bound.end()) {
        window->Unbind(wxEVT_MENU, &GaugeGroupManager::OnSave, this, bound->second);
        wxIdManager::UnreserveId(bound->second);
        m_bound.erase(bound);
    }
}

void GaugeGroupManager::clearItemWindow(GaugeFrameBase* window)
{
    // Items refer to a window through its ItemWindow base, so the comparison uses that type. All
    // groups are searched because a window does not know its item.
    const ItemWindow* shown = window;
    for (int g = 0; g < m_itemGroupManager.getGroupCount(); ++g) {
        const ItemGroup* group = m_itemGroupManager.getGroup(g);
        for (int i = 0; i < group->getItemCount(); ++i) {
            if (group->getItem(i)->m_window == shown) {
                group->getItem(i)->m_window = nullptr;
            }
        }
    }
}

std::vector<GaugeFrameBase*> GaugeGroupManager::getFrames(const wxString& name) const
{
    const auto it = m_frameGroups.find(name);
    return it != m_frameGroups.end() ? it->second : std::vector<GaugeFrameBase*>();
}
