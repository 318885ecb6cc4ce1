/*
 * Maps key presses to action numbers, and bindings to readable text. One array holds a key and
 * modifier bits per action, with the action number as its index. The constructor fills it from the
 * defaults and rebinding overwrites single entries, so lookups and texts follow a change at once.
 * Matching ignores letter case, while key names come from a fixed table first and then from ranges
 * of key codes.
 */
#include "editors/TableKeyBindings.h"

#include <wx/defs.h>

#include <cwctype>
#include <map>

namespace {

// Folds only A to Z, so 'W' (87) gives 'w' (119); other codes, the WXK_ ones included, come back
// unchanged.
int folded(int code)
{
    return code >= 'A' && code <= 'Z' ? code - 'A' + 'a' : code;
}

const std::map<int, const char*>& keyNames()
{
    // Built once, on first use. keyName looks here before its ranges, which is how Space gets a
    // word rather than a blank character.
    static const std::map<int, const char*> names = {
        {WXK_BACK, "Backspace"}, {WXK_TAB, "Tab"}, {WXK_RETURN, "Enter"}, {WXK_ESCAPE, "Esc"},
        {WXK_SPACE, "Space"}, {WXK_DELETE, "Del"}, {WXK_START, "Start"}, {WXK_CLEAR, "Clear"},
        {WXK_MENU, "Menu"}, {WXK_PAUSE, "Pause"}, {WXK_CAPITAL, "CapsLock"}, {WXK_END, "End"},
        {WXK_HOME, "Home"}, {WXK_LEFT, "Left"}, {WXK_UP, "Up"}, {WXK_RIGHT, "Right"},
        {WXK_DOWN, "Down"}, {WXK_SELECT, "Select"}, {WXK_PRINT, "Print"}, {WXK_EXECUTE, "Executa"},
        {WXK_SNAPSHOT, "Snapshot"}, {WXK_INSERT, "Insert"}, {WXK_HELP, "Help"},
        {WXK_MULTIPLY, "Multiply"}, {WXK_ADD, "Add"}, {WXK_SEPARATOR, "Separator"},
        {WXK_SUBTRACT, "Substract"}, {WXK_DECIMAL, "Decimal"}, {WXK_DIVIDE, "Divide"},
        {WXK_NUMLOCK, "NumLock"}, {WXK_SCROLL, "Scroll"}, {WXK_PAGEUP, "PageUp"},
        {WXK_PAGEDOWN, "PageDown"}, {WXK_NUMPAD_SPACE, "NUMPAD_SPACE"}, {WXK_NUMPAD_TAB, "NUMPAD_TAB"},
        {WXK_NUMPAD_ENTER, "NUMPAD_ENTER"}, {WXK_NUMPAD_HOME, "NUMPAD_HOME"},
        {WXK_NUMPAD_LEFT, "NUMPAD_LEFT"}, {WXK_NUMPAD_UP, "NUMPAD_UP"}, {WXK_NUMPAD_RIGHT, "NUMPAD_RIGHT"},
        {WXK_NUMPAD_DOWN, "NUMPAD_DOWN"}, {WXK_NUMPAD_PAGEUP, "NUMPAD_PAGEUP"},
        {WXK_NUMPAD_PAGEDOWN, "NUMPAD_PAGEDOWN"}, {WXK_NUMPAD_END, "NUMPAD_END"},
        {WXK_NUMPAD_BEGIN, "NUMPAD_BEGIN"}, {WXK_NUMPAD_INSERT, "NUMPAD_INSERT"},
        {WXK_NUMPAD_DELETE, "NUMPAD_DELETE"}, {WXK_NUMPAD_EQUAL, "NUMPAD_EQUAL"},
        {WXK_NUMPAD_MULTIPLY, "NUMPAD_MULTIPLY"}, {WXK_NUMPAD_ADD, "NUMPAD_ADD"},
        {WXK_NUMPAD_SEPARATOR, "NUMPAD_SEPARATOR"}, {WXK_NUMPAD_SUBTRACT, "NUMPAD_SUBTRACT"},
        {WXK_NUMPAD_DECIMAL, "NUMPAD_DECIMAL"}, {WXK_NUMPAD_DIVIDE, "NUMPAD_DIVIDE"},
    };
    return names;
}

} // namespace

void TableKeyBindings::setDefaults()
{
    // Entry i belongs to action i, so the order must follow the Action enum: index 4 is LEFT,
    // index 18 is TOGGLE_LOCK. A new action needs its entry at the same place, or the keys after
    // it shift by one.
    static const Binding defaults[COUNT] = {
        {'W', 0}, {'R', 0}, {'Q', 0}, {'E', 0},
        {WXK_LEFT, 0}, {WXK_RIGHT, 0}, {WXK_UP, 0}, {WXK_DOWN, 0},
        {WXK_LEFT, SHIFT}, {WXK_RIGHT, SHIFT}, {WXK_UP, SHIFT}, {WXK_DOWN, SHIFT},
        {WXK_LEFT, CTRL}, {WXK_RIGHT, CTRL}, {WXK_UP, CTRL}, {WXK_DOWN, CTRL},
        {WXK_HOME, 0}, {WXK_END, 0}, {'L', 0}, {'L', CTRL}, {'L', SHIFT},
        {'I', 0}, {WXK_RETURN, 0}, {'A', CTRL}, {'U', 0}, {'U', CTRL},
    };
    for (unsigned i = 0; i < COUNT; ++i) {
        setKeyBinding(i, defaults[i].key, defaults[i].modifiers);
    }
}

bool TableKeyBindings::setKeyBinding(unsigned action, int keyCode, int modifiers)
{
    // The parameter is unsigned, so a negative number arrives as a huge one and is refused here
    // too.
    if (action >= COUNT) {
        return false;
    }
    m_bindings[action] = {keyCode, modifiers};
    return true;
}

int TableKeyBindings::getBindingKey(unsigned action) const
{
    return action < COUNT ? m_bindings[action].key : 0;
}

int TableKeyBindings::getBindingModifiers(unsigned action) const
{
    return action < COUNT ? m_bindings[action].modifiers : 0;
}

int TableKeyBindings::findKeyAction(int keyCode, int modifiers) const
{
    // Meta is left out of the mask on both sides: Ctrl+Meta, 2 + 8 = 10, masks to 2 and matches a
    // plain Ctrl binding.
    const int mask = ALT | CTRL | SHIFT;
    for (int i = 0; i < COUNT; ++i) {
        if (folded(m_bindings[i].key) == folded(keyCode)
            && (m_bindings[i].modifiers & mask) == (modifiers & mask)) {
            // The search goes upward, so of two actions bound alike the higher one is not reached.
            return i;
        }
    }
    return -1;
}

wxString TableKeyBindings::keyName(int code)
{
    const auto& names = keyNames();
    const auto it = names.find(code);
    if (it != names.end()) {
        return it->second;
    }
    if (code >= WXK_F1 && code <= WXK_F24) {
        return wxString::Format("F%d", code - WXK_F1 + 1);
    }
    if (code >= WXK_NUMPAD0 && code <= WXK_NUMPAD9) {
        return wxString::Format("NUMPAD%d", code - WXK_NUMPAD0);
    }
    if (code >= WXK_NUMPAD_F1 && code <= WXK_NUMPAD_F4) {
        return wxString::Format("NUMPAD_F%d", code - WXK_NUMPAD_F1 + 1);
    }
    if (code > 32 && code < WXK_START && std::iswprint(static_cast<wint_t>(code))) {
        return wxString(static_cast<wxChar>(code));
    }
    return "???";
}

wxString TableKeyBindings::getKeyText(unsigned action) const
{
    if (action >= COUNT) {
        return wxString();
    }
    const int bits = m_bindings[action].modifiers;
    wxString text;
    // Puts a plus sign only between parts. Modifiers 6 with the key 'A' give "Ctrl+Shift+A",
    // whatever order the bits were set in.
    const auto add = [&text](const char* part) {
        if (!text.empty()) {
            text += "+";
        }
        text += part;
    };
    if (bits & CTRL) {
        add("Ctrl");
    }
    if (bits & ALT) {
        add("Alt");
    }
    if (bits & SHIFT) {
        add("Shift");
    }
    if (!text.empty()) {
        text += "+";
    }
    return text + keyName(m_bindings[action].key);
}
