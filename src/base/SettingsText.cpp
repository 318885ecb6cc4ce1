#include "base/SettingsText.h"

#include <wx/wxcrt.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool isSpace(wxUniChar c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// What wxString::Trim takes off a key's end.
bool isTrailingSpace(wchar_t c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n';
}

// A name with its backslash escapes resolved.
wxString unescape(const wxString& raw)
{
    wxString name;
    for (size_t i = 0; i < raw.length(); ++i) {
        if (raw[i] == '\\' && ++i == raw.length()) {
            break;
        }
        name += raw[i];
    }
    return name;
}

} // namespace

bool SettingsText::hasRepeats(const wxString& text)
{
    // Read on every settings load: the lines are walked in place, and a key
    // is kept with the number of its group rather than the group's name.
    const std::wstring whole = text.ToStdWstring();
    std::set<wxString> groups{L"/"};
    // Every key's name, unescaped and in lower case, goes into one buffer;
    // the keys are compared once sorted.
    struct Key
    {
        size_t group;
        size_t start;
        size_t length;
    };
    std::vector<Key> keys;
    std::wstring names;
    size_t group = 0; // the root; each group header found gets the next number
    size_t next = 0;
    for (size_t from = 0; from <= whole.length();) {
        size_t to = whole.find_first_of(L"\r\n", from);
        if (to == std::wstring::npos) {
            to = whole.length();
        }
        // The parser reads a line as a C string.
        const wchar_t* line = whole.data() + from;
        const size_t length = static_cast<size_t>(std::find(line, whole.data() + to, L'\0') - line);
        from = to + 1;
        size_t start = 0;
        while (start < length && isSpace(line[start])) {
            ++start;
        }
        if (start == length || line[start] == ';' || line[start] == '#') {
            continue;
        }
        size_t end = start + 1;
        if (line[start] == '[') {
            while (end < length && line[end] != ']') {
                end += line[end] == '\\' ? 2 : 1;
            }
            if (end >= length) {
                continue; // not a header: the parser skips it
            }
            // Group and key names match whatever their case.
            const wxString path =
                groupPath(L"/", L"/" + unescape(wxString(line + start + 1, end - start - 1))).Lower();
            if (groups.count(path) != 0) {
                return true;
            }
            // Opening "a/b" makes "a" too.
            for (wxString g = path; !g.empty(); g = g.BeforeLast('/')) {
                groups.insert(g);
            }
            group = ++next;
            continue;
        }
        end = start;
        while (end < length && line[end] != '=') {
            end += line[end] == '\\' ? 2 : 1;
        }
        if (end >= length) {
            continue; // no "=": the parser skips the line
        }
        while (end > start && isTrailingSpace(line[end - 1])) {
            --end;
        }
        const size_t at = names.size();
        for (size_t i = start; i < end; ++i) {
            if (line[i] == '\\' && ++i == end) {
                break;
            }
            names += static_cast<wchar_t>(wxTolower(line[i]));
        }
        keys.push_back({group, at, names.size() - at});
    }
    const auto name = [&names](const Key& k) { return std::wstring_view(names.data() + k.start, k.length); };
    std::sort(keys.begin(), keys.end(), [&name](const Key& a, const Key& b) {
        return a.group != b.group ? a.group < b.group : name(a) < name(b);
    });
    for (size_t i = 1; i < keys.size(); ++i) {
        if (keys[i].group == keys[i - 1].group && name(keys[i]) == name(keys[i - 1])) {
            return true;
        }
    }
    return false;
}

wxString SettingsText::groupPath(const wxString& current, const wxString& path)
{
    // Built in one string: stores resolve a path on every path change.
    wxString out;
    const auto add = [&out](const wxString& from, bool resolveDots) {
        const size_t n = from.length();
        for (size_t i = 0; i < n;) {
            if (from[i] == '/') {
                ++i;
                continue;
            }
            size_t end = from.find('/', i);
            if (end == wxString::npos) {
                end = n;
            }
            const size_t length = end - i;
            if (resolveDots && length == 2 && from[i] == '.' && from[i + 1] == '.') {
                const size_t cut = out.rfind('/');
                if (cut != wxString::npos) {
                    out.erase(cut);
                }
            } else if (!resolveDots || length != 1 || from[i] != '.') {
                out += '/';
                out.append(from, i, length);
            }
            i = end;
        }
    };
    if (!path.StartsWith(L"/")) {
        add(current, false);
    }
    add(path, true);
    return out.empty() ? wxString(L"/") : out;
}
