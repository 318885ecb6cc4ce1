/*
 * Builds project file sets in memory, stores them as numbered groups of the settings file and
 * checks what comes back. The tests fill an ItemList by hand with add() or from the store with
 * load(), then compare items, resolved paths or the exact bytes of the file. Items made by hand
 * know their parent just by name until linkConfigItemParents() sets the pointers, so path checks
 * follow that call. The test that compares saved with loaded items calls restart() between the two
 * steps. Loading and saving also change the current project, which some tests check beside the
 * items.
 */
#include "projects/FirmwareConfigItem.h"
#include "projects/ProjectFileList.h"
#include "projects/ProjectStore.h"
#include "projects/WindowHooks.h"
#include "projects/WorkingDirectory.h"
#include "support/LogCapture.h"
#include "StoreFixture.h"

#include <memory>

namespace {

// Owns the items of a list, as the file-set dialog does.
struct ItemList
{
    // Holds plain pointers. Code that takes a single element out must delete the item itself
    // first, as the replace test does before RemoveAt().
    FirmwareConfigItemArray items;
    ~ItemList() { clear(); }
    // Empties the array after deleting the items, so the list can be filled again within a test
    // and the destructor finds nothing to delete twice.
    void clear()
    {
        for (FirmwareConfigItem* item : items) {
            delete item;
        }
        items.clear();
    }
    // Sets the texts but neither m_parent nor the flags, so a test that needs parent pointers must
    // call linkConfigItemParents() afterwards. The list owns the returned item; the pointer is
    // valid until clear() or the end of the list.
    FirmwareConfigItem* add(const wxString& type, const wxString& name, const wxString& value,
                            const wxString& parentName = "")
    {
        auto* item = new FirmwareConfigItem;
        item->m_type = type;
        item->m_name = name;
        item->m_value = value;
        item->m_parentName = parentName;
        items.Add(item);
        return item;
    }
    // Appends type by type in the order given, so that order decides the indices used by the
    // tests. It does not empty the list first: a second load into the same list needs clear()
    // before it.
    void load(const wxString& session, std::initializer_list<const char*> types)
    {
        for (const char* type : types) {
            ProjectFileList::loadConfigItemArray(session, type, items);
        }
    }
    FirmwareConfigItem* operator[](size_t i) const { return items[i]; }
};

// For a project without stored items this order gives nine defaults: base at 0, header at 1,
// config at 2 and 3, config_download at 4 and 5, firmware at 6, firmware_patch at 7 and 8. Tests
// that use fixed indices depend on it.
const std::initializer_list<const char*> ALL_TYPES = {"base",     "header",         "config", "config_download",
                                                      "firmware", "firmware_patch"};

} // namespace

using ProjectFileListTest = StoreTest;

TEST_F(ProjectFileListTest, DefaultItemsPerType)
{
    ProjectStore::setSessionDir("golf", "/cars/golf");
    ItemList list;
    for (const char* type : ALL_TYPES) {
        ProjectFileList::getDefaultConfigItems(type, list.items);
    }
    // An unknown type appends nothing, so the size check below still expects just the nine rows.
    ProjectFileList::getDefaultConfigItems("other", list.items);
    struct Row
    {
        const char *type, *name, *value, *parent;
        bool mandatory, isFile, active, validate;
    };
    // One row per default item, in the order of ALL_TYPES. The value of Base is the session
    // directory set above; the other values are relative to it or empty.
    const Row rows[] = {
        {"base", "Base", "/cars/golf", "", true, false, true, true},
        {"header", "Global header", "config/global.h", "Base", true, true, true, true},
        {"config", "Config", "config/config.txt", "Base", false, true, true, true},
        {"config", "Tables", "config/tables.txt", "Base", false, true, true, true},
        {"config_download", "mcd file", "mcd-saved.txt", "Base", false, true, false, false},
        {"config_download", "mct file", "mct-saved.txt", "Base", false, true, false, false},
        {"firmware", "Hex file", "quor.hex", "Base", true, true, true, true},
        {"firmware_patch", "Air patch file", "", "", false, true, false, false},
        {"firmware_patch", "Coolant patch file", "", "", false, true, false, false},
    };
    // Must stop the test on a mismatch, because the loop reads list[i] for every row.
    ASSERT_EQ(list.items.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].name);
        const FirmwareConfigItem* item = list[i];
        EXPECT_EQ(item->m_type, rows[i].type);
        EXPECT_EQ(item->m_name, rows[i].name);
        EXPECT_EQ(item->m_value, rows[i].value);
        EXPECT_EQ(item->m_parentName, rows[i].parent);
        // The defaults carry the parent's name but no pointer: getDefaultConfigItems() does not
        // link, even though Base is in the same list.
        EXPECT_EQ(item->m_parent, nullptr);
        EXPECT_EQ(item->m_mandatory, rows[i].mandatory);
        EXPECT_EQ(item->m_isFile, rows[i].isFile);
        EXPECT_EQ(item->m_active, rows[i].active);
        EXPECT_EQ(item->m_validate, rows[i].validate);
    }

    // Without a project directory from the command line, Base is where the
    // process is now.
    ProjectStore::setSessionDir("default", "");
    wxSetWorkingDirectory(dir.file("logs"));
    // Without this, list[0] would still be the first Base with /cars/golf.
    list.clear();
    ProjectFileList::getDefaultConfigItems("base", list.items);
    EXPECT_EQ(list[0]->m_value, dir.file("logs"));
}

TEST_F(ProjectFileListTest, ProjectWithoutItemsGetsDefaultsLinkedWithoutStoringIt)
{
    ItemList list;
    // Base is not in the list when firmware is loaded alone, so the item keeps the parent name
    // "Base" while its pointer stays null.
    list.load("golf", {"firmware"});
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_EQ(list[0]->m_name, "Hex file");
    EXPECT_EQ(list[0]->m_parentName, "Base");
    EXPECT_EQ(list[0]->m_parent, nullptr);
    // Loading made golf the current project in memory, but wrote nothing: the settings file is
    // still empty.
    EXPECT_EQ(ProjectStore::getCurrentSession(), "golf");
    EXPECT_EQ(fileBytes(), "");

    ProjectStore::setSessionDir("golf", "/cars/golf");
    list.clear();
    // With Base loaded into the same list, the firmware item is linked to it, and its path becomes
    // "/cars/golf" + "/" + "quor.hex". It then no longer counts as relative.
    list.load("golf", {"base", "firmware"});
    ASSERT_EQ(list.items.size(), 2u);
    EXPECT_EQ(list[1]->m_parent, list[0]);
    EXPECT_EQ(list[1]->getFullPath(), "/cars/golf/quor.hex");
    EXPECT_FALSE(list[1]->IsRelative());
    EXPECT_EQ(list[1]->getDirectory(), "/cars/golf");
    EXPECT_EQ(list[1]->getParentPath(), "/cars/golf");
}

// The number in a group path counts items of the same type, wherever they stand in the list.
// Tables is the fourth item and follows a firmware item, yet it is stored as config/1.
TEST_F(ProjectFileListTest, ItemsAreNumberedPerTypeOverTheWholeList)
{
    std::vector<wxString> shown;
    WindowHooks::setStatusTextHook([&](const wxString& text, int) { shown.push_back(text); });
    ItemList list;
    FirmwareConfigItem* base = list.add("base", "Base", "/cars/golf");
    list.add("config", "Config", "etc/config.txt", "Base");
    list.add("firmware", "Hex file", "quor.hex", "Base");
    list.add("config", "Tables", "etc/tables.txt", "Base");
    // One flag differs from the rest, so the expected text shows that the flags are written per
    // item.
    base->m_mandatory = true;
    ProjectFileList::linkConfigItemParents(list.items);
    ASSERT_TRUE(ProjectFileList::saveConfigItemArray("golf", list.items));
    // Compares the whole file, so the order of groups and keys counts too. Base has no "parent"
    // line because an empty parent name is not written, and saving the list also stores golf as
    // the current project.
    EXPECT_EQ(fileBytes(),
              "currSession=golf\n"
              "[sessions]\n"
              "[sessions/golf]\n"
              "[sessions/golf/base]\n"
              "[sessions/golf/base/0]\n"
              "type=base\nname=Base\nvalue=/cars/golf\nmandatory=1\nisFile=0\nactive=0\nvalidate=0\n"
              "[sessions/golf/config]\n"
              "[sessions/golf/config/0]\n"
              "type=config\nname=Config\nvalue=etc/config.txt\nparent=Base\nmandatory=0\nisFile=0\n"
              "active=0\nvalidate=0\n"
              "[sessions/golf/config/1]\n"
              "type=config\nname=Tables\nvalue=etc/tables.txt\nparent=Base\nmandatory=0\nisFile=0\n"
              "active=0\nvalidate=0\n"
              "[sessions/golf/firmware]\n"
              "[sessions/golf/firmware/0]\n"
              "type=firmware\nname=Hex file\nvalue=quor.hex\nparent=Base\nmandatory=0\nisFile=0\n"
              "active=0\nvalidate=0\n");
    // The project is shown once for the whole list, not once per item.
    EXPECT_EQ(shown, std::vector<wxString>{"Project: golf"});
}

TEST_F(ProjectFileListTest, SavedItemsLoadWithTheirValuesAndFlags)
{
    ProjectStore::setSessionDir("golf", "/cars/golf");
    ItemList saved;
    // Nothing is stored for golf yet, so this yields the nine defaults and the fixed indices below
    // are valid.
    saved.load("golf", ALL_TYPES);
    // The changed flags are off by default. A loader that ignored the file and fell back on the
    // defaults would therefore be noticed.
    saved[4]->m_validate = true;  // mcd file
    saved[7]->m_active = true;    // air patch
    saved[7]->m_value = "/patches/a b.air";
    saved[2]->m_parentName = "Nowhere"; // a parent no item carries
    // Twelve config items keep their order ("10" after "9").
    for (int i = 0; i < 10; ++i) {
        saved.add("config", wxString::Format("Line %d", i), wxString::Format("l%d.txt", i), "Base");
    }
    // Needed again after the changes: the new items have no parent pointer yet, and saved[2] must
    // lose its link to Base, or its path would differ from that of the loaded item.
    ProjectFileList::linkConfigItemParents(saved.items);
    ASSERT_TRUE(ProjectFileList::saveConfigItemArray("golf", saved.items));

    restart();
    ItemList loaded;
    loaded.load("golf", ALL_TYPES);
    ASSERT_EQ(loaded.items.size(), saved.items.size());
    // Loading is by type, so the config lines follow Tables.
    std::vector<FirmwareConfigItem*> expected(saved.items.begin(), saved.items.begin() + 4);
    // Rearranges the saved list into load order: items 0 to 3, then the ten lines at 9 to 18, then
    // 4 to 8, which makes 4 + 10 + 5 = 19.
    expected.insert(expected.end(), saved.items.begin() + 9, saved.items.end());
    expected.insert(expected.end(), saved.items.begin() + 4, saved.items.begin() + 9);
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i]->m_name);
        const FirmwareConfigItem* a = expected[i];
        const FirmwareConfigItem* b = loaded[i];
        EXPECT_EQ(b->m_name, a->m_name);
        EXPECT_EQ(b->m_value, a->m_value);
        EXPECT_EQ(b->m_type, a->m_type);
        EXPECT_EQ(b->m_parentName, a->m_parentName);
        EXPECT_EQ(b->m_mandatory, a->m_mandatory);
        EXPECT_EQ(b->m_isFile, a->m_isFile);
        EXPECT_EQ(b->m_active, a->m_active);
        EXPECT_EQ(b->m_validate, a->m_validate);
        // The path is built through the parent chain, so this also checks that the loaded items
        // were linked.
        EXPECT_EQ(b->getAbsolutePath(), a->getAbsolutePath());
    }
    // A parent name that finds no item is kept as text, but the item is treated as a root: its
    // full path is its value alone.
    EXPECT_EQ(loaded[2]->m_parentName, "Nowhere");
    EXPECT_EQ(loaded[2]->m_parent, nullptr);
    EXPECT_EQ(loaded[2]->getFullPath(), "config/config.txt");
    EXPECT_EQ(ProjectStore::getCurrentSession(), "golf");
}

// Entries left out of a group read as mandatory off, active on and validate on. The "yes" of
// isFile counts as true, and the unknown key "extra" does no harm.
TEST_F(ProjectFileListTest, HandWrittenItemsReadWithTheirDefaults)
{
    settings("[sessions/golf/config/0]\nname=Config\nvalue=c.txt\nparent=\nisFile=yes\nextra=1\n"
             "[sessions/golf/config/1]\ntype=config\nmandatory=1\nactive=0\n");
    LogCapture log;
    // The caller owns the returned item. The group path works with or without a slash at its end,
    // as the second call shows.
    std::unique_ptr<FirmwareConfigItem> first(ProjectFileList::loadConfigItem("/sessions/golf/config/0"));
    EXPECT_TRUE(log.contains("PARENT NULL!!!!!!!!!!!!!!!!!!!!!!!!!"));
    // The type comes from the "type" entry and is not derived from the group path, so it stays
    // empty although the group lies under config.
    EXPECT_EQ(first->m_type, "");
    EXPECT_EQ(first->m_name, "Config");
    EXPECT_EQ(first->m_parentName, "");
    EXPECT_FALSE(first->m_mandatory);
    EXPECT_TRUE(first->m_isFile);
    EXPECT_TRUE(first->m_active);
    EXPECT_TRUE(first->m_validate);
    std::unique_ptr<FirmwareConfigItem> second(ProjectFileList::loadConfigItem("/sessions/golf/config/1/"));
    EXPECT_TRUE(second->m_mandatory);
    EXPECT_FALSE(second->m_active);
    // A group that does not exist yields an item filled with defaults, not null. A caller cannot
    // use the pointer to tell whether the group was there.
    std::unique_ptr<FirmwareConfigItem> missing(ProjectFileList::loadConfigItem("/sessions/golf/config/9"));
    EXPECT_EQ(missing->m_name, "");
    EXPECT_TRUE(missing->m_validate);
}

// Numbered groups load in number order, other names (a number too long
// to read among them) after them in the order the settings list them.
TEST_F(ProjectFileListTest, HandWrittenGroupsLoadNumbersFirst)
{
    // The text lists 10 before 2, and sorting by text would do the same. Getting "2" first
    // therefore shows that the names are compared as numbers.
    settings("[sessions/golf/config/10]\nname=10\n[sessions/golf/config/99999999999999999999999]\nname=long\n"
             "[sessions/golf/config/2]\nname=2\n[sessions/golf/config/b]\nname=b\n"
             "[sessions/golf/config/x]\nname=x\n");
    ItemList list;
    list.load("golf", {"config"});
    const char* const expected[] = {"2", "10", "long", "b", "x"};
    ASSERT_EQ(list.items.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(list[i]->m_name, expected[i]);
    }
}

TEST_F(ProjectFileListTest, PathsOfTheItemTree)
{
    // Items without a parent and with a relative value are resolved against this directory, so it
    // must be set before the absolute paths are asked for.
    WorkingDirectory::initCwd(dir.path());
    ItemList list;
    FirmwareConfigItem* base = list.add("base", "Base", "/cars/");
    FirmwareConfigItem* hex = list.add("firmware", "Hex file", "x.hex", "Base");
    FirmwareConfigItem* loose = list.add("config", "Config", "etc/config.txt");
    FirmwareConfigItem* emptyChild = list.add("config", "Empty", "", "Base");
    FirmwareConfigItem* emptyRoot = list.add("config", "Nothing", "");
    // Chosen outside the base folder: stored absolute, used as it is.
    FirmwareConfigItem* outside = list.add("firmware", "Other hex", "/images/y.hex", "Base");
    FirmwareConfigItem* below = list.add("config", "Below", "z.txt", "Other hex");
    ProjectFileList::linkConfigItemParents(list.items);
    EXPECT_EQ(base->m_parent, nullptr);
    // An absolute value does not break the link to Base; the path functions just stop climbing at
    // it.
    EXPECT_EQ(outside->m_parent, base);
    EXPECT_EQ(outside->getFullPath(), "/images/y.hex");
    EXPECT_FALSE(outside->IsRelative());
    EXPECT_EQ(outside->getAbsolutePath(), "/images/y.hex");
    EXPECT_EQ(outside->getDirectory(), "/images");
    // The parent's full path is used as a folder even when the parent names a file:
    // "/images/y.hex" + "/" + "z.txt".
    EXPECT_EQ(below->getFullPath(), "/images/y.hex/z.txt");
    EXPECT_EQ(below->getParentPath(), "/images/y.hex");
    // Parts are joined with one slash and not tidied, so "/cars/" + "/" + "x.hex" has two.
    // getDirectory() drops the file name and the slashes before it, which leaves "/cars".
    EXPECT_EQ(hex->getFullPath(), "/cars//x.hex");
    EXPECT_EQ(hex->getDirectory(), "/cars");
    EXPECT_EQ(loose->getAbsolutePath(), dir.path() + "/etc/config.txt");
    EXPECT_EQ(loose->getDirectory(), dir.path() + "/etc");
    EXPECT_EQ(loose->getParentPath(), dir.path());
    // An empty value still gets its separator: "/cars/" + "/" + "" here, and the start directory +
    // "/" for an item without a parent.
    EXPECT_EQ(emptyChild->getFullPath(), "/cars//");
    EXPECT_TRUE(emptyRoot->IsRelative());
    EXPECT_EQ(emptyRoot->getAbsolutePath(), dir.path() + "/");
    EXPECT_EQ(base->getDirectory(), "/cars");

    LogCapture log;
    loose->print();
    EXPECT_TRUE(log.contains(" name: Config value: etc/config.txt type: config"));
    EXPECT_TRUE(log.contains(" isFile: 0:"));
}

// A names B as parent and B names A. From A the path grows from "a" to "b/a"; the next parent is A
// again, so it ends there. From C it takes in A and then B, giving "b/a/c", before A repeats. S is
// its own parent and yields just "s".
TEST_F(ProjectFileListTest, ParentLoopsEndAtTheFirstRepeatedItem)
{
    ItemList list;
    FirmwareConfigItem* a = list.add("config", "A", "a", "B");
    FirmwareConfigItem* b = list.add("config", "B", "b", "A");
    FirmwareConfigItem* self = list.add("config", "S", "s", "S");
    FirmwareConfigItem* below = list.add("config", "C", "c", "A");
    ProjectFileList::linkConfigItemParents(list.items);
    LogCapture log;
    EXPECT_EQ(a->getFullPath(), "b/a");
    EXPECT_EQ(b->getFullPath(), "a/b");
    EXPECT_EQ(self->getFullPath(), "s");
    EXPECT_EQ(below->getFullPath(), "b/a/c");
    EXPECT_TRUE(log.contains("Warning: FirmwareConfigItem::getFullPath() parent loop at A"));
    // An empty name means "no parent" and finds nothing; any other name is looked up among the
    // items of the list.
    EXPECT_EQ(ProjectFileList::getParentFirmwareConfigItem("", list.items), nullptr);
    EXPECT_EQ(ProjectFileList::getParentFirmwareConfigItem("B", list.items), b);
}

TEST_F(ProjectFileListTest, RefusedNamesAndTypesWriteNothing)
{
    settings("[gps]\nport=x\n");
    const std::string before = fileBytes();
    ItemList list;
    list.add("config", "Config", "c.txt");
    LogCapture log;
    EXPECT_FALSE(ProjectFileList::saveConfigItemArray("../gps", list.items));
    EXPECT_FALSE(ProjectFileList::saveConfigItem("a/b", 0, list[0]));
    EXPECT_FALSE(ProjectFileList::saveConfigItem("golf", 0, nullptr));
    // A refused project name appends nothing, not even the defaults, so the list keeps its single
    // item.
    list.load("..", {"config"});
    EXPECT_EQ(list.items.size(), 1u);
    EXPECT_EQ(fileBytes(), before);
    // None of the refused names became the current project.
    EXPECT_EQ(ProjectStore::getCurrentSession(), "default");

    // A hand-edited type is part of the group path: it must stay inside
    // the project.
    list[0]->m_type = "../../gps";
    list.add("firmware", "Hex file", "quor.hex");
    // An item with an unusable type is skipped with a warning and does not fail the save: the
    // firmware item after it is still stored.
    ASSERT_TRUE(ProjectFileList::saveConfigItemArray("golf", list.items));
    EXPECT_TRUE(log.contains("Warning: ProjectFileList::saveConfigItem() item Config has no usable type: ../../gps"));
    EXPECT_EQ(ConfigHelper::readString("/gps", "port", ""), "x");
    EXPECT_EQ(ConfigHelper::readString("/sessions/golf/firmware/0", "name", ""), "Hex file");
}

// An empty parent name is stored as no entry at all. Saving over an earlier item must therefore
// remove the old "parent" entry, or the item would come back below Base.
TEST_F(ProjectFileListTest, SavingOneItemOverAnEarlierOneDropsItsOldParent)
{
    ItemList list;
    FirmwareConfigItem* item = list.add("config", "Config", "c.txt", "Base");
    ASSERT_TRUE(ProjectFileList::saveConfigItem("golf", 0, item));
    EXPECT_EQ(ConfigHelper::readString("/sessions/golf/config/0", "parent", "-"), "Base");
    item->m_parentName.clear();
    ASSERT_TRUE(ProjectFileList::saveConfigItem("golf", 0, item));
    // The fallback "-" separates a missing entry from an empty one, which would read as "".
    EXPECT_EQ(ConfigHelper::readString("/sessions/golf/config/0", "parent", "-"), "-");
}

// The file set of some types replaced in one save: the types' groups go,
// the list is written, an item read without a "type" goes back into its
// group without one, other types stay. In a folder the store cannot write,
// the save fails and the file keeps every byte.
TEST_F(ProjectFileListTest, ReplacingItemsIsOneSaveThatLeavesTheFileWhenItFails)
{
    const std::string text = "; by hand\ncurrSession=golf\n[sessions/golf/config/0]\nname=IAC\nvalue=iac.txt\n"
                             "[sessions/golf/config/1]\ntype=config\nname=Old\nvalue=old.txt\n"
                             "[sessions/golf/firmware/0]\ntype=firmware\nname=Hex file\nvalue=keep.hex\n";
    settings(text);
    ItemList list;
    list.load("golf", {"config"});
    ASSERT_EQ(list.items.size(), 2u);
    // m_type holds what the entry says, m_storedType the group the item was read from. The second
    // lets the item return to config without gaining a "type" entry.
    EXPECT_EQ(list[0]->m_type, "");
    EXPECT_EQ(list[0]->m_storedType, "config");
    delete list[1]; // the user deleted "Old"
    list.items.RemoveAt(1);
    list.add("config", "New", "new.txt");
    wxArrayString types;
    types.Add("config");

    const wxString folder = dir.file("config");
    chmod(folder.fn_str(), 0555);
    // Differs from the project being replaced, so a failed save that switched the current project
    // would show.
    ProjectStore::setCurrentSession("polo");
    // File modes do not hold root back, hence the unprivileged run. The result packs two findings:
    // 1 if the save claimed success, 2 if the current project changed, 0 if neither.
    const int refused = runUnprivileged([&] {
        const bool saved = ProjectFileList::replaceConfigItems("golf", types, list.items);
        return (saved ? 1 : 0) | (ProjectStore::getCurrentSession() == "polo" ? 0 : 2);
    });
    // Restored before the checks, because the same list is saved again below and must succeed this
    // time.
    chmod(folder.fn_str(), 0755);
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(fileBytes(), text);

    ASSERT_TRUE(ProjectFileList::replaceConfigItems("golf", types, list.items));
    restart();
    ItemList again;
    again.load("golf", {"config", "firmware"});
    ASSERT_EQ(again.items.size(), 3u);
    EXPECT_EQ(again[0]->m_name, "IAC");
    EXPECT_EQ(again[0]->m_type, "");
    EXPECT_EQ(again[1]->m_name, "New");
    // "firmware" was not among the replaced types, so its group survives with its old value.
    EXPECT_EQ(again[2]->m_value, "keep.hex");
    // The comment written by hand is still the start of the file.
    EXPECT_EQ(fileBytes().rfind("; by hand\n", 0), 0u);
}

TEST_F(ProjectFileListTest, EcuFileNameBesideTheFile)
{
    EXPECT_EQ(ProjectFileList::getEcuFileName("/work/config.txt"), "/work/config-ecu.txt");
}
