#include "base/SettingsText.h"

#include <wx/arrstr.h>
#include <wx/config.h>
#include <wx/log.h>
#include <wx/wxcrt.h>

#include <algorithm>
#include <string>
#include <unordered_set>

namespace {

// A name as a line holds it, its backslash escapes resolved; a backslash
// at the end is dropped.
wxString unescaped(const wxString& raw)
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

// The group a header names, as the full path the toolkit resolves it to,
// in lower case: names match whatever their case. "" is the root.
wxString headerGroup(const wxString& name)
{
    wxArrayString parts;
    {
        // The toolkit warns of a ".." above the root when it reads the
        // header; once is enough.
        wxLogNull quiet;
        wxSplitPath(parts, L"/" + unescaped(name));
    }
    wxString path;
    for (const wxString& part : parts) {
        path << L'/' << part.Lower();
    }
    return path;
}

} // namespace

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

bool SettingsText::hasRepeats(const wxString& text)
{
    // The toolkit reads the text as far as its first NUL.
    const std::wstring& all = text.ToStdWstring();
    const size_t length = std::min(all.find(L'\0'), all.length());
    std::unordered_set<std::wstring> groups{std::wstring()};
    // A key as its group's path, a NUL (which no name holds) and its name.
    std::unordered_set<std::wstring> keys;
    std::wstring group;
    std::wstring key;
    size_t from = 0;
    while (from < length) {
        size_t end = all.find_first_of(L"\r\n", from);
        if (end == std::wstring::npos || end > length) {
            end = length;
        }
        size_t start = from;
        from = end + 1;
        while (start < end && wxIsspace(all[start])) {
            ++start;
        }
        if (start == end || all[start] == ';' || all[start] == '#') {
            continue;
        }
        if (all[start] == '[') {
            size_t close = start + 1;
            while (close < end && all[close] != ']') {
                close += all[close] == '\\' ? 2 : 1;
            }
            if (close >= end) {
                continue; // no "]": no header
            }
            group = headerGroup(wxString(all.substr(start + 1, close - start - 1))).ToStdWstring();
            if (groups.count(group) != 0) {
                return true;
            }
            // Opening "a/b" makes "a" too.
            for (std::wstring above = group; !above.empty(); above.erase(above.rfind(L'/'))) {
                groups.insert(above);
            }
            continue;
        }
        size_t equals = start;
        while (equals < end && all[equals] != '=') {
            equals += all[equals] == '\\' ? 2 : 1;
        }
        if (equals >= end) {
            continue; // no "=": no key
        }
        // Trailing blanks go as the toolkit's Trim takes them: 7-bit ones.
        size_t last = equals;
        while (last > start && all[last - 1] < 127 && wxIsspace(all[last - 1])) {
            --last;
        }
        key.assign(group).push_back(L'\0');
        const size_t nameAt = key.length();
        for (size_t i = start; i < last; ++i) {
            if (all[i] == '\\' && ++i == last) {
                break;
            }
            key.push_back(static_cast<wchar_t>(wxTolower(all[i])));
        }
        if (key.length() > nameAt && key[nameAt] == L'!') {
            key.erase(nameAt, 1);
        }
        if (!keys.insert(key).second) {
            return true;
        }
    }
    return false;
}
