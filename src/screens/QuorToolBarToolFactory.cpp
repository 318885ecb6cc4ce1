/*
 * Turns a layout name into a toolbar tool through one table of names and maker functions. create()
 * scans the table and calls the maker of the matching row, so a further tool needs its include and
 * one row.
 */
#include "screens/QuorToolBarToolFactory.h"

#include "screens/TbTbDevices.h"
#include "screens/TbTbECUState.h"
#include "screens/TbTbGPS.h"
#include "screens/TbTbInputSource.h"
#include "screens/TbTbIsLogging.h"
#include "screens/TbTbPause.h"
#include "screens/TbTbPlay.h"
#include "screens/TbTbSerialMode.h"
#include "screens/TbTbStop.h"

namespace {

template <class Tool>
std::unique_ptr<QuorToolBarToolBase> make(int toolId)
{
    // Each instance has the same signature whatever the tool class, which lets Entry hold them all
    // as plain function pointers.
    return std::make_unique<Tool>(toolId);
}

struct Entry
{
    const char* name;
    std::unique_ptr<QuorToolBarToolBase> (*make)(int);
};

const Entry TOOLS[] = {
    {"Devices", make<TbTbDevices>},     {"ECUState", make<TbTbECUState>}, {"GPS", make<TbTbGPS>},
    {"SerialMode", make<TbTbSerialMode>}, {"InputSource", make<TbTbInputSource>},
    {"isLogging", make<TbTbIsLogging>}, {"Play", make<TbTbPlay>},     {"Pause", make<TbTbPause>},
    {"Stop", make<TbTbStop>},
};

} // namespace

std::unique_ptr<QuorToolBarToolBase> QuorToolBarToolFactory::create(const wxString& name, int toolId)
{
    for (const Entry& entry : TOOLS) {
        if (name == entry.name) {
            return entry.make(toolId);
        }
    }
    return nullptr;
}
