#include "description/FirmwareConfig.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <wx/regex.h>

namespace {

wxString sample(const char* name)
{
    return wxString(ORVEX_TEST_PROGRAM_DIR) + "/config/" + name;
}

} // namespace

// The program folder's global.h, config.txt and tables.txt describe one
// unit: every byte of the header has its value, every table is full, and
// the whole configuration uploads without a warning.
TEST(SampleFiles, LoadCleanlyAndUploadCompletely)
{
    LogCapture log;
    FirmwareConfig config;
    ASSERT_EQ(config.parseHeader(sample("global.h")), 0);
    ASSERT_EQ(config.load(sample("config.txt")), 0);
    ASSERT_EQ(config.load(sample("tables.txt")), 0);

    EXPECT_EQ(config.getHeaderSymbols().size(), 42u) << "the configuration block is 42 bytes";
    EXPECT_EQ(config.getHeaderWarningCount(), 0);
    EXPECT_EQ(config.getConfigKeys(), config.getHeaderSymbols())
        << "config.txt gives every byte once, in block order";
    EXPECT_TRUE(config.findMissingKeys().empty());
    EXPECT_TRUE(config.getExtraKeys().empty());
    EXPECT_EQ(config.getRefusedLineCount(), 0);

    size_t cells = 0;
    for (const char* name : {"j", "l", "n", "k", "r", "h", "b", "t", "a", "s", "v", "d"}) {
        const ConfigTableDesc* table = config.getTable(name);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->getValues().size(), table->getRows() * table->getRowLength()) << name;
        cells += table->getValues().size();
    }
    // Rows and columns as the tuning-file reader looks cells up.
    wxRegEx cellKey("^[jlnkrhbtasvd]\\[([1-9A-F]|[1-9A-F][0-9A-F]*|0),([1-9A-F]|0)\\]$", wxRE_ADVANCED);
    for (const wxString& key : config.getKeyValueKeys()) {
        if (FirmwareConfig::keyName(key).length() == 1) {
            EXPECT_TRUE(cellKey.Matches(key)) << key;
        }
    }

    config.printKeyValueHash(false);
    EXPECT_TRUE(config.isUploadComplete());
    EXPECT_EQ(config.getUploadCommands().size(), 1 + 42 + cells + 2);
    EXPECT_EQ(config.getUploadCommands()[1], "g00c04");
    EXPECT_EQ(config.getUploadCommands()[42], "g29c55");
    EXPECT_EQ(log.count("Warning"), 0);
    EXPECT_EQ(log.count("Error"), 0);
}
