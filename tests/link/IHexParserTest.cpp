/*
 * Feeds Intel HEX texts to IHexParser through temporary files and checks the page contents, the
 * log lines and the parser's notes on the first line it refused. readHex does the whole round for
 * tests that need only image and log; tests that ask for the notes keep a parser of their own, as
 * the notes go with it. The order is parse() first, then getFirmwareData(), whose image the caller
 * owns. A refused line does not make parse() fail, so 0 alone does not mean the file was read
 * whole. Pages hold 256 bytes on the N3 and ARM but 128 on the Tirel, so one address has different
 * page numbers.
 */
#include "HexImageGenerator.h"
#include "link/EcuIds.h"
#include "link/FirmwareData.h"
#include "link/IHexParser.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using hexgen::Bytes;

// What remains of a parse after its parser, log capture and folder are gone. It can be moved but
// not copied, since the image has a single owner.
struct Read
{
    int rc = 0;
    // Set even when the parse failed: the image then has no pages, so a test can look into it
    // without a null check.
    std::unique_ptr<FirmwareData> image;
    std::vector<wxString> log;
};

// The capture starts before the parser is built, so lines logged by its constructor would be in
// the result too. Parser, capture and folder end with this function, hence everything a test looks
// at is moved or copied into the Read first.
Read readHex(const std::string& text, int device = DEVICE_N3)
{
    TempDir dir;
    LogCapture log;
    IHexParser parser(device);
    Read out;
    out.rc = parser.parse(dir.write("image.hex", text), true);
    // getFirmwareData() gives the image up: a second call returns null, as
    // MissingFileGivesAnEmptyImage checks. Without an owner here it would leak.
    out.image.reset(parser.getFirmwareData());
    out.log = log.lines();
    return out;
}

// Counts log lines, not occurrences: a line holding the text twice adds 1. Tests compare with an
// exact number, so a message logged twice fails as well as one left out.
int logCount(const Read& r, const wxString& text)
{
    int n = 0;
    for (const wxString& l : r.log) {
        n += l.Contains(text) ? 1 : 0;
    }
    return n;
}

// Count 10 (16 bytes), address 0100, type 00, the data, checksum 40. The bytes before the checksum
// add up to 0x3C0, and 0xC0 + 0x40 is 0x100, so the low byte of the whole sum is 0. Tests damage
// the text by position (type at index 7, checksum in the last two digits), so another layout here
// would change what they test.
const std::string EXAMPLE = ":10010000214601360121470136007EFE09D2190140";
const Bytes EXAMPLE_DATA = {0x21, 0x46, 0x01, 0x36, 0x01, 0x21, 0x47, 0x01,
                            0x36, 0x00, 0x7E, 0xFE, 0x09, 0xD2, 0x19, 0x01};

// Builds an expected page: the data at the offset, 0xFF in every other byte, so a comparison also
// catches bytes written where none belong. The copy has no bounds check; offset plus data size
// must not exceed pageSize.
Bytes withAt(unsigned pageSize, unsigned offset, const Bytes& data)
{
    Bytes out(pageSize, 0xFF);
    std::copy(data.begin(), data.end(), out.begin() + offset);
    return out;
}

} // namespace

TEST(IHexParser, DataRecordLandsInItsPage)
{
    const struct
    {
        int device;
        // Address 0x0100 is 256: 256 / 256 gives page 1, and 256 / 128 gives page 2 on the Tirel.
        // Both divide evenly, so the data start at offset 0 in each case.
        int page;
    } cases[] = {{DEVICE_N3, 1}, {DEVICE_ARM, 1}, {DEVICE_TIREL, 2}};
    for (const auto& c : cases) {
        const Read r = readHex(EXAMPLE + "\n", c.device);
        ASSERT_EQ(r.rc, 0);
        EXPECT_EQ(r.image->getType(), unsigned(FirmwareData::TYPE_IHEX));
        EXPECT_EQ(r.image->getPageOrder(), std::vector<int>{c.page});
        EXPECT_EQ(hexgen::pageBytes(*r.image, c.page), withAt(r.image->getPageSize(), 0, EXAMPLE_DATA));
        // A stored record logs nothing, and neither does the lack of an end record in this text.
        // That is why other tests may count log lines exactly.
        EXPECT_TRUE(r.log.empty());
    }
}

// Being logged as neglected is not the same as being refused. A sound end record gets such a log
// line too, yet getRejectedLine() stays 0 for it. For all of these lines parse() still returns 0.
TEST(IHexParser, BadLinesAreLoggedAndStoreNothing)
{
    std::string wrongSum = EXAMPLE;
    wrongSum.replace(wrongSum.size() - 2, 2, "41");
    // A colon and 522 digits make 523 characters. The longest plain record, with 255 data bytes,
    // needs 1 + 8 + 510 + 2 = 521.
    const std::string tooLong = ":" + std::string(522, '0');
    const struct
    {
        const char* name;
        std::string line;
        // Only a part of the log line, found with Contains(). The row with %s%n%d expects these
        // characters back unchanged, which holds only while the line is logged as an argument and
        // not as a format string.
        const char* logged;
    } cases[] = {
        {"checksum", wrongSum, "IHexParser() hexfile line neglected (type2)(checksum error): " },
        // The count promises 16 bytes, the line holds 4 (checksum right for what is there).
        {"short record", hexgen::record(0, 0x100, {1, 2, 3, 4}).replace(1, 2, "10"),
         "IHexParser() hexfile line neglected (type=00): :10"},
        {"over the buffer", tooLong, "IHexParser() hexfile line neglected (type=00): :0000"},
        {"end of file", ":00000001FF", "IHexParser() hexfile line neglected (type=01): :00000001FF"},
        {"type 03", hexgen::record(3, 0, {0, 0, 1, 0}), "IHexParser() hexfile line neglected (type=03): "},
        {"percent", ":0A00000525%s%n%d", "IHexParser() hexfile line neglected (type=05): :0A00000525%s%n%d"},
    };
    for (const auto& c : cases) {
        const Read r = readHex(c.line + "\n");
        EXPECT_EQ(r.rc, 0) << c.name;
        EXPECT_TRUE(r.image->getPageOrder().empty()) << c.name;
        // Has to be an ASSERT: the next check reads log[0], which does not exist if nothing was
        // logged.
        ASSERT_EQ(r.log.size(), 1u) << c.name;
        EXPECT_TRUE(r.log[0].Contains(c.logged)) << c.name << ": " << r.log[0];
    }
    // The checksum error line ends with the line as it stands.
    EXPECT_TRUE(readHex(wrongSum + "\n").log[0].EndsWith(wrongSum));
}

// Covers blanks before the colon, a CRLF amid LF lines, and a comment after the end record, which
// does not count as a record after the end. The empty record is well formed (03 + FD is 0x100), so
// it is its count of 0, not an error, that keeps page 3 out.
TEST(IHexParser, SkipsCommentsAndBlankLines)
{
    // A data record without a byte makes no page: an erased page 3 would
    // go to the unit.
    const std::string text = "# comment\n\n \t\n  " + EXAMPLE + "\r\n#\n:00030000FD\n:00000001FF\n\n# after the end\n";
    TempDir dir;
    IHexParser parser(DEVICE_N3);
    ASSERT_EQ(parser.parse(dir.write("image.hex", text), true), 0);
    std::unique_ptr<FirmwareData> image(parser.getFirmwareData());
    EXPECT_EQ(parser.getRejectedLine(), 0) << parser.getRejectReason();
    EXPECT_TRUE(parser.hasEndRecord());
    EXPECT_EQ(image->getPageOrder(), std::vector<int>{1});
}

// Every line is a record, a "#" comment or blank, and every byte has its
// one place in the flash the unit's boot loader reaches: any other line is
// noted with its number and cause, first come first noted.
TEST(IHexParser, NotesEveryLineItCannotPlace)
{
    const Bytes four = {1, 2, 3, 4};
    // Without a leading colon, so that the rows can put "C:" in front for the enciphered form.
    // Address 0x0080 is the start of page 1 on the Tirel.
    const std::string rec = hexgen::recordText(0, 0x0080, {9, 8, 7, 6});
    // The page checksum that ends an enciphered data line. It is not compared with the data when
    // read: another test puts 89ABCDEF behind the same record and finds it stored as it stands.
    const std::string sum = ":0102A3F4";
    const std::string end = ":00000001FF";
    // The place rows follow from the base. An 02 record with 2000 gives 0x2000 * 16 = 0x20000, the
    // first byte past the N3's flash. With 04 0001 and offset FFFE the data start at 0x1FFFE: two
    // bytes still fit, and the reason names 0x020000, where the third would go, not the record's
    // own address. In the overlap rows 0x0108 is the ninth byte of EXAMPLE; the fourth byte there
    // is FE, so FF is refused at 0x00010B while FE is accepted.
    const struct
    {
        const char* name;
        int device;
        std::vector<std::string> lines; // an end record follows unless a line is one
        int line;                       // 0: none refused
        std::string reason;
        // True where the record itself is well formed but its address is outside what the unit
        // takes. An overlap with differing bytes is about content, so it stays false.
        bool forPlace;
    } cases[] = {
        {"damaged ':'", DEVICE_N3, {EXAMPLE, EXAMPLE.substr(1)}, 2, "neither a record nor a \"#\" comment", false},
        {"';' for ':'", DEVICE_N3, {";" + EXAMPLE.substr(1)}, 1, "neither a record nor a \"#\" comment", false},
        {"stray text", DEVICE_ARM, {EXAMPLE, "x"}, 2, "neither a record nor a \"#\" comment", false},
        {"a Motorola line", DEVICE_N3, {"S1130000285F245F2212226A000424290008237C2A"}, 1,
         "neither a record nor a \"#\" comment", false},
        {"two records on a line", DEVICE_N3, {EXAMPLE + hexgen::record(0, 0x0200, four)}, 1,
         "two records on one line (a line end is missing)", false},
        {"a record joined to the end", DEVICE_N3, {EXAMPLE + end}, 1,
         "two records on one line (a line end is missing)", false},
        {"two enciphered records on a line", DEVICE_TIREL, {"C:" + rec + sum + "C:" + rec + sum, "C:" + end.substr(1)},
         1, "two records on one line (a line end is missing)", false},
        {"data after the end", DEVICE_N3, {EXAMPLE, end, hexgen::record(0, 0x0300, four)}, 3,
         "a record after the end-of-file record of line 2", false},
        {"a second end", DEVICE_ARM, {EXAMPLE, end, end}, 3, "a record after the end-of-file record of line 2", false},
        {"overlap with other bytes", DEVICE_N3, {EXAMPLE, hexgen::record(0, 0x0108, {0x36, 0x00, 0x7E, 0xFF})}, 2,
         "its data at address 0x00010B differ from what an earlier line put there", false},
        {"overlap with the same bytes", DEVICE_N3, {EXAMPLE, hexgen::record(0, 0x0108, {0x36, 0x00, 0x7E, 0xFE})}, 0,
         "", false},
        {"record type 06", DEVICE_N3, {hexgen::record(6, 0, four)}, 1, "record type 06 is not an Intel HEX record",
         false},
        {"02 of three bytes", DEVICE_N3, {hexgen::record(2, 0, {0x10, 0x00, 0x00})}, 1,
         "an extended address record with 3 bytes, not 2", false},
        {"cut end record", DEVICE_N3, {EXAMPLE, ":00000001"}, 2, "short line", false},
        {"past the N3's flash", DEVICE_N3, {hexgen::record(2, 0, {0x20, 0x00}), hexgen::record(0, 0, four)}, 2,
         "address 0x020000 is past the N3's flash, which ends at 0x01FFFF", true},
        {"over the N3's flash end", DEVICE_N3, {hexgen::record(4, 0, {0, 1}), hexgen::record(0, 0xFFFE, four)}, 2,
         "address 0x020000 is past the N3's flash, which ends at 0x01FFFF", true},
        {"past the Tirel's flash", DEVICE_TIREL, {hexgen::record(4, 0, {0, 2}), hexgen::record(0, 0, four)}, 2,
         "address 0x020000 is past the Tirel's flash, which ends at 0x01FFFF", true},
        {"past the ARM unit's flash", DEVICE_ARM, {hexgen::record(4, 0, {0x01, 0x00}), hexgen::record(0, 0x10, four)},
         2, "address 0x1000010 is past what the Arm's page numbers reach (65536 pages of 256 bytes, up to 0xFFFFFF)",
         true},
        {"EEPROM section", DEVICE_N3, {EXAMPLE, hexgen::record(4, 0, {0x00, 0x81}), hexgen::record(0, 0, four)}, 3,
         "address 0x810000 is in the EEPROM section, which the N3 does not take from a firmware file", true},
        {"fuses, Tirel", DEVICE_TIREL, {"C" + hexgen::record(4, 0, {0x00, 0x82}), "C:" + rec + sum}, 2,
         "address 0x820080 is in the fuse section, which the Tirel does not take from a firmware file", true},
        // The ARM's page numbers reach past 8 MiB: there it is flash.
        {"EEPROM's address, ARM", DEVICE_ARM, {hexgen::record(4, 0, {0x00, 0x81}), hexgen::record(0, 0x20, four)}, 0,
         "", false},
        {"fuses' address, ARM", DEVICE_ARM, {hexgen::record(4, 0, {0x00, 0x82}), hexgen::record(0, 0, four)}, 0, "",
         false},
    };
    for (const auto& c : cases) {
        std::string text;
        bool ended = false;
        for (const auto& l : c.lines) {
            text += l + "\n";
            // The search leaves out the checksum, so the cut end record counts as well and stays
            // the last line of its file. It also finds the "C:" form, whose colon comes right
            // before the digits.
            ended = ended || l.find(":00000001") != std::string::npos;
        }
        if (!ended) {
            // In the form of the file's first record.
            text += (c.lines[0].rfind("C:", 0) == 0 ? "C" : "") + end + "\n";
        }
        TempDir dir;
        IHexParser parser(c.device);
        ASSERT_EQ(parser.parse(dir.write("image.hex", text), true), 0);
        std::unique_ptr<FirmwareData> image(parser.getFirmwareData());
        EXPECT_EQ(parser.getRejectedLine(), c.line) << c.name;
        EXPECT_EQ(parser.getRejectReason(), c.reason) << c.name;
        EXPECT_EQ(parser.isRejectedForPlace(), c.forPlace) << c.name;
        // A count of 1 shows that the refused line drags no later line with it, not even the end
        // record appended above.
        EXPECT_EQ(parser.getRejectedLineCount(), c.line > 0 ? 1 : 0) << c.name;
        // Nothing lands past the reach, wrapped or not.
        for (const int page : image->getPageOrder()) {
            EXPECT_LT(page, FirmwareData::pageLimit(static_cast<unsigned>(c.device))) << c.name;
        }
    }
}

// An editor's byte-order mark hides no part of the first record.
TEST(IHexParser, AByteOrderMarkAtTheHeadIsSkipped)
{
    // A lone CR ends a line as well; otherwise the end record would sit on the same line as the
    // data.
    for (const char* eol : {"\n", "\r", "\r\n"}) {
        const Read r = readHex("\xEF\xBB\xBF" + EXAMPLE + eol + ":00000001FF" + eol);
        EXPECT_EQ(r.image->getPageOrder(), std::vector<int>{1});
        EXPECT_EQ(hexgen::pageBytes(*r.image, 1), withAt(256, 0, EXAMPLE_DATA));
    }
    // Anywhere else it is a line nobody can place.
    TempDir dir;
    IHexParser parser(DEVICE_N3);
    parser.parse(dir.write("image.hex", EXAMPLE + "\n\xEF\xBB\xBF:00000001FF\n"), true);
    std::unique_ptr<FirmwareData> image(parser.getFirmwareData());
    EXPECT_EQ(parser.getRejectedLine(), 2);
}

// A file larger than any image of the flash the unit's boot loader
// reaches is not read at all.
TEST(IHexParser, AFileTooLargeForTheUnitIsNotRead)
{
    // The first line stays a valid record that would fill a page. An image without pages therefore
    // shows that reading did not even begin, and one byte over the limit is enough for that.
    for (const int device : {DEVICE_N3, DEVICE_TIREL, DEVICE_ARM}) {
        TempDir dir;
        const wxString path = dir.write("image.hex", EXAMPLE + "\n");
        // Sparse: its size says it all.
        ASSERT_EQ(truncate(path.utf8_str(), static_cast<off_t>(IHexParser::maxFileSize(device) + 1)), 0);
        IHexParser parser(device);
        EXPECT_EQ(parser.parse(path, true), -2) << device;
        EXPECT_TRUE(parser.wasTooLarge()) << device;
        std::unique_ptr<FirmwareData> image(parser.getFirmwareData());
        EXPECT_TRUE(image->getPageOrder().empty());
    }
    // Four file bytes for each byte of flash plus 1 MiB: 1,572,864 bytes for the N3's 128 KiB and
    // 68,157,440 for the ARM's 16 MiB.
    EXPECT_EQ(IHexParser::maxFileSize(DEVICE_N3), 4u * 128 * 1024 + 1024 * 1024);
    EXPECT_EQ(IHexParser::maxFileSize(DEVICE_ARM), 4u * 16 * 1024 * 1024 + 1024 * 1024);
}

// An 02 record sets the base to its value times 16, an 04 record to its
// value times 65536: the unit's own files (02 with 1000, a second 02 with
// 2000, 04 with 0001) read as they always did, and a base of 0 at the
// head, as many tool chains write it, leaves the data where they are.
TEST(IHexParser, ExtendedRecordsSetTheBaseByTheirValue)
{
    const Bytes four = {1, 2, 3, 4};
    const struct
    {
        const char* name;
        int device;
        std::vector<std::string> lines;
        // Base plus offset, divided by the page size. 0x1000 * 16 = 0x10000 is page 256; 04 0001
        // with offset 0200 gives 0x10200, page 258 at 256 bytes and page 516 at 128. Each extended
        // record replaces the base: if bases were added up, the two 02 records would give page 768
        // instead of 512, and the 02 of 0 after an 04 would leave the data at page 259 instead of
        // 3.
        int page;
    } cases[] = {
        {"02 with 1000", DEVICE_N3, {hexgen::record(2, 0, {0x10, 0x00}), hexgen::record(0, 0, four)}, 256},
        {"a second 02 with 2000", DEVICE_ARM,
         {hexgen::record(2, 0, {0x10, 0x00}), hexgen::record(2, 0, {0x20, 0x00}), hexgen::record(0, 0, four)}, 512},
        {"04 with 0001", DEVICE_N3, {hexgen::record(4, 0, {0x00, 0x01}), hexgen::record(0, 0x0200, four)}, 258},
        {"04 with 0001, Tirel", DEVICE_TIREL, {hexgen::record(4, 0, {0x00, 0x01}), hexgen::record(0, 0x0200, four)},
         516},
        {"02 of 0 at the head", DEVICE_N3, {":020000020000FC", hexgen::record(0, 0x0100, four)}, 1},
        {"04 of 0 at the head", DEVICE_ARM, {":020000040000FA", hexgen::record(0, 0x0100, four)}, 1},
        {"02 of 0 after 04 of 1", DEVICE_N3,
         {hexgen::record(4, 0, {0x00, 0x01}), ":020000020000FC", hexgen::record(0, 0x0300, four)}, 3},
        // The address field of an 02 record is not read.
        {"02 with an address", DEVICE_N3, {hexgen::record(2, 0x1234, {0x10, 0x00}), hexgen::record(0, 0, four)}, 256},
    };
    for (const auto& c : cases) {
        std::string text;
        for (const auto& l : c.lines) {
            text += l + "\n";
        }
        const Read r = readHex(text + ":00000001FF\n", c.device);
        EXPECT_EQ(r.image->getPageOrder(), std::vector<int>{c.page}) << c.name;
        EXPECT_EQ(hexgen::pageBytes(*r.image, c.page), withAt(r.image->getPageSize(), 0, four)) << c.name;
        // Types 02 and 04 are acted on, so they must not show up as neglected, unlike types 01, 03
        // and 05.
        EXPECT_EQ(logCount(r, "(type=04)") + logCount(r, "(type=02)"), 0) << c.name;
    }
}

// 0x00F8 is offset 248, so 8 of the 16 bytes fit in page 0 and the other 8 go to the start of page
// 1. The page order is the order in which pages were first written, so {1, 0} pins down that the
// tail is stored before the head.
TEST(IHexParser, RecordCrossingAPageWritesItsTailFirst)
{
    Bytes data(16);
    for (int i = 0; i < 16; ++i) {
        data[i] = static_cast<unsigned char>(0x40 + i);
    }
    const Read r = readHex(hexgen::record(0, 0x00F8, data) + "\n");
    EXPECT_EQ(r.image->getPageOrder(), (std::vector<int>{1, 0}));
    EXPECT_EQ(hexgen::pageBytes(*r.image, 0), withAt(256, 0xF8, Bytes(data.begin(), data.begin() + 8)));
    EXPECT_EQ(hexgen::pageBytes(*r.image, 1), withAt(256, 0, Bytes(data.begin() + 8, data.end())));
    // The log texts are matched to the letter, "offset248" without a blank included. A change of
    // wording in the parser has to be made here too.
    EXPECT_EQ(logCount(r, "IHexParser::fillFirmwareData() offset out of bounds: page: 0, offset248, len: 16"), 1);
    EXPECT_EQ(logCount(r, "IHexParser::fillFirmwareData() address: 00F8"), 1);
    EXPECT_EQ(logCount(r, "IHexParser::fillFirmwareData() nextPageOffset: 8, nextPageDataLength: 8"), 1);
    EXPECT_EQ(logCount(r, "using len= 8 Out of Bounds (256 < 248 + 16)!"), 1);

    // 200 bytes from offset 100 of a 128-byte page reach over two page ends.
    const Bytes longRecord = hexgen::pattern(200, 9);
    // Page 0 takes 28 bytes (100 to 127), page 1 a full 128 and page 2 the last 44, together 200.
    // The tail is split again in the same way, and page 0 comes last.
    const Read t = readHex(hexgen::record(0, 100, longRecord) + "\n", DEVICE_TIREL);
    EXPECT_EQ(t.image->getPageOrder(), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(hexgen::pagesOf({{100, longRecord}}, 128),
              (std::map<int, Bytes>{{0, hexgen::pageBytes(*t.image, 0)},
                                    {1, hexgen::pageBytes(*t.image, 1)},
                                    {2, hexgen::pageBytes(*t.image, 2)}}));
}

// The page and its data are stored whether or not the checksum field is usable; only the checksum
// kept for the page differs. The same faulty fields make the parser note the line as refused, so a
// page in the image is no proof that its line was accepted.
TEST(IHexParser, EncipheredLinesKeepAnEightDigitChecksum)
{
    const std::string rec = hexgen::recordText(0, 0x0080, {9, 8, 7, 6});
    const struct
    {
        const char* name;
        std::string field;
        const char* eol;
        // 0 stands for a field that is not exactly eight hex digits; seven digits are not padded
        // and nine are not cut. A CR before the line feed must not be counted as a ninth
        // character.
        uint32_t stored;
    } cases[] = {
        {"eight", "89ABCDEF", "\n", 0x89ABCDEFu},
        {"eight, CRLF", "89abcdef", "\r\n", 0x89ABCDEFu},
        {"seven", "89ABCDE", "\n", 0},
        {"nine", "89ABCDEF0", "\r\n", 0},
        {"not hex", "89ABCDEG", "\n", 0},
        {"none", "", "\n", 0},
    };
    for (const auto& c : cases) {
        const std::string line = c.field.empty() ? "C:" + rec : "C:" + rec + ":" + c.field;
        const Read r = readHex(line + c.eol + "# end" + c.eol, DEVICE_TIREL);
        EXPECT_EQ(r.image->getType(), unsigned(FirmwareData::TYPE_CRYPTO)) << c.name;
        EXPECT_EQ(r.image->getPageOrder(), std::vector<int>{1}) << c.name;
        EXPECT_EQ(hexgen::pageBytes(*r.image, 1), withAt(128, 0, {9, 8, 7, 6})) << c.name;
        EXPECT_EQ(r.image->getPageCheckSum(1), c.stored) << c.name;
    }
}

// Round trip: hexgen writes the segments as a file, the parser reads it, and the pages are
// compared with those worked out directly from the segments. Settings left out of a case keep the
// defaults of hexgen::Options.
TEST(IHexParser, GeneratedImagesReadBackPageForPage)
{
    struct Case
    {
        const char* name;
        int device;
        std::vector<hexgen::Segment> segments;
        hexgen::Options options;
    };
    std::vector<Case> cases;
    {
        // 24-byte records cross page ends; 02 records at each 64 KiB step
        // (0x20000 is past the N3's flash); CRLF.
        Case c{"crossing, 02, CRLF", DEVICE_ARM, {}, {}};
        // 1000 bytes in records of 24 are 41 full ones and a last one of 16, so short final
        // records are covered. The second segment starts 128 bytes below 0x10000 and runs across
        // it.
        c.segments = {{0x00010, hexgen::pattern(1000, 1)}, {0x0FF80, hexgen::pattern(600, 2)},
                      {0x20000, hexgen::pattern(256, 3)}};
        c.options.recordBytes = 24;
        c.options.crlf = true;
        cases.push_back(c);
    }
    {
        Case c{"04 records, bad lines", DEVICE_ARM, {}, {}};
        c.segments = {{0x0000, hexgen::pattern(512, 4)}, {0x10000, hexgen::pattern(512, 5)}};
        c.options.extendedType = 4;
        // Zero-based numbers of data records, counted on through all segments; address records are
        // not counted. At 16 bytes a record, number 3 covers 0x30 to 0x3F, and number 40 is the
        // ninth record of the second segment, 0x10080 to 0x1008F.
        c.options.badChecksumRecords = {3, 40};
        cases.push_back(c);
    }
    {
        Case c{"enciphered", DEVICE_TIREL, hexgen::pageSegments({0, 1, 2, 7}, 128), {}};
        c.options.crypto = true;
        c.options.pageSize = 128;
        c.options.crlf = true;
        cases.push_back(c);
    }
    for (const Case& c : cases) {
        const Read r = readHex(hexgen::image(c.segments, c.options), c.device);
        // Records with a bad checksum are left out of what the file should give.
        std::vector<hexgen::Segment> kept;
        unsigned recordNo = 0;
        for (const auto& s : c.segments) {
            // recordNo moves on in the loop header, so left-out records are counted too and the
            // numbering stays in step with badChecksumRecords. It is declared outside both loops
            // because it must not restart with a segment.
            for (size_t at = 0; at < s.bytes.size(); at += c.options.recordBytes, ++recordNo) {
                if (c.options.badChecksumRecords.count(recordNo) == 0) {
                    const size_t n = std::min<size_t>(c.options.recordBytes, s.bytes.size() - at);
                    kept.push_back({s.address + static_cast<uint32_t>(at),
                                    Bytes(s.bytes.begin() + static_cast<long>(at),
                                          s.bytes.begin() + static_cast<long>(at + n))});
                }
            }
        }
        const auto expected = hexgen::pagesOf(kept, r.image->getPageSize());
        // The loop below visits only expected pages; this size check is what catches a page too
        // many.
        EXPECT_EQ(r.image->getPageSet().size(), expected.size()) << c.name;
        for (const auto& kv : expected) {
            EXPECT_EQ(hexgen::pageBytes(*r.image, kv.first), kv.second) << c.name << " page " << kv.first;
            if (c.options.crypto) {
                EXPECT_EQ(r.image->getPageCheckSum(kv.first), hexgen::cryptoCheckSum(kv.first, kv.second, 128));
            }
        }
        EXPECT_EQ(logCount(r, "checksum error"), static_cast<int>(c.options.badChecksumRecords.size())) << c.name;
    }
}

// An absent file and an empty name both give a nonzero result, but the image still exists. The
// last check shows the hand-over: after one getFirmwareData() the parser has no image left to
// give.
TEST(IHexParser, MissingFileGivesAnEmptyImage)
{
    TempDir dir;
    IHexParser parser(DEVICE_N3);
    EXPECT_NE(parser.parse(dir.file("absent.hex"), true), 0);
    EXPECT_NE(parser.parse("", true), 0);
    std::unique_ptr<FirmwareData> image(parser.getFirmwareData());
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->getPageOrder().empty());
    EXPECT_EQ(parser.getFirmwareData(), nullptr);
}

// The reasons also show which check comes first. The 523-character line has a count of 00 and so
// is longer than its count as well, but "line too long" is what is noted.
TEST(IHexParser, NotesTheFirstDamagedRecordLineAndWhy)
{
    std::string wrongSum = EXAMPLE;
    wrongSum.replace(wrongSum.size() - 2, 2, "41");
    // "ZZ" in place of the byte 0x00 reads as 0: the checksum still holds.
    std::string notHex = EXAMPLE;
    notHex.replace(notHex.find("3600"), 4, "36ZZ");
    // A type digit hit: a data line passing as a record to neglect.
    std::string wrongType = EXAMPLE;
    // Raises the sum of the bytes by 3 while the checksum stays 40. The checksum is judged before
    // the type, so the line is refused as damaged instead of passing as a type 03 record.
    wrongType.replace(7, 2, "03");
    const std::string rec = hexgen::recordText(0, 0x0080, {9, 8, 7, 6});
    const struct
    {
        const char* name;
        std::string line;
        int device;
        const char* reason;
    } cases[] = {
        {"checksum", wrongSum, DEVICE_N3, "checksum error"},
        {"not hex", notHex, DEVICE_N3, "not a hex digit 'Z'"},
        {"cut short", EXAMPLE.substr(0, 30), DEVICE_N3, "short line"},
        {"cut to the count", EXAMPLE.substr(0, 9), DEVICE_N3, "short line"},
        {"odd digit count", EXAMPLE.substr(0, EXAMPLE.size() - 1), DEVICE_N3, "short line"},
        {"longer than its count", EXAMPLE + "00", DEVICE_N3, "line longer than its byte count"},
        {"type digit", wrongType, DEVICE_ARM, "checksum error"},
        {"over the buffer", ":" + std::string(522, '0'), DEVICE_N3, "line too long"},
        {"page checksum of 7", "C:" + rec + ":89ABCDE", DEVICE_TIREL, "page checksum is not 8 hex digits"},
        {"page checksum not hex", "C:" + rec + ":89ABCDEG", DEVICE_TIREL, "page checksum is not 8 hex digits"},
        {"no page checksum", "C:" + rec, DEVICE_TIREL, "page checksum is not 8 hex digits"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        IHexParser parser(c.device);
        // The lines after it in its own form.
        const std::string rest = c.line.rfind("C:", 0) == 0 ? "C" + EXAMPLE + ":01234567\nC:00000001FF\n"
                                                            : EXAMPLE + "\n:00000001FF\n";
        ASSERT_EQ(parser.parse(dir.write("image.hex", "# made by hand\n" + c.line + "\n" + rest), true), 0);
        std::unique_ptr<FirmwareData> image(parser.getFirmwareData());
        EXPECT_EQ(parser.getRejectedLine(), 2) << c.name;
        EXPECT_EQ(parser.getRejectReason(), c.reason) << c.name;
        EXPECT_EQ(parser.getRejectedLineCount(), 1) << c.name;
        EXPECT_TRUE(parser.hasEndRecord()) << c.name;
    }
}

TEST(IHexParser, TellsWhetherASoundEndRecordCame)
{
    const std::string lines = hexgen::image(hexgen::pageSegments({0, 1}, 256));
    std::string noEnd = lines;
    noEnd.erase(noEnd.rfind(":00000001FF"));
    std::string badEnd = lines;
    badEnd.replace(badEnd.rfind("FF"), 2, "FE");
    const struct
    {
        const char* name;
        std::string text;
        bool end;
        int rejected;
    } cases[] = {
        {"whole", lines, true, 0},
        {"cut before its end", noEnd, false, 0},
        {"end record damaged", badEnd, false, 33},
        {"end record only", ":00000001FF\r\n", true, 0},
    };
    for (const auto& c : cases) {
        TempDir dir;
        IHexParser parser(DEVICE_N3);
        ASSERT_EQ(parser.parse(dir.write("image.hex", c.text), true), 0);
        std::unique_ptr<FirmwareData> image(parser.getFirmwareData());
        EXPECT_EQ(parser.hasEndRecord(), c.end) << c.name;
        EXPECT_EQ(parser.getRejectedLine(), c.rejected) << c.name;
    }
    TempDir dir;
    IHexParser parser(DEVICE_N3);
    parser.parse(dir.write("image.hex", noEnd), true);
    // The text still ends with the line feed of its last data line, which must not open a 33rd
    // line.
    EXPECT_EQ(parser.getLineCount(), 32);
}

// What other tool chains and editors leave in an ordinary file is read
// (blanks at a line's end, records of up to 255 bytes, Ctrl-Z or NUL
// padding after the end record, a linear base a record runs over); a file
// of both record forms, padding before its end or a record that runs past
// its 02 segment's end is refused at that line, and nothing lands moved.
TEST(IHexParser, OrdinaryFilesAreReadAndMixedFormsOrSegmentOverrunsRefused)
{
    const std::string end = ":00000001FF";
    const std::string crec = "C:" + hexgen::recordText(0, 0x0080, {9, 8, 7, 6}) + ":0102A3F4";
    const Bytes big = hexgen::pattern(255, 3);
    const Bytes sixteen = hexgen::pattern(16, 4);
    // The segment rows turn on the last byte. With 02 1000, 16 bytes at FFF0 end exactly at
    // 0x1FFFF and are read; at FFF8 eight of them would lie beyond the segment and the line is
    // refused. The same offset after 04 0001 is accepted and runs from 0x1FFF8 to 0x20007, which
    // is why that row needs the ARM: the N3's flash ends at 0x1FFFF. NUL padding is built with
    // std::string(n, '\0'), as a plain literal would end at its first NUL.
    const struct
    {
        const char* name;
        int device;
        std::string text;
        int line; // 0: read whole
        std::string reason;
        hexgen::Segment data; // read whole: what the image holds
    } cases[] = {
        {"plain end after C: lines", DEVICE_TIREL, crec + "\r\n" + end + "\r\n", 2,
         "a plain \":\" record in a file of \"C:\" records (the first at line 1)", {}},
        {"a C: line among plain ones", DEVICE_N3, EXAMPLE + "\n" + crec + "\n" + end + "\n", 2,
         "a \"C:\" record in a file of plain \":\" records (the first at line 1)", {}},
        {"blanks at the ends", DEVICE_N3, EXAMPLE + " \t\n" + end + "  \r\n", 0, "", {0x0100, EXAMPLE_DATA}},
        {"blanks after a page checksum", DEVICE_TIREL, crec + " \t\r\nC" + end + " \r\n", 0, "",
         {0x0080, {9, 8, 7, 6}}},
        {"255 bytes a record", DEVICE_N3, hexgen::record(0, 0x0100, big) + "\n" + end + "\n", 0, "", {0x0100, big}},
        {"Ctrl-Z after the end", DEVICE_N3, EXAMPLE + "\r\n" + end + "\r\n\x1A", 0, "", {0x0100, EXAMPLE_DATA}},
        {"Ctrl-Z on the end's line", DEVICE_ARM, EXAMPLE + "\n" + end + "\x1A\x1A", 0, "", {0x0100, EXAMPLE_DATA}},
        {"NUL blocks after the end", DEVICE_N3, EXAMPLE + "\n" + end + "\n" + std::string(200, '\0') + "\n\x1A\x1A\n", 0,
         "", {0x0100, EXAMPLE_DATA}},
        {"Ctrl-Z before the end", DEVICE_N3, EXAMPLE + "\n\x1A\n" + end + "\n", 2,
         "padding byte 0x1A before the end-of-file record", {}},
        {"NUL after a data record", DEVICE_N3, EXAMPLE + std::string(1, '\0') + "\n" + end + "\n", 1,
         "padding byte 0x00 before the end-of-file record", {}},
        {"a line of other control bytes", DEVICE_N3, EXAMPLE + "\n\x04\x04\n" + end + "\n", 2,
         "neither a record nor a \"#\" comment (it starts with byte 0x04)", {}},
        {"a record over its 02 segment's end", DEVICE_N3,
         hexgen::record(2, 0, {0x10, 0x00}) + "\n" + hexgen::record(0, 0xFFF8, sixteen) + "\n" + end + "\n", 2,
         "its data run past the end of the 64 KiB segment at 0x010000, where a segment address wraps", {}},
        {"over the end of segment 0", DEVICE_ARM,
         ":020000020000FC\n" + hexgen::record(0, 0xFFF8, sixteen) + "\n" + end + "\n", 2,
         "its data run past the end of the 64 KiB segment at 0x000000, where a segment address wraps", {}},
        {"up to its 02 segment's end", DEVICE_N3,
         hexgen::record(2, 0, {0x10, 0x00}) + "\n" + hexgen::record(0, 0xFFF0, sixteen) + "\n" + end + "\n", 0, "",
         {0x1FFF0, sixteen}},
        // A linear base goes on past 64 KiB, as Intel's rule has it.
        {"a record over a linear 64 KiB", DEVICE_ARM,
         hexgen::record(4, 0, {0x00, 0x01}) + "\n" + hexgen::record(0, 0xFFF8, sixteen) + "\n" + end + "\n", 0, "",
         {0x1FFF8, sixteen}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        IHexParser parser(c.device);
        ASSERT_EQ(parser.parse(dir.write("image.hex", c.text), true), 0);
        std::unique_ptr<FirmwareData> image(parser.getFirmwareData());
        EXPECT_EQ(parser.getRejectedLine(), c.line);
        EXPECT_EQ(parser.getRejectReason().ToStdString(), c.reason);
        // For a refused file only the line and the reason are checked, and data is left empty in
        // those rows.
        if (c.line > 0) {
            continue;
        }
        EXPECT_TRUE(parser.hasEndRecord());
        std::map<int, Bytes> held;
        for (const int p : image->getPageOrder()) {
            held[p] = hexgen::pageBytes(*image, p);
        }
        // Comparing whole maps catches absent pages, extra pages and wrong bytes at once.
        EXPECT_EQ(held, hexgen::pagesOf({c.data}, image->getPageSize()));
    }
}
