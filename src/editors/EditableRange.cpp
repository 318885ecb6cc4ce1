#include "editors/EditableRange.h"

#include "base/Logger.h"
#include "description/Symbol.h"

#include <algorithm>
#include <cmath>

EditableRange::EditableRange(const Symbol& symbol) : m_lo(symbol.getLo()), m_hi(symbol.getHi())
{
    if (m_lo < m_hi) {
        return;
    }
    const double a = (0.0 + symbol.getTranslate()) * symbol.getScale();
    const double b = (255.0 + symbol.getTranslate()) * symbol.getScale();
    m_lo = std::min(a, b);
    m_hi = std::max(a, b);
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
