#include "editors/EditableRange.h"

#include "base/Logger.h"
#include "description/Symbol.h"
#include "description/ValueRules.h"

#include <algorithm>
#include <cmath>

EditableRange::EditableRange(const Symbol& symbol) : m_lo(symbol.getLo()), m_hi(symbol.getHi())
{
    const bool isSigned = ValueRules::isSignedByte(symbol);
    const double a = ValueRules::valueFromRaw(ValueRules::rawMin(isSigned), symbol.getScale(), symbol.getTranslate());
    const double b = ValueRules::valueFromRaw(ValueRules::rawMax(isSigned), symbol.getScale(), symbol.getTranslate());
    const double byteLo = std::min(a, b);
    const double byteHi = std::max(a, b);
    if (m_lo < m_hi) {
        // A value the byte cannot hold is not offered. A limit written a
        // hair beyond the byte's last value (the scale rounded in the
        // description) still names that value.
        const double hair = std::fabs(symbol.getScale()) * HAIR;
        m_lo = m_lo < byteLo - hair ? byteLo : m_lo;
        m_hi = m_hi > byteHi + hair ? byteHi : m_hi;
        return;
    }
    m_lo = byteLo;
    m_hi = byteHi;
    m_fromByte = true;
    Logger::log(Logger::WARNING,
                "EditableRange: %s has limits %g to %g; editing between %g and %g, what its byte holds",
                symbol.getName(), symbol.getLo(), symbol.getHi(), m_lo, m_hi);
}

double EditableRange::clamp(double value) const
{
    if (std::isnan(value)) {
        return m_lo;
    }
    return std::min(std::max(value, m_lo), m_hi);
}
