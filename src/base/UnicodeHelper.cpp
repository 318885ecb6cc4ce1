#include "base/UnicodeHelper.h"

std::string UnicodeHelper::toCString(const wxString& text)
{
    const wxScopedCharBuffer buf = text.mb_str(wxConvLibc);
    if (!buf.data()) {
        return std::string();
    }
    return std::string(buf.data(), buf.length());
}
