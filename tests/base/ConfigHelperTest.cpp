#include "base/ConfigHelper.h"
#include "base/SerialConfig.h"
#include "base/SettingsText.h"
#include "support/FileSizeLimit.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <wx/config.h>
#include <wx/filename.h>
#include <wx/utils.h>

class ConfigHelperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir.makeProgramFolder();
        ConfigHelper::openConfig(ConfigHelper::MAIN);
        ConfigHelper::openConfig(ConfigHelper::GUI);
    }
    void TearDown() override { ConfigHelper::closeAll(); }

    // Reopens the settings from disk, as the next start of the program would.
    void restart()
    {
        ConfigHelper::closeAll();
        ConfigHelper::openConfig(ConfigHelper::MAIN);
        ConfigHelper::openConfig(ConfigHelper::GUI);
    }

    TempDir dir;
};

TEST_F(ConfigHelperTest, FirstStartCreatesEmptyFilesAndUsesDefaults)
{
    EXPECT_TRUE(wxFileName::FileExists(dir.file("config/orvex.cfg")));
    EXPECT_TRUE(wxFileName::FileExists(dir.file("config/gui.cfg")));
    EXPECT_EQ(readFileBytes(dir.file("config/orvex.cfg")), "");

    SerialConfig* ecu = ConfigHelper::getEcuSerialConfig();
    EXPECT_EQ(ecu->getPort(), "COM1");
    EXPECT_EQ(ecu->getBaudrate(), 9600);
    SerialConfig* gps = ConfigHelper::getGpsSerialConfig();
    EXPECT_EQ(gps->getPort(), "COM1");
    // The file has no [gps]: reading it does not create one (the root's
    // path is empty).
    EXPECT_EQ(ConfigHelper::getConfig(ConfigHelper::MAIN)->GetPath(), "");

    EXPECT_EQ(ConfigHelper::getDevicePath(), "/devices/n3");
    EXPECT_EQ(ConfigHelper::readDeviceString("iniFile", "dedor3.ini"), "dedor3.ini");
    EXPECT_EQ(ConfigHelper::getConfig(2), nullptr);
    EXPECT_EQ(ConfigHelper::getConfigFile(2), dir.file("config/"));
}

TEST_F(ConfigHelperTest, DeviceKeysComeFromTheDefaultDeviceGroup)
{
    wxConfigBase* c = ConfigHelper::getConfig(ConfigHelper::MAIN);
    c->SetPath("/");
    c->Write("defaultDevice", "x");
    c->Write("/devices/x/iniFile", "other.ini");
    c->SetPath("/somewhere");
    EXPECT_EQ(ConfigHelper::readDeviceString("iniFile", "dedor3.ini"), "other.ini");
    EXPECT_EQ(ConfigHelper::readDeviceString("flagFile", "QuorFlagDesc.xml"), "QuorFlagDesc.xml");
    EXPECT_EQ(c->GetPath(), "/somewhere") << "readString restores the group it found";
}

TEST_F(ConfigHelperTest, SavedPortsSurviveARestartAndValuesAreNotExpanded)
{
    ConfigHelper::getEcuSerialConfig()->setPort("/dev/ttyUSB0");
    EXPECT_TRUE(ConfigHelper::saveEcuSerialConfig());
    SerialConfig* gps = ConfigHelper::getGpsSerialConfig();
    gps->setPort("$HOME/gps");
    gps->setBaudrate(4800);
    EXPECT_TRUE(ConfigHelper::saveGpsSerialConfig());

    restart();
    EXPECT_EQ(ConfigHelper::getEcuSerialConfig()->getPort(), "/dev/ttyUSB0");
    EXPECT_EQ(ConfigHelper::getEcuSerialConfig()->getBaudrate(), 9600);
    EXPECT_EQ(ConfigHelper::getGpsSerialConfig()->getPort(), "$HOME/gps");
    EXPECT_EQ(ConfigHelper::getGpsSerialConfig()->getBaudrate(), 4800);
}

// scripts/run --sim names its simulated unit in the environment: the run
// uses it, the settings file never learns it.
TEST_F(ConfigHelperTest, EnvironmentPortServesThisRunOnly)
{
    dir.write("config/orvex.cfg", "port=/dev/ttyS3\nbaudrate=19200\n");
    restart();
    const std::string before = readFileBytes(dir.file("config/orvex.cfg"));
    ASSERT_TRUE(wxSetEnv(ConfigHelper::ECU_PORT_VARIABLE, "/tmp/sim/ecu"));
    LogCapture log;
    SerialConfig* ecu = ConfigHelper::getEcuSerialConfig();
    EXPECT_EQ(ecu->getPort(), "/tmp/sim/ecu");
    EXPECT_EQ(ecu->getBaudrate(), 19200);
    EXPECT_EQ(log.count("port /tmp/sim/ecu from ORVEX_ECU_PORT"), 1);
    EXPECT_TRUE(ConfigHelper::saveEcuSerialConfig());
    EXPECT_EQ(readFileBytes(dir.file("config/orvex.cfg")), before);
    // A port the user picks during the run is saved as usual.
    ecu->setPort("/dev/ttyUSB1");
    EXPECT_TRUE(ConfigHelper::saveEcuSerialConfig());
    ASSERT_TRUE(wxUnsetEnv(ConfigHelper::ECU_PORT_VARIABLE));
    restart();
    EXPECT_EQ(ConfigHelper::getEcuSerialConfig()->getPort(), "/dev/ttyUSB1");
}

// Reading the ports and saving them unchanged leaves the file as it was:
// a [gps] group the file lacks is neither created by the read nor written
// empty by a save; one the file has is the current group after the read.
TEST_F(ConfigHelperTest, ReadingThePortsAndSavingThemUnchangedKeepsTheFile)
{
    const struct
    {
        const char* file;
        const char* gpsPort;
        int gpsBaud;
        const char* groupAfterRead;
    } cases[] = {
        {"port=/dev/ttyS3\n[devices/n3]\niniFile=dedor3.ini\n", "COM1", 9600, ""},
        {"port=/dev/ttyS3\n[gps]\nport=/dev/ttyUSB2\nbaudrate=4800\n", "/dev/ttyUSB2", 4800, "/gps"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        dir.write("config/orvex.cfg", c.file);
        restart();
        wxConfigBase* config = ConfigHelper::getConfig(ConfigHelper::MAIN);
        const bool hadGps = config->HasGroup("/gps");
        EXPECT_EQ(ConfigHelper::getEcuSerialConfig()->getPort(), "/dev/ttyS3");
        const SerialConfig* gps = ConfigHelper::getGpsSerialConfig();
        EXPECT_EQ(gps->getPort(), c.gpsPort);
        EXPECT_EQ(gps->getBaudrate(), c.gpsBaud);
        EXPECT_EQ(config->GetPath(), c.groupAfterRead);
        EXPECT_EQ(config->HasGroup("/gps"), hadGps);
        config->SetPath("/");
        EXPECT_EQ(config->GetNumberOfGroups(), 1u) << "devices, or gps";
        // As the port dialog saves with nothing changed.
        ConfigHelper::getEcuSerialConfig();
        ASSERT_TRUE(ConfigHelper::saveEcuSerialConfig());
        if (hadGps) {
            ConfigHelper::getGpsSerialConfig();
            ASSERT_TRUE(ConfigHelper::saveGpsSerialConfig());
        }
        ASSERT_TRUE(ConfigHelper::saveConfig(ConfigHelper::MAIN));
        EXPECT_EQ(readFileBytes(dir.file("config/orvex.cfg")), c.file);
    }
}

TEST_F(ConfigHelperTest, BaudRateThatIsNotANumberCountsAsMissing)
{
    dir.write("config/orvex.cfg", "port=/dev/ttyS3\nbaudrate=fast\n");
    restart();
    SerialConfig* ecu = ConfigHelper::getEcuSerialConfig();
    EXPECT_EQ(ecu->getPort(), "/dev/ttyS3");
    EXPECT_EQ(ecu->getBaudrate(), 9600);
}

TEST_F(ConfigHelperTest, FailedSaveLeavesTheOldFileIntact)
{
    wxConfigBase* c = ConfigHelper::getConfig(ConfigHelper::MAIN);
    c->Write("/keep", "old");
    ASSERT_TRUE(ConfigHelper::saveConfig(ConfigHelper::MAIN));
    const std::string before = readFileBytes(dir.file("config/orvex.cfg"));

    // No byte can be written (a full disk, as far as the program can tell).
    c->Write("/keep", "new");
    LogCapture log;
    {
        FileSizeLimit full(0);
        EXPECT_FALSE(ConfigHelper::saveConfig(ConfigHelper::MAIN));
    }
    EXPECT_TRUE(log.contains("Error: ConfigHelper::saveConfig() cannot write"));
    EXPECT_EQ(readFileBytes(dir.file("config/orvex.cfg")), before);
    EXPECT_FALSE(ConfigHelper::saveConfig(7));
}

TEST_F(ConfigHelperTest, HandEditedEncodingsAreReadWithoutLosingCharacters)
{
    // A byte-order mark in front of the first key, and a file saved in
    // ISO-8859-1: every key and character survives a save.
    dir.write("config/orvex.cfg", "\xEF\xBB\xBFport=/dev/ttyS3\n");
    restart();
    EXPECT_EQ(ConfigHelper::getEcuSerialConfig()->getPort(), "/dev/ttyS3");

    dir.write("config/orvex.cfg", "currSession=K\xE4" "fer\nport=x\n");
    LogCapture log;
    restart();
    EXPECT_TRUE(log.contains("is not UTF-8, read as ISO-8859-1"));
    EXPECT_EQ(ConfigHelper::readString("/", "currSession", ""), wxString::FromUTF8("K\xC3\xA4" "fer"));
    ASSERT_TRUE(ConfigHelper::saveConfig(ConfigHelper::MAIN));
    EXPECT_EQ(readFileBytes(dir.file("config/orvex.cfg")), "currSession=K\xC3\xA4" "fer\nport=x\n");
}

TEST_F(ConfigHelperTest, SettingsThatAreNotAFileAreNeverSavedOver)
{
    ConfigHelper::closeAll();
    wxRemoveFile(dir.file("config/orvex.cfg"));
    wxFileName::Mkdir(dir.file("config/orvex.cfg"));
    LogCapture log;
    ConfigHelper::openConfig(ConfigHelper::MAIN);
    EXPECT_TRUE(log.contains("Error: SettingsFile::read() cannot read"));
    EXPECT_FALSE(ConfigHelper::isReadable(ConfigHelper::MAIN));
    EXPECT_FALSE(ConfigHelper::saveConfig(ConfigHelper::MAIN));
    EXPECT_TRUE(log.contains("could not be read, not saving over it"));
}

// A save whose bytes the file already holds leaves the file as it is (no
// new file, no sync); one that changes a value, or follows another writer,
// writes.
TEST_F(ConfigHelperTest, SaveThatChangesNothingLeavesTheFileAlone)
{
    const wxString path = dir.file("config/orvex.cfg");
    auto identity = [&] {
        struct stat st = {};
        EXPECT_EQ(::stat(path.fn_str(), &st), 0);
        return std::make_pair(st.st_ino, st.st_mtim.tv_nsec + st.st_mtim.tv_sec * 1000000000LL);
    };
    wxConfigBase* c = ConfigHelper::getConfig(ConfigHelper::MAIN);
    c->Write("/currSession", "golf");
    ASSERT_TRUE(ConfigHelper::saveConfig(ConfigHelper::MAIN));
    const auto saved = identity();
    c->Write("/currSession", "golf");
    c->SetPath("/sessions/golf"); // a group only in memory is not saved
    EXPECT_TRUE(ConfigHelper::saveConfig(ConfigHelper::MAIN));
    EXPECT_EQ(identity(), saved);

    c->Write("/currSession", "polo");
    c->Write("/currSession", "golf");
    EXPECT_TRUE(ConfigHelper::saveConfig(ConfigHelper::MAIN));
    EXPECT_EQ(identity(), saved) << "written back to what the file holds";

    dir.write("config/orvex.cfg", "currSession=passat\n");
    EXPECT_TRUE(ConfigHelper::saveConfig(ConfigHelper::MAIN));
    EXPECT_EQ(readFileBytes(path), "currSession=golf\n");

    restart();
    const auto reopened = identity();
    ConfigHelper::getConfig(ConfigHelper::MAIN)->Write("/currSession", "golf");
    EXPECT_TRUE(ConfigHelper::saveConfig(ConfigHelper::MAIN));
    EXPECT_EQ(identity(), reopened);
    ConfigHelper::getConfig(ConfigHelper::MAIN)->DeleteEntry("/currSession");
    EXPECT_TRUE(ConfigHelper::saveConfig(ConfigHelper::MAIN));
    EXPECT_EQ(readFileBytes(path), "");
}

// Settings kept elsewhere and linked in: read and saved through the link
// (also a link to a link), which stays a link; a link that leads nowhere
// yet (also by a name relative to its folder) gets its file made there at
// the start, and stays a link too.
TEST_F(ConfigHelperTest, LinkedSettingsAreSavedThroughTheLink)
{
    const wxString path = dir.file("config/orvex.cfg");
    const wxString real = dir.write("real.cfg", "currSession=golf\n");
    const struct
    {
        wxString linksTo;
        wxString target;
        bool viaSecondLink;
    } cases[] = {
        {real, real, false},
        {real, real, true},
        {dir.file("missing.cfg"), dir.file("missing.cfg"), false},
        {"../cars/golf.cfg", dir.file("cars/golf.cfg"), true},
    };
    dir.write("cars/readme.txt", "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.linksTo);
        ConfigHelper::closeAll();
        wxRemoveFile(path);
        wxRemoveFile(dir.file("config/link.cfg"));
        if (c.viaSecondLink) {
            ASSERT_EQ(::symlink(c.linksTo.fn_str(), dir.file("config/link.cfg").fn_str()), 0);
            ASSERT_EQ(::symlink("link.cfg", path.fn_str()), 0);
        } else {
            ASSERT_EQ(::symlink(c.linksTo.fn_str(), path.fn_str()), 0);
        }
        ConfigHelper::openConfig(ConfigHelper::MAIN);
        const bool dangling = c.target != real;
        EXPECT_EQ(ConfigHelper::readString("/", "currSession", ""), dangling ? "" : "golf");
        if (dangling) {
            EXPECT_TRUE(wxFileExists(c.target)) << "made at the start";
        }
        ConfigHelper::getConfig(ConfigHelper::MAIN)->Write("/currSession", "polo");
        ASSERT_TRUE(ConfigHelper::saveConfig(ConfigHelper::MAIN));
        struct stat st = {};
        ASSERT_EQ(::lstat(path.fn_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
        EXPECT_EQ(readFileBytes(path), "currSession=polo\n");
        EXPECT_EQ(readFileBytes(c.target), "currSession=polo\n");
        EXPECT_EQ(readFileBytes(real), dangling ? "currSession=golf\n" : "currSession=polo\n");
        dir.write("real.cfg", "currSession=golf\n");
    }
}

TEST(SettingsRepeats, RepeatedGroupsAndKeys)
{
    const std::pair<const char*, bool> cases[] = {
        {"a=1\nb=2\n[g]\na=1\n[g/h]\na=1\n", false},
        {"a=1\n; a=2\n# a=3\n[g\n a \n", false},
        {"a=1\n a = 2\n", true},
        {"[g]\nk=1\n[h]\n[g]\nj=1\n", true},
        {"[a/b]\nk=1\n[a]\n", true},
        {"[a]\n[a/b]\n", false},
        {"[g/../h]\n[h]\n", true},
        {"[x\\]y]\nk=1\n[x\\]y]\n", true},
        {"k\\=a=1\nk\\=a=2\n", true},
        {"k=1\n[]\n", true},
        {"k=1\r\nk=2\r\n", true},
        {"name=a\nNAME=b\n", true},
        {"[g]\nk=1\n[G]\n", true},
        {"[g]\nk=1\n[h]\nK=1\n", false},
        {"[a/b//]\n[A/B]\n", true},
        // Read as the toolkit reads it: "a/./b" is "a/.b".
        {"[a/./b]\n[A/B]\n", false},
        {"[a/./b]\n[A/.B]\n", true},
        {"[../a]\n[b/../A]\n", true},
        {"[a\\/b]\n[a/b]\n", true},
        {"[a/b]\n[a/c]\n[a/b/c]\n", false},
    };
    for (const auto& [text, repeats] : cases) {
        EXPECT_EQ(SettingsText::hasRepeats(text), repeats) << text;
    }
}

// A hand-edited file that repeats a group and a key keeps its comments and
// its order: a save changes only the lines of what it writes, the last
// value of a repeated key is the one read, and a group deleted takes all
// its lines, so it does not come back on the next start.
TEST_F(ConfigHelperTest, RepeatedKeysAndGroupsKeepTheFileAsWritten)
{
    dir.write("config/orvex.cfg", "# hand edited\ncurrSession=polo\n[sessions/golf/config/0]\nname=A\n"
                                  "[sessions/polo]\n; polo's own\n[sessions/golf]\nx=1\ncurrSession=golf\n"
                                  "[gps]\n# the old port\nport=a\nport=b\n");
    LogCapture log;
    restart();
    EXPECT_TRUE(log.contains("repeats a group or key; the last value of each key is read"));
    wxConfigBase* c = ConfigHelper::getConfig(ConfigHelper::MAIN);
    EXPECT_EQ(ConfigHelper::getGpsSerialConfig()->getPort(), "b");
    c->Write("/gps/port", "c");
    c->DeleteGroup("/sessions/golf");
    ASSERT_TRUE(ConfigHelper::saveConfig(ConfigHelper::MAIN));
    EXPECT_EQ(readFileBytes(dir.file("config/orvex.cfg")),
              "# hand edited\ncurrSession=polo\n[sessions/polo]\n; polo's own\n[gps]\n# the old port\nport=a\n"
              "port=c\n");
    restart();
    EXPECT_EQ(ConfigHelper::getGpsSerialConfig()->getPort(), "c");
    EXPECT_FALSE(ConfigHelper::getConfig(ConfigHelper::MAIN)->HasGroup("/sessions/golf"));
    EXPECT_TRUE(ConfigHelper::getConfig(ConfigHelper::MAIN)->HasGroup("/sessions/polo"));
}

// Escapes, quotes and odd names in such a file stay as written; a key
// written changes the line of its last value only.
TEST_F(ConfigHelperTest, RepeatedSettingsKeepEscapesQuotesAndOddNamesAsWritten)
{
    const char* const cases[] = {
        ("k=1\nk=2\n[g]\nv= \" lead\nq=\"in \\\"quotes\\\"\"\nt=a\\tb\\\\c\nmid=a\"b\nsp\\ ace\\]=v\n[g]\nz=\n"
         "[a\\ b/c]\n[x]\n!lock=1\n"),
        // A name that ends in an escaped tab, one that cannot be written.
        "k=1\nk=2\n[g]\nna\\\tme\\ =x\n!!bang=1\n",
        // Lines that name no key.
        "k=1\nk=2\n=\n[g]\n=\nj=1\n[h]\n=\n[i/j]\n=\n",
    };
    const wxString path = dir.file("config/orvex.cfg");
    for (const char* text : cases) {
        dir.write("config/orvex.cfg", text);
        restart();
        ASSERT_TRUE(ConfigHelper::saveConfig(ConfigHelper::MAIN));
        EXPECT_EQ(readFileBytes(path), text);
        ConfigHelper::getConfig(ConfigHelper::MAIN)->Write("/k", "3");
        ASSERT_TRUE(ConfigHelper::saveConfig(ConfigHelper::MAIN));
        std::string expected = text;
        expected.replace(expected.find("k=2"), 3, "k=3");
        EXPECT_EQ(readFileBytes(path), expected);
        restart();
        EXPECT_EQ(ConfigHelper::readString("/", "k", ""), "3");
    }
    EXPECT_EQ(ConfigHelper::readString("/g", "j", ""), "1");
    dir.write("config/orvex.cfg", cases[0]);
    restart();
    EXPECT_EQ(ConfigHelper::readString("/g", "q", ""), "in \"quotes\"");
    EXPECT_EQ(ConfigHelper::readString("/g", "t", ""), "a\tb\\c");
    EXPECT_EQ(ConfigHelper::readString("/g", "v", ""), " lead");
}

TEST(SerialConfig, HandsOutCopies)
{
    SerialConfig c;
    EXPECT_EQ(c.getPort(), "");
    EXPECT_EQ(c.getBaudrate(), 0);
    c.setPort("COM1");
    const wxString first = c.getPort();
    c.setPort("/dev/ttyACM0");
    EXPECT_EQ(first, "COM1");
    EXPECT_EQ(c.getPortCStr(), "/dev/ttyACM0");
}
