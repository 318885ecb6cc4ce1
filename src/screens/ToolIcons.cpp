/*
 * Fills the icon factory's table with the makers of the gauge screens' icons. A maker creates its
 * icon under the context's parent, hands it the objects it needs and ends in ready, which returns
 * it as a plain window. registerAll has to run before a screen asks for one of these names, since
 * the factory gives null for a name it does not know. Running it again just replaces the makers
 * with equal ones.
 */
#include "screens/ToolIcons.h"

#include "screens/DevicesIcon.h"
#include "screens/ExitIcon.h"
#include "screens/FileIcon.h"
#include "screens/GPSIcon.h"
#include "screens/HideIcon.h"
#include "screens/ScreenIcon.h"
#include "screens/SelectInputIcon.h"
#include "screens/StateIcon.h"
#include "screens/ToolIconFactory.h"

namespace {

// Every maker ends the same way: the starting picture in place.
template <class Icon>
wxWindow* ready(Icon* icon)
{
    // Called last, so that initLayer runs on an icon that already holds its menu, registry or
    // controller.
    icon->initLayer();
    return icon;
}

template <class Icon>
void wire(Icon* icon, QuorDeskController* controller)
{
    // A context without a controller is allowed; the icon is then built without one.
    if (controller != nullptr) {
        icon->SetQuorDeskController(controller);
    }
}

} // namespace

void ToolIcons::registerAll()
{
    ToolIconFactory::registerMaker("Exit", [](const ToolIconContext& c) {
        return ready(new ExitIcon(c.parent, c.id, c.position));
    });
    ToolIconFactory::registerMaker("Screen", [](const ToolIconContext& c) {
        auto* icon = new ScreenIcon(c.parent, c.id, c.position);
        icon->setMenu(c.screenMenu);
        return ready(icon);
    });
    ToolIconFactory::registerMaker("Input", [](const ToolIconContext& c) {
        auto* icon = new SelectInputIcon(c.parent, c.id, c.position.x, c.position.y, c.rtDataMgr);
        wire(icon, c.controller);
        return ready(icon);
    });
    ToolIconFactory::registerMaker("Gps", [](const ToolIconContext& c) {
        auto* icon = new GPSIcon(c.parent, c.id, c.position.x, c.position.y, c.rtDataMgr);
        wire(icon, c.controller);
        return ready(icon);
    });
    ToolIconFactory::registerMaker("Hide", [](const ToolIconContext& c) {
        auto* icon = new HideIcon(c.parent, c.id, c.position);
        icon->setWindowReg(c.windowReg);
        return ready(icon);
    });
    ToolIconFactory::registerMaker("File", [](const ToolIconContext& c) {
        auto* icon = new FileIcon(c.parent, c.id, c.position);
        icon->m_windowReg = c.windowReg;
        wire(icon, c.controller);
        return ready(icon);
    });
    for (const char* name : {"State.ECU", "State.GPS", "State.AIM"}) {
        // The pointer is captured by value and points to a string literal, so it stays valid for
        // the stored maker long after the loop has ended.
        ToolIconFactory::registerMaker(name, [name](const ToolIconContext& c) {
            auto* icon = new StateIcon(c.parent, c.id, name, c.position);
            wire(icon, c.controller);
            return ready(icon);
        });
    }
    ToolIconFactory::registerMaker("Devices", [](const ToolIconContext& c) {
        auto* icon = new DevicesIcon(c.parent, c.id, c.position);
        wire(icon, c.controller);
        return ready(icon);
    });
}
