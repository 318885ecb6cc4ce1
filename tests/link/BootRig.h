#pragma once

// A simulated unit, the protocol object on a port to it, an observer that
// records what a boot-loader dialect reports, and image files written by
// the generator and read back through the HEX reader.

#include "HexImageGenerator.h"
#include "SimBootLoader.h"
#include "link/BootModeBase.h"
#include "link/BootModeFactory.h"
#include "link/ECUStateMgr.h"
#include "link/EcuIds.h"
#include "link/FirmwareData.h"
#include "link/IHexParser.h"
#include "link/QuorProtocol.h"
#include "support/LogCapture.h"
#include "support/RecordingObserver.h"
#include "support/SimLine.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

struct BootRig
{
    BootRig(int device, int state, int portBaud) : line(device, state, portBaud), protocol(line.port.get(), manager())
    {
    }
    BootRig(const SimUnit::Options& options, int portBaud)
        : line(options, portBaud), protocol(line.port.get(), manager())
    {
    }

    ECUStateMgr* manager()
    {
        // Owned by the protocol.
        return new ECUStateMgr(line.port.get());
    }

    // The dialect for the detected device, observed by observer.
    std::unique_ptr<BootModeBase> dialect()
    {
        std::unique_ptr<BootModeBase> d(BootModeFactory().create(&protocol));
        if (d) {
            d->addObserver(&observer);
        }
        return d;
    }

    // A power cycle with "S" sent within the boot window, as the "S" flood
    // does it: the only way into an ARM unit's boot loader.
    void powerOnIntoBootLoader()
    {
        line.port->setBaud(19200);
        line.unit.powerOn();
        line.port->sendCommand("S");
        EXPECT_EQ(protocol.getState(), STATE_BOOT);
        line.unit.transcript().clear();
    }

    // Writes the image text to a file and reads it for the unit's device.
    FirmwareData* load(const std::string& text, const char* name = "image.hex")
    {
        IHexParser parser(static_cast<unsigned>(line.unit.profile().device));
        parser.parse(dir.write(name, text), true);
        images.emplace_back(parser.getFirmwareData());
        return images.back().get();
    }

    // Whole pattern pages in the device's page size.
    FirmwareData* loadPages(const std::vector<int>& pages, bool crypto = false, unsigned recordBytes = 16)
    {
        return load(pagesText(pages, crypto, recordBytes));
    }
    // The file text of such pages.
    std::string pagesText(const std::vector<int>& pages, bool crypto = false, unsigned recordBytes = 16)
    {
        hexgen::Options o;
        o.pageSize = FirmwareData::pageSizeFor(static_cast<unsigned>(line.unit.profile().device));
        o.crypto = crypto;
        o.recordBytes = recordBytes;
        o.crlf = crypto;
        return hexgen::image(hexgen::pageSegments(pages, o.pageSize), o);
    }

    // Gives bytes already written time to reach the unit's transcript.
    static void settle() { std::this_thread::sleep_for(LineTime::of(std::chrono::milliseconds(100))); }

    // Page selects the unit saw ("A" and two address bytes).
    std::vector<std::string> selects()
    {
        std::vector<std::string> out;
        for (const auto& c : line.unit.transcript().commands()) {
            if (c.size() == 3 && c[0] == 'A') {
                out.push_back(c);
            }
        }
        return out;
    }
    // The selects with each retried page's repeats folded into one.
    std::vector<std::string> pagesSelected()
    {
        std::vector<std::string> out = selects();
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }
    // Whether an attempt got no answer in time (a select or write with no
    // byte, a checksum compared as 0). An answer is waited for up to a
    // second past its time-out, so only a machine busy beyond that makes a
    // page go again, as it would on a real line. Only then may a page take
    // more than one attempt.
    static bool answeredLate(const LogCapture& log)
    {
        return log.count("received bytecount: 0") + log.count(",00000000") > 0;
    }

    int commandCount(const std::string& prefix)
    {
        int n = 0;
        for (const auto& c : line.unit.transcript().commands()) {
            n += c.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
        }
        return n;
    }

    SimLine line;
    QuorProtocol protocol;
    RecordingObserver observer;
    TempDir dir;
    std::vector<std::unique_ptr<FirmwareData>> images;
};
