// Firmware upload and verify from a project's file set against the
// simulated unit's boot loader on a real pseudo-terminal.
#include "base/LineTime.h"
#include "firmware/FirmwareMgr.h"
#include "firmware/ItemList.h"
#include "link/BootRig.h"
#include "link/EcuIds.h"
#include "SimTranscript.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include <string>
#include <vector>

namespace {

// An N3 unit in its runtime state, detected, with a project folder whose
// file set names quor.hex and the patch files beside it.
struct FirmwareRig : BootRig
{
    explicit FirmwareRig(const SimUnit::Options& options = SimLine::options(DEVICE_N3, STATE_RUNTIME, 0),
                         int portBaud = 9600)
        : BootRig(options, portBaud)
    {
        EXPECT_EQ(protocol.getState(), STATE_RUNTIME);
        mode = dialect();
        manager = std::make_unique<FirmwareMgr>(&protocol, mode.get());
        manager->addObserver(&observer);
        base = items.add("base", dir.path());
        base->m_isFile = false;
        line.unit.transcript().clear();
    }

    FirmwareConfigItem* file(const wxString& type, const wxString& name, bool active = true)
    {
        return items.add(type, name, active, base);
    }
    std::vector<std::string> messages() const { return observer.only("message"); }
    std::string received() { return line.unit.transcript().joined(SimTranscript::RECEIVED); }

    std::unique_ptr<BootModeBase> mode;
    std::unique_ptr<FirmwareMgr> manager;
    ItemList items;
    FirmwareConfigItem* base = nullptr;
};

hexgen::Bytes page(FirmwareRig& rig, int p)
{
    return rig.line.unit.bootLoader().page(p);
}

// An upload or verify of a whole image. The ARM is power-cycled into its
// boot loader before a verify (an upload finds it there already).
int runWhole(FirmwareRig& rig, int device, bool upload)
{
    if (device == DEVICE_ARM && !upload) {
        rig.powerOnIntoBootLoader();
    }
    return upload ? rig.manager->upload(rig.items.array) : rig.manager->verify(rig.items.array);
}

// The lines of a file text without their ends, and back.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}
std::string textOf(const std::vector<std::string>& lines)
{
    std::string out;
    for (const auto& l : lines) {
        out += l + "\n";
    }
    return out;
}

// Where the record digits of a line start and end: between its first ":"
// and the next one (the page checksum of an enciphered line) or a CR.
void recordSpan(const std::string& line, size_t& begin, size_t& end)
{
    begin = line.find(':') + 1;
    end = std::min(line.find(':', begin), line.find('\r', begin));
    end = std::min(end, line.size());
}
unsigned byteAt(const std::string& line, size_t at)
{
    return static_cast<unsigned>(std::stoul(line.substr(at, 2), nullptr, 16));
}

void wrongChecksum(std::string& line)
{
    size_t b = 0;
    size_t e = 0;
    recordSpan(line, b, e);
    line.replace(e - 2, 2, hexgen::hexByte(byteAt(line, e - 2) + 1));
}
// The first data byte as "ZZ", which the reader takes for 0: the checksum
// is made to hold for that.
void notHex(std::string& line)
{
    size_t b = 0;
    size_t e = 0;
    recordSpan(line, b, e);
    const unsigned data = byteAt(line, b + 8);
    line.replace(e - 2, 2, hexgen::hexByte(byteAt(line, e - 2) + data));
    line.replace(b + 8, 2, "ZZ");
}
void cutShort(std::string& line)
{
    size_t b = 0;
    size_t e = 0;
    recordSpan(line, b, e);
    line.erase(b + 20);
}

// Lines of the device's form: enciphered "C:" lines for the Tirel, whose
// data lines carry a page checksum.
std::string dataLine(int device, unsigned address, const hexgen::Bytes& data)
{
    const std::string text = hexgen::recordText(0, address, data);
    return device == DEVICE_TIREL ? "C:" + text + ":0123ABCD" : ":" + text;
}
std::string addressLine(int device, unsigned type, unsigned value)
{
    return (device == DEVICE_TIREL ? "C" : "")
           + hexgen::record(type, 0, {static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)});
}

} // namespace

TEST(FirmwareMgr, UploadLaysActivePatchesOverTheImageAndVerifyFindsItEqual)
{
    FirmwareRig rig;
    rig.dir.write("quor.hex", rig.pagesText({0, 1, 2, 3}));
    // The air patch adds page 40 and sets a few bytes of page 1; the
    // coolant patch, later in the set, also writes page 1 and wins it whole.
    const hexgen::Bytes airBytes(16, 0x11);
    const hexgen::Bytes cltBytes(8, 0x22);
    rig.dir.write("air.air", hexgen::image({{256 * 1, airBytes}, {256 * 40, hexgen::pattern(256, 40)}}));
    rig.dir.write("clt.clt", hexgen::image({{256 * 1 + 100, cltBytes}}));
    rig.file("firmware", "quor.hex");
    rig.file("firmware", "second.hex"); // only the first counts
    rig.file("firmware_patch", "air.air");
    rig.file("firmware_patch", "unused.air", false);
    rig.file("firmware_patch", "clt.clt");
    FirmwareConfigItem* missing = rig.file("firmware_patch", "missing.clt");

    EXPECT_EQ(rig.manager->upload(rig.items.array), 0);
    EXPECT_TRUE(rig.line.unit.waitForState(STATE_RUNTIME, 2000));

    hexgen::Bytes page1(256, 0xFF);
    std::copy(cltBytes.begin(), cltBytes.end(), page1.begin() + 100);
    EXPECT_EQ(page(rig, 0), hexgen::pattern(256, 0));
    EXPECT_EQ(page(rig, 1), page1);
    EXPECT_EQ(page(rig, 3), hexgen::pattern(256, 3));
    EXPECT_EQ(page(rig, 40), hexgen::pattern(256, 40));
    EXPECT_EQ(page(rig, 4), hexgen::Bytes(256, 0xFF));
    EXPECT_EQ(rig.messages(), (std::vector<std::string>{
                                  "message Warning: Patch File not found:" + missing->getAbsolutePath().ToStdString() + "!",
                                  "message Erasing all pages...(be patient)", "message Erase OK!",
                                  "message Upload OK: 5 pages written and read back equal."}));
    EXPECT_EQ(rig.observer.only("init").back(), "init ECU (N3) flash Upload Progress|Page index:|5");

    rig.observer.calls.clear();
    EXPECT_EQ(rig.manager->verify(rig.items.array), 0);
    EXPECT_TRUE(rig.line.unit.waitForState(STATE_RUNTIME, 2000));
    EXPECT_EQ(rig.observer.only("init"),
              std::vector<std::string>{"init ECU (N3) flash Verify Progress|Page index:|5"});
}

// A unit that missed a detection (a busy line after the last run) leaves
// the line without a known device; the image is still read for the
// device whose boot loader the manager talks to.
TEST(FirmwareMgr, ALineThatLostItsDeviceStillUploadsAndVerifiesTheImage)
{
    FirmwareRig rig;
    rig.dir.write("quor.hex", rig.pagesText({0, 1, 2}));
    rig.file("firmware", "quor.hex");
    for (const bool upload : {true, false}) {
        SCOPED_TRACE(upload ? "upload" : "verify");
        SimFaults silent;
        silent.silent = true;
        rig.line.unit.setFaults(silent);
        EXPECT_EQ(rig.protocol.getState(), STATE_NONE);
        ASSERT_EQ(rig.protocol.getDevice(), DEVICE_NONE);
        rig.line.unit.setFaults(SimFaults());

        EXPECT_EQ(upload ? rig.manager->upload(rig.items.array) : rig.manager->verify(rig.items.array), 0);
        EXPECT_TRUE(rig.line.unit.waitForState(STATE_RUNTIME, 2000));
    }
    EXPECT_EQ(page(rig, 0), hexgen::pattern(256, 0));
    EXPECT_EQ(page(rig, 2), hexgen::pattern(256, 2));
}

TEST(FirmwareMgr, NoReadableImageEndsTheRunBeforeAnyTraffic)
{
    const struct
    {
        const char* name;
        const char* file;     // the firmware item's value; null: no item
        const char* contents; // written when not null
        const char* message;
        const char* cause; // for the box, the path after its first word
    } cases[] = {
        {"no firmware item", nullptr, nullptr, "message Error: hex File does not exist!", "No firmware file is chosen."},
        {"file missing", "quor.hex", nullptr, "message Error: hex File does not exist!",
         "The firmware file %s does not exist."},
        // An erase followed by nothing would leave the unit without firmware.
        {"no page in the file", "quor.hex", "# not an image\n:00000001FF\n",
         "message Error: hex File holds no firmware page!", "The firmware file %s holds no firmware page."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool upload : {true, false}) {
            FirmwareRig rig;
            if (c.contents) {
                rig.dir.write(c.file, c.contents);
            }
            if (c.file) {
                rig.file("firmware", c.file);
            }
            EXPECT_EQ(upload ? rig.manager->upload(rig.items.array) : rig.manager->verify(rig.items.array), -1);
            EXPECT_EQ(rig.messages(), std::vector<std::string>{c.message});
            const wxString path = c.file ? rig.dir.file(c.file) : wxString();
            EXPECT_EQ(rig.manager->getImageError().ToStdString(), wxString::Format(c.cause, path).ToStdString());
            EXPECT_EQ(rig.manager->getImage(), nullptr);
            BootRig::settle();
            EXPECT_EQ(rig.received(), "");
            EXPECT_EQ(rig.line.unit.state(), STATE_RUNTIME);
        }
    }
}

TEST(FirmwareMgr, PagesGoOnlyToAUnitThatEnteredItsBootLoader)
{
    SimUnit::Options options = SimLine::options(DEVICE_N3, STATE_RUNTIME, 0);
    options.guardCode = "xxBOOT"; // not the program's code
    for (const bool upload : {true, false}) {
        FirmwareRig rig(options);
        rig.dir.write("quor.hex", rig.pagesText({0, 1}));
        rig.file("firmware", "quor.hex");
        EXPECT_EQ(upload ? rig.manager->upload(rig.items.array) : rig.manager->verify(rig.items.array), -1);
        EXPECT_EQ(rig.messages(), std::vector<std::string>{"message Error: ECU did not enter its boot loader!"});
        EXPECT_TRUE(rig.observer.only("init").empty());
        BootRig::settle();
        EXPECT_NE(rig.line.unit.state(), STATE_BOOT);
        // No erase, no page, and no way back asked for.
        EXPECT_EQ(rig.commandCount("e"), 0);
        EXPECT_TRUE(rig.selects().empty());
        EXPECT_EQ(rig.commandCount("mmbye"), 0);
    }
}

TEST(FirmwareMgr, FailedPagesLeaveAnUploadInTheBootLoaderAndAVerifyInRuntime)
{
    FirmwareRig rig;
    rig.dir.write("quor.hex", rig.pagesText({0, 1, 2, 3}));
    rig.file("firmware", "quor.hex");
    SimFaults f;
    f.wrongWriteReplies = 3 * BootModeBase::PAGE_ATTEMPTS; // pages 0, 1 and 2
    rig.line.unit.setFaults(f);

    EXPECT_EQ(rig.manager->upload(rig.items.array), 3);
    const std::vector<std::string> messages = rig.messages();
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[messages.size() - 2], "message Error detected ECU left in BOOT Mode!");
    EXPECT_EQ(messages.back(), "message Upload FAILED: 3 of 4 pages not as the image holds them (pages 0, 1, 2).");
    BootRig::settle();
    EXPECT_EQ(rig.line.unit.state(), STATE_BOOT);
    EXPECT_EQ(page(rig, 3), hexgen::pattern(256, 3));

    // The refused pages stayed erased: three differ, and the unit goes back.
    EXPECT_EQ(rig.manager->verify(rig.items.array), 3);
    EXPECT_TRUE(rig.line.unit.waitForState(STATE_RUNTIME, 2000));
}

// A line the reader rejects would be a hole in the flash, a missing end a
// cut-off file, a line it cannot account for or data where the unit has no
// flash a page in the wrong place, an image of the other form pages the
// boot loader takes as they stand: none of them may reach
// the unit (no erase, no page, page 0 as it was), and the cause names the
// file and the line. Every image the unit can take lands where its
// addresses say, and Verify finds it there.
TEST(FirmwareMgr, AnImageThatCannotBeTrustedIsRefusedBeforeTheBootLoader)
{
    constexpr int DAMAGED_LINE = 6;
    const struct
    {
        const char* name;
        void (*damage)(std::string& line); // on line DAMAGED_LINE; none: see below
        bool inPatch;
        bool noEnd;
        bool otherForm;
        std::string cause; // after the file's path
    } cases[] = {
        {"bad checksum", wrongChecksum, false, false, false, " is damaged at line 6: checksum error."},
        {"non-hex digit", notHex, false, false, false, " is damaged at line 6: not a hex digit 'Z'."},
        {"short line", cutShort, false, false, false, " is damaged at line 6: short line."},
        {"no end record", nullptr, false, true, false, " has no end-of-file record after line "},
        {"wrong form", nullptr, false, false, true, " is an image of the form "},
        {"damaged patch", wrongChecksum, true, false, false, " is damaged at line 6: checksum error."},
    };
    for (const int device : {DEVICE_N3, DEVICE_TIREL, DEVICE_ARM}) {
        SCOPED_TRACE("device " + std::to_string(device));
        const bool crypto = device == DEVICE_TIREL;
        const unsigned pageSize = FirmwareData::pageSizeFor(static_cast<unsigned>(device));
        const uint32_t reach = FirmwareData::flashReach(static_cast<unsigned>(device));
        const std::string name = device == DEVICE_N3 ? "N3" : device == DEVICE_TIREL ? "Tirel" : "Arm";
        SimUnit::Options options = SimLine::options(device, STATE_RUNTIME, 0);
        // Room for the Tirel's second 64 KiB.
        options.flashSize = crypto ? 128 * 1024 : 0;
        FirmwareRig rig(options, crypto ? 19200 : 9600);
        if (device == DEVICE_ARM) {
            rig.powerOnIntoBootLoader();
        }
        const int state = rig.line.unit.state();
        const hexgen::Bytes page0 = hexgen::pattern(pageSize, 99);
        rig.line.unit.bootLoader().setPage(0, page0);
        const std::string good = rig.pagesText({0, 1, 2}, crypto);
        rig.dir.write("quor.hex", good);
        rig.file("firmware", "quor.hex");
        FirmwareConfigItem* patch = rig.file("firmware_patch", "air.air", false);
        // Each refused run is told its cause; the line is checked at the end.
        auto refused = [&](const std::string& cause) {
            for (const bool upload : {true, false}) {
                SCOPED_TRACE(upload ? "upload" : "verify");
                rig.observer.calls.clear();
                EXPECT_EQ(upload ? rig.manager->upload(rig.items.array) : rig.manager->verify(rig.items.array), -1);
                EXPECT_EQ(rig.messages(), std::vector<std::string>{"message Error: " + cause});
                EXPECT_EQ(rig.manager->getImage(), nullptr);
            }
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            std::vector<std::string> lines = linesOf(c.otherForm ? rig.pagesText({0, 1, 2}, !crypto) : good);
            if (c.damage) {
                c.damage(lines[DAMAGED_LINE - 1]);
            }
            if (c.noEnd) {
                lines.pop_back();
            }
            const std::string text = textOf(lines);
            const wxString path = rig.dir.write(c.inPatch ? "air.air" : "quor.hex", text);
            if (c.inPatch) {
                rig.dir.write("quor.hex", good);
            }
            patch->m_active = c.inPatch;
            std::string cause = std::string(c.inPatch ? "The patch file " : "The firmware file ")
                                + path.ToStdString() + c.cause;
            if (c.noEnd) {
                cause += std::to_string(lines.size()) + ": it may be cut short.";
            }
            if (c.otherForm) {
                cause += crypto ? "Intel HEX; the Tirel takes only Crypto CHEX images."
                                : "Crypto CHEX; the " + name + " takes only Intel HEX images.";
            }
            refused(cause);
        }
        patch->m_active = false;

        // Whole files that put a byte where the unit has no flash, or hold
        // a line nobody can place.
        const std::vector<std::string> two = linesOf(rig.pagesText({0, 1}, crypto));
        const std::string end = two.back();
        const std::string n = std::to_string(two.size());
        const hexgen::Bytes data = hexgen::pattern(16, 5);
        auto with = [&](const std::function<void(std::vector<std::string>&)>& change) {
            std::vector<std::string> lines = two;
            change(lines);
            return textOf(lines);
        };
        char pastFlash[160];
        std::snprintf(pastFlash, sizeof pastFlash,
                      device == DEVICE_ARM ? " has data the unit cannot take at line 2: address 0x%06X is past what the "
                                             "%s's page numbers reach (65536 pages of 256 bytes, up to 0x%06X)."
                                           : " has data the unit cannot take at line 2: address 0x%06X is past the %s's "
                                             "flash, which ends at 0x%06X.",
                      reach, name.c_str(), reach - 1);
        const struct
        {
            const char* name;
            std::string text;
            std::string cause; // after the path
        } whole[] = {
            {"past the flash", textOf({addressLine(device, 4, reach >> 16), dataLine(device, 0, data), end}), pastFlash},
            {"EEPROM section",
             textOf({dataLine(device, 0, data), addressLine(device, 4, 0x0081), dataLine(device, 0, data), end}),
             " has data the unit cannot take at line 3: address 0x810000 is in the EEPROM section, which the " + name
                 + " does not take from a firmware file."},
            {"damaged ':'", with([](std::vector<std::string>& l) { l[1].erase(l[1].find(':'), 1); }),
             " is damaged at line 2: neither a record nor a \"#\" comment."},
            {"joined lines", with([](std::vector<std::string>& l) {
                 if (l[1].back() == '\r') {
                     l[1].pop_back();
                 }
                 l[1] += l[2];
                 l.erase(l.begin() + 2);
             }),
             " is damaged at line 2: two records on one line (a line end is missing)."},
            {"data after the end", with([&](std::vector<std::string>& l) { l.push_back(dataLine(device, 0x40, data)); }),
             " is damaged at line " + std::to_string(two.size() + 1) + ": a record after the end-of-file record of line "
                 + n + "."},
            {"overlap", with([&](std::vector<std::string>& l) { l.insert(l.end() - 1, dataLine(device, 0x0010, data)); }),
             " is damaged at line " + n + ": its data at address 0x000010 differ from what an earlier line put there."},
            {"empty", "", " holds no record."},
            {"cut end record", with([](std::vector<std::string>& l) { l.back().erase(l.back().size() - 3); }),
             " is damaged at line " + n + ": short line."},
        };
        for (const auto& c : whole) {
            SCOPED_TRACE(c.name);
            // The ARM unit's page numbers reach there: flash, not a section.
            if (device == DEVICE_ARM && std::string(c.name) == "EEPROM section") {
                continue;
            }
            const wxString path = rig.dir.write("quor.hex", c.text);
            refused("The firmware file " + path.ToStdString() + c.cause);
        }
        // A file no image for the unit can fill is not read at all.
        const wxString path = rig.dir.write("quor.hex", good);
        const size_t most = IHexParser::maxFileSize(static_cast<unsigned>(device));
        ASSERT_EQ(truncate(path.utf8_str(), static_cast<off_t>(most + 1)), 0);
        refused("The firmware file " + path.ToStdString() + " is too large to be an image for the " + name
                + " (more than " + std::to_string(most) + " bytes).");

        // Not a byte went out: no erase, no page, and page 0 is as it was.
        BootRig::settle();
        EXPECT_EQ(rig.received(), "");
        EXPECT_EQ(rig.line.unit.state(), state);
        EXPECT_EQ(rig.line.unit.bootLoader().erases(), 0);
        EXPECT_EQ(rig.line.unit.bootLoader().pagesWritten(), 0);
        EXPECT_EQ(page(rig, 0), page0);

        // Taken: the firmware file with LF line ends and a base of 0 at its
        // head, patches with CR and with CR LF line ends (this one after a
        // byte-order mark), and the unit's own records to the second 64 KiB:
        // 02 with 1000, 04 with 0001 and (ARM) a second 02 with 2000.
        hexgen::Options o;
        o.pageSize = pageSize;
        o.crypto = crypto;
        auto imageOf = [&](const std::vector<int>& pages, unsigned extendedType, bool crlf = false) {
            hexgen::Options with = o;
            with.extendedType = extendedType;
            with.crlf = crlf;
            return hexgen::image(hexgen::pageSegments(pages, pageSize), with);
        };
        const int second = static_cast<int>(0x10000 / pageSize);
        std::vector<int> expected = {0, 1, 2, 3, second, second + 1};
        rig.dir.write("quor.hex", addressLine(device, 4, 0) + "\n" + imageOf({0, 1}, 2));
        std::string cr = addressLine(device, 2, 0) + "\n" + imageOf({2}, 2);
        std::replace(cr.begin(), cr.end(), '\n', '\r');
        rig.dir.write("cr.hex", cr);
        rig.dir.write("crlf.hex", "\xEF\xBB\xBF" + imageOf({3}, 2, true));
        rig.dir.write("segment.hex", imageOf({second}, 2));
        rig.dir.write("linear.hex", imageOf({second + 1}, 4));
        for (const char* file : {"cr.hex", "crlf.hex", "segment.hex", "linear.hex"}) {
            rig.file("firmware_patch", file);
        }
        if (device == DEVICE_ARM) {
            rig.dir.write("third.hex", imageOf({2 * second}, 2));
            rig.file("firmware_patch", "third.hex");
            expected.push_back(2 * second);
        }
        EXPECT_EQ(runWhole(rig, device, true), 0);
        EXPECT_TRUE(rig.line.unit.waitForState(STATE_RUNTIME, 2000));
        for (const int p : expected) {
            EXPECT_EQ(page(rig, p), hexgen::pattern(pageSize, static_cast<unsigned>(p))) << "page " << p;
        }
        EXPECT_EQ(runWhole(rig, device, false), 0);
        EXPECT_TRUE(rig.line.unit.waitForState(STATE_RUNTIME, 2000));
    }
}

// Closes the port under the page loop and takes its device away, as an
// adapter pulled out of its socket.
struct PulledAdapter : RecordingObserver
{
    explicit PulledAdapter(BootRig& rig) : rig(rig) {}
    void init(const wxString& title, const wxString&, int) override
    {
        pages = title.Contains("flash");
    }
    void notify(int, int position) override
    {
        if (pages && position == 2 && !pulled) {
            rig.line.config.setPort(rig.dir.file("no-such-port"));
            rig.line.port->close();
            pulled = true;
        }
    }
    BootRig& rig;
    bool pages = false;
    bool pulled = false;
};

TEST(FirmwareMgr, AnAdapterPulledOutEndsTheRunAsACommunicationFailure)
{
    for (const bool upload : {true, false}) {
        FirmwareRig rig;
        rig.dir.write("quor.hex", rig.pagesText({0, 1, 2, 3}));
        rig.file("firmware", "quor.hex");
        PulledAdapter adapter(rig);
        rig.mode->addObserver(&adapter);
        int code = 0;
        int result = 0;
        try {
            result = upload ? rig.manager->upload(rig.items.array) : rig.manager->verify(rig.items.array);
        } catch (const SerialException& e) {
            code = e.getCode();
        }
        EXPECT_TRUE(adapter.pulled);
        EXPECT_EQ(code, SerialException::OPEN_FAILED) << (upload ? "upload" : "verify") << ", result " << result;
    }
}

// Per dialect: a file as editors and other tool chains leave it (blanks at
// the line ends, a record of 255 bytes, Ctrl-Z and NUL padding after the
// end) uploads whole; one that mixes the two record forms or runs a record
// over its 02 segment's end is refused before the boot loader, its line
// named.
TEST(FirmwareMgr, OrdinaryFilesUploadAndMixedFormsOrSegmentOverrunsAreRefused)
{
    for (const int device : {DEVICE_N3, DEVICE_TIREL, DEVICE_ARM}) {
        SCOPED_TRACE("device " + std::to_string(device));
        const bool crypto = device == DEVICE_TIREL;
        const unsigned pageSize = FirmwareData::pageSizeFor(static_cast<unsigned>(device));
        FirmwareRig rig(SimLine::options(device, STATE_RUNTIME, 0), crypto ? 19200 : 9600);
        rig.file("firmware", "quor.hex");
        const std::string other = crypto ? ":00000001FF" : "C:00000001FF";
        const std::string end = crypto ? "C:00000001FF" : ":00000001FF";
        const hexgen::Bytes sixteen = hexgen::pattern(16, 9);
        // Records of 255 bytes (the Tirel's enciphered lines keep to its
        // 128-byte pages), every line end with blanks before it, padding
        // after the end.
        const hexgen::Bytes bytes = hexgen::pattern(2 * pageSize, 8);
        hexgen::Options o;
        o.pageSize = pageSize;
        o.crypto = crypto;
        o.crlf = true;
        o.recordBytes = crypto ? pageSize : 255;
        std::string ordinary = hexgen::image({{0, bytes}}, o);
        for (size_t at = ordinary.find("\r\n"); at != std::string::npos; at = ordinary.find("\r\n", at + 4)) {
            ordinary.insert(at, " \t");
        }
        ordinary += "\x1A" + std::string(64, '\0');
        const struct
        {
            const char* name;
            std::string text;
            std::string cause; // after the path; empty: uploads
        } cases[] = {
            {"mixed forms", dataLine(device, 0x0100, sixteen) + "\n" + other + "\n",
             crypto ? " is damaged at line 2: a plain \":\" record in a file of \"C:\" records (the first at line 1)."
                    : " is damaged at line 2: a \"C:\" record in a file of plain \":\" records (the first at line 1)."},
            {"over the segment's end",
             addressLine(device, 2, 0x1000) + "\n" + dataLine(device, 0xFFF8, sixteen) + "\n" + end + "\n",
             " is damaged at line 2: its data run past the end of the 64 KiB segment at 0x010000, where a segment "
             "address wraps."},
            {"blanks, 255 bytes, padding", ordinary, ""},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const wxString path = rig.dir.write("quor.hex", c.text);
            rig.observer.calls.clear();
            rig.line.unit.transcript().clear();
            if (device == DEVICE_ARM) {
                rig.powerOnIntoBootLoader();
            }
            const int result = rig.manager->upload(rig.items.array);
            if (!c.cause.empty()) {
                EXPECT_EQ(result, -1);
                EXPECT_EQ(rig.messages(), std::vector<std::string>{"message Error: The firmware file "
                                                                   + path.ToStdString() + c.cause});
                BootRig::settle();
                EXPECT_EQ(rig.received(), "");
                continue;
            }
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(rig.line.unit.waitForState(STATE_RUNTIME, 2000));
            for (const auto& [p, held] : hexgen::pagesOf({{0, bytes}}, pageSize)) {
                // The Tirel's enciphered bytes are kept as they stand.
                EXPECT_EQ(page(rig, p), held) << "page " << p;
            }
        }
    }
}

// A page the unit acknowledged but did not keep is found by the checksum
// read back after its write: once, the next attempt writes it; every time,
// the upload names it and the unit stays in its boot loader.
TEST(FirmwareMgr, APageAcknowledgedButNotKeptIsWrittenAgainOrNamed)
{
    for (const int device : {DEVICE_N3, DEVICE_TIREL, DEVICE_ARM}) {
        SCOPED_TRACE("device " + std::to_string(device));
        const bool crypto = device == DEVICE_TIREL;
        const unsigned pageSize = FirmwareData::pageSizeFor(static_cast<unsigned>(device));
        FirmwareRig rig(SimLine::options(device, STATE_RUNTIME, 0), crypto ? 19200 : 9600);
        rig.dir.write("quor.hex", rig.pagesText({0, 1, 2}, crypto));
        rig.file("firmware", "quor.hex");
        // The failed upload first: the next finds the unit in its boot
        // loader. The retry is the dialects' shared loop: tried on the N3.
        for (const int unkept : {BootModeBase::PAGE_ATTEMPTS, 1}) {
            SCOPED_TRACE("unkept " + std::to_string(unkept));
            if (unkept == 1 && device != DEVICE_N3) {
                continue;
            }
            for (int p = 0; p < 3; ++p) {
                rig.line.unit.bootLoader().setPage(p, hexgen::Bytes(pageSize, 0xFF));
            }
            if (device == DEVICE_ARM) {
                rig.powerOnIntoBootLoader();
            }
            SimFaults f;
            f.unkeptPage = 1;
            f.unkeptWrites = unkept;
            rig.line.unit.setFaults(f);
            rig.observer.calls.clear();
            const bool kept = unkept < BootModeBase::PAGE_ATTEMPTS;
            EXPECT_EQ(rig.manager->upload(rig.items.array), kept ? 0 : 1);
            const std::vector<std::string> messages = rig.messages();
            ASSERT_FALSE(messages.empty());
            if (kept) {
                EXPECT_EQ(messages.back(), "message Upload OK: 3 pages written and read back equal.");
                EXPECT_TRUE(rig.line.unit.waitForState(STATE_RUNTIME, 2000));
            } else {
                EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                                        [](const std::string& m) {
                                            return m.rfind("message CheckSum error at page: 1 (file: 0x", 0) == 0;
                                        }),
                          1);
                EXPECT_EQ(messages.back(), "message Upload FAILED: 1 of 3 pages not as the image holds them (page 1).");
                BootRig::settle();
                EXPECT_EQ(rig.line.unit.state(), STATE_BOOT);
            }
            for (int p = 0; p < 3; ++p) {
                EXPECT_EQ(page(rig, p), p == 1 && !kept ? hexgen::Bytes(pageSize, 0xFF)
                                                        : hexgen::pageBytes(*rig.load(rig.pagesText({0, 1, 2}, crypto)), p))
                    << "page " << p;
            }
        }
    }
}

// A page write's acknowledgement that comes late (a busy unit, an adapter
// that hands its bytes on late) is waited for, and the page goes once. One
// later than that wait ends the attempt, and the next command goes out only
// after it came: no page is ever taken on another command's answer.
TEST(FirmwareMgr, ALateWriteAcknowledgementIsNeverTakenForTheNextAnswer)
{
    const struct
    {
        int device;
        int lateMs;
        bool waited; // within the wait for an answer that has not begun
    } cases[] = {
        {DEVICE_N3, 300, true},
        {DEVICE_TIREL, 60, true},
        {DEVICE_N3, 1500, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("device " + std::to_string(c.device) + ", " + std::to_string(c.lateMs) + " ms late");
        const bool crypto = c.device == DEVICE_TIREL;
        const char* write = crypto ? "Dcc" : "Dkk";
        FirmwareRig rig(SimLine::options(c.device, STATE_RUNTIME, 0), 19200);
        const std::string text = rig.pagesText({0, 1}, crypto);
        rig.dir.write("quor.hex", text);
        rig.file("firmware", "quor.hex");
        LogCapture log;
        SimFaults f;
        f.lateWriteReplies = 1;
        f.lateWriteMs = c.lateMs;
        rig.line.unit.setFaults(f);
        EXPECT_EQ(rig.manager->upload(rig.items.array), 0);
        ASSERT_FALSE(rig.messages().empty());
        EXPECT_EQ(rig.messages().back(), "message Upload OK: 2 pages written and read back equal.");
        EXPECT_TRUE(rig.line.unit.waitForState(STATE_RUNTIME, 2000));
        for (int p = 0; p < 2; ++p) {
            EXPECT_EQ(page(rig, p), hexgen::pageBytes(*rig.load(text), p)) << "page " << p;
        }
        // A write given up on goes again; one waited for never.
        const int givenUp = log.count("Firmware::uploadPage() failed, received bytecount: 0");
        if (c.waited) {
            EXPECT_EQ(givenUp, 0);
        }
        EXPECT_EQ(rig.commandCount(write), 2 + givenUp);
        EXPECT_EQ(log.count("selectPage() address in SYNC failed"), 0);
        // Nothing went to the unit between the late write and its answer.
        const auto entries = rig.line.unit.transcript().entries();
        const auto late = std::find_if(entries.begin(), entries.end(), [write](const SimTranscript::Entry& e) {
            return e.kind == SimTranscript::COMMAND && e.bytes.compare(0, 3, write) == 0;
        });
        ASSERT_NE(late, entries.end());
        const auto ack = std::find_if(late, entries.end(),
                                      [](const SimTranscript::Entry& e) { return e.kind == SimTranscript::REPLY; });
        ASSERT_NE(ack, entries.end());
        const auto next = std::find_if(ack, entries.end(),
                                       [](const SimTranscript::Entry& e) { return e.kind == SimTranscript::RECEIVED; });
        ASSERT_NE(next, entries.end());
        EXPECT_GE(next->timeMs, ack->timeMs + LineTime::ms(c.lateMs) - 1.0) << SimTranscript::format(*next);
    }
}

// The N3's upload erases its whole program: an image without page 0 (a
// patch chosen as the firmware) has no reset vector, and is sent only
// once the tuner said Yes. The other units keep what the image leaves out.
TEST(FirmwareMgr, AnN3ImageWithoutPageZeroAsksBeforeTheErase)
{
    FirmwareRig rig;
    const hexgen::Bytes page0 = hexgen::pattern(256, 77);
    rig.line.unit.bootLoader().setPage(0, page0);
    rig.dir.write("quor.hex", rig.pagesText({40, 41}));
    rig.file("firmware", "quor.hex");
    std::vector<wxString> questions;
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        rig.observer.calls.clear();
        rig.line.unit.transcript().clear();
        rig.manager->setConfirm([&questions, yes](const wxString& q) {
            questions.push_back(q);
            return yes;
        });
        const int result = rig.manager->upload(rig.items.array);
        EXPECT_EQ(rig.manager->wasDeclined(), !yes);
        const std::vector<std::string> messages = rig.messages();
        ASSERT_GE(messages.size(), 2u);
        EXPECT_EQ(messages[0], "message Warning: The image holds no page 0, so no reset vector: it looks like a patch, "
                               "not a whole firmware.");
        if (!yes) {
            EXPECT_EQ(result, -1);
            EXPECT_EQ(messages[1], "message Upload cancelled: nothing was sent to the unit.");
            BootRig::settle();
            EXPECT_EQ(rig.received(), "");
            EXPECT_EQ(rig.line.unit.state(), STATE_RUNTIME);
            EXPECT_EQ(page(rig, 0), page0);
        } else {
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(rig.line.unit.waitForState(STATE_RUNTIME, 2000));
            EXPECT_EQ(page(rig, 0), hexgen::Bytes(256, 0xFF));
            EXPECT_EQ(page(rig, 41), hexgen::pattern(256, 41));
        }
    }
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_TRUE(questions[0].Contains("Erase and upload it all the same?"));

    // A Tirel takes such an image page by page, without a question.
    FirmwareRig tirel(SimLine::options(DEVICE_TIREL, STATE_RUNTIME, 0), 19200);
    tirel.line.unit.bootLoader().setPage(0, hexgen::pattern(128, 77));
    tirel.dir.write("quor.hex", tirel.pagesText({40}, true));
    tirel.file("firmware", "quor.hex");
    EXPECT_EQ(tirel.manager->upload(tirel.items.array), 0);
    EXPECT_EQ(tirel.messages(), std::vector<std::string>{"message Upload OK: 1 page written and read back equal."});
    EXPECT_EQ(page(tirel, 0), hexgen::pattern(128, 77));
}
