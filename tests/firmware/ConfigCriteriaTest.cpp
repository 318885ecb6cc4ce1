/*
 * Checks how criteria XML becomes named criteria, and how those judge and migrate a configuration.
 * A parser fills the manager that getConfigMgr() hands out; validate() then evaluates the criteria
 * over a FirmwareConfig and leaves a result in them, which getResultText() and isRangeFound() read
 * back. Migration through replace() rewrites the configuration itself and shows in its hash, its
 * upload commands and its saved file. Some manager state outlasts a validation, so the order of
 * calls inside a test matters.
 */
#include "description/FirmwareConfig.h"
#include "firmware/ConfigCriteriaParser.h"
#include "firmware/FirmwareConfigMgr.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A configuration over a header of the given members, fed the given lines.
std::unique_ptr<FirmwareConfig> configOf(const TempDir& dir, const std::string& members,
                                         const std::vector<const char*>& lines)
{
    auto config = std::make_unique<FirmwareConfig>();
    // The header goes in before the lines, so the scalars and their order are known when values
    // arrive. Repeated calls with one TempDir overwrite the same global.h.
    config->parseHeader(dir.write("global.h", "struct config_t {\n" + members + "};\n"));
    for (const char* l : lines) {
        config->parseLine(l);
    }
    return config;
}

// Several tests share this text, so a changed range moves expected values in more than one of
// them. "low" and "mid" overlap from 5 to 10 on purpose, the Note must not count as a range, and
// "other" appears twice to show which one wins.
const char* const CRITERIA = R"(<?xml version="1.0" encoding="UTF-8"?>
<ConfigCriteria>
  <Config name="val" expression="val*2">
    <CriteriaRange type="none" minValue="0" maxValue="1" expression=""/>
    <CriteriaRange type="low" minValue="0" maxValue="10"/>
    <CriteriaRange type="mid" minValue="5" maxValue="20"/>
    <Note type="ignored" minValue="0" maxValue="1000"/>
  </Config>
  <Config name="bare">
    <CriteriaRange type="never" minValue="-1000" maxValue="1000"/>
  </Config>
  <Config name="other">
    <CriteriaRange type="first" minValue="0" maxValue="0" expression="other"/>
  </Config>
  <Other name="z"/>
  <Config name="other">
    <CriteriaRange type="second" minValue="12abc" maxValue="abc" expression="other"/>
    <CriteriaRange type="zero" minValue="0" maxValue="0" expression="nosuch+1/0"/>
  </Config>
</ConfigCriteria>
)";

} // namespace

TEST(ConfigCriteriaParser, LeadingNumberRule)
{
    // The longest numeric start counts and the rest is dropped: "-3.5e1x" gives -35, while "1e"
    // has no exponent digits and falls back to 1. Text without a numeric start gives 0. "0x10"
    // stops at the x and gives 0, so bounds are decimal, unlike the hex values of a configuration.
    const struct
    {
        const char* text;
        double value;
    } cases[] = {{"12abc", 12}, {"abc", 0}, {"", 0},    {"-3.5e1x", -35}, {" 7", 7},
                 {"1e", 1},     {".5", 0.5}, {"-.", 0}, {"0x10", 0},      {"2.", 2}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(ConfigCriteriaParser::leadingNumber(c.text), c.value) << c.text;
    }
}

TEST(ConfigCriteriaParser, ReadsConfigsAndRangesInDocumentOrder)
{
    TempDir dir;
    ConfigCriteriaParser parser;
    ASSERT_TRUE(parser.parse(dir.write("ConfigCriteria.xml", CRITERIA)));
    const FirmwareConfigMgr& mgr = *parser.getConfigMgr();
    // The name list keeps duplicates and document order, although a lookup by name gives only one
    // of the two "other" criteria.
    EXPECT_EQ(std::vector<wxString>(mgr.getNames().begin(), mgr.getNames().end()),
              std::vector<wxString>({"val", "bare", "other", "other"}));
    const ConfigCriterion* x = mgr.getCriterion("val");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->m_expression, "val*2");
    // Three ranges, not four: the Note element inside the Config has the same attributes but is
    // passed over.
    ASSERT_EQ(x->m_ranges.size(), 3u);
    EXPECT_EQ(x->m_ranges[1].m_type, "low");
    EXPECT_EQ(x->m_ranges[2].m_maxValue, 20);
    EXPECT_TRUE(x->m_ranges[1].m_expression.empty());
    // The later "other" replaces the earlier one.
    const ConfigCriterion* y = mgr.getCriterion("other");
    ASSERT_EQ(y->m_ranges.size(), 2u);
    EXPECT_EQ(y->m_ranges[0].m_minValue, 12);
    EXPECT_EQ(y->m_ranges[0].m_maxValue, 0);
    // Parsing alone judges nothing: the found flag and the result stay at their initial state
    // until validate() runs.
    EXPECT_FALSE(y->m_found);
    EXPECT_TRUE(y->m_result.empty());
}

TEST(ConfigCriteriaParser, RefusesWhatIsNoCriteriaFile)
{
    TempDir dir;
    const struct
    {
        const char* name;
        const char* text; // null: no file
    } cases[] = {
        {"missing", nullptr},
        {"empty", ""},
        {"malformed", "<ConfigCriteria><Config name=\"a\"></ConfigCriteria>"},
        {"other root", "<Criteria><Config name=\"a\"/></Criteria>"},
        {"root case", "<configcriteria/>"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        const wxString path = c.text ? dir.write("c.xml", c.text) : dir.file("none.xml");
        ConfigCriteriaParser parser;
        EXPECT_FALSE(parser.parse(path)) << c.name;
        // A refused document must leave no names behind. In the malformed case the parser meets a
        // well-formed Config start tag before the error, and "a" must still not show up.
        EXPECT_TRUE(parser.getConfigMgr()->getNames().empty()) << c.name;
        EXPECT_TRUE(log.contains("ConfigCriteriaParser::parse()")) << c.name;
    }
    ConfigCriteriaParser utf16;
    // The length is given because the text holds zero bytes, at which a plain C string would end:
    // 2 bytes of byte order mark and 17 characters of 2 bytes make 36.
    const std::string bom("\xFF\xFE<\0C\0o\0n\0f\0i\0g\0C\0r\0i\0t\0e\0r\0i\0a\0/\0>\0", 36);
    EXPECT_TRUE(utf16.parse(dir.write("u.xml", bom))) << "an encoding the document names";
}

TEST(FirmwareConfigMgr, FirstMatchingRangeGivesTheResult)
{
    TempDir dir;
    ConfigCriteriaParser parser;
    ASSERT_TRUE(parser.parse(dir.write("ConfigCriteria.xml", CRITERIA)));
    FirmwareConfigMgr& mgr = *parser.getConfigMgr();
    const struct
    {
        const char* x; // hex, as the file gives it
        const char* result;
    } cases[] = {
        {"0", "none"},            // 0: the first range
        {"3", "low"},             // 6 lies in both: first match wins
        {"5", "low"},             // 10: bounds inclusive
        {"9", "mid"},             // 18
        {"B", "Range not found!"}, // 22
    };
    for (const auto& c : cases) {
        // The temporary string behind c_str() lives until the end of this statement, which is long
        // enough because configOf() parses the lines before it returns.
        auto config = configOf(dir, "uint8_t val;\nuint8_t other;\n", {(std::string("val=") + c.x).c_str(), "other=0C"});
        mgr.validate(config.get());
        EXPECT_EQ(mgr.getCriterion("val")->m_result, c.result) << c.x;
        // The only range of "bare" runs from -1000 to 1000 and would hold a 0, so a missing
        // expression has to skip the criterion and must not count as 0.
        EXPECT_FALSE(mgr.getCriterion("bare")->m_found) << "no expression anywhere: skipped";
        EXPECT_EQ(mgr.getCriterion("bare")->m_result, "Range not found!");
        // The later other's first range, 12abc..abc, is 12..0 and holds nothing;
        // its second fails to evaluate, gives 0 and matches 0..0.
        EXPECT_EQ(mgr.getCriterion("other")->m_result, "zero");
    }
    // Holds even though the last case puts "val" outside its ranges, since "other" still matched.
    EXPECT_TRUE(mgr.isRangeFound());
}

TEST(FirmwareConfigMgr, ResultTextListsFoundCriteriaPerName)
{
    TempDir dir;
    ConfigCriteriaParser parser;
    ASSERT_TRUE(parser.parse(dir.write("ConfigCriteria.xml", CRITERIA)));
    FirmwareConfigMgr& mgr = *parser.getConfigMgr();
    auto config = configOf(dir, "uint8_t val;\nuint8_t other;\n", {"val=3", "other=0C"});
    mgr.validate(config.get());
    // The text walks the name list, and both "other" entries look up the same surviving criterion,
    // so its line comes twice.
    EXPECT_EQ(mgr.getResultText(), "Config key: val=3 Result: low\n"
                                   "Config key: other=0C Result: zero\n"
                                   "Config key: other=0C Result: zero\n");

    // A second validation that finds nothing leaves the flag set; a
    // configuration without scalars changes nothing.
    auto outside = configOf(dir, "uint8_t val;\n", {"val=B", "other=FF"});
    ConfigCriteriaParser second;
    // The range ends at 10: the first configuration's 3 lies inside, and the second one's B, which
    // is 11, lies outside.
    second.parseBytes("<ConfigCriteria><Config name=\"val\" expression=\"val\">"
                      "<CriteriaRange type=\"t\" minValue=\"0\" maxValue=\"10\"/></Config></ConfigCriteria>");
    FirmwareConfigMgr& m2 = *second.getConfigMgr();
    m2.validate(config.get());
    EXPECT_TRUE(m2.isRangeFound());
    m2.validate(outside.get());
    EXPECT_TRUE(m2.isRangeFound());
    EXPECT_EQ(m2.getResultText(), "");
    FirmwareConfig empty;
    LogCapture log;
    m2.validate(&empty);
    EXPECT_TRUE(log.contains("FirmwareConfigMgr::validate() configHash is EMPTY!"));
    EXPECT_EQ(m2.getCriterion("val")->m_result, "Range not found!") << "kept from the last validation";
}

TEST(FirmwareConfigMgr, MigratesPrimepOldIntoPrimep)
{
    TempDir dir;
    const std::string members = "uint8_t aa;\nuint8_t primep;\nuint8_t bb;\n";
    // Validation and migration on one manager: the criterion's text is
    // evaluated again against the migration's own values.
    ConfigCriteriaParser parser;
    // The header knows primep but not primepOLD, so this also shows that a key outside the header
    // can be validated.
    parser.parseBytes("<ConfigCriteria><Config name=\"primepOLD\" expression=\"primepOLD-2\">"
                      "<CriteriaRange type=\"ok\" minValue=\"0\" maxValue=\"255\"/></Config></ConfigCriteria>");
    FirmwareConfigMgr& mgr = *parser.getConfigMgr();
    auto config = configOf(dir, members, {"aa=01", "primepOLD=1E", "bb=02", "j[0]=05"});
    mgr.validate(config.get());
    EXPECT_EQ(mgr.getResultText(), "Config key: primepOLD=1E Result: ok\n");
    // 1E is 30, and 30 - 2 = 28 is written back as 1C under the new key. The old key goes, so it
    // cannot be migrated twice.
    mgr.replace(config.get());
    EXPECT_EQ(config->getReplaceCount(), 1);
    EXPECT_EQ(config->getConfigHash().at("primep"), "1C");
    EXPECT_EQ(config->getConfigHash().count("primepOLD"), 0u);
    config->printKeyValueHash(false);
    // Index 2 follows the opening command and the command for byte 0; primep is the header's
    // second member, hence byte 1.
    EXPECT_EQ(config->getUploadCommands()[2], "g01c1C") << "the migrated value is what the unit gets";

    // What the run saves in the logs folder: the scalars in their order, CR LF.
    const wxString saved = dir.file("replaced_config.txt");
    ASSERT_TRUE(config->save(saved));
    // j[0] was in the input but is a table row, so it does not appear among the saved scalars.
    EXPECT_EQ(readFileBytes(saved), "aa=01\r\nprimep=1C\r\nbb=02\r\n");

    // 01 - 2 is below 0: clamped with a warning.
    auto low = configOf(dir, members, {"primepOLD=01"});
    LogCapture log;
    mgr.replace(low.get());
    EXPECT_EQ(low->getConfigHash().at("primep"), "00");
    EXPECT_TRUE(log.contains("FirmwareConfig::replaceKey() value < 0"));

    // Without the old key nothing changes.
    auto none = configOf(dir, members, {"aa=01", "primep=05"});
    mgr.replace(none.get());
    EXPECT_EQ(none->getReplaceCount(), 0);
    EXPECT_EQ(none->getConfigHash().at("primep"), "05");
}

TEST(ConfigCriteriaParser, TheSampleFileFindsNothingInTheSampleConfiguration)
{
    const wxString folder = ORVEX_TEST_SOURCE_DIR "/data/config/";
    FirmwareConfig config;
    config.parseHeader(folder + "global.h");
    config.load(folder + "config.txt");
    ConfigCriteriaParser parser;
    ASSERT_TRUE(parser.parse(folder + "ConfigCriteria.xml"));
    FirmwareConfigMgr& mgr = *parser.getConfigMgr();
    EXPECT_EQ(mgr.getNames().size(), 5u);
    mgr.validate(&config);
    // Has to be checked before the edits below, because a flag once set stays set.
    EXPECT_FALSE(mgr.isRangeFound());
    EXPECT_EQ(mgr.getResultText(), "");

    // A rev limit of 9000 rpm and a fan that stops above its start.
    config.parseLine("rpmLimit=5A");
    config.parseLine("fanOff=74");
    mgr.validate(&config);
    EXPECT_EQ(mgr.getResultText(), "Config key: rpmLimit=5A Result: rev limit of 9000 rpm or more\n"
                                   "Config key: fanOff=74 Result: fan switches off above its switch-on temperature\n");
}
