#include "editors/ValueSteps.h"

#include "description/Symbol.h"
#include "description/ValueRules.h"
#include "editors/EditableRange.h"
#include "editors/NumberText.h"

#include <algorithm>
#include <cmath>

ValueSteps::ValueSteps(const Symbol& symbol) : m_scale(symbol.getScale()), m_translate(symbol.getTranslate()) {}

double ValueSteps::value(int raw) const
{
    return ValueRules::valueFromRaw(raw, m_scale, m_translate);
}

bool ValueSteps::within(double v, const EditableRange& range) const
{
    // A limit held as a float lies a hair off the step it names.
    const double hair = std::fabs(m_scale) * 1e-4;
    return v >= range.lo() - hair && v <= range.hi() + hair;
}

bool ValueSteps::bytesWithin(const EditableRange& range, int* first, int* last) const
{
    // A negative scale runs the values down as the bytes go up.
    int lo = -1;
    int hi = -1;
    for (int raw = 0; raw <= 255; ++raw) {
        if (within(value(raw), range)) {
            lo = lo < 0 ? raw : lo;
            hi = raw;
        }
    }
    if (lo < 0) {
        return false;
    }
    *first = m_scale < 0 ? hi : lo;
    *last = m_scale < 0 ? lo : hi;
    return true;
}

bool ValueSteps::held(double v, const EditableRange& range, double* stored) const
{
    int first = 0;
    int last = 0;
    if (!std::isfinite(v) || m_scale == 0.0 || !bytesWithin(range, &first, &last)) {
        return false;
    }
    const int raw = ValueRules::rawFromValue(v, m_scale, m_translate);
    const int lo = std::min(first, last);
    const int hi = std::max(first, last);
    *stored = value(std::clamp(raw, lo, hi));
    return true;
}

bool ValueSteps::next(double v, bool up, const EditableRange& range, double* stored) const
{
    int first = 0;
    int last = 0;
    if (!std::isfinite(v) || m_scale == 0.0 || !bytesWithin(range, &first, &last)) {
        return false;
    }
    // Bytes in the order of their values. A value held as a float lies a
    // hair off its step: that is not a step away.
    const int direction = (m_scale > 0) == up ? 1 : -1;
    const int end = up ? last : first;
    const double hair = std::fabs(m_scale) * 1e-4;
    for (int raw = ValueRules::rawFromValue(v, m_scale, m_translate);; raw += direction) {
        const double candidate = value(raw);
        if (within(candidate, range) && (up ? candidate > v + hair : candidate < v - hair)) {
            *stored = candidate;
            return true;
        }
        if (raw == end || raw < 0 || raw > 255) {
            return false;
        }
    }
}

int ValueSteps::digits(int wanted) const
{
    int d = std::clamp(wanted, 0, MAX_DIGITS);
    if (m_scale == 0.0 || !std::isfinite(m_scale) || !std::isfinite(m_translate)) {
        return d;
    }
    for (; d < MAX_DIGITS; ++d) {
        const wxString format = wxString::Format("%%.%df", d);
        bool all = true;
        for (int raw = 0; raw <= 255 && all; ++raw) {
            double read = 0.0;
            all = NumberText::parse(NumberText::format(format, value(raw)), &read)
                  && ValueRules::rawFromValue(read, m_scale, m_translate) == raw;
        }
        if (all) {
            break;
        }
    }
    return d;
}
