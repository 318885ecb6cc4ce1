// What the configuration engine takes from a project's file set, and how
// it ends a fetch or an upload that the line cannot finish: a unit that
// never stops sending and a send that fails. The simulated unit cannot do
// either in test time, so a scripted port stands in for the line here.
#include "description/FirmwareConfig.h"
#include "firmware/Firmware.h"
#include "firmware/ItemList.h"
#include "link/CommunicationBase.h"
#include "link/ECUStateMgrBase.h"
#include "link/EcuIds.h"
#include "link/QuorProtocol.h"
#include "support/LogCapture.h"
#include "support/RecordingObserver.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Replies a fixed line to every read (linesLeft times, then nothing; -1:
// without end), and fails every send from a count on.
class ScriptedPort : public CommunicationBase
{
public:
    // The reply text without its line end; readUntil() appends whatever end string its caller asks
    // for.
    std::string line;
    int linesLeft = -1;
    // Compared with sent.size(), so it counts from zero: 2 lets two sends through and fails the
    // third and later ones. A negative value disables failing.
    int failFromSend = -1;
    // Holds the sends that succeeded, and doubles as the counter for failFromSend: clearing it
    // lets that many sends through again.
    std::vector<std::string> sent;

    // Goes through sendCommand(), so both ways of sending share one record and one failure count.
    int send(const wxString& text) override { return sendCommand(text.utf8_str()); }
    int sendCommand(const char* text) override
    {
        // A refused text is not recorded, so the count stays at the limit and later sends fail as
        // well.
        if (failFromSend >= 0 && static_cast<int>(sent.size()) >= failFromSend) {
            return -150;
        }
        sent.emplace_back(text);
        return static_cast<int>(std::strlen(text));
    }
    // This and sendChunked() report full success without recording anything, so failFromSend has
    // no effect on them.
    int SendString(const unsigned char*, int length) override { return length; }
    int sendChunked(const unsigned char*, unsigned length, unsigned) override { return static_cast<int>(length); }
    // The plain reads deliver nothing; the scripted line comes through readUntil() alone.
    int read(unsigned char*, unsigned) override { return 0; }
    int read(unsigned char*, unsigned, unsigned) override { return 0; }
    int readUntil(unsigned char** buffer, const char* end, int) override
    {
        // An exhausted script gives an empty reply without the end string, so the result is 0
        // rather than the length of a blank line.
        const std::string reply = linesLeft == 0 ? std::string() : line + end;
        // Only a positive count goes down: 0 stays exhausted and -1 stays endless.
        linesLeft -= linesLeft > 0 ? 1 : 0;
        *buffer = new unsigned char[reply.size() + 1];
        // The extra byte copies the terminating NUL, so the buffer can also be read as a C string.
        // The returned length leaves it out.
        std::memcpy(*buffer, reply.c_str(), reply.size() + 1);
        return static_cast<int>(reply.size());
    }
    void setBaud(int) override {}
    int getBaud() override { return 9600; }
    void close() override {}
    int flushInput() override { return 0; }
};

// A unit that is always in its menu.
class MenuStateMgr : public ECUStateMgrBase
{
public:
    int getCurrentState() override { return STATE_MENU; }
    int getDevice() override { return DEVICE_N3; }
    int getState() override { return STATE_MENU; }
    int setState(int) override { return STATE_MENU; }
    // Reports the requested state as reached, so a change looks successful although
    // getCurrentState() still answers STATE_MENU.
    int changeState(int, int to) override { return to; }
    const std::vector<ECUStateBase*>* getDeviceStates(int) override { return nullptr; }
    void setEcuBaud(int) override {}
    int getBaud() override { return 9600; }
};

} // namespace

TEST(FirmwareItems, BuildsTheConfigurationFromHeaderAndActiveConfigItems)
{
    TempDir dir;
    dir.write("old.h", "struct config_t {\n  uint8_t gone;\n};\n");
    dir.write("global.h", "struct config_t {\n  uint8_t alpha;\n  uint8_t beta;\n};\n");
    dir.write("config.txt", "alpha=01\nbeta=02\n");
    dir.write("other.txt", "alpha=09\n");
    dir.write("tables.txt", "k[0]=05 06\n");
    ItemList items;
    FirmwareConfigItem* base = items.add("base", dir.path());
    // Marks the entry as a folder; the names of the items below it are resolved against its path,
    // as the expected paths further down show.
    base->m_isFile = false;
    items.add("header", "old.h", true, base);
    items.add("config", "config.txt", true, base);
    items.add("header", "global.h", false, base); // the last header counts, active or not
    items.add("config", "other.txt", false, base);
    items.add("config", "tables.txt", true, base);
    items.add("firmware", "quor.hex", true, base);
    items.add("firmware", "second.hex", true, base);
    items.add("firmware_patch", "a.air", false, base);
    items.add("firmware_patch", "c.clt", true, base);

    Firmware firmware(nullptr);
    LogCapture log;
    const std::unique_ptr<FirmwareConfig> config = firmware.getFirmwareConfig(items.array);
    ASSERT_TRUE(config);
    // alpha and beta come from global.h. Had old.h been taken, there would be one symbol, "gone".
    EXPECT_EQ(config->getHeaderSymbols().size(), 2u);
    EXPECT_EQ(config->getConfigHash().at("alpha"), "01") << "other.txt is inactive";
    // A table line is split into one key per value: "k[0]=05 06" puts 05 under k[0,0] and 06 under
    // k[0,1].
    EXPECT_EQ(config->getKeyValueHash().at("k[0,1]"), "06");
    EXPECT_TRUE(log.contains("Firmware::getFirmwareConfig() ignored: " + dir.path() + "/other.txt"));
    EXPECT_TRUE(log.contains("Firmware::getFirmwareConfig() path = " + dir.path() + "/tables.txt"));

    EXPECT_EQ(firmware.getFirmwareFile(items.array), dir.path() + "/quor.hex");
    const wxArrayString patches = firmware.getPatchFiles(items.array);
    ASSERT_EQ(patches.size(), 1u);
    EXPECT_EQ(patches[0], dir.path() + "/c.clt");

    // No header, or a header without symbols: nothing to build on.
    ItemList headless;
    // These items have no base, so they carry the full path themselves.
    headless.add("config", dir.path() + "/config.txt");
    EXPECT_FALSE(firmware.getFirmwareConfig(headless.array));
    headless.add("header", dir.write("empty.h", "// nothing\n"));
    EXPECT_FALSE(firmware.getFirmwareConfig(headless.array));
    EXPECT_TRUE(log.contains("Firmware::configMgr() HEADER size == 0"));
    EXPECT_EQ(firmware.getFirmwareFile(headless.array), "");
}

TEST(FirmwareItems, KeysTheUnitDidNotReturnAreThoseTheUploadWouldWrite)
{
    TempDir dir;
    FirmwareConfig config;
    // pad fills offsets 0 to 255, which puts far at 256, or 100 in hex: the first offset that two
    // hex digits cannot express.
    config.parseHeader(dir.write("global.h", "struct config_t {\n  uint8_t pad[256];\n  uint8_t far;\n};\n"));
    // 1F0 has three digits and so is no byte value. The h line has nine values, indices 0 to 8, of
    // which the last is one too many.
    for (const char* line : {"pad[0]=01", "pad[1]=1F0", "far=01", "extra=01", "h[2]=01 02 03 04 05 06 07 08 09",
                             "q[0]=01", "j[0]=01 02"}) {
        config.parseLine(line);
    }
    // The unit returned one of the two j values, so j[0,0] alone is expected from that row: tables
    // are compared value by value.
    const Firmware::StringHash unit = {{"pad[0]", "01"}, {"j[0,1]", "02"}};
    const wxArrayString keys = Firmware::unreturnedKeys(config, unit);
    // The bad value's key is one the unit should hold; "far" lies past FF,
    // "extra" is not in the header, h[2,8] lies outside h, q is no table.
    EXPECT_EQ(std::vector<wxString>(keys.begin(), keys.end()),
              std::vector<wxString>({"pad[1]", "h[2,0]", "h[2,1]", "h[2,2]", "h[2,3]", "h[2,4]", "h[2,5]",
                                     "h[2,6]", "h[2,7]", "j[0,0]"}));
}

TEST(FirmwareItems, AUnitThatNeverStopsSendingEndsTheFetchAsAFailure)
{
    ScriptedPort port;
    // linesLeft keeps its default of -1, so this same line answers every read and the fetch has to
    // stop by its own limit.
    port.line = "alpha=01";
    QuorProtocol protocol(&port, new MenuStateMgr);
    Firmware firmware(&protocol);
    RecordingObserver observer;
    firmware.addObserver(&observer);
    LogCapture log;
    EXPECT_FALSE(firmware.getConfig(Firmware::FETCH_SCALARS, nullptr));
    EXPECT_EQ(observer.calls.back(), "message Error: the ECU did not stop sending its configuration!");
    // With the final notification taken off, MAX_KEYS + 1 reads remain: the fetch gives up on the
    // first line beyond the limit.
    EXPECT_EQ(observer.only("notify").size(), FirmwareConfig::MAX_KEYS + 2) << "every read and the final one";

    // Lines longer than the model takes are cut to its line length.
    port.line = "k[0]=" + std::string(FirmwareConfig::MAX_LINE_LENGTH, '1');
    // One line, then empty replies: this fetch ends normally and returns true.
    port.linesLeft = 1;
    observer.calls.clear();
    std::ostringstream dump;
    EXPECT_TRUE(firmware.getConfig(Firmware::FETCH_TABLES, &dump));
    const std::vector<std::string> lines = observer.only("message k[0]=");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), std::string("message ").size() + FirmwareConfig::MAX_LINE_LENGTH);
    EXPECT_NE(dump.str().find("k[0]=111"), std::string::npos);
    EXPECT_EQ(dump.str().size() - dump.str().find("k[0]="), FirmwareConfig::MAX_LINE_LENGTH + 2) << "line, LF, LF";
}

TEST(FirmwareItems, AFailedSendEndsTheUpload)
{
    TempDir dir;
    ScriptedPort port;
    // The first two lines go out and the third, "g01c02", fails.
    port.failFromSend = 2;
    QuorProtocol protocol(&port, new MenuStateMgr);
    Firmware firmware(&protocol);
    RecordingObserver observer;
    firmware.addObserver(&observer);
    wxArrayString lines;
    for (const char* l : {"Manmtt", "g00c01", "g01c02", "mcs", "bye"}) {
        lines.Add(l);
    }
    // The port's own error code comes back unchanged.
    EXPECT_EQ(firmware.sendArray(lines), -150);
    // The failing line's index 2 is still announced, then progress jumps to the total of 5
    // although "mcs" and "bye" were not sent.
    EXPECT_EQ(observer.calls, std::vector<std::string>({"init Config upload Progress|Config line index:|5",
                                                        "notify 0 0", "notify 1 1", "notify 2 2", "notify 5 5"}));
    EXPECT_EQ(port.sent, std::vector<std::string>({"Manmtt", "g00c01"}));

    FirmwareConfig config;
    config.parseHeader(dir.write("global.h", "struct config_t {\n  uint8_t alpha;\n};\n"));
    config.parseLine("alpha=01");
    // Also restarts the port's failure count, so the upload below again gets two lines out before
    // it fails.
    port.sent.clear();
    EXPECT_EQ(firmware.configMgr(&config, true), Firmware::UPLOAD_FAILED);
    // alpha sits at offset 0 with the value 01, which makes the line "g00c01". A fetch would have
    // to send a command of its own, but a refused send leaves no entry here.
    EXPECT_EQ(port.sent, std::vector<std::string>({"Manmtt", "g00c01"})) << "no fetch after a failed upload";
}
