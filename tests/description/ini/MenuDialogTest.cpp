/*
 * Checks how [Menu] and [UserDefined] lines build menus and dialogs. A menu or dialog line selects
 * a container, and the subMenu or field lines after it join that container until the next such
 * line. Naming an existing container selects it again instead of making a second one. The two
 * sections differ at the start: an item before the first menu goes into a menu called default,
 * while a field before the first dialog is dropped.
 */
#include "IniFixture.h"

#include "description/UserDialogList.h"
#include "description/UserMenuList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Item
{
    wxString name;
    wxString label;
    int number;
    wxString condition;
};

bool operator==(const Item& a, const Item& b)
{
    return a.name == b.name && a.label == b.label && a.number == b.number &&
           a.condition == b.condition;
}

// Lets a failed comparison print readable items instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Item& i)
{
    return os << i.name << "|" << i.label << "|" << i.number << "|" << i.condition;
}

// The menu is used without a null check, so callers make sure first that the position exists.
std::vector<Item> items(const UserMenu* menu)
{
    std::vector<Item> out;
    for (size_t i = 0; i < menu->getItemCount(); ++i) {
        const UserMenuItem* item = menu->getItem(i);
        out.push_back({item->getName(), item->getLabel(), item->getNumber(), item->getCondition()});
    }
    return out;
}

} // namespace

TEST(MenuLines, MenusGatherTheirItemsInFileOrder)
{
    ParsedIni ini = parseIni("[Menu]\n"
                             "   subMenu = early, \"Before any menu\", 9\n"
                             "   menu = \"&Fuel\"\n"
                             "      subMenu = engine, \"Engine\", 1, { egoType > 0 }\n"
                             "      subMenu = std_separator, \"\", 0\n"
                             "      subMenu = braced, \"No number\", { rpm > 0 }\n"
                             "      submenu = ignored, \"Wrong case\", 3\n"
                             "      subMenu = short\n"
                             "   menu = \"&Ignition\"\n"
                             "      subMenu = spark, \"Spark\", 2.9\n"
                             "   menu = \"&Fuel\"\n"
                             "      subMenu = engine, \"Engine again\", 4\n");
    const UserMenuList* menus = ini.config->getUserMenus();
    // The early item made default; the second &Fuel line went back to the existing menu, so its
    // item ends up after short.
    ASSERT_EQ(menus->getMenuCount(), 3u);
    EXPECT_EQ(menus->getMenu(0)->getLabel(), "default");
    EXPECT_EQ(menus->getMenu(1)->getLabel(), "&Fuel");
    EXPECT_EQ(menus->getMenu(2)->getLabel(), "&Ignition");
    EXPECT_EQ(menus->getMenu(3), nullptr);
    EXPECT_EQ(menus->findMenu("&Ignition"), 2);
    EXPECT_EQ(menus->findMenu("&Engine"), -1);

    EXPECT_EQ(items(menus->getMenu(0)), (std::vector<Item>{{"early", "Before any menu", 9, ""}}));
    // The third token of "braced" is its condition, read as a number: 0,
    // and no condition.
    EXPECT_EQ(items(menus->getMenu(1)), (std::vector<Item>{{"engine", "Engine", 1, " egoType > 0 "},
                                                           {"std_separator", "", 0, ""},
                                                           {"braced", "No number", 0, ""},
                                                           {"short", "", 0, ""},
                                                           {"engine", "Engine again", 4, ""}}));
    EXPECT_EQ(items(menus->getMenu(2)), (std::vector<Item>{{"spark", "Spark", 2, ""}}));
    EXPECT_EQ(menus->getMenu(2)->getItem(1), nullptr);
}

TEST(MenuLines, ListRules)
{
    UserMenuList list;
    // Adding an item to a menu that does not exist creates it, so new comes before first. The
    // later addMenu("new") finds it and adds nothing, which leaves two menus.
    list.addItem("new", "item", "Item", 1, "");
    list.addMenu("first");
    list.addMenu("new");
    ASSERT_EQ(list.getMenuCount(), 2u);
    EXPECT_EQ(list.getMenu(0)->getLabel(), "new");
    EXPECT_EQ(list.getMenu(1)->getItemCount(), 0u);
    EXPECT_EQ(list.getMenu(1)->getItem(0), nullptr);

    // Positions past 16 bits reach their own entry, not an earlier one.
    UserMenu big("big");
    // Makes 65537 items, each numbered with its position. In 16 bits, position 65536 would wrap to
    // 0 and return the item numbered 0.
    for (int i = 0; i <= 65536; ++i) {
        big.addItem("item", "Item", i, "");
    }
    ASSERT_NE(big.getItem(65536), nullptr);
    EXPECT_EQ(big.getItem(65536)->getNumber(), 65536);
    EXPECT_EQ(big.getItem(65537), nullptr);
}

TEST(DialogLines, FieldsJoinTheCurrentDialog)
{
    ParsedIni ini = parseIni("[UserDefined]\n"
                             "   field = \"Dropped\", nothing\n"
                             "   dialog = engine, \"Engine constants\", 1\n"
                             "      field = \"Cylinders\", nCylinders\n"
                             "      field = \"Heading only\"\n"
                             "      field = \"Closed loop\", egoEnable, { egoType > 0 }\n"
                             "      Field = \"Wrong case\", x\n"
                             "   dialog = idle, \"Idle\"\n"
                             "      field = \"Idle speed\", idleRpm\n"
                             "   dialog = engine, \"Second title\", 7\n"
                             "      field = \"Cylinders\", nCylinders\n");
    const UserDialogList* dialogs = ini.config->getUserDialogs();
    EXPECT_EQ(dialogs->getDialogs().size(), 2u);
    // The field before the first dialog leaves no trace, not even an empty default dialog.
    EXPECT_EQ(dialogs->getDialog("default"), nullptr);
    EXPECT_EQ(dialogs->getDialog("Engine"), nullptr);

    const UserDialog* engine = dialogs->getDialog("engine");
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->getName(), "engine");
    // The first line for a name decides title and number; the later "Second title", 7 only makes
    // engine current again.
    EXPECT_EQ(engine->getTitle(), "Engine constants");
    EXPECT_EQ(engine->getNumber(), 1);
    struct Field
    {
        const char* label;
        const char* symbol;
        const char* condition;
    };
    // Repeated fields are kept, so Cylinders from the second engine block is appended as a fourth
    // entry. A field without a symbol stays in the list with an empty symbol name.
    const std::vector<Field> expected = {{"Cylinders", "nCylinders", ""},
                                         {"Heading only", "", ""},
                                         {"Closed loop", "egoEnable", " egoType > 0 "},
                                         {"Cylinders", "nCylinders", ""}};
    ASSERT_EQ(engine->getFieldCount(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const UserEditField* f = engine->getField(i);
        EXPECT_EQ(f->getLabel(), expected[i].label) << i;
        EXPECT_EQ(f->getSymbolName(), expected[i].symbol) << i;
        EXPECT_EQ(f->getCondition(), expected[i].condition) << i;
    }
    EXPECT_EQ(engine->getField(4), nullptr);

    const UserDialog* idle = dialogs->getDialog("idle");
    ASSERT_NE(idle, nullptr);
    // The dialog line for idle has no third token, which counts as 0.
    EXPECT_EQ(idle->getNumber(), 0);
    EXPECT_EQ(idle->getFieldCount(), 1u);
}
