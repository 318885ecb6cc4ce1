#include "description/FirmwareConfig.h"
#include "description/config/StringList.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A model over a header of the given members, fed the given lines.
void build(FirmwareConfig& config, const TempDir& dir, const std::string& members,
           const std::vector<const char*>& lines)
{
    ASSERT_EQ(config.parseHeader(dir.write("global.h", "struct config_t {\n" + members + "};\n")), 0);
    for (const char* l : lines) {
        config.parseLine(l);
    }
    config.printKeyValueHash(false);
}

const char* const SEVENTEEN = "j[3]=00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10";

} // namespace

TEST(FirmwareConfigUpload, AnEmptyModelSendsTheFrameOnly)
{
    FirmwareConfig config;
    config.printKeyValueHash(false);
    EXPECT_EQ(config.getUploadCommands(), list({"Manmtt", "mcs", "bye"}));
    EXPECT_TRUE(config.isUploadComplete());
}

TEST(FirmwareConfigUpload, CommandsFollowTheOrderOfTheLines)
{
    TempDir dir;
    FirmwareConfig config;
    build(config, dir, "uint8_t alpha;\nuint8_t beta;\nuint8_t gamma;\n",
          {"gamma=05", "j[3]=00 01 02 03 04 05 06 07 08 09 1f", "alpha=10", "zz=01", "beta=7"});
    EXPECT_EQ(config.getUploadCommands(),
              list({"Manmtt", "g02c05", "mmttg30j00", "mmttg31j01", "mmttg32j02", "mmttg33j03",
                    "mmttg34j04", "mmttg35j05", "mmttg36j06", "mmttg37j07", "mmttg38j08",
                    "mmttg39j09", "mmttg3Aj1F", "g00c10", "g01c07", "mcs", "bye"}));
    EXPECT_TRUE(config.isUploadComplete()) << "a key global.h lacks is no upload error";
}

TEST(FirmwareConfigUpload, TableHKeepsTheRowStrideOfSixteen)
{
    FirmwareConfig config;
    config.parseLine("h[2]=01 02 03 04 05 06 07 08");
    config.printKeyValueHash(false);
    EXPECT_EQ(config.getUploadCommands(),
              list({"Manmtt", "mmttg20h01", "mmttg21h02", "mmttg22h03", "mmttg23h04", "mmttg24h05",
                    "mmttg25h06", "mmttg26h07", "mmttg27h08", "mcs", "bye"}));
    EXPECT_EQ(FirmwareConfig::cellIndex("h[2,7]"), 39);
    EXPECT_EQ(FirmwareConfig::cellIndex("j[3,A]"), 58);
}

// The unit reads two digits of position: a scalar placed above FF cannot
// be addressed and makes the list incomplete, like a bad value.
TEST(FirmwareConfigUpload, PositionsAboveFFAreRefused)
{
    TempDir dir;
    std::string members = "uint8_t pad[255];\nuint8_t last;\nuint8_t far;\n";
    FirmwareConfig config;
    build(config, dir, members, {"last=01", "far=1F"});
    EXPECT_EQ(config.getUploadCommands(), list({"Manmtt", "gFFc01", "mcs", "bye"}));
    EXPECT_EQ(config.getUploadErrors(), list({"far"}));
    EXPECT_FALSE(config.isUploadComplete());
    EXPECT_EQ(config.scalarCommand("far", "1F"), "");
    EXPECT_EQ(config.scalarCommand("pad[5]", "1F"), "g05c1F");
    EXPECT_EQ(config.scalarCommand("nowhere", "1F"), "");
    EXPECT_EQ(config.tableCellCommand("j[3,A]", "1F"), "mmttg3Aj1F");
    EXPECT_EQ(config.tableCellCommand("q[0,0]", "1F"), "");
}

// Whatever cannot be sent as a well-formed command is left out, logged as
// an error and listed, so the upload can be stopped.
TEST(FirmwareConfigUpload, RefusedKeysAreLeftOutAndListed)
{
    const struct
    {
        std::vector<const char*> lines;
        std::vector<wxString> sent; // besides the frame
        std::vector<wxString> refused;
    } cases[] = {
        {{"j[10]=00 01"}, {}, {"j[10,0]", "j[10,1]"}},
        {{SEVENTEEN}, {}, {"j[3,10]"}},
        {{"h[2]=01 02 03 04 05 06 07 08 09"},
         {"mmttg20h01", "mmttg21h02", "mmttg22h03", "mmttg23h04", "mmttg24h05", "mmttg25h06",
          "mmttg26h07", "mmttg27h08"},
         {"h[2,8]"}},
        {{"q[0]=01"}, {}, {"q[0,0]"}},
        {{"x=5"}, {}, {"x,0]"}},
        {{"j[G]=01"}, {}, {"j[G,0]"}},
        {{" j[1]=01"}, {}, {" j[1,0]"}},
        {{"alpha=123", "beta=G1", "gamma=1f"}, {"g02c1F"}, {"alpha", "beta"}},
        {{"k[0]=1234 7 -1 0x"}, {"mmttg01k07"}, {"k[0,0]", "k[0,2]", "k[0,3]"}},
    };
    TempDir dir;
    for (const auto& c : cases) {
        LogCapture log;
        FirmwareConfig config;
        build(config, dir, "uint8_t alpha;\nuint8_t beta;\nuint8_t gamma;\n", c.lines);
        const wxString first = c.lines[0];
        wxArrayString commands = config.getUploadCommands();
        ASSERT_GE(commands.size(), 3u);
        EXPECT_EQ(commands[0], "Manmtt");
        EXPECT_EQ(commands[commands.size() - 2], "mcs");
        EXPECT_EQ(commands.Last(), "bye");
        if (first == SEVENTEEN) {
            EXPECT_EQ(commands.size(), 16u + 3u) << "the cells inside the table are sent";
        } else {
            commands.RemoveAt(0);
            commands.RemoveAt(commands.size() - 2, 2);
            EXPECT_EQ(commands, list(c.sent)) << first;
        }
        EXPECT_EQ(config.getUploadErrors(), list(c.refused)) << first;
        EXPECT_FALSE(config.isUploadComplete()) << first;
        for (const wxString& key : c.refused) {
            EXPECT_TRUE(log.contains("Error: FirmwareConfig::printKeyValueHash() " + key + "="))
                << first;
        }
    }
}

TEST(FirmwareConfigUpload, ALineThatIsNotARowMakesTheListIncomplete)
{
    FirmwareConfig config;
    config.parseLine("j[3]=01=02");
    config.printKeyValueHash(false);
    EXPECT_EQ(config.getUploadCommands(), list({"Manmtt", "mcs", "bye"}));
    EXPECT_TRUE(config.getUploadErrors().empty());
    EXPECT_FALSE(config.isUploadComplete());
}

TEST(FirmwareConfigUpload, TheKeyDumpGoesToTheLogsFolder)
{
    TempDir dir;
    dir.makeProgramFolder();
    FirmwareConfig config;
    build(config, dir, "uint8_t alpha;\n", {"alpha=05", "zz=01", "k[0]=7"});
    config.printKeyValueHash(true);
    EXPECT_EQ(readFileBytes(dir.file("logs/key-value.txt")),
              "alpha=05 (g00c05)\nzz=01 ()\nk[0,0]=7 (mmttg00k07)\n");

    ASSERT_TRUE(config.writeTableBytes());
    EXPECT_EQ(readFileBytes(dir.file("logs/table.bin")), std::string("J\x90\x07" "B", 4));
}

TEST(FirmwareConfigUpload, AMigratedKeyReachesTheUploadAndTheComparison)
{
    TempDir dir;
    FirmwareConfig config;
    build(config, dir, "uint8_t first;\nuint8_t primep;\n",
          {"first=01", "primepOLD=1E", "j[0]=05", "primepOLD=1E"});
    ASSERT_EQ(config.getExtraKeys(), list({"primepOLD", "primepOLD"}));
    config.getValueHash();

    config.addReplaceCount(1);
    config.replaceKey("primepOLD", "primep", 28);
    config.printKeyValueHash(false);

    EXPECT_EQ(config.getUploadCommands(),
              list({"Manmtt", "g00c01", "g01c1C", "mmttg00j05", "mcs", "bye"}));
    EXPECT_EQ(config.getKeyValueKeys(), list({"first", "primep", "j[0,0]"}));
    EXPECT_EQ(config.getKeyValueHash().count("primepOLD"), 0u);
    EXPECT_EQ(config.getKeyValueHash().at("primep"), "1C");
    EXPECT_EQ(config.getConfigKeys(), list({"first", "primep", "primep"}));
    EXPECT_EQ(config.getConfigHash().at("primep"), "1C");
    EXPECT_TRUE(config.getExtraKeys().empty());
    EXPECT_TRUE(config.findMissingKeys().empty());
    const FirmwareConfig::ValueHash& values = config.getValueHash();
    EXPECT_EQ(values.count("primepOLD"), 0u);
    EXPECT_EQ(values.at("primep"), 28);

    ASSERT_TRUE(config.save(dir.file("replaced_config.txt")));
    EXPECT_EQ(readFileBytes(dir.file("replaced_config.txt")),
              "first=01\r\nprimep=1C\r\nprimep=1C\r\n");
    EXPECT_EQ(config.getReplaceCount(), 0);
}

TEST(FirmwareConfigUpload, ReplaceKeyClampsAndReportsAMissingKey)
{
    const struct
    {
        int value;
        const char* stored;
        const char* warning;
    } cases[] = {
        {300, "FF", "value > 255"}, {-4, "00", "value < 0"}, {10, "0A", nullptr}, {255, "FF", nullptr},
    };
    for (const auto& c : cases) {
        LogCapture log;
        FirmwareConfig config;
        config.parseLine("old=01");
        config.replaceKey("old", "new", c.value);
        EXPECT_EQ(config.getConfigHash().at("new"), c.stored);
        EXPECT_EQ(config.getKeyValueHash().at("new"), c.stored);
        if (c.warning) {
            EXPECT_TRUE(log.contains(wxString("Warning: FirmwareConfig::replaceKey() ") + c.warning));
        }
    }
    LogCapture log;
    FirmwareConfig config;
    config.replaceKey("ghost", "new", 1);
    EXPECT_TRUE(log.contains("Error: FirmwareConfig::replaceKey() key: ghost NOT FOUND"));
    EXPECT_TRUE(config.getConfigKeys().empty());
}

// Hex digits are ASCII: a character whose low byte looks like a digit
// (U+0131, U+0146) is no digit and must never reach the unit.
TEST(FirmwareConfigUpload, OnlyAsciiHexDigitsAreSent)
{
    TempDir dir;
    FirmwareConfig config;
    build(config, dir, "uint8_t alpha;\n", {});
    config.parseLine(wxString::FromUTF8("alpha=\xC4\xB1"));
    config.parseLine(wxString::FromUTF8("k[0]=\xC5\x86" "1"));
    config.parseLine(wxString::FromUTF8("j[\xC4\xB1]=01"));
    config.printKeyValueHash(false);
    EXPECT_EQ(config.getUploadCommands(), list({"Manmtt", "mcs", "bye"}));
    EXPECT_EQ(config.getUploadErrors(),
              list({"alpha", "k[0,0]", wxString::FromUTF8("j[\xC4\xB1,0]")}));
    EXPECT_FALSE(config.isUploadComplete());
}

// A rename may turn a plain key into a cell key's text or take a cell key
// away: the renamed key is plain from then on (sent as a scalar, never
// written into a row) until a row line gives that cell again.
TEST(FirmwareConfigUpload, RenamesBetweenPlainAndCellKeys)
{
    TempDir dir;
    const wxString tables = dir.write("tables.txt", "j[0]=05 06 07\n");
    FirmwareConfig config;
    build(config, dir, "uint8_t first;\n", {"first=01"});
    ASSERT_EQ(config.load(tables), 0);
    config.parseLine("other=02");
    ASSERT_EQ(config.getKeyValueKeys(), list({"first", "j[0,0]", "j[0,1]", "j[0,2]", "other"}));

    LogCapture log;
    // Onto a listed cell: the cell keeps its place, the old key goes.
    config.replaceKey("other", "j[0,1]", 0x1B);
    // From a cell onto a new key: the new key takes the cell's place.
    config.replaceKey("j[0,2]", "fresh", 3);
    // Onto a cell of a row the files lack.
    config.replaceKey("first", "j[1,0]", 4);
    EXPECT_EQ(config.getConfigKeys(), list({"j[1,0]", "j[0,1]"}));
    EXPECT_EQ(config.getExtraKeys(), list({"j[0,1]", "j[1,0]"}));
    EXPECT_EQ(config.getKeyValueKeys(), list({"j[1,0]", "j[0,0]", "j[0,1]", "fresh"}));
    const FirmwareConfig::StringHash expected = {
        {"j[1,0]", "04"}, {"j[0,0]", "05"}, {"j[0,1]", "1B"}, {"fresh", "03"}};
    EXPECT_EQ(config.getKeyValueHash(), expected);
    EXPECT_FALSE(config.hasCellRow("j[1"));
    config.printKeyValueHash(false);
    // A renamed cell key global.h lacks is sent as no scalar.
    EXPECT_EQ(config.getUploadCommands(), list({"Manmtt", "mmttg00j05", "mcs", "bye"}));
    EXPECT_TRUE(config.getUploadErrors().empty());

    // Only the cell still read from its row is written into it; the row
    // key taken away still names its line.
    EXPECT_FALSE(config.writeSymbols({{"j[0,0]", 0x50}, {"j[0,1]", 0x51}, {"j[1,0]", 0x52}}, true));
    EXPECT_TRUE(config.writeSymbols({{"j[0,2]", 0x53}}, true));
    EXPECT_EQ(readFileBytes(tables), "j[0]=50 06 53\n");

    // The row read again makes its cells cells again, in the places they have.
    ASSERT_EQ(config.load(tables), 0);
    EXPECT_EQ(config.getKeyValueKeys(),
              list({"j[1,0]", "j[0,0]", "j[0,1]", "fresh", "j[0,2]"}));
    EXPECT_EQ(config.getKeyValueHash().at("j[0,1]"), "06");
    EXPECT_EQ(config.getKeyValueHash().at("j[0,2]"), "53");
    config.printKeyValueHash(false);
    EXPECT_EQ(config.getUploadCommands(),
              list({"Manmtt", "mmttg00j50", "mmttg01j06", "mmttg02j53", "mcs", "bye"}));
}

// Clearing the scalar lists leaves the upload as it was; lines read after
// it list their keys again, and a renamed key stays in the upload.
TEST(FirmwareConfigUpload, ClearingTheScalarsKeepsTheUpload)
{
    TempDir dir;
    FirmwareConfig config;
    build(config, dir, "uint8_t aa;\nuint8_t bb;\n", {"aa=01", "bb=02", "j[0]=03", "cc=04"});
    config.clear();
    EXPECT_TRUE(config.getConfigHash().empty());
    config.parseLine("aa=05");
    config.replaceKey("cc", "dd", 6);
    config.replaceKey("bb", "j[0,0]", 7);
    EXPECT_EQ(config.getConfigKeys(), list({"aa"}));
    EXPECT_EQ(config.getKeyValueKeys(), list({"aa", "j[0,0]", "dd"}));
    const FirmwareConfig::StringHash expected = {{"aa", "05"}, {"j[0,0]", "07"}, {"dd", "06"}};
    EXPECT_EQ(config.getKeyValueHash(), expected);
    config.printKeyValueHash(false);
    EXPECT_EQ(config.getUploadCommands(), list({"Manmtt", "g00c05", "mcs", "bye"}));

    config.parseLine("j[0]=08");
    config.clear();
    config.parseLine("dd=09");
    EXPECT_EQ(config.getKeyValueKeys(), list({"aa", "j[0,0]", "dd"}));
    EXPECT_EQ(config.getKeyValueHash().at("j[0,0]"), "08");
    EXPECT_EQ(config.getKeyValueHash().at("dd"), "09");
    config.printKeyValueHash(false);
    EXPECT_EQ(config.getUploadCommands(), list({"Manmtt", "g00c05", "mmttg00j08", "mcs", "bye"}));
}
