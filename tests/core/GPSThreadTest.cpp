// The GPS record and the raw GPS log shared between threads.
#include "GpsRig.h"
#include "base/DirHelper.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <wx/dir.h>

#include <atomic>
#include <thread>

// Every copy is one whole record, whichever thread writes.
TEST(GPSDataThreads, CopiesAreWholeRecords)
{
    GPSData data;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        unsigned char a[GPSData::RECORD_LENGTH];
        unsigned char b[GPSData::RECORD_LENGTH];
        std::fill(a, a + GPSData::RECORD_LENGTH, 0x11);
        std::fill(b, b + GPSData::RECORD_LENGTH, 0x22);
        for (int i = 0; i < 20000; ++i) {
            data.setCaptureIndex(static_cast<unsigned char>(i % 9));
            data.set(i % 2 ? a : b);
        }
        done = true;
    });
    size_t torn = 0;
    unsigned char out[GPSData::RECORD_LENGTH];
    while (!done) {
        data.copyTo(out);
        for (int i = 1; i < GPSData::CAPTURE_INDEX; ++i) {
            torn += out[i] != out[0] ? 1 : 0;
        }
    }
    writer.join();
    EXPECT_EQ(torn, 0u);
}

// Raw logging switched on the GUI thread while the GPS thread reads: every
// byte read lands in exactly one raw GPS log file.
TEST(GPSInputThreads, SwitchingTheRawLogLosesNoByte)
{
    TempDir dir;
    dir.makeProgramFolder();
    SimGpsReceiver::Options o = GpsRig::receiverOptions(SimNmeaSource::FIX);
    o.baud = 115200;
    o.source.intervalMs = 20;
    GpsRig rig(o);

    std::atomic<bool> done{false};
    std::thread gui([&] {
        bool on = false;
        while (!done) {
            on = !on;
            rig.input->setRawLogging(on);
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
    });
    // A sanitizer build reads slowly: time enough for it.
    const std::vector<int> statuses =
        rig.read([](const std::vector<int>& s) { return bytesRead(s) >= 2000; }, 30000);
    done = true;
    gui.join();
    rig.input->closeRawLog();

    ASSERT_EQ(bytesRead(statuses), 2000u);
    const wxArrayString logs = DirHelper::listFiles(DirHelper::getDir(DIR_LOGS, false), "rawGPSlog*", wxDIR_FILES);
    EXPECT_GT(logs.size(), 10u);
    size_t logged = 0;
    for (const wxString& path : logs) {
        logged += readFileBytes(path).size();
    }
    EXPECT_EQ(logged, 2000u);
}
