#include "base/SettingsText.h"

#include <wx/tokenzr.h>
#include <wx/wxcrt.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>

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
    std::set<wxString> groups{"/"};
    std::set<std::pair<size_t, std::wstring>> keys;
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
                groupPath("/", "/" + unescape(wxString(line + start + 1, end - start - 1))).Lower();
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
        std::wstring key(line + start, end - start);
        if (key.find(L'\\') != std::wstring::npos) {
            key = unescape(key).ToStdWstring();
        }
        for (wchar_t& c : key) {
            c = static_cast<wchar_t>(wxTolower(c));
        }
        if (!keys.emplace(group, std::move(key)).second) {
            return true;
        }
    }
    return false;
}

wxString SettingsText::groupPath(const wxString& current, const wxString& path)
{
    wxArrayString parts;
    if (!path.StartsWith("/")) {
        parts = wxStringTokenize(current, "/", wxTOKEN_STRTOK);
    }
    for (const wxString& part : wxStringTokenize(path, "/", wxTOKEN_STRTOK)) {
        if (part == "..") {
            if (!parts.empty()) {
                parts.RemoveAt(parts.size() - 1);
            }
        } else if (part != ".") {
            parts.Add(part);
        }
    }
    return "/" + wxJoin(parts, '/', '\0');
}
