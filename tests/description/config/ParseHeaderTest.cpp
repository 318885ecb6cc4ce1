/*
 * Checks how the members of a config_t struct in a C header become a list of byte names. Header
 * text is written to a temporary folder, parsed, and then judged by the symbol list, the warning
 * count and the log. The order of the names matters as much as the names, because a place in the
 * list stands for a byte position. The last test goes through FirmwareConfig instead and pins the
 * return codes for a missing file and an empty path.
 */
#include "description/FirmwareConfig.h"
#include "description/ParseHeader.h"
#include "description/config/StringList.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

struct HeaderCase
{
    const char* what;
    const char* body;
    wxArrayString expected;
    int warnings;
};

} // namespace

TEST(ParseHeader, ReadsTheMembersOfTheConfigStructInByteOrder)
{
    TempDir dir;
    const wxString path = dir.write("global.h", "#include <stdint.h>\n"
                                                "uint8_t before;\n"
                                                "struct config_t {\n"
                                                "    uint8_t mode; // operating mode\n"
                                                "    uint16_t wide;\n"
                                                "    uint8_t tbl[3];\n"
                                                "    uint8_t last;\n"
                                                "};\n"
                                                "uint8_t after;\n");
    LogCapture log;
    ParseHeader header;
    ASSERT_EQ(header.parse(path, true), 0);
    // The declarations before and after the struct give no names. tbl[3] becomes three names,
    // while wide, not being a uint8_t, is left out, so last sits at index 4 although two more
    // bytes lie ahead of it in the struct.
    EXPECT_EQ(header.getSymbols(), list({"mode", "tbl[0]", "tbl[1]", "tbl[2]", "last"}));
    EXPECT_EQ(header.getWarningCount(), 1) << "the 16-bit member shifts the positions";
    EXPECT_TRUE(log.contains("uint16_t wide;"));

    log.clear();
    header.printSummary();
    // The summary counts declarations, not bytes: mode and last are two scalars and tbl is one
    // array, which makes 3 here against five names in the list.
    EXPECT_TRUE(log.contains("3 symbol found"));
    EXPECT_TRUE(log.contains("2 scalar symbol found"));
    EXPECT_TRUE(log.contains("1 array symbol found"));
    EXPECT_TRUE(log.contains("Finised header file parsing"));
}

TEST(ParseHeader, LineForms)
{
    // A member of another type costs one warning and gives no name. "a, b" stays a single name and
    // m[2][3] expands by its first size only, both with a warning, whereas an array of size 0 is
    // dropped silently.
    const std::vector<HeaderCase> cases = {
        {"no blank before the brace", "struct config_t{\nuint8_t a;\n};\n", {}, 0},
        {"comment behind and comment line", "struct config_t {\nuint8_t x; // y\n// uint8_t z;\n};\n",
         list({"x"}), 0},
        {"names are trimmed", "struct config_t {\n  uint8_t   a  ;\n\tuint8_t b\t[2] ;\n};\n",
         list({"a", "b[0]", "b[1]"}), 0},
        {"empty array", "struct config_t {\nuint8_t buf[0];\nuint8_t c;\n};\n", list({"c"}), 0},
        {"block comments", "/* struct config_t {\nuint8_t no; */\nstruct config_t {\n"
                           "uint8_t a; /* one\nuint8_t hidden;\n*/ uint8_t b;\n/**/uint8_t c;\n};\n",
         list({"a", "b", "c"}), 0},
        {"end inside a block comment", "struct config_t {\n/* };\n*/\nuint8_t a;\n};\nuint8_t z;\n",
         list({"a"}), 0},
        {"comma list", "struct config_t {\nuint8_t a, b;\nuint8_t c;\n};\n", list({"a, b", "c"}), 1},
        {"two dimensions", "struct config_t {\nuint8_t m[2][3];\n};\n", list({"m[0]", "m[1]"}), 1},
        {"other types", "struct config_t {\nint8_t s;\nvolatile uint8_t v;\nuint8_t ok;\n};\n",
         list({"ok"}), 2},
        {"no end line", "struct config_t {\nuint8_t a;\nuint8_t b;\n", list({"a", "b"}), 0},
        {"no start line", "uint8_t a;\n};\n", {}, 0},
        {"huge array", "struct config_t {\nuint8_t big[99999999999];\nuint8_t a;\n};\n",
         list({"a"}), 1},
        {"CRLF lines", "struct config_t {\r\nuint8_t a;\r\n};\r\n", list({"a"}), 0},
    };
    TempDir dir;
    ParseHeader header;
    for (const HeaderCase& c : cases) {
        // One parser serves the whole table, so it is cleared to keep the symbols and warnings of
        // one row out of the next.
        header.clear();
        ASSERT_EQ(header.parse(dir.write("h.h", c.body), true), 0) << c.what;
        EXPECT_EQ(header.getSymbols(), c.expected) << c.what;
        EXPECT_EQ(header.getWarningCount(), c.warnings) << c.what;
    }
}

TEST(ParseHeader, ASecondHeaderReplacesTheFirst)
{
    TempDir dir;
    FirmwareConfig config;
    ASSERT_EQ(config.parseHeader(dir.write("a.h", "struct config_t {\nuint8_t a;\nuint8_t b;\n};\n")), 0);
    ASSERT_EQ(config.parseHeader(dir.write("b.h", "struct config_t {\nuint8_t c;\n};\n")), 0);
    EXPECT_EQ(config.getHeaderSymbols(), list({"c"}));
    // The failed parse must also drop c, so that no names of the earlier header survive it.
    EXPECT_EQ(config.parseHeader(dir.file("missing.h")), -2);
    EXPECT_TRUE(config.getHeaderSymbols().empty());
    EXPECT_EQ(config.parseHeader(""), -1);
}
