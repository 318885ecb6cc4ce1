/*
 * Reads doubles from text the same way in whatever locale the program runs. The prefix reader goes
 * through std::from_chars and leaves the forms that cannot read to strtod_l; the whole-text reader
 * goes straight to strtod_l and also checks its end position and errno. Both share one "C" locale
 * object, created on first use.
 */
#include "expr/CNumber.h"

#include <cerrno>
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace {

locale_t cLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

bool isCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

double strtodC(const char* begin, const char* end, bool* whole, bool* inRange)
{
    // strtod_l needs a terminating null, which the range need not have, hence the copy.
    const std::string text(begin, end);
    char* stop = nullptr;
    // strtod_l sets errno on a range error but does not clear it on success.
    errno = 0;
    const double value = strtod_l(text.c_str(), &stop, cLocale());
    if (whole) {
        *whole = !text.empty() && stop == text.c_str() + text.size();
    }
    if (inRange) {
        *inRange = errno != ERANGE;
    }
    return value;
}

} // namespace

double CNumber::parsePrefix(const char* begin, const char* end)
{
    const char* p = begin;
    while (p < end && isCSpace(*p)) {
        ++p;
    }
    if (p == end) {
        return 0.0;
    }
    // from_chars takes no '+' and no hex prefix: sign handled here, the
    // rare hex and out-of-range forms left to strtod itself.
    const char* q = p;
    bool negative = false;
    if (*q == '+' || *q == '-') {
        negative = *q == '-';
        ++q;
        // from_chars would accept a '-' here, so without this test "--5" would give 5 instead of
        // 0.
        if (q < end && (*q == '+' || *q == '-')) {
            return 0.0;
        }
    }
    if (end - q >= 2 && q[0] == '0' && (q[1] == 'x' || q[1] == 'X')) {
        return strtodC(p, end, nullptr, nullptr);
    }
    double value = 0.0;
    const auto r = std::from_chars(q, end, value, std::chars_format::general);
    if (r.ec == std::errc()) {
        return negative ? -value : value;
    }
    if (r.ec == std::errc::invalid_argument) {
        return 0.0;
    }
    // Only out of range is left. from_chars does not set value then, so strtod_l reads again from
    // p, sign included.
    return strtodC(p, end, nullptr, nullptr);
}

bool CNumber::parseWhole(const wxString& text, double* value)
{
    if (text.empty() || !text.IsAscii()) {
        return false;
    }
    const std::string narrow = text.ToStdString(wxConvISO8859_1);
    // strtod_l skips leading blanks itself, so " 5" would otherwise pass as whole.
    if (isCSpace(narrow[0])) {
        return false;
    }
    bool whole = false;
    bool inRange = false;
    const double v = strtodC(narrow.data(), narrow.data() + narrow.size(), &whole, &inRange);
    if (!whole || !inRange) {
        return false;
    }
    *value = v;
    return true;
}
