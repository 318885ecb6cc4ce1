#pragma once

class Symbol;

// The values a tuner may give a constant: its [lo, hi] from the
// description when lo < hi, cut to what its byte can hold; otherwise (a
// description that leaves the limits equal or reversed) whatever its byte
// can hold, (rawMin + translate) x scale to (rawMax + translate) x scale,
// with one warning.
class EditableRange
{
public:
    // A value this part of a step (of the scale) off a limit lies on it:
    // the description's limits and scales are rounded decimals.
    static constexpr double HAIR = 0.01;

    EditableRange() = default;
    explicit EditableRange(const Symbol& symbol);
    EditableRange(double lo, double hi) : m_lo(lo), m_hi(hi) {}

    double lo() const { return m_lo; }
    double hi() const { return m_hi; }
    bool contains(double value) const { return value >= m_lo && value <= m_hi; }
    // value brought into the range.
    double clamp(double value) const;
    // The limits had to be taken from the byte.
    bool fromByte() const { return m_fromByte; }

private:
    double m_lo = 0.0;
    double m_hi = 0.0;
    bool m_fromByte = false;
};
