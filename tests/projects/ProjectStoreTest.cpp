/*
 * Checks the current project, its directory and its groups in the settings store: how a name is
 * taken from the command line or the file, which names are refused, and what is listed, saved and
 * deleted. The tests put a settings text in place, call ProjectStore and compare the state in
 * memory, the log and the bytes of the file. A refused call must leave the current project and the
 * file as they were. A project set from the command line wins over the stored one when
 * loadCurrentSession() runs afterwards.
 */
#include "projects/ProjectStore.h"
#include "StoreFixture.h"
#include "projects/CarParameters.h"
#include "projects/VehicleSettings.h"
#include "projects/WindowHooks.h"
#include "support/LogCapture.h"

#include <memory>
#include <vector>

using ProjectStoreTest = StoreTest;

namespace {

// Starts from an empty array on each call, because getGroupArray() appends to the one it is given.
wxArrayString sessions()
{
    wxArrayString names;
    ProjectStore::getGroupArray("/sessions", names);
    return names;
}

} // namespace

TEST_F(ProjectStoreTest, FreshSettingsGiveTheDefaultsAndStayEmpty)
{
    EXPECT_EQ(ProjectStore::getCurrentSession(), "default");
    ParamFlagMap flags;
    ProjectStore::getSessionParams(flags);
    EXPECT_TRUE(flags.empty());
    // The caller owns the returned object. With nothing stored it holds the built-in values, an
    // empty gear list and a ratio of 1.0.
    std::unique_ptr<CarParameters> car(VehicleSettings::getCarParameters());
    EXPECT_EQ(car->getWheelRadius(), 0.3);
    EXPECT_EQ(car->getANull(), 0.2943);
    EXPECT_EQ(car->getFNull(), 500);
    EXPECT_EQ(car->getMass(), 1600);
    ASSERT_NE(car->getGears(), nullptr);
    EXPECT_TRUE(car->getGears()->empty());
    EXPECT_EQ(car->getRatio(), 1.0);

    // Looking at the "default" project does not make it one.
    EXPECT_TRUE(sessions().empty());
    // Saving after the reads shows that they left no empty group in memory that would now reach
    // the file.
    ASSERT_TRUE(ConfigHelper::saveConfig(ConfigHelper::MAIN));
    EXPECT_EQ(fileBytes(), "");
}

TEST_F(ProjectStoreTest, SessionFlagsOverrideTheDefaults)
{
    // A comes from the defaults. B is 0 there, but golf's own 1 wins. C has an empty value, which
    // counts as on. D exists just in the defaults and stays off.
    settings("[defaultparams]\nA=1\nB=0\nD=0\n[sessions/golf/params]\nB=1\nC=\n");
    ProjectStore::setCurrentSession("golf");
    ParamFlagMap flags;
    ProjectStore::getSessionParams(flags);
    EXPECT_EQ(flags, (ParamFlagMap{{"A", true}, {"B", true}, {"C", true}, {"D", false}}));
}

TEST_F(ProjectStoreTest, StoredSessionUnlessTheCommandLineGaveOne)
{
    settings("currSession=golf\n");
    ProjectStore::loadCurrentSession();
    EXPECT_EQ(ProjectStore::getCurrentSession(), "golf");

    restart();
    ASSERT_TRUE(ProjectStore::setSessionFromPath("/cars/polo/config.txt"));
    // The file still names golf, but the project from the command line is kept.
    ProjectStore::loadCurrentSession();
    EXPECT_EQ(ProjectStore::getCurrentSession(), "polo");
    EXPECT_EQ(ProjectStore::getSessionDir(), "/cars/polo");

    // A stored name that cannot be a group is not used: the current project becomes "default" and
    // the log names the refused text.
    settings("currSession=../gps\n");
    LogCapture log;
    ProjectStore::loadCurrentSession();
    EXPECT_EQ(ProjectStore::getCurrentSession(), "default");
    EXPECT_TRUE(log.contains("ProjectStore::loadCurrentSession() ignored stored project name: ../gps"));
}

TEST_F(ProjectStoreTest, CommandLineRule)
{
    struct Case
    {
        const char* path;
        const char* name; // nullptr: refused
        const char* directory;
    };
    // The part after the last slash is taken as the file, so "/cars/golf" gives cars while
    // "/cars/golf/" gives golf. Folders such as firmware2 and n3conf get the name of the folder
    // above in front, unless there is none, as for "/firmware". The match depends on case:
    // "Firmware" stays alone. Doubled slashes do not count for the name but stay in the directory.
    const Case cases[] = {
        {"/cars/golf/firmware2/image.hex", "golf-firmware2", "/cars/golf/firmware2"},
        {"/cars/golf/n3conf/config.txt", "golf-n3conf", "/cars/golf/n3conf"},
        {"/cars/golf/config.txt", "golf", "/cars/golf"},
        {"/firmware/image.hex", "firmware", "/firmware"},
        {"/cars/golf/", "golf", "/cars/golf"},
        {"/cars/golf", "cars", "/cars"},
        {"/cars//golf//x.hex", "golf", "/cars//golf"},
        {"/cars/Firmware/x.hex", "Firmware", "/cars/Firmware"},
        {"file.txt", nullptr, nullptr},
        {"/file.txt", nullptr, nullptr},
        {"/cars/../x.hex", nullptr, nullptr},
        {"/cars/./x.hex", nullptr, nullptr},
        {"", nullptr, nullptr},
        {"C:\\cars\\golf\\config.txt", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Filled beforehand to show that a refused path leaves both output arguments untouched.
        wxString name = "unchanged";
        wxString directory = "unchanged";
        EXPECT_EQ(ProjectStore::sessionFromPath(c.path, name, directory), c.name != nullptr);
        EXPECT_EQ(name, c.name ? c.name : "unchanged");
        EXPECT_EQ(directory, c.directory ? c.directory : "unchanged");
    }
}

TEST_F(ProjectStoreTest, RefusedCommandLineChangesNothing)
{
    settings("currSession=golf\n");
    const std::string before = fileBytes();
    LogCapture log;
    EXPECT_FALSE(ProjectStore::setSessionFromPath("/cars/../x.hex"));
    EXPECT_TRUE(
        log.contains("Warning: ProjectStore::setSessionFromPath() no project name in /cars/../x.hex"));
    EXPECT_EQ(ProjectStore::getCurrentSession(), "default");
    EXPECT_EQ(ProjectStore::getSessionDir(), "");
    // A refused argument does not count as a project from the command line, so the stored golf is
    // still taken.
    ProjectStore::loadCurrentSession();
    EXPECT_EQ(ProjectStore::getCurrentSession(), "golf");
    EXPECT_EQ(fileBytes(), before);

    // A relative argument names a file below where the program was started.
    ASSERT_TRUE(ProjectStore::setSessionFromPath("golf/n3/config.txt", "/cars/"));
    EXPECT_EQ(ProjectStore::getCurrentSession(), "golf-n3");
    EXPECT_EQ(ProjectStore::getSessionDir(), "/cars/golf/n3");
}

// A project name becomes one part of a group path. Separators, "." and ".." would lead to another
// group, and blank names or names with control characters are refused as well.
TEST_F(ProjectStoreTest, SessionNamesThatCannotBeGroupsAreRefused)
{
    for (const char* bad : {"", "  ", "a/b", "a\\b", ".", "..", "a\nb", "a\tb"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ProjectStore::isValidSessionName(bad));
        EXPECT_FALSE(ProjectStore::setCurrentSession(bad));
        EXPECT_EQ(ProjectStore::getCurrentSession(), "default");
    }
    // The literal is split after \xA4 because a hex escape takes in the hex digits that follow,
    // and "fe" would become part of it. Brackets and "=" are accepted although they have a meaning
    // in the file.
    for (const char* good : {"golf", "golf-firmware2", "a b",
                             "K\xC3\xA4"
                             "fer",
                             "a]b=c", "...x"}) {
        SCOPED_TRACE(good);
        EXPECT_TRUE(ProjectStore::setCurrentSession(wxString::FromUTF8(good)));
    }
}

TEST_F(ProjectStoreTest, GroupsAndEntriesAreListedAndThePathKept)
{
    settings(
        "[sessions/polo]\n[sessions/golf/params]\nA=1\n[sessions/golf/torqueConfig]\nmass=1500\n"
        "[gps]\nport=x\n");
    // Set to another group first, so the check at the end shows that listing puts the store's path
    // back.
    config()->SetPath("/gps");
    wxArrayString names;
    names.Add("kept");
    ProjectStore::getGroupArray("/sessions", names);
    // Names are appended after those already in the array, and arrive sorted: the text has polo
    // before golf.
    EXPECT_EQ(names, wxArrayString(3, std::vector<wxString>{"kept", "golf", "polo"}.data()));

    SettingsEntryMap entries{{"mass", "old"}, {"other", "x"}};
    ProjectStore::getEntryHash("/sessions/golf/torqueConfig/", entries);
    // Entries found in the group replace those of the same key; other keys in the map stay.
    EXPECT_EQ(entries, (SettingsEntryMap{{"mass", "1500"}, {"other", "x"}}));
    ProjectStore::getEntryHash("/sessions/golf", entries); // subgroups only
    ProjectStore::getEntryHash("/sessions/none", entries);
    EXPECT_EQ(entries.size(), 2u);
    EXPECT_EQ(config()->GetPath(), "/gps");
    // Asking for "/sessions/none" did not create it.
    EXPECT_EQ(sessions().size(), 2u);
}

TEST_F(ProjectStoreTest, SavingTheSessionStoresAndShowsIt)
{
    std::vector<std::pair<wxString, int>> shown;
    WindowHooks::setStatusTextHook(
        [&](const wxString& text, int field) { shown.emplace_back(text, field); });
    ProjectStore::setCurrentSession("golf");
    EXPECT_TRUE(ProjectStore::saveCurrentSession());
    ASSERT_EQ(shown.size(), 1u);
    // One status text for setting and saving together, meant for field 2.
    EXPECT_EQ(shown[0], std::make_pair(wxString("Project: golf"), 2));
    EXPECT_EQ(fileBytes(), "currSession=golf\n");
    restart();
    ProjectStore::loadCurrentSession();
    EXPECT_EQ(ProjectStore::getCurrentSession(), "golf");
}

TEST_F(ProjectStoreTest, DeletedProjectsAreGoneAfterARestart)
{
    settings("[sessions/golf/params]\nA=1\n[sessions/golf/config/0]\nname=Config\n"
             "[sessions/golf/firmware/0]\nname=Hex file\n[sessions/polo]\n[gps]\nport=x\n");
    // The argument may also name one type of a project: golf loses its config group but keeps
    // firmware and params.
    EXPECT_TRUE(ProjectStore::deleteSession("golf/config"));
    restart();
    wxArrayString types;
    ProjectStore::getGroupArray("/sessions/golf", types);
    EXPECT_EQ(types, wxArrayString(2, std::vector<wxString>{"firmware", "params"}.data()));

    EXPECT_TRUE(ProjectStore::deleteSession("golf"));
    restart();
    EXPECT_EQ(sessions(), wxArrayString(1, std::vector<wxString>{"polo"}.data()));

    const std::string before = fileBytes();
    LogCapture log;
    for (const char* bad : {"../gps", "x/y", "polo/", "polo/params", "", "..", "polo/config/0"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ProjectStore::deleteSession(bad));
    }
    EXPECT_TRUE(log.contains("Warning: ProjectStore::deleteSession() refused: ../gps"));
    EXPECT_EQ(fileBytes(), before);
    EXPECT_EQ(ConfigHelper::readString("/gps", "port", ""), "x");
}

TEST_F(ProjectStoreTest, SaveIntoAReadOnlyFolderFailsAndKeepsTheOldFile)
{
    settings("currSession=polo\n");
    // The unprivileged user must be able to reach the config folder; writing into it is what the
    // next line takes away.
    chmod(dir.path().fn_str(), 0755);
    chmod(dir.file("config").fn_str(), 0555);
    // Runs without root's rights, since root may write despite the mode. The result is 1 if the
    // save claimed success, plus 2 if the expected log line is missing.
    const int result = runUnprivileged([] {
        LogCapture log;
        ProjectStore::setCurrentSession("golf");
        const bool saved = ProjectStore::saveCurrentSession();
        return (saved ? 1 : 0) |
               (log.contains("Error: ConfigHelper::saveConfig() cannot write") ? 0 : 2);
    });
    // Set back before the checks, so the folder is writable again whatever they find.
    chmod(dir.file("config").fn_str(), 0755);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(fileBytes(), "currSession=polo\n");
}
