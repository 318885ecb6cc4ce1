/*
 * Exercises the Helper calls that work on the settings file and on hooks set by the windows. Tests
 * write the settings, choose a session by name, by stored value or by a command-line path, and
 * then read flags, torque values and gear ratios through it. Looking at a missing session must
 * leave no trace, and changes are checked by comparing the file's bytes or by reading again after
 * restart(). Where a window would be needed, the tests set a callback or expect the answer given
 * without one.
 */
#include "projects/CarParameters.h"
#include "projects/Helper.h"
#include "projects/SymbolTest.h"
#include "support/LogCapture.h"
#include "StoreFixture.h"

#include <memory>
#include <vector>

using HelperTest = StoreTest;

namespace {

// Starts from an empty array because getGroupArray adds to what it is given.
wxArrayString sessions()
{
    wxArrayString names;
    Helper::getGroupArray("/sessions", names);
    return names;
}

} // namespace

TEST_F(HelperTest, FreshSettingsGiveTheDefaultsAndStayEmpty)
{
    EXPECT_EQ(Helper::getCurrentSession(), "default");
    ParamFlagMap flags;
    Helper::getSessionParams(flags);
    EXPECT_TRUE(flags.empty());
    std::unique_ptr<CarParameters> car(Helper::getCarParameters());
    EXPECT_EQ(car->getWheelRadius(), 0.3);
    EXPECT_EQ(car->getANull(), 0.2943);
    EXPECT_EQ(car->getFNull(), 500);
    EXPECT_EQ(car->getMass(), 1600);
    ASSERT_NE(car->getGears(), nullptr);
    EXPECT_TRUE(car->getGears()->empty());
    EXPECT_EQ(car->getRatio(), 1.0);

    // Looking at the "default" project does not make it one.
    EXPECT_TRUE(sessions().empty());
    ASSERT_TRUE(ConfigHelper::saveConfig(ConfigHelper::MAIN));
    EXPECT_EQ(fileBytes(), "");
}

TEST_F(HelperTest, SessionFlagsOverrideTheDefaults)
{
    // The session is laid over the defaults by key: B changes from 0 to 1, C exists just in the
    // session and its empty value counts as true, while A and D keep their defaults.
    settings("[defaultparams]\nA=1\nB=0\nD=0\n[sessions/golf/params]\nB=1\nC=\n");
    Helper::setCurrentSession("golf");
    ParamFlagMap flags;
    Helper::getSessionParams(flags);
    EXPECT_EQ(flags, (ParamFlagMap{{"A", true}, {"B", true}, {"C", true}, {"D", false}}));
}

TEST_F(HelperTest, TorqueValuesAreFormulas)
{
    struct Case
    {
        const char* mass;
        double expected;
        const char* logged;
    };
    // A stored value is evaluated as an expression. One that fails to evaluate is logged and gives
    // the caller's default of 1600, whereas an empty value gives 0, not the default.
    const Case cases[] = {
        {"1500+100", 1600, nullptr},
        {"abc", 1600, "Helper::getSessionTorqueParam() Eval Syntax error: Symbol not found: abc"},
        {"1/0", 1600, "Helper::getSessionTorqueParam() Eval ZeroDivideException"},
        {"", 0, nullptr},
        {"1200", 1200, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mass);
        settings(std::string("[sessions/golf/torqueConfig]\nmass=") + c.mass + "\n");
        Helper::setCurrentSession("golf");
        LogCapture log;
        EXPECT_EQ(Helper::getTorqueParam("mass", 1600), c.expected);
        if (c.logged) {
            EXPECT_TRUE(log.contains(c.logged));
        }
    }
}

TEST_F(HelperTest, DrivetrainGivesOneRatioPerGear)
{
    // Gear 3 holds text that is no formula; it stays in the map with the ratio 1 instead of being
    // left out.
    settings("[sessions/golf/torqueConfig]\nwheelRadius=0.31\n"
             "[sessions/golf/torqueConfig/drivetrain]\n1=3.5\n2=2.1\n3=x y\n"
             "[sessions/polo/torqueConfig/drivetrain]\n");
    Helper::setCurrentSession("golf");
    std::unique_ptr<CarParameters> car(Helper::getCarParameters());
    EXPECT_EQ(*car->getGears(), (GearRatioMap{{"1", 3.5}, {"2", 2.1}, {"3", 1}}));
    EXPECT_EQ(car->getWheelRadius(), 0.31);
    EXPECT_EQ(car->getMass(), 1600);
    car->selectGear("2");
    EXPECT_EQ(car->getRatio(), 2.1);

    Helper::setCurrentSession("polo");
    // The caller owns the map, and a group without entries gives an empty map, not null.
    std::unique_ptr<GearRatioMap> none(Helper::getDrivetrainParams());
    EXPECT_TRUE(none->empty());
}

TEST_F(HelperTest, StoredSessionUnlessTheCommandLineGaveOne)
{
    settings("currSession=golf\n");
    Helper::loadCurrentSession();
    EXPECT_EQ(Helper::getCurrentSession(), "golf");

    restart();
    // From here the session comes from the path, so loadCurrentSession must not replace polo with
    // the stored golf.
    ASSERT_TRUE(Helper::setSessionFromPath("/cars/polo/config.txt"));
    Helper::loadCurrentSession();
    EXPECT_EQ(Helper::getCurrentSession(), "polo");
    EXPECT_EQ(Helper::getSessionDir(), "/cars/polo");

    // A stored name is checked before use: ../gps would lead out of /sessions, so it is logged and
    // the session is default.
    settings("currSession=../gps\n");
    LogCapture log;
    Helper::loadCurrentSession();
    EXPECT_EQ(Helper::getCurrentSession(), "default");
    EXPECT_TRUE(log.contains("Helper::loadCurrentSession() ignored stored project name: ../gps"));
}

TEST_F(HelperTest, CommandLineRule)
{
    struct Case
    {
        const char* path;
        const char* name; // nullptr: refused
        const char* directory;
    };
    // The last folder names the project, as golf for /cars/golf/config.txt. In the firmware2 and
    // n3conf rows the folder above is put in front, giving golf-firmware2; this depends on case,
    // as the Firmware row shows, and needs a folder above. Text after the last slash counts as the
    // file, so /cars/golf without a closing slash gives cars.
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
        // Preset values show that a refused path leaves both outputs untouched.
        wxString name = "unchanged";
        wxString directory = "unchanged";
        EXPECT_EQ(Helper::sessionFromPath(c.path, name, directory), c.name != nullptr);
        EXPECT_EQ(name, c.name ? c.name : "unchanged");
        EXPECT_EQ(directory, c.directory ? c.directory : "unchanged");
    }
}

TEST_F(HelperTest, RefusedCommandLineChangesNothing)
{
    settings("currSession=golf\n");
    const std::string before = fileBytes();
    LogCapture log;
    EXPECT_FALSE(Helper::setSessionFromPath("/cars/../x.hex"));
    EXPECT_TRUE(log.contains("Warning: Helper::setSessionFromPath() no project name in /cars/../x.hex"));
    EXPECT_EQ(Helper::getCurrentSession(), "default");
    EXPECT_EQ(Helper::getSessionDir(), "");
    // The refused path does not count as a session given on the command line, so the stored one
    // still loads.
    Helper::loadCurrentSession();
    EXPECT_EQ(Helper::getCurrentSession(), "golf");
    EXPECT_EQ(fileBytes(), before);

    // A relative argument names a file below where the program was started.
    ASSERT_TRUE(Helper::setSessionFromPath("golf/n3/config.txt", "/cars/"));
    EXPECT_EQ(Helper::getCurrentSession(), "golf-n3");
    EXPECT_EQ(Helper::getSessionDir(), "/cars/golf/n3");
}

TEST_F(HelperTest, SessionNamesThatCannotBeGroupsAreRefused)
{
    // A name becomes a group below /sessions, so path separators, the two dot names, blanks alone,
    // tabs and line breaks are refused. Dots followed by other text, as in ...x, are accepted.
    for (const char* bad : {"", "  ", "a/b", "a\\b", ".", "..", "a\nb", "a\tb"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Helper::isValidSessionName(bad));
        EXPECT_FALSE(Helper::setCurrentSession(bad));
        EXPECT_EQ(Helper::getCurrentSession(), "default");
    }
    // The literal is split after \xA4 because the letters f and e are hex digits and would be read
    // as part of the escape.
    for (const char* good : {"golf", "golf-firmware2", "a b", "K\xC3\xA4" "fer", "a]b=c", "...x"}) {
        SCOPED_TRACE(good);
        EXPECT_TRUE(Helper::setCurrentSession(wxString::FromUTF8(good)));
    }
}

TEST_F(HelperTest, GroupsAndEntriesAreListedAndThePathKept)
{
    settings("[sessions/polo]\n[sessions/golf/params]\nA=1\n[sessions/golf/torqueConfig]\nmass=1500\n"
             "[gps]\nport=x\n");
    config()->SetPath("/gps");
    wxArrayString names;
    // The entry already there shows that found groups are appended; golf comes before polo
    // although the file has them the other way round.
    names.Add("kept");
    Helper::getGroupArray("/sessions", names);
    EXPECT_EQ(names, wxArrayString(3, std::vector<wxString>{"kept", "golf", "polo"}.data()));

    // getEntryHash merges into the map: mass takes the stored value and other stays.
    SettingsEntryMap entries{{"mass", "old"}, {"other", "x"}};
    Helper::getEntryHash("/sessions/golf/torqueConfig/", entries);
    EXPECT_EQ(entries, (SettingsEntryMap{{"mass", "1500"}, {"other", "x"}}));
    Helper::getEntryHash("/sessions/golf", entries); // subgroups only
    Helper::getEntryHash("/sessions/none", entries);
    EXPECT_EQ(entries.size(), 2u);
    // The calls above look at other groups, yet the path set on config() must be the same
    // afterwards.
    EXPECT_EQ(config()->GetPath(), "/gps");
    EXPECT_EQ(sessions().size(), 2u);
}

TEST_F(HelperTest, SavingTheSessionStoresAndShowsIt)
{
    std::vector<std::pair<wxString, int>> shown;
    Helper::setStatusTextHook([&](const wxString& text, int field) { shown.emplace_back(text, field); });
    Helper::setCurrentSession("golf");
    EXPECT_TRUE(Helper::saveCurrentSession());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], std::make_pair(wxString("Project: golf"), 2));
    EXPECT_EQ(fileBytes(), "currSession=golf\n");
    restart();
    Helper::loadCurrentSession();
    EXPECT_EQ(Helper::getCurrentSession(), "golf");
}

TEST_F(HelperTest, DeletedProjectsAreGoneAfterARestart)
{
    settings("[sessions/golf/params]\nA=1\n[sessions/golf/config/0]\nname=Config\n"
             "[sessions/golf/firmware/0]\nname=Hex file\n[sessions/polo]\n[gps]\nport=x\n");
    // A project name with one type after it removes just that part, so firmware and params stay.
    EXPECT_TRUE(Helper::deleteSession("golf/config"));
    restart();
    wxArrayString types;
    Helper::getGroupArray("/sessions/golf", types);
    EXPECT_EQ(types, wxArrayString(2, std::vector<wxString>{"firmware", "params"}.data()));

    EXPECT_TRUE(Helper::deleteSession("golf"));
    restart();
    EXPECT_EQ(sessions(), wxArrayString(1, std::vector<wxString>{"polo"}.data()));

    const std::string before = fileBytes();
    LogCapture log;
    // Some of these lead out of /sessions, name no stored project, have an empty part or go too
    // deep. polo/params is refused although golf/config was accepted above, so the second part is
    // limited as well.
    for (const char* bad : {"../gps", "x/y", "polo/", "polo/params", "", "..", "polo/config/0"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Helper::deleteSession(bad));
    }
    EXPECT_TRUE(log.contains("Warning: Helper::deleteSession() refused: ../gps"));
    EXPECT_EQ(fileBytes(), before);
    EXPECT_EQ(ConfigHelper::readString("/gps", "port", ""), "x");
}

TEST_F(HelperTest, SaveIntoAReadOnlyFolderFailsAndKeepsTheOldFile)
{
    settings("currSession=polo\n");
    chmod(dir.path().fn_str(), 0755);
    chmod(dir.file("config").fn_str(), 0555);
    // Gives 0 when both checks hold: 1 is added if the save reported success, 2 if the error line
    // is missing.
    const int result = runUnprivileged([] {
        LogCapture log;
        Helper::setCurrentSession("golf");
        const bool saved = Helper::saveCurrentSession();
        return (saved ? 1 : 0) | (log.contains("Error: ConfigHelper::saveConfig() cannot write") ? 0 : 2);
    });
    chmod(dir.file("config").fn_str(), 0755);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(fileBytes(), "currSession=polo\n");
}

TEST_F(HelperTest, LogWindowHooks)
{
    LogCapture log;
    Helper::clearLog();
    Helper::Message(wxArrayString(1, std::vector<wxString>{"x"}.data()));
    Helper::Message("50% done");
    Helper::Message("");
    EXPECT_TRUE(log.contains("Helper::clearLog() Listbox is NULL"));
    EXPECT_TRUE(log.contains("Helper::Message() Listbox is NULL"));
    EXPECT_TRUE(log.contains("Helper::Message:\"50% done\""));
    // Of the three messages just the one with text is logged in this form; the empty string writes
    // no such line.
    EXPECT_EQ(log.count("Helper::Message:"), 1);

    wxString window = "old";
    Helper::setLogWindowHooks({[&](const wxString& text) { window += text; }, [&] { window.clear(); }});
    Helper::clearLog();
    Helper::Message(wxArrayString(2, std::vector<wxString>{"a", "b"}.data()));
    Helper::dumpLines("config.txt", wxArrayString(1, std::vector<wxString>{"k=1"}.data()), "Keys");
    Helper::dumpLines("x", wxArrayString(), "Keys");
    // A line break goes before each line: the clear drops "old", the array adds a and b, and the
    // dump adds its heading, k=1 and its end line. The dump without lines adds nothing, not even a
    // heading.
    EXPECT_EQ(window, "\na\nb\n--- Keys of 'config.txt' ---\nk=1\n--- End of keys ---");
}

TEST_F(HelperTest, DirectoryChooserAndMessageBoxGoThroughTheirHooks)
{
    // Before this test sets its hooks, a yes/no question is answered No and a folder choice comes
    // back empty.
    EXPECT_EQ(Helper::messageBox("Sure?", "Question", wxYES_NO), wxID_NO);
    EXPECT_EQ(Helper::selectDirectory(nullptr, "Directory select:", "/cars", "/cars", false), "");

    // The hooks capture answer and reply by reference, so later assignments change what the next
    // call gets.
    wxString answer = "/cars/golf/etc";
    std::vector<wxString> asked;
    Helper::setDirChooserHook([&](wxWindow*, const wxString& title, const wxString& start) {
        asked.push_back(title + "@" + start);
        return answer;
    });
    int reply = wxID_YES;
    Helper::setMessageBoxHook([&](const wxString& message, const wxString& caption, long style, wxWindow*,
                                  int x, int y) {
        asked.push_back(caption + ": " + message);
        EXPECT_EQ(style, wxYES_NO | wxICON_QUESTION);
        EXPECT_EQ(x, -1);
        EXPECT_EQ(y, -1);
        return reply;
    });
    EXPECT_EQ(Helper::selectDirectory(nullptr, "Directory select:", "/cars", "/cars", false),
              "/cars/golf/etc/");
    // Yes to the question cuts the base /cars/golf/ off the chosen path and leaves etc/; No keeps
    // the path absolute.
    EXPECT_EQ(Helper::selectDirectory(nullptr, "t", "/cars", "/cars/golf/", true), "etc/");
    reply = wxID_NO;
    EXPECT_EQ(Helper::selectDirectory(nullptr, "t", "/cars", "/cars/golf/", true), "/cars/golf/etc/");
    EXPECT_EQ(asked.front(), "Directory select:@/cars");
    EXPECT_EQ(asked[2], "Question: Keep this as a relative path?");
    // Three folder choices and two questions: the first call passes false and so asks nothing
    // further.
    EXPECT_EQ(asked.size(), 5u);
    answer.clear();
    EXPECT_EQ(Helper::selectDirectory(nullptr, "t", "/cars", "/cars", true), "");
}

TEST_F(HelperTest, StartDirectory)
{
    Helper::initCwd(dir.path());
    EXPECT_EQ(wxGetCwd(), dir.path());
    // Moving the process elsewhere separates the two: GetCwd returns the remembered start
    // directory, and SetCwd moves the process back to it.
    wxSetWorkingDirectory(dir.file("config"));
    EXPECT_EQ(Helper::GetCwd(), dir.path());
    LogCapture log;
    Helper::SetCwd();
    EXPECT_EQ(wxGetCwd(), dir.path());
    EXPECT_TRUE(log.contains("Helper::SetCwd() CURR PATH: " + dir.path()));
}

TEST_F(HelperTest, SmallServices)
{
    EXPECT_EQ(Helper::joinStrings(wxArrayString(2, std::vector<wxString>{"a", "b"}.data()), ";"), "a;b;");
    EXPECT_EQ(Helper::getEcuFileName("/work/config.txt"), "/work/config-ecu.txt");

    EXPECT_EQ(Helper::getSymbolTest("rpm"), nullptr);
    Helper::initSymbolTest();
    // A second call is allowed, and the lookups below must still hold after it. Before the first
    // call a lookup gives null.
    Helper::initSymbolTest();
    const SymbolTest* rpm = Helper::getSymbolTest("rpm");
    ASSERT_NE(rpm, nullptr);
    EXPECT_EQ(rpm->getName(), "rpm");
    EXPECT_EQ(rpm->getFirst(), 14);
    EXPECT_EQ(rpm->getSecond(), 2);
    EXPECT_EQ(Helper::getSymbolTest("tpsADC")->getFirst(), 8);
    EXPECT_EQ(Helper::getSymbolTest("map")->getSecond(), 2);
    EXPECT_EQ(Helper::getSymbolTest("RPM"), nullptr);
}
