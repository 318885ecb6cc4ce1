#pragma once

#include "core/GPSData.h"
#include "core/RTDataInputRingBufferSyncGPS.h"
#include "core/RTDataRawLogger.h"
#include "core/RingBuffer.h"
#include "core/SyncObj.h"
#include "support/SimLine.h"

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

// The GPS input reading a simulated receiver over a pseudo-terminal, wired
// as the controller wires it: the shared record, the raw logger over that
// record, and a ring and a SyncObj it does not use.
struct GpsRig
{
    static SimGpsReceiver::Options receiverOptions(SimNmeaSource::Scenario scenario)
    {
        SimGpsReceiver::Options o;
        o.baud = 9600;
        o.source.scenario = scenario;
        o.source.intervalMs = 100;
        return o;
    }

    explicit GpsRig(const SimGpsReceiver::Options& options)
        : line(options), ring(256, 16), logger(&gps),
          input(std::make_unique<RTDataInputRingBufferSyncGPS>(&ring, nullptr, &sync, line.port.get(), &gps, &logger))
    {
        line.port->open();
        line.receiver->start();
    }

    // Statuses of readNext until done says stop or the time is up.
    std::vector<int> read(const std::function<bool(const std::vector<int>&)>& done, int timeoutMs = 5000)
    {
        std::vector<int> statuses;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done(statuses) && std::chrono::steady_clock::now() < deadline) {
            statuses.push_back(input->readNext());
        }
        return statuses;
    }

    std::vector<unsigned char> record() const
    {
        std::vector<unsigned char> out(GPSData::RECORD_LENGTH);
        gps.copyTo(out.data());
        return out;
    }

    GpsLine line;
    RingBuffer ring;
    SyncObj sync;
    GPSData gps;
    RTDataRawLogger logger;
    std::unique_ptr<RTDataInputRingBufferSyncGPS> input;
};

// How many of the statuses are s.
inline size_t countOf(const std::vector<int>& statuses, int s)
{
    size_t n = 0;
    for (int x : statuses) {
        n += x == s ? 1 : 0;
    }
    return n;
}

// Stops a read after n statuses s.
inline std::function<bool(const std::vector<int>&)> after(size_t n, int s)
{
    return [n, s](const std::vector<int>& statuses) { return countOf(statuses, s) >= n; };
}

// Every status 1 or 3 is one byte taken from the port.
inline size_t bytesRead(const std::vector<int>& statuses)
{
    return countOf(statuses, RTDataInputRingBufferSyncGPS::STATUS_FIX)
           + countOf(statuses, RTDataInputRingBufferSyncGPS::STATUS_BYTE);
}
