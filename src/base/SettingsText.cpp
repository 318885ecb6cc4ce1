#include "base/SettingsText.h"

#include <wx/tokenzr.h>

#include <set>
#include <utility>

namespace {

bool isSpace(wxUniChar c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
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
    std::set<wxString> groups{"/"};
    std::set<std::pair<wxString, wxString>> keys;
    wxString group = "/";
    const wxArrayString lines = wxStringTokenize(text, "\r\n", wxTOKEN_RET_EMPTY_ALL);
    for (wxString line : lines) {
        // The parser reads a line as a C string.
        const size_t nul = line.find(wxUniChar(0));
        if (nul != wxString::npos) {
            line.erase(nul);
        }
        size_t start = 0;
        while (start < line.length() && isSpace(line[start])) {
            ++start;
        }
        if (start == line.length() || line[start] == ';' || line[start] == '#') {
            continue;
        }
        size_t end = start + 1;
        if (line[start] == '[') {
            while (end < line.length() && line[end] != ']') {
                end += line[end] == '\\' ? 2 : 1;
            }
            if (end >= line.length()) {
                continue; // not a header: the parser skips it
            }
            group = groupPath("/", "/" + unescape(line.substr(start + 1, end - start - 1)));
            if (groups.count(group) != 0) {
                return true;
            }
            // Opening "a/b" makes "a" too.
            for (wxString g = group; !g.empty(); g = g.BeforeLast('/')) {
                groups.insert(g);
            }
            continue;
        }
        end = start;
        while (end < line.length() && line[end] != '=') {
            end += line[end] == '\\' ? 2 : 1;
        }
        if (end >= line.length()) {
            continue; // no "=": the parser skips the line
        }
        wxString key = line.substr(start, end - start);
        key.Trim(true);
        if (!keys.insert({group, unescape(key)}).second) {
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
