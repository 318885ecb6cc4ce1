// Formats, widths and precisions read from an ini reach printf only in a
// form that suits the value they format.
#include "IniFixture.h"

#include "description/DatalogEntry.h"
#include "description/Symbol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(FormatFields, DatalogFormatsFitTheColumnType)
{
    struct Case
    {
        const char* type;
        const char* format;
        const char* stored; // the format kept, or the fallback
    };
    // An int column takes d, i, u, x, X and o with flags, width, precision and text around them,
    // but '#' only with x and o. Length modifiers, '*', a width of 99, a second conversion or a
    // lone '%' lead to the fallback. The type is compared exactly, so "Int" is treated like a
    // float and "%d" becomes "%f" there.
    const std::vector<Case> cases = {
        {"int", "%d", "%d"},          {"int", "%5i rpm", "%5i rpm"}, {"int", "%-+03d", "%-+03d"},
        {"int", "%u", "%u"},          {"int", "%#x", "%#x"},         {"int", "0x%04X", "0x%04X"},
        {"int", "%#o", "%#o"},        {"int", "% 8.3d", "% 8.3d"},
        {"int", "%.1f", "%d"},        {"int", "%ld", "%d"},          {"int", "%hhx", "%d"},
        {"int", "%#d", "%d"},         {"int", "%#u", "%d"},          {"int", "%s", "%d"},
        {"int", "%*x", "%d"},         {"int", "%.*d", "%d"},         {"int", "%99x", "%d"},
        {"int", "%c", "%d"},          {"int", "%d %d", "%d"},        {"int", "100%", "%d"},
        {"float", "%.3f", "%.3f"},    {"float", "%10.6e", "%10.6e"}, {"float", "%d", "%f"},
        {"float", "%n", "%f"},        {"float", "%.*f", "%f"},       {"Int", "%d", "%f"},
        {"float", "%.40f", "%f"},
    };
    for (const Case& c : cases) {
        ParsedIni ini = parseIni(std::string("[Datalog]\nentry = RPM, \"RPM\", ") + c.type +
                                 ", \"" + c.format + "\"\n");
        // A refused format does not cost the entry, which is kept with the fallback. The assert
        // also guards the index 0 below.
        ASSERT_EQ(ini.config->getDatalogEntries().size(), 1u) << c.format;
        const DatalogEntry* e = ini.config->getDatalogEntries()[0];
        EXPECT_EQ(e->getFormat(), c.stored) << c.type << " " << c.format;
        EXPECT_EQ(e->getType(), c.type);
        // A format that is kept as written gives no warning, and a replaced one gives exactly one.
        EXPECT_EQ(ini.warnings.size(), wxString(c.format) == c.stored ? 0u : 1u) << c.format;
    }
}

TEST(FormatFields, SymbolDigitsAreAPrecision)
{
    // The last field is the number of digits. 30 is the highest value kept; 31, -1 and 1000 each
    // become 0 with a warning, for scalars and arrays alike.
    ParsedIni ini = parseIni("[Constants]\n"
                             "nPages = 1\npageSize = 64\npageActivate = \"P\\001\"\n"
                             "pageChunkWrite = \"x\"\n"
                             "page = 1\n"
                             "   ok   = scalar, U08, 0, \"ms\", 0.1, 0, 0, 25.5, 30\n"
                             "   wide = scalar, U08, 1, \"ms\", 0.1, 0, 0, 25.5, 31\n"
                             "   neg  = scalar, U08, 2, \"ms\", 0.1, 0, 0, 25.5, -1\n"
                             "   arr  = array,  U08, 3, [4], \"ms\", 0.1, 0, 0, 25.5, 1000\n");
    EXPECT_EQ(ini.config->getSymbol("ok")->getDigits(), 30);
    EXPECT_EQ(ini.config->getSymbol("wide")->getDigits(), 0);
    EXPECT_EQ(ini.config->getSymbol("neg")->getDigits(), 0);
    EXPECT_EQ(ini.config->getSymbol("arr")->getDigits(), 0);
    ASSERT_EQ(ini.warnings.size(), 3u);
    EXPECT_EQ(ini.warnings[0], "Digits of wide out of range, 0 taken! : 31 - line : 7");
}
