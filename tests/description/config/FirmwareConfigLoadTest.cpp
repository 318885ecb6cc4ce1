/*
 * Feeds FirmwareConfig single lines through parseLine and whole files through load, then checks
 * what the model holds and what it logs. A scalar line lands in the config key list and map as
 * well as in the key-value ones, while a table row is expanded into one key-value entry per cell
 * and is also offered to its table. Refusals are seen through log text, return codes and the
 * refused-line count. Cases build a fresh model unless the test is about what stays from one load
 * to the next.
 */
#include "description/ConfigFileText.h"
#include "description/FirmwareConfig.h"
#include "description/config/StringList.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The scalar map or the map of every key.
template <typename Hash>
wxString valueOf(const Hash& hash, const wxString& key)
{
    // Uses find so that an absent key gives a readable marker in the failed comparison instead of
    // an exception that ends the test.
    const auto it = hash.find(key);
    return it == hash.end() ? wxString("<absent>") : it->second;
}

} // namespace

TEST(FirmwareConfigLoad, ScalarLineForms)
{
    // The value ends at the first blank, but a blank before the equals sign voids the line. A #
    // makes a comment only in the first column: with a blank before it, the indent is dropped and
    // #mode becomes an ordinary key.
    const struct
    {
        const char* line;
        const char* key; // nullptr: nothing stored
        const char* value;
    } cases[] = {
        {"mode=1F", "mode", "1F"},
        {"mode=1F trailing words", "mode", "1F"},
        {"mode = 1F", nullptr, nullptr},
        {"#mode=1F", nullptr, nullptr},
        {" #mode=1F", "#mode", "1F"},
        {"  ase[2]=14", "ase[2]", "14"},
        {"", nullptr, nullptr},
        {"no equals sign", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        FirmwareConfig config;
        // The result is 0 for stored and ignored lines alike, so only the lists below tell them
        // apart.
        EXPECT_EQ(config.parseLine(c.line), 0);
        if (c.key) {
            EXPECT_EQ(config.getConfigKeys(), list({c.key})) << c.line;
            EXPECT_EQ(valueOf(config.getConfigHash(), c.key), c.value) << c.line;
            EXPECT_EQ(valueOf(config.getKeyValueHash(), c.key), c.value) << c.line;
        } else {
            EXPECT_TRUE(config.getConfigKeys().empty()) << c.line;
            EXPECT_TRUE(config.getKeyValueHash().empty()) << c.line;
        }
    }
}

TEST(FirmwareConfigLoad, AKeyGivenTwiceKeepsItsFirstPlaceAndLastValue)
{
    TempDir dir;
    FirmwareConfig config;
    // The header knows bb only, which makes each aa line an extra key.
    ASSERT_EQ(config.parseHeader(dir.write("g.h", "struct config_t {\nuint8_t bb;\n};\n")), 0);
    ASSERT_EQ(config.load(dir.write("c.txt", "aa=01\nbb=02\naa=03\n")), 0);
    // This list has one entry per line read, the key-value list one per key at its first place.
    // Both maps hold only the last value, so a walk over this list meets aa twice with 03.
    EXPECT_EQ(config.getConfigKeys(), list({"aa", "bb", "aa"}));
    EXPECT_EQ(config.getKeyValueKeys(), list({"aa", "bb"}));
    EXPECT_EQ(valueOf(config.getConfigHash(), "aa"), "03");
    EXPECT_EQ(valueOf(config.getKeyValueHash(), "aa"), "03");
    EXPECT_EQ(config.getExtraKeys(), list({"aa", "aa"}));
    ASSERT_NE(config.getKeySource("aa"), nullptr);
    EXPECT_EQ(config.getKeySource("aa")->line, 2) << "the last line of the key";
    EXPECT_EQ(config.getKeySource("aa")->file(), dir.file("c.txt"));
}

// Every table line form with the code it is refused or taken with, seen in
// the log, the cells it leaves in the expanded map and the rows accepted.
TEST(FirmwareConfigLoad, TableLineForms)
{
    // Row and column numbers are hex, so j[10] is row 16, one past the last of 16 rows. Only
    // spaces part cells: 1f, a tab and 2 stay one cell. The column takes the place of the closing
    // bracket, and as x has none its cell key is "x,0]".
    const struct
    {
        const char* line;
        const char* logged; // nullptr: accepted (code 10) without a log line
        // Cells to look up, not the full set: the h row names only its first and ninth.
        std::vector<std::pair<const char*, const char*>> cells;
        // The table to inspect. The q and x lines have no table of their own, so j is checked to
        // be untouched.
        const char* table;
        size_t valuesTaken;
        // A row refused for its index still sets this (j[10] leaves 1), while one refused for its
        // length leaves 0.
        unsigned int lastRowLength;
    } cases[] = {
        {"j[3]=00 01 02", nullptr, {{"j[3,0]", "00"}, {"j[3,1]", "01"}, {"j[3,2]", "02"}}, "j", 3, 3},
        {"j[3]=00   1f\t2 ", nullptr, {{"j[3,0]", "00"}, {"j[3,1]", "1f\t2"}}, "j", 2, 2},
        {"j[10]=00", "Column index is too high (max/curr:16/16) in table: j!", {{"j[10,0]", "00"}},
         "j", 0, 1},
        {"k[1]=05", "Column index is too high (max/curr:1/1) in table: k!", {{"k[1,0]", "05"}}, "k",
         0, 1},
        {"k[0]=05", nullptr, {{"k[0,0]", "05"}}, "k", 1, 1},
        {"j[3]=01=02", "Invalid table line: j[3]=01=02 found!", {}, "j", 0, 0},
        {"q[0]=01", "Invalid table: q found!", {{"q[0,0]", "01"}}, "j", 0, 0},
        {"x=5", "Invalid table:  found!", {{"x,0]", "5"}}, "j", 0, 0},
        {"h[2]=01 02 03 04 05 06 07 08 09",
         "Row length is too high (max/curr:8/9) in table:h!",
         {{"h[2,0]", "01"}, {"h[2,8]", "09"}}, "h", 0, 0},
    };
    for (const auto& c : cases) {
        // A new capture for each case, so that a message from an earlier line cannot satisfy this
        // one.
        LogCapture log;
        FirmwareConfig config;
        config.parseLine(c.line);
        if (c.logged) {
            EXPECT_TRUE(log.contains(c.logged)) << c.line;
        } else {
            EXPECT_TRUE(log.lines().empty()) << c.line;
        }
        for (const auto& cell : c.cells) {
            EXPECT_EQ(valueOf(config.getKeyValueHash(), cell.first), cell.second) << c.line;
        }
        EXPECT_TRUE(config.getConfigKeys().empty()) << c.line << ": no scalar";
        const ConfigTableDesc* table = config.getTable(c.table);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->getValues().size(), c.valuesTaken) << c.line;
        EXPECT_EQ(table->getLastRowLength(), c.lastRowLength) << c.line;
    }
}

TEST(FirmwareConfigLoad, ARowOfSeventeenCellsIsRefusedButItsCellsStay)
{
    LogCapture log;
    FirmwareConfig config;
    config.parseLine("j[3]=00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10");
    EXPECT_TRUE(log.contains("Row length is too high (max/curr:16/17) in table:j!"));
    // The expanded map is filled even when the table refuses the row. The seventeenth cell has
    // column 16, written in hex as 10.
    EXPECT_EQ(config.getKeyValueKeys().size(), 17u);
    EXPECT_EQ(config.getKeyValueKeys()[0], "j[3,0]");
    EXPECT_EQ(config.getKeyValueKeys()[16], "j[3,10]");
}

TEST(FirmwareConfigLoad, FileResults)
{
    TempDir dir;
    FirmwareConfig config;
    // Loaded first so that the last check can show that none of the later loads removed or added a
    // key.
    ASSERT_EQ(config.load(dir.write("c.txt", "aa=01\n")), 0);
    EXPECT_EQ(config.load(""), 11);
    EXPECT_EQ(config.load(dir.file("missing.txt")), 12);
    EXPECT_EQ(config.load(dir.path()), 12) << "a folder";
    // Opening a pipe for reading normally waits for a writer. A load that did so would hang the
    // test here rather than fail it.
    ASSERT_EQ(mkfifo(dir.file("fifo").fn_str(), 0600), 0);
    EXPECT_EQ(config.load(dir.file("fifo")), 12) << "a pipe without writer must not block";
    const wxString big = dir.write("big.txt", "");
    // truncate extends the file to one byte over the limit without writing its content.
    ASSERT_EQ(::truncate(big.fn_str(), ConfigFileText::MAX_FILE_SIZE + 1), 0);
    {
        LogCapture log;
        EXPECT_EQ(config.load(big), 12);
        EXPECT_TRUE(log.contains("is too large for a configuration file"));
        // The header reader has its own code and its own message for the same file.
        EXPECT_EQ(config.parseHeader(big), -2);
        EXPECT_TRUE(log.contains("is too large for a header"));
    }
    EXPECT_EQ(config.load(dir.write("empty.txt", "")), 0);
    // A byte order mark alone counts as an empty file.
    EXPECT_EQ(config.load(dir.write("mark.txt", "\xEF\xBB\xBF")), 0);
    EXPECT_EQ(config.load(dir.write("latin1.txt", "\xD5")), 0) << "one byte that is not UTF-8";
    EXPECT_EQ(config.getConfigKeys(), list({"aa"})) << "failed and empty loads change nothing";
}

TEST(FirmwareConfigLoad, LineEndsAndEncodings)
{
    TempDir dir;
    const struct
    {
        const char* what;
        // A std::string because UTF-16 text contains zero bytes: the length 32 must be given, or
        // the text would end at the first zero. Zeros before a digit are written as \000, since
        // \00 would take the digit into the escape.
        std::string bytes;
    } cases[] = {
        {"LF", "# c\naa=01\nbb=\xC3\xA9\n"},
        {"CRLF", "# c\r\naa=01\r\nbb=\xC3\xA9\r\n"},
        {"CR", "# c\raa=01\rbb=\xC3\xA9"},
        {"UTF-8 with mark", "\xEF\xBB\xBF# c\naa=01\nbb=\xC3\xA9\n"},
        {"UTF-16 LE with mark", std::string("\xFF\xFE#\0 \0c\0\n\0a\0a\0=\0000\0001\0\n\0b\0b\0=\0\xE9\0\n\0", 32)},
        {"ISO-8859-1", "# c\naa=01\nbb=\xE9\n"},
    };
    for (const auto& c : cases) {
        FirmwareConfig config;
        ASSERT_EQ(config.load(dir.write("c.txt", c.bytes)), 0) << c.what;
        EXPECT_EQ(config.getConfigKeys(), list({"aa", "bb"})) << c.what;
        // The same character is C3 A9 in UTF-8, E9 00 in UTF-16 LE and E9 in ISO-8859-1. All must
        // arrive as one string.
        EXPECT_EQ(valueOf(config.getConfigHash(), "bb"), wxString::FromUTF8("\xC3\xA9")) << c.what;
        ASSERT_NE(config.getKeySource("bb"), nullptr);
        EXPECT_EQ(config.getKeySource("bb")->line, 2) << c.what;
    }
}

TEST(FirmwareConfigLoad, ValueHashReadsHex)
{
    FirmwareConfig config;
    for (const char* line : {"aa=1F", "bb=0x1F", "cc=123456789", "dd=ff", "j[0]=05"}) {
        config.parseLine(line);
    }
    // Digits are hex without a prefix: 0x1F gives 0, not 31. Of nine digits the first eight count,
    // so 123456789 gives 0x12345678.
    const FirmwareConfig::ValueHash& values = config.getValueHash();
    EXPECT_EQ(values.at("aa"), 31);
    EXPECT_EQ(values.at("bb"), 0);
    EXPECT_EQ(values.at("cc"), 0x12345678);
    EXPECT_EQ(values.at("dd"), 255);
    EXPECT_EQ(values.count("j[0,0]"), 0u) << "table cells are not values";
}

TEST(FirmwareConfigLoad, MissingAndExtraKeysAreLogged)
{
    TempDir dir;
    FirmwareConfig config;
    // An array member stands for one key per element, here bb[0] and bb[1]. The file below gives
    // bb[1] only, and zz has no member at all.
    config.parseHeader(dir.write("g.h", "struct config_t {\nuint8_t aa;\nuint8_t bb[2];\n};\n"));
    config.load(dir.write("c.txt", "aa=01\nbb[1]=02\nzz=03\n"));
    EXPECT_EQ(config.findMissingKeys(), list({"bb[0]"}));
    LogCapture log;
    config.printKeyWarnings();
    EXPECT_TRUE(log.contains("WARNING: \"bb[0]\" is missing from config.txt (missing value)"));
    EXPECT_TRUE(log.contains("WARNING: \"zz\" in config.txt not exist in global.h (extra value)"));
    EXPECT_TRUE(log.contains("Error: Firmware::configMgr() END! "));
}

TEST(FirmwareConfigLoad, OverlongLinesAndTooManyKeysAreRefused)
{
    LogCapture log;
    FirmwareConfig config;
    // The start alone would read as aa=01, so only the length, 6 characters over the limit, can be
    // the reason for the refusal.
    config.parseLine("aa=01 " + wxString('x', FirmwareConfig::MAX_LINE_LENGTH));
    EXPECT_TRUE(config.getConfigKeys().empty());
    EXPECT_EQ(config.getRefusedLineCount(), 1);
    EXPECT_TRUE(log.contains("longer than 4096 characters"));

    // Ten keys more than fit: each is counted as refused, which with the overlong line makes 11,
    // but the log tells it once.
    for (size_t i = 0; i < FirmwareConfig::MAX_KEYS + 10; ++i) {
        config.parseLine(wxString::Format("key%zu=01", i));
    }
    EXPECT_EQ(config.getConfigKeys().size(), FirmwareConfig::MAX_KEYS);
    EXPECT_EQ(config.getKeyValueKeys().size(), FirmwareConfig::MAX_KEYS);
    EXPECT_EQ(config.getRefusedLineCount(), 11);
    EXPECT_EQ(log.count("further keys are not read"), 1);
    // Cells share the key-value limit with scalars, so a table row finds no room either and is the
    // twelfth refused line.
    config.parseLine("j[0]=01");
    EXPECT_EQ(config.getKeyValueKeys().size(), FirmwareConfig::MAX_KEYS) << "no room for cells";
    EXPECT_FALSE(config.isUploadComplete());

    // A known key read again still takes its new value.
    config.parseLine("key7=5A");
    EXPECT_EQ(config.getConfigHash().at("key7"), "5A");
    // Still the 12 reached by the table row: reading a known key again is no refusal.
    EXPECT_EQ(config.getRefusedLineCount(), 12);
}

// The tuning-file back end loads its files again after every write, into
// the same model: the values stay current however often that happens.
TEST(FirmwareConfigLoad, LoadingTheSameFilesAgainKeepsTheirValuesCurrent)
{
    TempDir dir;
    std::string lines;
    for (int i = 0; i < 1000; ++i) {
        lines += wxString::Format("key%d=01\n", i).ToStdString();
    }
    const wxString config = dir.write("config.txt", lines);
    const wxString tables = dir.write("tables.txt", "j[0]=01 02\n");
    FirmwareConfig model;
    // No clear between the rounds, so the config key list gains an entry per line until it is
    // full. From then on values must still be updated, and no line may count as refused, because
    // every key is already known.
    for (int round = 0; round < 70; ++round) {
        // The added line comes after the key5=01 among the thousand, and the last line of a key
        // wins.
        dir.write("config.txt", lines + wxString::Format("key5=%02X\n", round).ToStdString());
        dir.write("tables.txt", wxString::Format("j[0]=01 %02X\n", round).ToStdString());
        model.load(config);
        model.load(tables);
    }
    // The last round is 69, which is 45 in hex.
    EXPECT_EQ(model.getConfigHash().at("key5"), "45");
    EXPECT_EQ(model.getKeyValueHash().at("j[0,1]"), "45");
    EXPECT_EQ(model.getConfigKeys().size(), FirmwareConfig::MAX_KEYS);
    EXPECT_EQ(model.getRefusedLineCount(), 0);
}
