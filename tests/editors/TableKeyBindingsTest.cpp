/*
 * Checks the default key bindings in both directions, from a key press to an action number and
 * from an action number to its accelerator text. Both answers come from the same bindings, so
 * changing one has to show in the text and in the lookup.
 */
#include "editors/TableKeyBindings.h"

#include <wx/defs.h>

#include <gtest/gtest.h>

TEST(TableKeyBindings, MatchesLettersInEitherCaseAndModifiersExactly)
{
    const TableKeyBindings keys;
    struct Case
    {
        int key, modifiers, action;
    };
    // -1 means no action. An extra modifier spoils a match: Shift+Left is action 8, but
    // Ctrl+Shift+Left finds nothing.
    const Case cases[] = {
        {'W', 0, 0}, {'w', 0, 0}, {'W', TableKeyBindings::SHIFT, -1},
        {'W', TableKeyBindings::META, 0}, // Meta is ignored
        {WXK_LEFT, TableKeyBindings::SHIFT, 8}, {WXK_DOWN, TableKeyBindings::CTRL, 15},
        {WXK_LEFT, TableKeyBindings::CTRL | TableKeyBindings::SHIFT, -1},
        {'l', TableKeyBindings::CTRL, 19}, {'L', TableKeyBindings::SHIFT, 20}, {WXK_RETURN, 0, 22},
        {'a', TableKeyBindings::CTRL, 23}, {'u', 0, 24}, {'U', TableKeyBindings::CTRL, 25}, {'7', 0, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keys.findKeyAction(c.key, c.modifiers), c.action) << c.key << "/" << c.modifiers;
    }
}

TEST(TableKeyBindings, AcceleratorTexts)
{
    TableKeyBindings keys;
    EXPECT_EQ(keys.getKeyText(19), "Ctrl+L");
    EXPECT_EQ(keys.getKeyText(20), "Shift+L");
    EXPECT_EQ(keys.getKeyText(0), "W");
    EXPECT_EQ(keys.getKeyText(4), "Left");
    EXPECT_EQ(keys.getKeyText(22), "Enter");
    EXPECT_EQ(keys.getKeyText(25), "Ctrl+U");
    // 26 is one past the last action: it reads as empty text and key 0, and cannot be bound.
    EXPECT_EQ(keys.getKeyText(26), "");
    EXPECT_EQ(keys.getBindingKey(26), 0);
    EXPECT_FALSE(keys.setKeyBinding(26, 'X', 0));
    // Modifier value 3 combines Ctrl and Alt, as the text below shows.
    EXPECT_TRUE(keys.setKeyBinding(0, WXK_F5, 3));
    EXPECT_EQ(keys.getKeyText(0), "Ctrl+Alt+F5");
    EXPECT_EQ(keys.findKeyAction(WXK_F5, 3), 0);

    EXPECT_EQ(TableKeyBindings::keyName(WXK_EXECUTE), "Executa");
    EXPECT_EQ(TableKeyBindings::keyName(WXK_SUBTRACT), "Substract");
    EXPECT_EQ(TableKeyBindings::keyName(WXK_NUMPAD7), "NUMPAD7");
    EXPECT_EQ(TableKeyBindings::keyName(WXK_NUMPAD_F2), "NUMPAD_F2");
    EXPECT_EQ(TableKeyBindings::keyName(WXK_F24), "F24");
    EXPECT_EQ(TableKeyBindings::keyName('%'), "%");
    EXPECT_EQ(TableKeyBindings::keyName(WXK_NONE), "???");
}
