/*
 * Checks the reader as a whole: conditions, section routing, character encodings, unfamiliar
 * content and warnings. Most tests pass a text to parseIni and judge the result by the symbols
 * that were made and the warnings that were collected. The last two go through MTConfigHelper
 * instead: they set up a program folder, call parseMTConfigData() and then fetch the description
 * with getMTConfigData().
 */
#include "IniFixture.h"

#include "base/ConfigHelper.h"
#include "base/DirHelper.h"
#include "description/MTConfigHelper.h"
#include "description/QUORGaugeDesc.h"
#include "description/Symbol.h"
#include "description/SymbolGroup.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

std::set<wxString> symbolNames(const MTConfigData& c)
{
    std::set<wxString> names;
    for (const auto& e : c.getSymbols()) {
        names.insert(e.first);
    }
    return names;
}

// One channel line per name, so the names show which lines were handled.
std::string ch(const char* name)
{
    return std::string("   ") + name + " = scalar, U08, 0, \"\", 1, 0\n";
}

} // namespace

TEST(IniReader, ConditionsSelectTheLinesThatAreHandled)
{
    struct Case
    {
        const char* name;
        std::string body;
        std::set<wxString> expected;
        int warnings;
    };
    // A line is handled while every enclosing level is on. Inside HIGHBOOST, which is off, neither
    // branch of the inner CELSIUS may produce anything, so its #else must not switch b on. A
    // repeated #else does not flip back to the first branch: both b and c are read. An unknown
    // name counts as off and warns, as do #else and #endif without an #if, whereas a level still
    // open at the end of the file gives no warning.
    const std::vector<Case> cases = {
        {"default CELSIUS is on", "#if CELSIUS\n" + ch("a") + "#else\n" + ch("b") + "#endif\n" + ch("c"),
         {"a", "c"}, 0},
        {"default HIGHBOOST is off", "#if HIGHBOOST\n" + ch("a") + "#else\n" + ch("b") + "#endif\n",
         {"b"}, 0},
        {"unknown name switches off and warns", "#if NOSUCH\n" + ch("a") + "#endif\n" + ch("b"),
         {"b"}, 1},
        {"nested inside an off level", "#if HIGHBOOST\n#if CELSIUS\n" + ch("a") + "#else\n" +
                                           ch("b") + "#endif\n" + ch("c") + "#endif\n" + ch("d"),
         {"d"}, 0},
        {"nested on inside on", "#if CELSIUS\n#if 12X12\n" + ch("a") + "#endif\n" + ch("b") +
                                    "#endif\n",
         {"a", "b"}, 0},
        {"a second else keeps the else branch", "#if HIGHBOOST\n" + ch("a") + "#else\n" + ch("b") +
                                                    "#else\n" + ch("c") + "#endif\n",
         {"b", "c"}, 0},
        {"endif without if warns and is ignored", "#endif\n" + ch("a"), {"a"}, 1},
        {"else without if warns and is ignored", "#else\n" + ch("a"), {"a"}, 1},
        {"levels left open end with the file", "#if HIGHBOOST\n" + ch("a"), {}, 0},
    };
    for (const Case& c : cases) {
        ParsedIni ini = parseIni("[OutputChannels]\n" + c.body);
        EXPECT_EQ(symbolNames(*ini.config), c.expected) << c.name;
        EXPECT_EQ(static_cast<int>(ini.warnings.size()), c.warnings) << c.name;
    }
}

TEST(IniReader, WarningsCarryTheirTextsAndLineNumbers)
{
    LogCapture log;
    // Lines count from 0: the header is 0, #if NOSUCH 1, its #endif 2, the stray #endif 3, the
    // line for x 4 and bad 5. F32 is refused as a type, which drops that line but not the one
    // before it.
    ParsedIni ini = parseIni("[OutputChannels]\n#if NOSUCH\n#endif\n#endif\n" + ch("x") +
                             "bad = scalar, F32, 0\n");
    ASSERT_EQ(ini.warnings.size(), 3u);
    EXPECT_EQ(ini.warnings[0], "NOSUCH no matching condition!  - line: 1");
    EXPECT_EQ(ini.warnings[1], "IF statement missing! in line :3");
    EXPECT_EQ(ini.warnings[2], "Type field error! in line :5");
    EXPECT_EQ(ini.config->getSymbol("bad"), nullptr);
    EXPECT_NE(ini.config->getSymbol("x"), nullptr);
    for (const wxString& w : ini.warnings) {
        EXPECT_EQ(log.count("Warning: " + w), 1) << "every warning is logged: " << w;
    }
}

// Descriptions come in UTF-8 (with or without a byte-order mark) and in
// ISO-8859-1; a file that is not valid UTF-8 is read as ISO-8859-1 whole.
TEST(IniReader, Utf8AndLatin1DescriptionsReadAlike)
{
    const std::string body = "[OutputChannels]\n"
                             "   clt = scalar, S16, 0, \"@C\", 0.1, 0\n"
                             "[GaugeConfigurations]\n"
                             "   cltGauge = clt, \"K~hlmittel\", \"@C\", -40, 140\n";
    // Each find starts at the front again. The first @ is gone after the first replacement, so the
    // same call then finds the second one.
    auto encoded = [&](const std::string& degree, const std::string& uml) {
        std::string s = body;
        s.replace(s.find('@'), 1, degree);
        s.replace(s.find('@'), 1, degree);
        s.replace(s.find('~'), 1, uml);
        return s;
    };
    const struct
    {
        const char* name;
        std::string text;
        const wchar_t* units;
    } cases[] = {
        {"ISO-8859-1", encoded("\xB0", "\xFC"), L"\u00B0C"},
        {"UTF-8", encoded("\xC2\xB0", "\xC3\xBC"), L"\u00B0C"},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + encoded("\xC2\xB0", "\xC3\xBC"), L"\u00B0C"},
        // One stray ISO-8859-1 byte: the UTF-8 pairs are two characters each.
        {"not quite UTF-8", encoded("\xC2\xB0", "\xFC"), L"\u00C2\u00B0C"},
    };
    for (const auto& c : cases) {
        ParsedIni ini = parseIni(c.text);
        const Symbol* clt = ini.config->getSymbol("clt");
        // The byte-order mark stands directly before the [OutputChannels] header, so finding clt
        // shows that the header was still recognised.
        ASSERT_NE(clt, nullptr) << c.name;
        EXPECT_EQ(clt->getUnits(), wxString(c.units)) << c.name;
        ASSERT_EQ(ini.config->getGauges().size(), 1u) << c.name;
        EXPECT_EQ(ini.config->getGauges()[0]->getUnits(), wxString(c.units)) << c.name;
        // The title is the same in all cases: in the last one the whole text is read as
        // ISO-8859-1, where the byte FC is that very letter.
        EXPECT_EQ(ini.config->getGauges()[0]->getTitle(), wxString(L"K\u00FChlmittel")) << c.name;
        EXPECT_TRUE(ini.warnings.empty()) << c.name;
    }
}

TEST(IniReader, GivenConditionMapDecides)
{
    // The given map replaces the defaults instead of adding to them. CELSIUS is on by default, but
    // here it is unknown, so b is left out.
    ConditionMap map;
    map["HIGHBOOST"] = true;
    ParsedIni ini = parseIni("[OutputChannels]\n#if HIGHBOOST\n" + ch("a") + "#endif\n#if CELSIUS\n" +
                                 ch("b") + "#endif\n",
                             &map);
    EXPECT_EQ(symbolNames(*ini.config), (std::set<wxString>{"a"}));
    EXPECT_EQ(ini.warnings.size(), 1u) << "CELSIUS is not in the given map";
}

TEST(IniReader, SectionsRouteLines)
{
    // Each channel is named after its situation, so the names that remain show which lines got
    // through. Section names are case-sensitive, and a header the reader does not know still ends
    // the section before it; otherwise lowerCaseSection and unknownSection would join
    // [OutputChannels]. None of the dropped lines causes a warning.
    const std::string text = ch("beforeAnySection") +
                             "[OutputChannels]\n" + ch("a") +
                             "   ; " + ch("commented") +
                             "   \n\n" +
                             "[outputchannels]\n" + ch("lowerCaseSection") +
                             "[LoggerDefinition]\n" + ch("unknownSection") +
                             "[MegaTune]\n" + ch("noHandler") +
                             "#if HIGHBOOST\n[GPSData]\n#endif\n" + ch("gps");
    ParsedIni ini = parseIni(text);
    EXPECT_EQ(symbolNames(*ini.config), (std::set<wxString>{"a", "gps"}));
    EXPECT_TRUE(ini.warnings.empty());
    ASSERT_NE(ini.config->getGroup("GPSData"), nullptr)
        << "a header inside an off region still opens its section";
    EXPECT_EQ(ini.config->getSymbol("gps")->getGroup(), ini.config->getGroup("GPSData"));
}

// The degree byte and the C after it are separate literals because C is a hex digit and would
// otherwise be read as part of the escape.
TEST(IniReader, ForeignIniMaterialIsSkippedWithoutHarm)
{
    // Directives, macros and sections this reader does not know, mixed
    // encodings, missing commas and CR line ends.
    const std::string text =
        "#define GLOBAL_LIST = \"a\", \"b\"\r\n"
        "#unset FOO\r\n"
        "[PcVariables]\r\n"
        "   tsCanId = bits, U08, [0:3], $tsCanId_list\r\n"
        "[Constants]\r\n"
        "page = 1\r\n"
        "   t1 = scalar, U08, 0, \"\xb0" "C\", 1, -40, -40, 215, 0\r\n"
        "   t2 = scalar U08 1 \"\xc2\xb0" "C\" 1 -40\r\n"
        "   f = bits, U08, 2, [4:7+1], $list\r\n"
        "[OutputChannels]\r\n"
        "   e = { t1 + }\r\n"
        "#scalar U08 3\r\n";
    ParsedIni ini = parseIni(text);
    ASSERT_NE(ini.config->getSymbol("t1"), nullptr);
    EXPECT_EQ(ini.config->getSymbol("t1")->getUnits(), wxString(L"\u00b0C"));
    ASSERT_NE(ini.config->getSymbol("t2"), nullptr) << "commas only separate";
    // Without commas the tokens are still type, offset, units, scale 1 and translate -40.
    EXPECT_EQ(ini.config->getSymbol("t2")->getTranslate(), -40);
    ASSERT_NE(ini.config->getSymbol("f"), nullptr);
    EXPECT_EQ(ini.config->getSymbol("f")->getBitOfs(), 1);
    EXPECT_EQ(ini.config->getSymbol("tsCanId"), nullptr);
    EXPECT_NE(ini.config->getSymbol("e"), nullptr);
    // t1, t2, f and e. The line page = 1 makes no symbol, and neither does #scalar; the incomplete
    // expression of e still makes one.
    EXPECT_EQ(ini.config->getSymbols().size(), 4u) << "unknown directives reach no handler";
    EXPECT_TRUE(ini.warnings.empty()) << ini.warnings[0];
}

TEST(IniReader, DeepNestingStaysLinear)
{
    // The levels are left open on purpose, so the channel lines are read at depth 20000. Checking
    // each level for each line would take 20000 * 20000 = 400 million steps.
    std::string text = "[OutputChannels]\n";
    for (int i = 0; i < 20000; ++i) {
        text += "#if CELSIUS\n";
    }
    for (int i = 0; i < 20000; ++i) {
        text += "   c" + std::to_string(i) + " = scalar, U08, 0\n";
    }
    ParsedIni ini = parseIni(text);
    EXPECT_EQ(ini.config->getSymbols().size(), 20000u);
}

TEST(IniReader, MissingFileLeavesAnEmptyDescriptionAndLogsAnError)
{
    TempDir dir;
    dir.makeProgramFolder();
    LogCapture log;
    // The folder holds no description file, so the read fails. A description is still set up,
    // without symbols but with 6 pages.
    MTConfigHelper::parseMTConfigData(nullptr, nullptr);
    MTConfigData* c = MTConfigHelper::getMTConfigData();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->getSymbols().empty());
    EXPECT_EQ(c->getControllerDescriptor().getNPages(), 6);
    EXPECT_EQ(log.count("Error: MTConfigHelper::parseMTConfigData() cannot read ini file"), 1);
}

TEST(IniReader, HelperReadsTheConfiguredFileAndKeepsOldSymbolsAlive)
{
    TempDir dir;
    dir.makeProgramFolder();
    dir.write("config/dedor3.ini", "[OutputChannels]\n" + ch("first") +
                                       "   e = { first + 1 }\n   f = { e * 2 }\n");
    MTConfigHelper::parseMTConfigData(nullptr, nullptr);
    MTConfigData* before = MTConfigHelper::getMTConfigData();
    ASSERT_NE(before, nullptr);
    Symbol* first = before->getSymbol("first");
    ASSERT_NE(first, nullptr);
    // first is a plain channel, so e has level 0 and f level 1. Unlike parseIni, the helper builds
    // the graph itself.
    EXPECT_EQ(before->getSymbol("f")->getLevel(), 1) << "the graph is built after reading";

    MTConfigHelper::parseMTConfigData(nullptr, nullptr);
    MTConfigData* after = MTConfigHelper::getMTConfigData();
    ASSERT_NE(after, nullptr);
    // Comparing the addresses means something because the old symbol is still alive; a freed
    // address could have been used again. The pointer before is not used after the second read.
    EXPECT_NE(after->getSymbol("first"), first) << "a new description";
    EXPECT_EQ(first->getName(), "first") << "symbols of the replaced description stay valid";
}
