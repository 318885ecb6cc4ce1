#pragma once

#include "description/GraphNode.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstdint>

class SymbolGroup;

// One named quantity of the unit description: a stored constant, a
// channel of the real-time record, a bit field or array of either, or a
// channel computed from an expression.
class Symbol : public GraphNode
{
public:
    Symbol() = default;
    Symbol(const Symbol&) = default;
    Symbol& operator=(const Symbol&) = default;
    ~Symbol() override = default;

    void setIdentity(const wxString& name, const wxString& units, bool isConst, int page,
                     int offset);
    void setType(bool isSigned, int size);
    void setScaling(double scale, double translate, double lo, double hi, int digits);
    void setShape(unsigned char xOrder, int order, int first, int second);
    void setBits(int bitLo, int bitHi, int bitOfs, const wxArrayString& names);
    void setExpression(const wxString& name, const wxString& expression);
    void setGroup(SymbolGroup* group) { m_group = group; }
    void setAimChannel(int channel) { m_aimChannel = channel; }

    const wxString& getName() const { return m_name; }
    const wxString& getUnits() const { return m_units; }
    bool isConst() const { return m_const; }
    int getPage() const { return m_page; }
    // The symbol's own offset, without the group's base.
    int getOwnOffset() const { return m_offset; }
    // Where the first byte is: the group's base plus the own offset.
    int getOffset() const;
    int getSize() const { return m_size; }
    bool isSigned() const { return m_signed; }
    double getScale() const { return m_scale; }
    double getTranslate() const { return m_translate; }
    int getDigits() const { return m_digits; }
    double getLo() const { return m_lo; }
    double getHi() const { return m_hi; }
    unsigned char getXOrder() const { return m_xOrder; }
    int getOrder() const { return m_order; }
    int getShape(int index) const { return m_shape[index == 0 ? 0 : 1]; }
    int getBitLo() const { return m_bitLo; }
    int getBitHi() const { return m_bitHi; }
    int getBitOfs() const { return m_bitOfs; }
    const wxArrayString& getBitNames() const { return m_bitNames; }
    const wxString& getExpression() const { return m_expression; }
    SymbolGroup* getGroup() const { return m_group; }
    int getAimChannel() const { return m_aimChannel; }

    bool isBitField() const { return m_bitLo != -1; }
    bool hasExpression() const { return !m_expression.empty(); }

    // "BIT", "ARRAY", "EXPR" or "SCALAR".
    wxString getKind() const;
    // One line for the log.
    wxString toString() const;

private:
    wxString m_name;
    wxString m_units;
    bool m_const = false;
    int32_t m_page = 0;
    int32_t m_offset = -1;
    int32_t m_size = 1;
    bool m_signed = false;
    double m_scale = 1.0;
    double m_translate = 0.0;
    int32_t m_digits = 0;
    double m_lo = 0.0;
    double m_hi = 0.0;
    unsigned char m_xOrder = 1;
    int32_t m_order = 0;
    int32_t m_shape[2] = {1, 1};
    int32_t m_bitLo = -1;
    int32_t m_bitHi = -1;
    int32_t m_bitOfs = 0;
    wxArrayString m_bitNames;
    wxString m_expression;
    SymbolGroup* m_group = nullptr;
    int32_t m_aimChannel = -1;
};
