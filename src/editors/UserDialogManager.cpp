/*
 * Builds menus from the description and opens the window that belongs to a chosen entry.
 * buildMenus gives each entry a reserved id and files what its name refers to under that id;
 * OnMenu finds it again by the event's id and creates the frame. The kinds of frame are filled
 * differently but share the steps of attaching the data manager, refreshing, centring and showing.
 * The description must outlive this object's use of the menus, because the maps keep plain
 * pointers into it.
 */
#include "editors/UserDialogManager.h"

#include "base/Logger.h"
#include "description/CurveDesc.h"
#include "description/MTConfigData.h"
#include "description/QuorTableDesc.h"
#include "description/Symbol.h"
#include "description/UserDialog.h"
#include "description/UserDialogList.h"
#include "description/UserMenu.h"
#include "description/UserMenuList.h"
#include "editors/UserDialogTemplate.h"
#include "widgets/WindowPlaces.h"

#include <wx/control.h>
#include <wx/menu.h>

#include <algorithm>
#include <wx/msgdlg.h>
#include <wx/window.h>

UserDialogManager::UserDialogManager(wxWindow* parent, const wxPoint& position, MTConfigData* description,
                                     STDataMgrFacade* stManager, RTDataMgrFacade* rtManager)
    : m_parent(parent), m_position(position), m_description(description), m_stManager(stManager),
      m_rtManager(rtManager)
{
    if (m_parent != nullptr) {
        m_parent->PushEventHandler(this);
        // Records the push, so that the destructor leaves a null parent alone.
        m_pushed = true;
    }
}

UserDialogManager::~UserDialogManager()
{
    // RemoveEventHandler takes this object out wherever it stands in the chain, whereas popping
    // would take the topmost handler. The parent still has to be alive here.
    if (m_pushed) {
        m_parent->RemoveEventHandler(this);
    }
    for (int id : m_menuIds) {
        wxIdManager::UnreserveId(id);
    }
}

void UserDialogManager::buildMenus(wxMenuBar* menuBar)
{
    if (menuBar == nullptr || m_description == nullptr || m_description->getUserMenus() == nullptr) {
        return;
    }
    const UserMenuList& menus = *m_description->getUserMenus();
    const UserDialogList* dialogs = m_description->getUserDialogs();
    for (size_t i = 0; i < menus.getMenuCount(); ++i) {
        const UserMenu* userMenu = menus.getMenu(i);
        auto* menu = new wxMenu;
        for (size_t j = 0; j < userMenu->getItemCount(); ++j) {
            const UserMenuItem* item = userMenu->getItem(j);
            if (item->getName() == "std_separator") {
                menu->AppendSeparator();
                continue;
            }
            const int id = wxIdManager::ReserveId();
            m_menuIds.push_back(id);
            // Ini labels are shown as written: a "&" there is no mnemonic.
            menu->Append(id, wxControl::EscapeMnemonics(item->getLabel()), item->getLabel());
            Bind(wxEVT_MENU, &UserDialogManager::OnMenu, this, id);
            // The name is tried as a dialog, then a table, then a curve, and the first hit wins,
            // so an id is in at most one map. A name that is none of them keeps its menu entry,
            // and OnMenu answers it with a message box.
            if (const UserDialog* d = dialogs != nullptr ? dialogs->getDialog(item->getName()) : nullptr) {
                m_dialogs[id] = d;
            } else if (const QuorTableDesc* t = m_description->getTable(item->getName())) {
                m_tables[id] = t;
            } else if (const CurveDesc* c = m_description->getCurve(item->getName())) {
                m_curves[id] = c;
            }
        }
        // Menu i goes to position i + 2, capped at the end of the bar: with a single menu there,
        // the first one goes to 1, right after it.
        const size_t at = std::min(i + 2, menuBar->GetMenuCount());
        menuBar->Insert(at, menu, userMenu->getLabel());
    }
}

// Adds the fields in the description's order. The caller still has to attach the data manager,
// refresh and show the frame, as OnMenu does.
UserDialogTemplate* UserDialogManager::createDialog(const UserDialog& dialog)
{
    auto* frame = new UserDialogTemplate(m_parent, wxID_ANY, wxEmptyString);
    frame->SetTitle(dialog.getTitle());
    for (size_t i = 0; i < dialog.getFieldCount(); ++i) {
        const UserEditField* field = dialog.getField(i);
        if (field->getSymbolName().empty()) {
            frame->addLabel(field->getLabel());
            continue;
        }
        const Symbol* symbol = m_description->getSymbol(field->getSymbolName());
        // A missing constant costs only its own row; the rest of the dialog is still built.
        if (symbol == nullptr) {
            Logger::log(Logger::WARNING, "%s: no constant %s; the field \"%s\" is left out", dialog.getName(),
                        field->getSymbolName(), field->getLabel());
            continue;
        }
        if (symbol->isBitField()) {
            frame->addComboField(m_stManager, field->getLabel(), *symbol, field->getCondition());
        } else {
            frame->addTextField(m_stManager, field->getLabel(), *symbol, field->getCondition());
        }
    }
    frame->addButtons();
    return frame;
}

UserDialogTemplate* UserDialogManager::createTableDialog(const wxString& name, int* id)
{
    if (m_description == nullptr || m_description->getTable(name) == nullptr) {
        return nullptr;
    }
    const int newId = wxIdManager::ReserveId();
    auto* frame = new UserDialogTemplate(m_parent, newId, "default");
    if (id != nullptr) {
        *id = newId;
    }
    frame->setSTDataMgr(m_stManager);
    frame->addTableEditor(name, m_stManager, m_rtManager);
    frame->refreshViewers();
    frame->addButtons();
    // Comes after the buttons, whose height counts in the fit, and before centring, which needs
    // the fitted size.
    frame->fitScreen();
    frame->Centre(wxBOTH);
    WindowPlaces::follow(frame);
    frame->Show();
    return frame;
}

// Takes the same steps as createTableDialog except fitScreen, which acts only on a frame with a
// table editor.
UserDialogTemplate* UserDialogManager::createCurveDialog(const wxString& name, int* id)
{
    if (m_description == nullptr || m_description->getCurve(name) == nullptr) {
        return nullptr;
    }
    const int newId = wxIdManager::ReserveId();
    auto* frame = new UserDialogTemplate(m_parent, newId, "default");
    if (id != nullptr) {
        *id = newId;
    }
    frame->setSTDataMgr(m_stManager);
    frame->addCurveEditor(name, m_stManager, m_rtManager);
    frame->refreshViewers();
    frame->addButtons();
    frame->Centre(wxBOTH);
    WindowPlaces::follow(frame);
    frame->Show();
    return frame;
}

void UserDialogManager::OnMenu(wxCommandEvent& event)
{
    const int id = event.GetId();
    if (const auto d = m_dialogs.find(id); d != m_dialogs.end()) {
        UserDialogTemplate* frame = createDialog(*d->second);
        frame->setSTDataMgr(m_stManager);
        frame->refreshViewers();
        frame->evaluateConditions();
        frame->Centre(wxBOTH);
        WindowPlaces::follow(frame);
        frame->Show();
    } else if (const auto t = m_tables.find(id); t != m_tables.end()) {
        createTableDialog(t->second->getName(), nullptr);
    } else if (const auto c = m_curves.find(id); c != m_curves.end()) {
        createCurveDialog(c->second->m_name, nullptr);
    } else {
        wxMessageBox("dialog not found", wxMessageBoxCaptionStr, wxOK | wxCENTRE);
    }
}
