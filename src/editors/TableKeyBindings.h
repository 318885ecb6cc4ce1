#pragma once

#include <wx/string.h>

// The table grid's 26 rebindable key actions. A key code is wx's: the
// upper-case character for a letter, the character for other printable
// keys, a WXK_ code for special keys. Modifier bits: 1 Alt, 2 Ctrl,
// 4 Shift (8, Meta, is ignored when matching).
class TableKeyBindings
{
public:
    enum Action {
        INC_SMALL = 0, INC_LARGE, DEC_SMALL, DEC_LARGE,
        LEFT, RIGHT, UP, DOWN,
        COPY_LEFT, COPY_RIGHT, COPY_UP, COPY_DOWN,
        EXTEND_LEFT, EXTEND_RIGHT, EXTEND_UP, EXTEND_DOWN,
        FIRST_CELL, LAST_CELL, TOGGLE_LOCK, LOCK_ALL, UNLOCK_ALL,
        INTERPOLATE, EDIT, SELECT_ALL, UNDO, UNDO_ALL,
        COUNT
    };
    static constexpr int ALT = 1;
    static constexpr int CTRL = 2;
    static constexpr int SHIFT = 4;
    static constexpr int META = 8;

    TableKeyBindings() { setDefaults(); }

    void setDefaults();
    // False and no change for an action above 25.
    bool setKeyBinding(unsigned action, int keyCode, int modifiers);
    // 0 for an action above 25.
    int getBindingKey(unsigned action) const;
    int getBindingModifiers(unsigned action) const;
    // The lowest action bound to the key and modifiers, or -1. Letters
    // match in either case.
    int findKeyAction(int keyCode, int modifiers) const;
    // "Ctrl+Alt+F5" and the like; empty for an action above 25.
    wxString getKeyText(unsigned action) const;
    // The name of a key code: "Left", "NUMPAD7", "F5", the character, or
    // "???".
    static wxString keyName(int keyCode);

private:
    struct Binding
    {
        int key = 0;
        int modifiers = 0;
    };
    Binding m_bindings[COUNT];
};
