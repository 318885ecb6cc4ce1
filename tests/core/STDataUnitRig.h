#pragma once

#include "STDataFixture.h"

#include "SimTuningPages.h"
#include "core/STDataION3.h"
#include "link/EcuIds.h"
#include "link/ProtocolLine.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// The unit back end over the protocol stack, against a simulated N3 in its
// runtime state whose tuning pages follow the description's paging keys.
// The unit back end is added and selected as on a device event.
struct UnitRig
{
    explicit UnitRig(const std::string& ini, int baud = 9600)
        : line(DEVICE_N3, STATE_RUNTIME, baud), rig(description(ini)),
          io(rig.config.get(), &line.protocol)
    {
        std::vector<SimTuningPages::Page> pages;
        std::string burn;
        std::string error;
        if (SimTuningPages::layoutFromDescription(*rig.config, pages, burn, error)) {
            simPages().setLayout(pages, burn);
        }
        rig.manager.addIO(0, &io);
        rig.manager.selectIO(0);
    }

    SimTuningPages& simPages() { return line.unit().tuningPages(); }
    std::vector<std::string> commands() { return line.commands(); }
    std::vector<unsigned char> modelPage(unsigned page, size_t size)
    {
        const unsigned char* p = rig.model.getPage(page);
        return std::vector<unsigned char>(p, p + size);
    }

    ProtocolLine line;
    TuningRig rig;
    STDataION3 io;
};

// size bytes from first on, counting up.
inline std::vector<unsigned char> pattern(size_t size, int first)
{
    std::vector<unsigned char> out(size);
    for (size_t i = 0; i < size; ++i) {
        out[i] = static_cast<unsigned char>(first + static_cast<int>(i));
    }
    return out;
}

// A value write as the unit's transcript shows it.
inline std::string valueWrite(char command, int offset, int value)
{
    return std::string{command, static_cast<char>(offset), static_cast<char>(value)};
}
