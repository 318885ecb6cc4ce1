#pragma once
// A settings object shown whole, and its saved text: what the tests and
// the fuzz target compare between the settings store and wxFileConfig.
#include "base/TrackedFileConfig.h"

#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/mstream.h>

#include <cstdio>
#include <string>
#include <vector>

namespace settings_dump {

// A string as a C literal, so that a report shows every character, also
// one beyond Unicode that FromUTF8 lets through and UTF-8 cannot hold.
inline std::string shown(const wxString& s)
{
    std::string out = "\"";
    for (wxUniChar u : s) {
        const unsigned long c = u.GetValue();
        char escape[16] = {};
        switch (c) {
        case '\\':
            out += "\\\\";
            continue;
        case '"':
            out += "\\\"";
            continue;
        case '\n':
            out += "\\n";
            continue;
        case '\r':
            out += "\\r";
            continue;
        case '\t':
            out += "\\t";
            continue;
        }
        if (c < 0x20 || c == 0x7f) {
            std::snprintf(escape, sizeof escape, "\\x%02lx", c);
        } else if (c > 0x10ffff || (c >= 0xd800 && c < 0xe000)) {
            std::snprintf(escape, sizeof escape, "\\U%08lx", c);
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // UTF-8 by hand: every value in every dump passes through here.
            const int tail = c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
            const unsigned long lead[] = {0, 0xc0, 0xe0, 0xf0};
            out += static_cast<char>(lead[tail] | (c >> (6 * tail)));
            for (int i = tail - 1; i >= 0; --i) {
                out += static_cast<char>(0x80 | ((c >> (6 * i)) & 0x3f));
            }
        }
        out += escape;
    }
    return out + "\"";
}

// The names one listing gives: groups or entries of the current group.
inline std::vector<wxString> names(const wxConfigBase& c, bool (wxConfigBase::*first)(wxString&, long&) const,
                                   bool (wxConfigBase::*next)(wxString&, long&) const)
{
    std::vector<wxString> out;
    wxString name;
    long index = 0;
    for (bool more = (c.*first)(name, index); more; more = (c.*next)(name, index)) {
        out.push_back(name);
    }
    return out;
}

inline std::vector<wxString> groupNames(const wxConfigBase& c)
{
    return names(c, &wxConfigBase::GetFirstGroup, &wxConfigBase::GetNextGroup);
}

inline std::vector<wxString> entryNames(const wxConfigBase& c)
{
    return names(c, &wxConfigBase::GetFirstEntry, &wxConfigBase::GetNextEntry);
}

inline std::string listed(const std::vector<wxString>& names)
{
    std::string out;
    for (const wxString& n : names) {
        out += ' ' + shown(n);
    }
    return out;
}

// A group a path can lead to: a renamed group can hold a "/" or be "..".
inline bool reachable(const wxString& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == wxString::npos;
}

// The group at path and everything below it: the entries in enumeration
// order with their values, then the subgroups. Values of entries whose
// names hold a "/" are not read: the name would be taken as a path.
inline void dump(wxConfigBase& c, const wxString& path, std::string& out)
{
    c.SetPath(path);
    out += '[' + shown(path) + "] at " + shown(c.GetPath()) + '\n';
    for (const wxString& name : entryNames(c)) {
        out += "  " + shown(name);
        wxString value;
        if (name.find('/') == wxString::npos) {
            out += c.Read(name, &value) ? " = " + shown(value) : " unreadable";
        }
        out += '\n';
    }
    const std::vector<wxString> groups = groupNames(c);
    out += "  groups" + listed(groups) + '\n';
    for (const wxString& name : groups) {
        if (reachable(name)) {
            dump(c, (path == "/" ? path : path + "/") + name, out);
        }
    }
}

// Leaves the object at the path it was at.
inline std::string dumpAll(wxConfigBase& c)
{
    const wxString at = c.GetPath();
    std::string out;
    dump(c, "/", out);
    c.SetPath(at.empty() ? wxString("/") : at);
    return out;
}

inline std::string saved(wxFileConfig& c)
{
    wxMemoryOutputStream out;
    c.Save(out, wxConvUTF8);
    const wxStreamBuffer* buffer = out.GetOutputStreamBuffer();
    return std::string(static_cast<const char*>(buffer->GetBufferStart()),
                       buffer->GetIntPosition());
}

inline std::string saved(const TrackedFileConfig& c)
{
    std::string text;
    c.save(text);
    return text;
}

} // namespace settings_dump
