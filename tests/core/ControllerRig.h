#pragma once

#include "DecoderFixture.h"
#include "FakeInputs.h"
#include "SimFrameGenerator.h"
#include "SimNmeaSource.h"
#include "base/ConfigHelper.h"
#include "base/LineTime.h"
#include "base/DeviceEvent.h"
#include "base/DirHelper.h"
#include "base/ECUCommEvent.h"
#include "base/ECUEvent.h"
#include "base/ECULogEvent.h"
#include "base/GPSCommEvent.h"
#include "base/GPSEvent.h"
#include "base/SelectInputEvent.h"
#include "core/QuorDeskController.h"
#include "core/RTDataInputRingBufferEcu.h"
#include "core/RTDataMgrFacade.h"
#include "link/EcuIds.h"
#include "support/SimLine.h"
#include "support/TempDir.h"

#include <wx/app.h>
#include <wx/dir.h>
#include <wx/filefn.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Pumps the pending events of this (the GUI) thread until done, or the time
// is up (in line time: a slowed line takes longer to get there); done's
// last answer.
inline bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 10000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(LineTime::ms(timeoutMs));
    for (;;) {
        wxAppConsole::GetInstance()->ProcessPendingEvents();
        if (done()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// The program folder of a test: the sample description and flags, and
// orvex.cfg with the given lines, read as at the program's start.
inline void programFolder(const TempDir& dir, const std::string& settings)
{
    dir.makeProgramFolder();
    const wxString sample = wxString(ORVEX_TEST_SOURCE_DIR) + "/data/config/";
    const wxString config = DirHelper::getDir(DIR_CONFIG, true);
    for (const char* name : {"dedor3.ini", "QuorFlagDesc.xml"}) {
        wxCopyFile(sample + name, config + name);
    }
    dir.write("config/orvex.cfg", settings);
    ConfigHelper::closeAll();
    ConfigHelper::openConfig(ConfigHelper::MAIN);
}

// The application events the controller queued, as its handlers saw them.
struct ControllerEvents
{
    explicit ControllerEvents(wxEvtHandler& h)
    {
        record<DeviceEvent>(h, wxEVT_DEVICE_EVENT);
        record<ECUEvent>(h, wxEVT_ECU_EVENT);
        record<ECUCommEvent>(h, wxEVT_ECU_COMM_EVENT);
        record<ECULogEvent>(h, wxEVT_ECU_LOG_EVENT);
        record<GPSCommEvent>(h, wxEVT_GPS_COMM_EVENT);
        record<GPSEvent>(h, wxEVT_GPS_EVENT);
        record<SelectInputEvent>(h, wxEVT_SELECT_INPUT_EVENT);
    }

    template <class E>
    void record(wxEvtHandler& h, wxEventType type)
    {
        h.Bind(static_cast<wxEventTypeTag<E>>(type), [this, type](E& e) {
            seen.emplace_back(type, e.getValue());
            e.Skip();
        });
    }

    // The values of the events of a type, in order.
    std::vector<int> of(wxEventType type) const
    {
        std::vector<int> out;
        for (const auto& s : seen) {
            if (s.first == type) {
                out.push_back(s.second);
            }
        }
        return out;
    }
    bool has(wxEventType type, int value) const
    {
        for (int v : of(type)) {
            if (v == value) {
                return true;
            }
        }
        return false;
    }

    std::vector<std::pair<wxEventType, int>> seen;
};

// A value of a decoded record; NaN when it is not there.
inline double valueOf(const RTDataValueMap& values, const wxString& name)
{
    const auto it = values.find(name);
    return it == values.end() ? std::nan("") : it->second;
}

// The sample unit's frame number that a decoded record carries: "Time"
// counts 50 ms a frame.
inline uint32_t frameNumber(const RTDataValueMap& values)
{
    return static_cast<uint32_t>(valueOf(values, "Time") * 20.0 + 0.5);
}

inline double expectedRpm(uint32_t frameNo)
{
    static const SimFrameGenerator frames;
    return static_cast<double>(frames.field("RPM")->value(frameNo));
}

// A controller wired to a simulated N3 and GPS receiver on pseudo-terminals,
// with the sample description and a viewer of a few channels.
struct ControllerRig
{
    struct Setup
    {
        int baud = 9600;
        SimNmeaSource::Scenario gps = SimNmeaSource::FIX;
        std::string settings = "SerialBufferSize=8\n";
    };

    ControllerRig() : ControllerRig(Setup()) {}
    explicit ControllerRig(const Setup& setup)
        : prepared((programFolder(dir, setup.settings), true)),
          ecu(SimLine::options(DEVICE_N3, STATE_RUNTIME, setup.baud), setup.baud), gps(gpsOptions(setup)),
          viewer({"Time", "RPM", "gpsLat"})
    {
        gps.receiver->start();
        controller = std::make_unique<QuorDeskController>(ecu.port.get(), gps.port.get());
        events = std::make_unique<ControllerEvents>(*controller);
    }

    ~ControllerRig()
    {
        if (controller && controller->getRTDataMgr() != nullptr) {
            controller->getRTDataMgr()->removeViewer(&viewer);
        }
        controller.reset();
        ConfigHelper::closeAll();
    }

    static SimGpsReceiver::Options gpsOptions(const Setup& setup)
    {
        SimGpsReceiver::Options o;
        o.baud = 9600;
        o.source.scenario = setup.gps;
        o.source.intervalMs = 200;
        return o;
    }

    // init, then the viewer registered.
    void start()
    {
        controller->init(nullptr);
        mgr()->addViewer(&viewer);
        viewer.setRTDataMgr(mgr());
    }

    RTDataMgrFacade* mgr() const { return controller->getRTDataMgr(); }
    RTDataInputRingBufferEcu* ecuInput() const { return controller->getEcuInput(); }

    // Waits (pumping events) until the viewer got n more records.
    bool waitRecords(int n, int timeoutMs = 10000)
    {
        const int target = viewer.refreshes + n;
        return pumpUntil([&] { return viewer.refreshes >= target; }, timeoutMs);
    }
    // Waits until the unit's frames reach the viewer.
    bool waitLive(int timeoutMs = 15000)
    {
        return pumpUntil([&] { return controller->getInputType() == INPUT_TYPE_ECU && ecuInput()->getCommitted() > 2; },
                         timeoutMs)
               && waitRecords(2);
    }

    // The files in the logs folder whose names match mask.
    static wxArrayString logs(const wxString& mask)
    {
        return DirHelper::listFiles(DirHelper::getDir(DIR_LOGS, false), mask, wxDIR_FILES);
    }

    TempDir dir;
    bool prepared;
    SimLine ecu;
    GpsLine gps;
    RecordingViewer viewer;
    std::unique_ptr<QuorDeskController> controller;
    std::unique_ptr<ControllerEvents> events;
};
