#include "base/SettingsText.h"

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
