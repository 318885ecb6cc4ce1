#include "base/SettingsText.h"

#include <wx/arrstr.h>
#include <wx/config.h>
#include <wx/log.h>
#include <wx/wxcrt.h>

#include <set>
#include <utility>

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
    const wxString read = text.substr(0, text.find(L'\0'));
    std::set<wxString> groups{wxString()};
    std::set<std::pair<wxString, wxString>> keys; // group, key
    wxString group;
    size_t from = 0;
    while (from < read.length()) {
        size_t end = read.find_first_of(L"\r\n", from);
        if (end == wxString::npos) {
            end = read.length();
        }
        const wxString line = read.substr(from, end - from);
        from = end + 1;
        size_t start = 0;
        while (start < line.length() && wxIsspace(line[start])) {
            ++start;
        }
        if (start == line.length() || line[start] == ';' || line[start] == '#') {
            continue;
        }
        if (line[start] == '[') {
            size_t close = start + 1;
            while (close < line.length() && line[close] != ']') {
                close += line[close] == '\\' ? 2 : 1;
            }
            if (close >= line.length()) {
                continue; // no "]": no header
            }
            group = headerGroup(line.substr(start + 1, close - start - 1));
            if (groups.count(group) != 0) {
                return true;
            }
            // Opening "a/b" makes "a" too.
            for (wxString above = group; !above.empty(); above = above.BeforeLast('/')) {
                groups.insert(above);
            }
            continue;
        }
        size_t equals = start;
        while (equals < line.length() && line[equals] != '=') {
            equals += line[equals] == '\\' ? 2 : 1;
        }
        if (equals >= line.length()) {
            continue; // no "=": no key
        }
        wxString name = line.substr(start, equals - start);
        name.Trim();
        name = unescaped(name).Lower();
        if (name.StartsWith(L"!")) {
            name.erase(0, 1);
        }
        if (!keys.emplace(group, name).second) {
            return true;
        }
    }
    return false;
}
