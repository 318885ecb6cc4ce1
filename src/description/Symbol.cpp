/*
 * Fills in a symbol's properties in groups and derives its final offset, its kind and a log line
 * from them. No setter checks its input or clears what another has set. The kind is not stored: a
 * low bit other than -1, a non-zero order or a non-empty expression decides it.
 */
#include "description/Symbol.h"

#include "description/SymbolGroup.h"

#include <cstdint>
#include <limits>

void Symbol::setIdentity(const wxString& name, const wxString& units, bool isConst, int page,
                         int offset)
{
    m_name = name;
    m_units = units;
    m_const = isConst;
    m_page = page;
    m_offset = offset;
}

void Symbol::setType(bool isSigned, int size)
{
    m_signed = isSigned;
    m_size = size;
}

void Symbol::setScaling(double scale, double translate, double lo, double hi, int digits)
{
    m_scale = scale;
    m_translate = translate;
    m_lo = lo;
    m_hi = hi;
    m_digits = digits;
}

// A non-zero order is what makes the symbol an array for getKind and toString.
void Symbol::setShape(unsigned char xOrder, int order, int first, int second)
{
    m_xOrder = xOrder;
    m_order = order;
    m_shape[0] = first;
    m_shape[1] = second;
}

void Symbol::setBits(int bitLo, int bitHi, int bitOfs, const wxArrayString& names)
{
    m_bitLo = bitLo;
    m_bitHi = bitHi;
    m_bitOfs = bitOfs;
    m_bitNames = names;
}

// Only the name and the expression change; units, scaling and the rest keep their values.
void Symbol::setExpression(const wxString& name, const wxString& expression)
{
    m_name = name;
    m_expression = expression;
}

int Symbol::getOffset() const
{
    if (m_group == nullptr) {
        return m_offset;
    }
    // Offsets come from outside files; the sum must not overflow.
    const int64_t sum = static_cast<int64_t>(m_group->getBaseOffset()) + m_offset;
    if (sum > std::numeric_limits<int32_t>::max()) {
        return std::numeric_limits<int32_t>::max();
    }
    if (sum < std::numeric_limits<int32_t>::min()) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int>(sum);
}

wxString Symbol::getKind() const
{
    // The order of the tests matters: a symbol with both a low bit and a non-zero order counts as
    // "BIT".
    if (m_bitLo != -1) {
        return "BIT";
    }
    if (m_order != 0) {
        return "ARRAY";
    }
    if (!m_expression.empty()) {
        return "EXPR";
    }
    return "SCALAR";
}

wxString Symbol::toString() const
{
    // The expression is tested first here, unlike in getKind, so the line for such a symbol leaves
    // out any bit or array data.
    if (!m_expression.empty()) {
        return wxString::Format("name: %s, expr: %s", m_name, m_expression);
    }
    // The offset printed is the symbol's own, without the group's base.
    wxString s = wxString::Format(
        "Name : %s ; Units : %s ;Const : %d ;PageNo : %d ;Offset : %d ; SizeOf : %d ; Signed : %d ; ",
        m_name, m_units, m_const ? 1 : 0, m_page, m_offset, m_size, m_signed ? 1 : 0);
    if (m_bitLo != -1) {
        s += wxString::Format("BitLo : %d ; BitHi : %d ; BitOfs : %d ; ", m_bitLo, m_bitHi,
                              m_bitOfs);
        s += "BitFields : ";
        for (const wxString& n : m_bitNames) {
            s += n;
            s += ", ";
        }
        // Bit fields end here, so their scaling and shape are not printed.
        return s;
    }
    s += wxString::Format("Scale : %f ; Trans : %f ; Lo : %f ; Hi : %f ; Digits : %d ; ", m_scale,
                          m_translate, m_lo, m_hi, m_digits);
    if (m_order != 0) {
        s += wxString::Format("xOrder : %d ; order : %d ; shape[0] : %d ; shpae[1] : %d ; ",
                              static_cast<int>(m_xOrder), m_order, m_shape[0], m_shape[1]);
    }
    return s;
}
