/*
 * Stateless string helpers for splitting text, reading one key and value, and recognising a URL by
 * its prefix.
 */
#include "base/Utils.h"

#include <wx/tokenzr.h>

bool Utils::split(const wxString& text, const wxString& delimiters, wxArrayString& tokens)
{
    const size_t before = tokens.size();
    wxStringTokenizer tk(text, delimiters);
    while (tk.HasMoreTokens()) {
        tokens.Add(tk.GetNextToken());
    }
    return tokens.size() > before;
}

int Utils::parseKeyValue(const wxString& text, const wxString& delimiters,
                         std::map<wxString, wxString>& map)
{
    wxArrayString tokens;
    split(text, delimiters, tokens);
    // "a=b=c" split at "=" gives three tokens, so it returns -1 and leaves the map untouched.
    if (tokens.size() != 2) {
        return -1;
    }
    map[tokens[0]] = tokens[1];
    return 0;
}

bool Utils::isURL(const wxString& text)
{
    return text.StartsWith("http://") || text.StartsWith("https://") || text.StartsWith("ftp://");
}
