// The gauge-group file model: which placements become items, groups by
// name, and a save that rewrites only the places and sizes of shown items.
#include "screens/Item.h"
#include "screens/ItemGroup.h"
#include "screens/ItemGroupManager.h"
#include "screens/ItemWindow.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"
#include "support/XmlDump.h"

#include <wx/dir.h>
#include <wx/filename.h>

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>
#include <sys/stat.h>

namespace {

// A window that stands at a fixed place.
struct PlacedWindow : ItemWindow
{
    // The values given here are what save() reads back as x, y and size of the item whose m_window
    // points at this object. The pointer is a plain one into the test's own stack, so the window
    // has to be alive when save() runs.
    PlacedWindow(int x, int y, int w) : x(x), y(y), w(w) {}
    void getItemGeometry(int& outX, int& outY, int& outW) const override
    {
        outX = x;
        outY = y;
        outW = w;
    }
    int x, y, w;
};

// Swaps the first occurrence of from and returns the result, working on its own copy of text. The
// tests build the expected file from the original this way, so whatever they don't name must match
// byte for byte. A from that isn't there fails the test at the EXPECT_NE.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // Without the npos check, replace() would throw std::out_of_range and hide the message printed
    // above.
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The layout is irregular on purpose for the byte comparisons: XML comments, a tab indent,
// attributes in differing order, and some the model has no field for (note, orientation, colour).
// In group A, RPM has no type and MAP has neither x nor y. Tests address these items by index: RPM
// is 0, TPS 1 and MAP 2.
const std::string FILE_TEXT = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<!-- layout of the test car -->\n"
                              "<GAUGE_GROUPS default=\"B\" note=\"kept\">\n"
                              "  <GAUGE_GROUP name=\"A\" hotKey=\"Ctrl+1\" orientation=\"portrait\">\n"
                              "    <!-- speed first -->\n"
                              "    <GAUGE size=\"120\" y=\"50\" x=\"100\" name=\"RPM\" colour=\"red\"/>\n"
                              "\t<GAUGE type=\"ArcBar\" name=\"TPS\" x=\"7\" y=\"8\" size=\"90\"/>\n"
                              "    <GAUGE type=\"Digital\" name=\"MAP\" size=\"60\"/>\n"
                              "  </GAUGE_GROUP>\n"
                              "  <GAUGE_GROUP name=\"B\">\n"
                              "    <GAUGE type=\"Text\" name=\"afr\" x=\"1\" y=\"2\" size=\"3\"/>\n"
                              "  </GAUGE_GROUP>\n"
                              "</GAUGE_GROUPS>\n";

class ItemGroupManagerTest : public ::testing::Test
{
protected:
    // The name is the same for each call, so a second write() in a test replaces the content
    // behind a path returned earlier. Tests that need two files side by side call dir.write() with
    // another name.
    wxString write(const std::string& text) { return dir.write("gauges.xml", text); }

    // Declared before model, so the directory is destroyed after it.
    TempDir dir;
    ItemGroupManager model;
};

} // namespace

TEST_F(ItemGroupManagerTest, KeepRule)
{
    struct Case
    {
        const char* attributes;
        bool kept;
        // The defaults let a rejected row give just its attributes and false; the fields from here
        // on are compared for kept rows alone.
        const char* type = "";
        int x = 0;
        int y = 0;
        int size = 0;
    };
    // A gauge is kept if it has a non-empty name, a size above 0 and no negative x or y. A missing
    // x or y counts as 0, and so does one without digits such as "abc". A missing type becomes
    // "QuorGauge", while type="" stays empty. Numbers are read up to the first character that
    // doesn't fit, so "40px" gives 40, and 99999999999 is held at INT_MAX rather than wrapping to
    // a negative value that would drop the gauge.
    const Case cases[] = {
        {"name=\"RPM\" x=\"1\" y=\"2\" size=\"30\"", true, "QuorGauge", 1, 2, 30},
        {"type=\"\" name=\"RPM\" size=\"30\"", true, "", 0, 0, 30},
        {"name=\"RPM\" x=\"-5\" size=\"30\"", false},
        {"name=\"RPM\" y=\"-1\" size=\"30\"", false},
        {"name=\"RPM\" x=\"abc\" y=\" +12\" size=\"30\"", true, "QuorGauge", 0, 12, 30},
        {"name=\"RPM\" size=\"40px\"", true, "QuorGauge", 0, 0, 40},
        {"name=\"RPM\" size=\"0\"", false},
        {"name=\"RPM\" size=\"-3\"", false},
        {"name=\"RPM\"", false},
        {"name=\"\" size=\"30\"", false},
        {"x=\"1\" size=\"30\"", false},
        {"name=\"RPM\" x=\"99999999999\" size=\"30\"", true, "QuorGauge", INT_MAX, 0, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        ItemGroupManager m;
        const wxString path = write(std::string("<GAUGE_GROUPS><GAUGE_GROUP name=\"G\"><GAUGE ") + c.attributes +
                                    "/></GAUGE_GROUP></GAUGE_GROUPS>");
        ASSERT_TRUE(m.load(path));
        const ItemGroup* g = m.getGroupByName("G");
        // The group is there even when its single gauge was rejected; it is then just empty.
        ASSERT_NE(g, nullptr);
        ASSERT_EQ(g->getItemCount(), c.kept ? 1 : 0);
        if (c.kept) {
            const Item* item = g->getItem(0);
            EXPECT_EQ(item->m_type, c.type);
            EXPECT_EQ(item->m_name, "RPM");
            EXPECT_EQ(item->m_x, c.x);
            EXPECT_EQ(item->m_y, c.y);
            EXPECT_EQ(item->m_size, c.size);
            // An item read from a file has a node, in contrast to one made by addItem(). The
            // window stays null until someone opens one and sets it.
            EXPECT_NE(item->m_node, nullptr);
            EXPECT_EQ(item->m_window, nullptr);
        }
    }
}

TEST_F(ItemGroupManagerTest, IntegersReadLikeStrtolIn32Bits)
{
    // Leading white space and one sign are accepted, then digits up to the first other character;
    // no digits at all give 0. Results are held to the 32-bit range: 2147483648 becomes INT_MAX
    // and -2147483649 becomes INT_MIN, even where long has 64 bits and strtol itself would return
    // them unchanged. The 30-digit number overflows a 64-bit long as well.
    const std::pair<const char*, int> cases[] = {
        {"", 0},           {"12", 12},         {"  -7", -7},       {"+3x", 3},
        {"12px", 12},      {"px12", 0},        {"-", 0},           {"\t\n 5", 5},
        {"2147483647", INT_MAX}, {"2147483648", INT_MAX}, {"-2147483649", INT_MIN},
        {"123456789012345678901234567890", INT_MAX}, {"1 2", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ItemGroupManager::readInt(c.first), c.second) << "\"" << c.first << "\"";
    }
}

TEST_F(ItemGroupManagerTest, GroupsByName)
{
    // Of the five child elements, two groups come out. The nameless group and the OTHER element
    // are skipped with their gauges, as is the lower-case gauge inside "Two". The second "One"
    // adds its gauge to the first, giving the items a and c, and its Ctrl+9 doesn't replace
    // Ctrl+1.
    ASSERT_TRUE(model.load(write("<GAUGE_GROUPS default=\"Two\">\n"
                                 " <GAUGE_GROUP name=\"One\" hotKey=\"Ctrl+1\"><GAUGE name=\"a\" size=\"1\"/></GAUGE_GROUP>\n"
                                 " <GAUGE_GROUP><GAUGE name=\"lost\" size=\"1\"/></GAUGE_GROUP>\n"
                                 " <OTHER name=\"Two\"><GAUGE name=\"lost\" size=\"1\"/></OTHER>\n"
                                 " <GAUGE_GROUP name=\"Two\"><GAUGE name=\"b\" size=\"1\"/><gauge name=\"x\" size=\"1\"/></GAUGE_GROUP>\n"
                                 " <GAUGE_GROUP name=\"One\" hotKey=\"Ctrl+9\"><GAUGE name=\"c\" size=\"1\"/></GAUGE_GROUP>\n"
                                 "</GAUGE_GROUPS>")));
    EXPECT_EQ(model.m_defaultGroup, "Two");
    ASSERT_EQ(model.getGroupCount(), 2);
    const ItemGroup* one = model.getGroup(0);
    EXPECT_EQ(one->m_name, "One");
    EXPECT_EQ(one->m_hotKey, "Ctrl+1");
    ASSERT_EQ(one->getItemCount(), 2);
    EXPECT_EQ(one->getItem(0)->m_name, "a");
    EXPECT_EQ(one->getItem(1)->m_name, "c");
    ASSERT_EQ(model.getGroup(1)->getItemCount(), 1);
    EXPECT_EQ(model.getGroup(1)->getItem(0)->m_name, "b");
    EXPECT_EQ(model.findGroup("Two"), 1);
    // Names are compared with their case, and -1 means not found. The index lookups below answer
    // null when out of range, so callers can probe without checking the count first.
    EXPECT_EQ(model.findGroup("two"), -1);
    EXPECT_EQ(model.getGroup(2), nullptr);
    EXPECT_EQ(model.getGroup(-1), nullptr);
    EXPECT_EQ(model.getGroupByName("Three"), nullptr);
    EXPECT_EQ(one->getItem(2), nullptr);

    // Made in code: no empty or taken names, items only into groups.
    EXPECT_EQ(model.addGroup("", ""), nullptr);
    // Unlike load(), which merges a repeated name, addGroup() refuses it and returns null instead
    // of the existing group.
    EXPECT_EQ(model.addGroup("One", ""), nullptr);
    ASSERT_NE(model.addGroup("LOGGER", ""), nullptr);
    Item* made = model.addItem("LOGGER", "ICON", "Exit", 212, 10, 40);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->m_node, nullptr);
    EXPECT_EQ(model.addItem("Nowhere", "ICON", "Exit", 0, 0, 1), nullptr);
    // Three groups stood here: One, Two and LOGGER. Removing the first moves the others down, so
    // an index kept from before now means a different group.
    model.removeGroup("One");
    EXPECT_EQ(model.getGroupCount(), 2);
    EXPECT_EQ(model.getGroup(0)->m_name, "Two");
}

TEST_F(ItemGroupManagerTest, UnusableFilesLoadNothing)
{
    // The second string of each row is the log text that tells the two failures apart: well-formed
    // XML with the wrong root, where case counts, and input the parser can't finish, including an
    // empty file.
    const std::pair<const char*, const char*> cases[] = {
        {"<LAYOUT><GAUGE_GROUP name=\"A\"><GAUGE name=\"a\" size=\"1\"/></GAUGE_GROUP></LAYOUT>", "not GAUGE_GROUPS"},
        {"<gauge_groups><GAUGE_GROUP name=\"A\"/></gauge_groups>", "not GAUGE_GROUPS"},
        {"<GAUGE_GROUPS><GAUGE_GROUP name=\"A\">", "cannot read"},
        {"", "cannot read"},
        {"\xff\xfe<", "cannot read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        LogCapture log;
        ItemGroupManager m;
        EXPECT_FALSE(m.load(write(c.first)));
        EXPECT_EQ(m.getGroupCount(), 0);
        // One failed load logs one line, not a second one from a caller further up.
        EXPECT_EQ(log.count("ItemGroupManager::load()"), 1);
        EXPECT_TRUE(log.contains(c.second));
    }
    LogCapture log;
    // A missing file has its own wording, "cannot open", apart from the "cannot read" of broken
    // XML.
    EXPECT_FALSE(model.load(dir.file("missing.xml")));
    EXPECT_TRUE(log.contains("ItemGroupManager::load() cannot open"));
}

TEST_F(ItemGroupManagerTest, ALaterLoadReplacesTheGroupsOnlyWhenItSucceeds)
{
    ASSERT_TRUE(model.load(write(FILE_TEXT)));
    // Written under another name, so gauges.xml stays intact and getPath() can show which file the
    // model still belongs to.
    EXPECT_FALSE(model.load(dir.write("broken.xml", "<GAUGE_GROUPS>")));
    ASSERT_EQ(model.getGroupCount(), 2);
    EXPECT_EQ(model.getPath(), dir.file("gauges.xml"));
    ASSERT_TRUE(model.load(dir.write("other.xml", "<GAUGE_GROUPS><GAUGE_GROUP name=\"C\"/></GAUGE_GROUPS>")));
    ASSERT_EQ(model.getGroupCount(), 1);
    EXPECT_EQ(model.getGroup(0)->m_name, "C");
    // The default group is replaced along with the groups: "B" from the first file must not
    // survive into one that names none.
    EXPECT_EQ(model.m_defaultGroup, "");
}

TEST_F(ItemGroupManagerTest, SavingWithoutWindowsKeepsTheFileAndItsGroups)
{
    const wxString path = write(FILE_TEXT);
    ASSERT_TRUE(model.load(path));
    ASSERT_TRUE(model.save());
    EXPECT_EQ(readFileBytes(path), FILE_TEXT);

    // A second manager reads the saved file afresh, so the comparison covers what is on disk and
    // not what the first one still holds in memory.
    ItemGroupManager again;
    ASSERT_TRUE(again.load(path));
    ASSERT_EQ(again.getGroupCount(), model.getGroupCount());
    for (int g = 0; g < model.getGroupCount(); ++g) {
        const ItemGroup* a = model.getGroup(g);
        const ItemGroup* b = again.getGroup(g);
        EXPECT_EQ(a->m_name, b->m_name);
        EXPECT_EQ(a->m_hotKey, b->m_hotKey);
        ASSERT_EQ(a->getItemCount(), b->getItemCount());
        for (int i = 0; i < a->getItemCount(); ++i) {
            const Item* x = a->getItem(i);
            const Item* y = b->getItem(i);
            EXPECT_EQ(x->m_type, y->m_type);
            EXPECT_EQ(x->m_name, y->m_name);
            EXPECT_EQ(x->m_x, y->m_x);
            EXPECT_EQ(x->m_y, y->m_y);
            EXPECT_EQ(x->m_size, y->m_size);
        }
    }
}

// XML allows white space around the "=" of the declaration; the file
// saved from such a one loads again.
TEST_F(ItemGroupManagerTest, ADeclarationWithALineBreakBeforeItsQuotesSavesALoadableFile)
{
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    // The first form has a carriage return before the quotes, the second a tab and single quotes
    // around the version.
    for (const std::string& odd : {std::string("<?xml version=\"1.0\" encoding=\r\"UTF-8\"?>"),
                                   std::string("<?xml version=\t'1.0' encoding=\"UTF-8\"?>")}) {
        const wxString path = write(replaced(FILE_TEXT, declaration, odd));
        ASSERT_TRUE(model.load(path)) << odd;
        ASSERT_TRUE(model.save()) << odd;
        ItemGroupManager again;
        ASSERT_TRUE(again.load(path)) << readFileBytes(path);
        EXPECT_EQ(again.getGroupCount(), 2);
        // The declaration comes out in its plain form, with single spaces and double quotes,
        // whichever odd form was read.
        EXPECT_EQ(readFileBytes(path).substr(0, declaration.size()), declaration);
    }
}

TEST_F(ItemGroupManagerTest, SaveRewritesOnlyThePlacesAndSizesOfShownItems)
{
    const wxString path = write(FILE_TEXT);
    ASSERT_TRUE(model.load(path));
    ItemGroup* a = model.getGroupByName("A");
    PlacedWindow rpm(321, 45, 150);
    PlacedWindow map(-3, -9, 75); // dragged past the screen's top left corner
    // Items 0 and 2 get windows and item 1 doesn't, so one save shows both the rewritten and the
    // untouched case.
    a->getItem(0)->m_window = &rpm;
    a->getItem(2)->m_window = &map;
    LogCapture log;
    ASSERT_TRUE(model.save());

    // The values change in place and the attributes keep their order: size, y, x.
    std::string expected = replaced(FILE_TEXT, "size=\"120\" y=\"50\" x=\"100\"", "size=\"150\" y=\"45\" x=\"321\"");
    // An attribute the element lacks is not added.
    expected = replaced(expected, "name=\"MAP\" size=\"60\"", "name=\"MAP\" size=\"75\"");
    EXPECT_EQ(readFileBytes(path), expected);
    // The window's -3 and -9 are raised to 0, and the item itself takes the new values. MAP has no
    // x or y in the file, so this can be seen in the model alone.
    EXPECT_EQ(a->getItem(2)->m_x, 0);
    EXPECT_EQ(a->getItem(2)->m_y, 0);
    // One line is logged for each attribute of a shown item, changed or not: RPM has five (size,
    // y, x, name, colour) and MAP three (type, name, size). TPS has no window and adds none.
    EXPECT_EQ(log.count("Item::save() - property name = "), 5 + 3);
    // The item without a window keeps its values.
    EXPECT_EQ(a->getItem(1)->m_x, 7);
}

// Gives the file's parsed content as text. Files whose encoding changes in a save can't be
// compared by bytes, but their nodes should still be equal.
static std::string documentText(const wxString& path)
{
    const std::string bytes = readFileBytes(path);
    return xmlNodes(bytes.data(), bytes.size());
}

// A group or screen file declared ISO-8859-1, with a value the encoding
// holds and one it cannot (written as a character reference): a save keeps
// every character, and the file loads again with the same groups.
TEST_F(ItemGroupManagerTest, AFileInAnotherEncodingSavesEveryCharacter)
{
    // The euro sign, the emoji and the lambda are outside ISO-8859-1, while the \x bytes are
    // letters within it. "\xDF" "e" is split because a hex escape takes in all hex digits that
    // follow, and e is one; in "\xFCller" the l ends the escape by itself.
    const std::string files[] = {
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<!-- \xD6l -->\n"
        "<GAUGE_GROUPS default=\"M\xFCller\">\n"
        "  <GAUGE_GROUP name=\"M\xFCller\" hotKey=\"Ctrl+1\">\n"
        "    <GAUGE type=\"Digital\" name=\"\xD6ltemp\" label=\"&#8364; &#x1F697;\" x=\"1\" y=\"2\" size=\"60\"/>\n"
        "  </GAUGE_GROUP>\n</GAUGE_GROUPS>\n",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
        "<GAUGE_GROUPS default=\"Stra\xDF" "e\">\n"
        "  <GAUGE_GROUP name=\"Stra\xDF" "e\">\n"
        "    <GAUGE type=\"ICON\" name=\"Exit\" x=\"5\" y=\"6\" size=\"1\"/>\n"
        "    <GAUGE type=\"Text\" name=\"&#955;\" x=\"7\" y=\"8\" size=\"90\">&#8364;</GAUGE>\n"
        "  </GAUGE_GROUP>\n</GAUGE_GROUPS>\n",
    };
    // One that needs no other encoding is saved as it was.
    const std::string latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<GAUGE_GROUPS>\n"
                               "  <GAUGE_GROUP name=\"M\xFCller\">\n"
                               "    <GAUGE type=\"Digital\" name=\"\xD6ltemp\" x=\"1\" y=\"2\" size=\"60\"/>\n"
                               "  </GAUGE_GROUP>\n</GAUGE_GROUPS>\n";
    {
        const wxString path = write(latin1);
        ItemGroupManager file;
        ASSERT_TRUE(file.load(path));
        ASSERT_TRUE(file.save());
        EXPECT_EQ(readFileBytes(path), latin1);
    }
    for (const std::string& text : files) {
        const wxString path = write(text);
        // Taken before the save, which overwrites the same path.
        const std::string before = documentText(path);
        ItemGroupManager file;
        ASSERT_TRUE(file.load(path));
        Item* last = file.getGroup(0)->getItem(file.getGroup(0)->getItemCount() - 1);
        // The window reports the item's own place and size, so the save goes through its rewriting
        // of a shown item without changing a value, and the content must come out equal.
        PlacedWindow shown(last->m_x, last->m_y, last->m_size);
        last->m_window = &shown;
        ASSERT_TRUE(file.save());
        EXPECT_EQ(documentText(path), before);
        // The declaration has to change together with the bytes, or the next load would decode
        // them wrongly.
        EXPECT_NE(readFileBytes(path).find("encoding=\"UTF-8\""), std::string::npos);
        ItemGroupManager again;
        ASSERT_TRUE(again.load(path));
        ASSERT_EQ(again.getGroupCount(), 1);
        EXPECT_EQ(again.getGroup(0)->m_name, file.getGroup(0)->m_name);
        EXPECT_EQ(again.getGroup(0)->getItem(again.getGroup(0)->getItemCount() - 1)->m_name,
                  file.getGroup(0)->getItem(file.getGroup(0)->getItemCount() - 1)->m_name);
    }
}

// A name the old encoding allowed that is none in UTF-8, beside a value
// only UTF-8 holds: no file would read back, so the save is refused and
// the old file stays.
TEST_F(ItemGroupManagerTest, ASaveThatWouldNotReadBackIsRefused)
{
    const std::string text = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<GAUGE_GROUPS>\n"
                             "  <GAUGE_GROUP name=\"A\" note\xBA=\"1\">\n"
                             "    <GAUGE type=\"Text\" name=\"&#955;\" x=\"7\" y=\"8\" size=\"90\"/>\n"
                             "  </GAUGE_GROUP>\n</GAUGE_GROUPS>\n";
    const wxString path = write(text);
    // The load succeeds, since the name is allowed in the encoding the file declares. The trouble
    // arises in save(), where the lambda calls for UTF-8; no window is set, so no moved place
    // plays a part.
    ASSERT_TRUE(model.load(path));
    LogCapture log;
    EXPECT_FALSE(model.save());
    EXPECT_TRUE(log.contains("ItemGroupManager::save() - error"));
    EXPECT_EQ(readFileBytes(path), text);
}

TEST_F(ItemGroupManagerTest, AFailedSaveLeavesTheOldFile)
{
    const wxString path = write(FILE_TEXT);
    ASSERT_TRUE(model.load(path));
    // Gives the save a real change to write, so an unchanged file afterwards means that the write
    // failed and not that there was nothing to do.
    PlacedWindow moved(5, 6, 7);
    model.getGroup(0)->getItem(0)->m_window = &moved;
    // Without write permission on the directory, no file can be created, renamed or removed in it,
    // though gauges.xml itself keeps its own mode.
    chmod(dir.path().fn_str(), 0555);
    // Root ignores permission bits, so the save has to run without those rights to fail at all.
    const int result = runUnprivileged([&] {
        LogCapture log;
        const bool saved = model.save();
        // Packs both findings into the int that comes back: 1 means the save claimed success, 2
        // that the error line was missing, 3 both. The expected result is 0.
        return (saved ? 1 : 0) | (log.contains("Error: ItemGroupManager::save() - error") ? 0 : 2);
    });
    // Restored before the checks, so that the directory can be listed and cleaned up whatever they
    // find.
    chmod(dir.path().fn_str(), 0755);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(readFileBytes(path), FILE_TEXT);
    wxArrayString files;
    // Just gauges.xml is left; a failed save must not leave a half-written file beside it.
    EXPECT_EQ(wxDir::GetAllFiles(dir.path(), &files), 1u);
}
