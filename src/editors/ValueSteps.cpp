#include "editors/ValueSteps.h"

#include "description/Symbol.h"
#include "description/ValueRules.h"
#include "editors/EditableRange.h"
#include "editors/NumberText.h"

#include <algorithm>
#include <cmath>

ValueSteps::ValueSteps(const Symbol& symbol)
    : m_scale(symbol.getScale()), m_translate(symbol.getTranslate()), m_signed(ValueRules::isSignedByte(symbol))
{
}

double ValueSteps::value(int raw) const
{
    return ValueRules::valueFromRaw(raw, m_scale, m_translate);
}

int ValueSteps::raw(double v) const
{
    return ValueRules::rawFromValue(v, m_scale, m_translate, m_signed);
}

double ValueSteps::hair() const
{
    return std::fabs(m_scale) * EditableRange::HAIR;
}

bool ValueSteps::within(double v, const EditableRange& range) const
{
    // A limit written as a rounded decimal lies a hair off the step it names.
    return v >= range.lo() - hair() && v <= range.hi() + hair();
}

bool ValueSteps::rawsWithin(const EditableRange& range, int* first, int* last) const
{
    // A negative scale runs the values down as the raw values go up.
    int lo = 0;
    int hi = -1;
    bool any = false;
    for (int r = ValueRules::rawMin(m_signed); r <= ValueRules::rawMax(m_signed); ++r) {
        if (within(value(r), range)) {
            lo = any ? lo : r;
            hi = r;
            any = true;
        }
    }
    if (!any) {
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
    if (!std::isfinite(v) || m_scale == 0.0 || !rawsWithin(range, &first, &last)) {
        return false;
    }
    *stored = value(std::clamp(raw(v), std::min(first, last), std::max(first, last)));
    return true;
}

bool ValueSteps::next(double v, bool up, const EditableRange& range, double* stored) const
{
    int first = 0;
    int last = 0;
    if (!std::isfinite(v) || m_scale == 0.0 || !rawsWithin(range, &first, &last)) {
        return false;
    }
    // Raw values in the order of their values, from v's own step on.
    const int direction = (m_scale > 0) == up ? 1 : -1;
    const double own = value(raw(v));
    for (int r = raw(v) + direction; r >= ValueRules::rawMin(m_signed) && r <= ValueRules::rawMax(m_signed);
         r += direction) {
        const double candidate = value(r);
        if (within(candidate, range) && (up ? candidate > own + hair() : candidate < own - hair())) {
            *stored = candidate;
            return true;
        }
    }
    return false;
}

bool ValueSteps::step(double v, double delta, const EditableRange& range, double* stored) const
{
    if (!std::isfinite(v) || !std::isfinite(delta) || delta == 0.0) {
        return false;
    }
    const bool up = delta > 0.0;
    // Compared step with step: a value as a cell shows it is a rounding of
    // its own step, and the step nearest it plus a small delta may be that
    // same step.
    const double own = value(raw(v));
    double target = 0.0;
    if (held(range.clamp(v + delta), range, &target) && (up ? target > own + hair() : target < own - hair())) {
        *stored = target;
        return true;
    }
    return next(v, up, range, stored);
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
        for (int r = ValueRules::rawMin(m_signed); r <= ValueRules::rawMax(m_signed) && all; ++r) {
            double read = 0.0;
            all = NumberText::parse(NumberText::format(format, value(r)), &read) && raw(read) == r;
        }
        if (all) {
            break;
        }
    }
    return d;
}
