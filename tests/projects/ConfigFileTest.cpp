/*
 * Exercises ConfigFile as a path-based view of a settings file: SetPath picks a group, Read and
 * the entry enumeration look inside it, Write changes the held content and Save puts it on disk.
 * Stores open on one file share what is held, while each keeps its own path. The main settings are
 * shared with config() and ProjectStore too, so the tests mix these to show that one's save or
 * read does not undo another's change. Files that cannot be read or written are covered as well.
 */
#include "projects/ConfigFile.h"
#include "projects/ProjectStore.h"
#include "support/LogCapture.h"
#include "StoreFixture.h"

#include <wx/filename.h>

#include <functional>
#include <memory>

using ConfigFileTest = StoreTest;

namespace {

// Walks the entries with a cursor: GetFirstEntry fills index and GetNextEntry gets it back until
// it returns false. Entries of the current path are listed, not its subgroups.
wxArrayString keys(ConfigBase& store)
{
    wxArrayString names;
    wxString name;
    long index = 0;
    for (bool more = store.GetFirstEntry(name, index); more; more = store.GetNextEntry(name, index)) {
        names.Add(name);
    }
    return names;
}

} // namespace

TEST_F(ConfigFileTest, MissingFileIsCreatedEmpty)
{
    const wxString path = dir.file("other.cfg");
    LogCapture log;
    ConfigFile store(path);
    EXPECT_TRUE(log.contains("ConfigFile::ConfigFile() fileName: " + path));
    EXPECT_TRUE(wxFileName::FileExists(path));
    EXPECT_EQ(readFileBytes(path), "");
    EXPECT_EQ(store.GetNumberOfEntries(false), 0u);
    EXPECT_TRUE(keys(store).empty());
    EXPECT_EQ(store.Reserved(), 0);

    // A folder that is not there cannot hold the file.
    ConfigFile nowhere(dir.file("no/such/folder.cfg"));
    EXPECT_EQ(nowhere.Load(), 0);
    EXPECT_TRUE(log.contains("Error: ConfigFile::Load() cannot create"));
}

TEST_F(ConfigFileTest, ReadsWritesAndSavesTheWholeFile)
{
    const wxString path = dir.write("other.cfg", "top=1\n[g]\nb=2\na=1\n[g/sub]\nx=1\n[only/sub]\ny=1\n");
    ConfigFile store(path);
    store.SetPath("/g/");
    EXPECT_EQ(store.GetPath(), "/g");
    EXPECT_EQ(store.GetNumberOfEntries(false), 2u);
    // The file has b before a, so the result shows that enumeration sorts the names and does not
    // follow the file. The entry x of g/sub is not counted.
    EXPECT_EQ(keys(store), wxArrayString(2, std::vector<wxString>{"a", "b"}.data()));
    wxString value = "kept";
    // A failed read leaves the caller's value as it was, so a default can be placed there
    // beforehand.
    EXPECT_FALSE(store.Read("missing", &value));
    EXPECT_EQ(value, "kept");
    EXPECT_TRUE(store.Read("b", &value));
    EXPECT_EQ(value, "2");

    store.SetPath("/only");
    EXPECT_EQ(store.GetNumberOfEntries(false), 0u);
    EXPECT_TRUE(keys(store).empty());

    store.SetPath("/g");
    EXPECT_TRUE(store.Write("b", "20"));
    // Write changes the held content; the file keeps its old bytes until Save, which replaces the
    // value in place and keeps the order of groups and entries.
    EXPECT_EQ(readFileBytes(path), "top=1\n[g]\nb=2\na=1\n[g/sub]\nx=1\n[only/sub]\ny=1\n");
    EXPECT_EQ(store.Save(), 1);
    EXPECT_EQ(readFileBytes(path), "top=1\n[g]\nb=20\na=1\n[g/sub]\nx=1\n[only/sub]\ny=1\n");
}

TEST_F(ConfigFileTest, PathsAreAbsoluteOrRelative)
{
    ConfigFile store(dir.file("other.cfg"));
    struct Step
    {
        const char* set;
        const char* expected;
    };
    // The steps run on one store, so a relative path builds on the result before it:
    // ../torqueConfig turns /sessions/golf/params into /sessions/golf/torqueConfig. Going up from
    // the root stays at the root, and empty or single-dot parts are dropped.
    const Step steps[] = {
        {"/sessions/golf/params/", "/sessions/golf/params"},
        {"../torqueConfig", "/sessions/golf/torqueConfig"},
        {"drivetrain/", "/sessions/golf/torqueConfig/drivetrain"},
        {"/defaultTorqueConfig/drivetrain", "/defaultTorqueConfig/drivetrain"},
        {"/", "/"},
        {"..", "/"},
        {"a//./b", "/a/b"},
    };
    for (const Step& s : steps) {
        store.SetPath(s.set);
        EXPECT_EQ(store.GetPath(), s.expected) << s.set;
    }
}

TEST_F(ConfigFileTest, StoresOverOneFileNeverUndoEachOther)
{
    // Two windows' stores over the main settings and the store's own saves.
    settings("[gps]\nport=x\n");
    config()->SetPath("/gps");
    const wxString mainFile = ConfigHelper::getConfigFile(ConfigHelper::MAIN);
    {
        ConfigFile params(mainFile);
        // The same file in another spelling; it has to lead to the same held content, or this
        // store's save would drop what params wrote.
        ConfigFile torque(dir.path() + "/config/../config/orvex.cfg");
        params.SetPath("/sessions/golf/params/");
        params.Write("A", "1");
        EXPECT_EQ(params.Save(), 1);
        ProjectStore::setCurrentSession("golf");
        EXPECT_TRUE(ProjectStore::saveCurrentSession());
        torque.SetPath("/sessions/golf/torqueConfig/");
        torque.Write("mass", "1500");
        EXPECT_EQ(torque.Save(), 1);
        EXPECT_EQ(config()->GetPath(), "/gps") << "a store's path is its own";
        EXPECT_EQ(params.GetPath(), "/sessions/golf/params");
    }
    restart();
    EXPECT_EQ(ConfigHelper::readString("/sessions/golf/params", "A", ""), "1");
    EXPECT_EQ(ConfigHelper::readString("/sessions/golf/torqueConfig", "mass", ""), "1500");
    EXPECT_EQ(ConfigHelper::readString("/", "currSession", ""), "golf");
    EXPECT_EQ(ConfigHelper::readString("/gps", "port", ""), "x");

    // Any other file is held once for every store open on it.
    const wxString other = dir.write("other.cfg", "k=0\n");
    ConfigFile first(other);
    ConfigFile second(other);
    first.Write("a", "1");
    EXPECT_EQ(first.Save(), 1);
    // second was opened before first wrote a=1, and its save must still keep that entry.
    second.Write("b", "2");
    EXPECT_EQ(second.Save(), 1);
    EXPECT_EQ(readFileBytes(other), "k=0\na=1\nb=2\n");
}

TEST_F(ConfigFileTest, LookingAtAProjectDoesNotCreateIt)
{
    settings("[sessions/golf]\n");
    ConfigFile store(ConfigHelper::getConfigFile(ConfigHelper::MAIN));
    store.SetPath("/sessions/default/params/");
    EXPECT_EQ(store.GetNumberOfEntries(false), 0u);
    wxString value;
    EXPECT_FALSE(store.Read("A", &value));
    EXPECT_TRUE(keys(store).empty());
    store.SetPath("/sessions");
    EXPECT_FALSE(store.Read("polo/A", &value));
    wxArrayString names;
    ProjectStore::getGroupArray("/sessions", names);
    EXPECT_EQ(names, wxArrayString(1, std::vector<wxString>{"golf"}.data()));
}

TEST_F(ConfigFileTest, SaveIntoAReadOnlyFolderFailsAndKeepsTheOldFile)
{
    const wxString path = dir.write("ro/other.cfg", "k=old\n");
    chmod(dir.path().fn_str(), 0755);
    chmod(dir.file("ro").fn_str(), 0555);
    // The checks are packed into one number: 1 if Save reported success, 2 if the log line is
    // missing, so 0 means that both held. Root would pass over the folder's mode bits, so the work
    // needs a user without those rights.
    const int result = runUnprivileged([&] {
        LogCapture log;
        ConfigFile store(path);
        store.Write("k", "new");
        const int saved = store.Save();
        return (saved == 0 ? 0 : 1) | (log.contains("Error: ConfigFile::Save() cannot write") ? 0 : 2);
    });
    chmod(dir.file("ro").fn_str(), 0755);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(readFileBytes(path), "k=old\n");
}

TEST_F(ConfigFileTest, AFileThatCannotBeReadIsNeverSavedOver)
{
    // The folder is writable, so only the store's refusal keeps the file.
    const wxString path = dir.write("rw/other.cfg", "k=old\n");
    // Mode 0600 keeps other users from reading the file, while 0777 on the folder would let them
    // put a new file in its place.
    chmod(path.fn_str(), 0600);
    chmod(dir.path().fn_str(), 0755);
    chmod(dir.file("rw").fn_str(), 0777);
    const int result = runUnprivileged([&] {
        LogCapture log;
        ConfigFile store(path);
        const int loaded = store.Load();
        store.Write("k", "new");
        const int saved = store.Save();
        return (loaded == 0 ? 0 : 1) | (saved == 0 ? 0 : 2) |
               (log.contains("Error: ConfigFile::Save()") && log.contains("could not be read") ? 0 : 4);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(readFileBytes(path), "k=old\n");
}

TEST_F(ConfigFileTest, AGroupDeletedBehindAStoreIsNotBroughtBackByItsReads)
{
    // The group goes either in one call or by losing its last entry; both ways have to look the
    // same to the store.
    const std::function<void()> deletions[] = {
        [] { config()->DeleteGroup("/g"); },
        [] {
            config()->DeleteEntry("/g/a");
            config()->DeleteEntry("/g/b");
        },
    };
    for (const auto& remove : deletions) {
        settings("[g]\na=1\nb=2\n");
        ConfigFile store(ConfigHelper::getConfigFile(ConfigHelper::MAIN));
        store.SetPath("/g");
        EXPECT_EQ(keys(store).size(), 2u);
        remove();
        ASSERT_FALSE(config()->HasGroup("/g"));
        // The store still has /g as its path, so a read that created the group on entering it
        // would be caught by the last check.
        wxString value;
        EXPECT_FALSE(store.Read("a", &value));
        EXPECT_EQ(store.GetNumberOfEntries(false), 0u);
        EXPECT_TRUE(keys(store).empty());
        EXPECT_FALSE(config()->HasGroup("/g"));
    }
}
