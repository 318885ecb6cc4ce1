/*
 * Changes values in configuration files on disk and compares the result byte by byte. Loading
 * records the file and line each key came from; writeSymbols goes back to that line, replaces the
 * value and leaves the other lines' content and line ends as they were. Its flag selects the kind
 * of key: false for scalars, true for table cells. save works differently, writing the model's
 * scalar list to a new file without comments or tables. A key that cannot be written is logged and
 * turns the result false.
 */
#include "description/FirmwareConfig.h"
#include "support/FileSizeLimit.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <wx/dir.h>

#include <sys/stat.h>

namespace {

// Mixes what a rewrite could lose: comments, an empty line, an indent, a single CR LF among LF
// ends and a last line without any end.
const std::string CONFIG = "# sample\n"
                           "nCylinders=04\n"
                           "reqFuel=5A  # ms\n"
                           "\n"
                           "   idleRpm=55\r\n"
                           "tail=01";

// The two blanks before 03 are there to show that the spacing within a row survives.
const std::string TABLES = "# rows\r\n"
                           "j[0]=00 01 02  03\r\n"
                           "j[1]=10 11\r\n";

} // namespace

TEST(FirmwareConfigWrite, SaveWritesTheScalarLinesWithCRLF)
{
    TempDir dir;
    FirmwareConfig config;
    // CONFIG has no final line end, so the added text must begin with one or it would continue the
    // tail line.
    config.load(dir.write("config.txt", CONFIG + "\nj[0]=01 02\nnCylinders=06\n"));
    config.addReplaceCount(2);
    LogCapture log;
    ASSERT_TRUE(config.save(dir.file("saved.txt")));
    // One line per entry of the key list, each with the value from the map. nCylinders was read
    // twice and so appears twice, both times as 06. The table row is left out.
    EXPECT_EQ(readFileBytes(dir.file("saved.txt")),
              "nCylinders=06\r\nreqFuel=5A\r\nidleRpm=55\r\ntail=01\r\nnCylinders=06\r\n");
    EXPECT_TRUE(log.contains("Warning: FirmwareConfig::save() replaceCount: 2"));
    // A successful save reports the count and sets it back to 0.
    EXPECT_EQ(config.getReplaceCount(), 0);

    EXPECT_FALSE(config.save(dir.file("no/such/folder/saved.txt")));
    EXPECT_TRUE(log.contains("Error: FirmwareConfig::save() cannot write"));
}

TEST(FirmwareConfigWrite, WriteSymbolsReplacesExactlyTheKeysLines)
{
    // Values are written as two hex digits and held to 0 to 255: 10 gives 0A, 256 gives FF and -1
    // gives 00. A fraction is dropped, so 255.9 is FF too. Text after the value goes with the old
    // value, as the reqFuel case shows, while the indent and the line end stay.
    const struct
    {
        const char* key;
        double value;
        std::string expected;
    } cases[] = {
        {"reqFuel", 10, "# sample\nnCylinders=04\nreqFuel=0A\n\n   idleRpm=55\r\ntail=01"},
        {"idleRpm", 255.9, "# sample\nnCylinders=04\nreqFuel=5A  # ms\n\n   idleRpm=FF\r\ntail=01"},
        {"tail", 256, "# sample\nnCylinders=04\nreqFuel=5A  # ms\n\n   idleRpm=55\r\ntail=FF"},
        {"nCylinders", -1, "# sample\nnCylinders=00\nreqFuel=5A  # ms\n\n   idleRpm=55\r\ntail=01"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const wxString path = dir.write("config.txt", CONFIG);
        // 0640 differs from the 0644 a new file gets under the common umask 022, so a replacement
        // file with default permissions would be noticed.
        chmod(path.fn_str(), 0640);
        FirmwareConfig config;
        ASSERT_EQ(config.load(path), 0);
        EXPECT_TRUE(config.writeSymbols({{c.key, c.value}}, false)) << c.key;
        EXPECT_EQ(readFileBytes(path), c.expected) << c.key;
        struct stat st;
        ASSERT_EQ(stat(path.fn_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0640u) << "the rewrite keeps the file's permissions";
    }
}

TEST(FirmwareConfigWrite, ALineOfBytesBeyondUnicodeSurvivesARewrite)
{
    // F4 9E 8C 9A has the form of UTF-8 but names no character: the file is
    // read as ISO-8859-1, and the line comes back in UTF-8, not dropped.
    TempDir dir;
    const wxString path = dir.write("config.txt", "aa=01\nbb=1E\xF4\x9E\x8C\x9A\ncc=02\n");
    FirmwareConfig config;
    ASSERT_EQ(config.load(path), 0);
    EXPECT_TRUE(config.writeSymbols({{"aa", 5}}, false));
    // Each of the four bytes was read as one character and takes two bytes in UTF-8: F4 becomes C3
    // B4, 9E becomes C2 9E.
    EXPECT_EQ(readFileBytes(path), "aa=05\nbb=1E\xC3\xB4\xC2\x9E\xC2\x8C\xC2\x9A\ncc=02\n");
}

TEST(FirmwareConfigWrite, WriteSymbolsWritesIntoTheFileEachKeyCameFrom)
{
    TempDir dir;
    FirmwareConfig config;
    config.load(dir.write("config.txt", CONFIG));
    config.load(dir.write("more.txt", "extra=01\n #hash=01\n"));
    // A line given directly has no file behind it, so its key is in the model but cannot be
    // written back.
    config.parseLine("fromUnit=02");
    LogCapture log;
    // One call with three keys that can be written and three that cannot. The result is false
    // although both files change: false does not mean that nothing was written.
    EXPECT_FALSE(config.writeSymbols(
        {{"extra", 2}, {"#hash", 5}, {"nCylinders", 8}, {"never", 1}, {"fromUnit", 3}, {"j[0]", 1}}, false));
    EXPECT_EQ(readFileBytes(dir.file("more.txt")), "extra=02\n #hash=05\n")
        << "the indent stays, so the line does not become a comment";
    EXPECT_EQ(readFileBytes(dir.file("config.txt")),
              "# sample\nnCylinders=08\nreqFuel=5A  # ms\n\n   idleRpm=55\r\ntail=01");
    EXPECT_TRUE(log.contains("FirmwareConfig::writeSymbols() symbol: never NOT FOUND"));
    EXPECT_TRUE(log.contains("FirmwareConfig::writeSymbols() cannot open file: "));
    EXPECT_TRUE(log.contains("symbol: j[0] is a table key, not written"));
}

TEST(FirmwareConfigWrite, AStaleLineIsFoundAgainOrLeftAlone)
{
    TempDir dir;
    const wxString path = dir.write("config.txt", CONFIG);
    FirmwareConfig config;
    config.load(path);

    // A line was added above the key since loading: the key's line moved.
    dir.write("config.txt", "# new first line\n" + CONFIG);
    EXPECT_TRUE(config.writeSymbols({{"reqFuel", 1}}, false));
    EXPECT_EQ(readFileBytes(path),
              "# new first line\n# sample\nnCylinders=04\nreqFuel=01\n\n   idleRpm=55\r\ntail=01");
    EXPECT_EQ(config.getKeySource("reqFuel")->line, 3);

    // The key is gone from the file: nothing is written.
    const std::string changed = "# sample\nnCylinders=04\nreqFuelX=5A\n";
    dir.write("config.txt", changed);
    LogCapture log;
    EXPECT_FALSE(config.writeSymbols({{"reqFuel", 2}}, false));
    EXPECT_EQ(readFileBytes(path), changed);
    EXPECT_TRUE(log.contains("symbol: reqFuel has no line in"));
}

TEST(FirmwareConfigWrite, TableCellsAreWrittenIntoTheirRow)
{
    TempDir dir;
    const wxString path = dir.write("tables.txt", TABLES);
    FirmwareConfig config;
    config.load(path);
    LogCapture log;
    // Column 3 is the fourth value of its row. Row 1 has two values, so column 5 does not exist
    // and only that entry fails; 300 is held to FF.
    EXPECT_FALSE(config.writeSymbols({{"j[0,3]", 0x3F}, {"j[1,0]", 300}, {"j[1,5]", 1}}, true));
    EXPECT_EQ(readFileBytes(path), "# rows\r\nj[0]=00 01 02  3F\r\nj[1]=FF 11\r\n");
    EXPECT_TRUE(log.contains("symbol: j[1,5] NOT FOUND"));
}

TEST(FirmwareConfigWrite, AFailedWriteLeavesTheOriginalIntact)
{
    TempDir dir;
    // The comment line alone is longer than the size limit set below, so the rewritten file cannot
    // be completed.
    std::string big(4096, '#');
    big += "\nreqFuel=5A\n";
    const wxString path = dir.write("config.txt", big);
    FirmwareConfig config;
    config.load(path);
    LogCapture log;
    {
        // The limit covers this block only, so that the checks after it run without it.
        FileSizeLimit limit(1024);
        EXPECT_FALSE(config.writeSymbols({{"reqFuel", 1}}, false));
    }
    EXPECT_EQ(readFileBytes(path), big);
    EXPECT_TRUE(log.contains("Error: FirmwareConfig::writeSymbols() cannot write file: "));
    wxArrayString left;
    // With its default flags this also lists hidden files and those in subfolders, so a leftover
    // is found whatever its name.
    wxDir::GetAllFiles(dir.path(), &left);
    EXPECT_EQ(left.size(), 1u) << "no temporary file stays behind";
}

TEST(FirmwareConfigWrite, ARewriteKeepsEveryLineEndAndCharacterAsRead)
{
    // Line ends in any mix, a last one without a line feed, and a UTF-8
    // character above the surrogates (read as UTF-8, not as bytes).
    TempDir dir;
    const std::string before = "aa=01\r\r\nbb=02\n\rcc=\xEF\xBC\xA1\r\n\r\ndd=03\r";
    const wxString path = dir.write("config.txt", before);
    FirmwareConfig config;
    ASSERT_EQ(config.load(path), 0);
    EXPECT_EQ(config.getConfigHash().at("cc"), wxString(L"\xFF21"));
    const struct
    {
        const char* key;
        int line;
    } sources[] = {{"aa", 0}, {"bb", 2}, {"cc", 4}, {"dd", 6}};
    for (const auto& s : sources) {
        ASSERT_NE(config.getKeySource(s.key), nullptr) << s.key;
        EXPECT_EQ(config.getKeySource(s.key)->line, s.line) << s.key;
    }
    EXPECT_TRUE(config.writeSymbols({{"dd", 0x3C}}, false));
    EXPECT_EQ(readFileBytes(path), "aa=01\r\r\nbb=02\n\rcc=\xEF\xBC\xA1\r\n\r\ndd=3C\r");
}

TEST(FirmwareConfigWrite, CellsFindTheirRowLineAfterManyRowsAndAClear)
{
    // Enough rows that the model's maps grow several times after the
    // first row was read.
    TempDir dir;
    // Three tables of 16 rows with 3 cells each: 48 lines and 144 cells.
    std::string tables;
    for (const char* table : {"j", "l", "n"}) {
        for (const char* row : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B", "C",
                                "D", "E", "F"}) {
            tables += std::string(table) + "[" + row + "]=00 01 02\n";
        }
    }
    const wxString path = dir.write("tables.txt", tables);
    FirmwareConfig config;
    ASSERT_EQ(config.load(path), 0);
    // clear empties the scalar lists. The cells must still know the file and line of their rows.
    config.clear();
    EXPECT_TRUE(config.writeSymbols({{"j[0,1]", 0x22}, {"n[F,2]", 0x33}}, true));
    std::string expected = tables;
    expected.replace(expected.find("j[0]=00 01"), 10, "j[0]=00 22");
    // The last 02 in the text is the third cell of row F of table n, the cell n[F,2].
    expected.replace(expected.rfind("02"), 2, "33");
    EXPECT_EQ(readFileBytes(path), expected);
}

TEST(FirmwareConfigWrite, AFileWithAMarkIsRewrittenInUtf8WithTheMark)
{
    const struct
    {
        const char* what;
        // The UTF-16 text needs its length, 36 bytes, because of the zero bytes in it.
        std::string bytes;
    } cases[] = {
        {"UTF-8", "\xEF\xBB\xBF# c\r\naa=01\r\nbb=\xC3\xA9\n"},
        {"UTF-16 LE", std::string("\xFF\xFE#\0 \0c\0\r\0\n\0a\0a\0=\0000\0001\0\r\0\n\0b\0b\0=\0\xE9\0\n\0", 36)},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const wxString path = dir.write("config.txt", c.bytes);
        FirmwareConfig config;
        ASSERT_EQ(config.load(path), 0) << c.what;
        EXPECT_TRUE(config.writeSymbols({{"aa", 0xA5}}, false)) << c.what;
        // Both inputs give the same bytes: UTF-16 is not written back as UTF-16, but the mark
        // stays in its UTF-8 form and the mixed line ends are kept.
        EXPECT_EQ(readFileBytes(path), "\xEF\xBB\xBF# c\r\naa=A5\r\nbb=\xC3\xA9\n") << c.what;
    }
}
