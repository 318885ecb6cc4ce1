#pragma once

class EditableRange;
class Symbol;

// The values a stored constant can take, one per raw value of its byte:
// (raw + translate) x scale, raw 0 to 255 (-128 to 127 for a signed
// byte). A value between two of them is stored as the nearer; the editors
// show and take the stored value, and show it with enough digits that its
// text reads back to the raw value it came from.
class ValueSteps
{
public:
    explicit ValueSteps(const Symbol& symbol);
    ValueSteps(double scale, double translate, bool isSigned = false)
        : m_scale(scale), m_translate(translate), m_signed(isSigned)
    {
    }

    // The value the store keeps for value: the nearest step inside range.
    // False for a value that is not finite or a range no step lies in.
    bool held(double value, const EditableRange& range, double* stored) const;
    // The next step above (up) or below value's own step inside range;
    // false when there is none.
    bool next(double value, bool up, const EditableRange& range, double* stored) const;
    // Where a press of + (delta above 0) or - takes value: the step nearest
    // value + delta inside range when that lies beyond value's own step in
    // the press's direction, else the next step; false at the limit (and
    // beyond it, away from the range).
    bool step(double value, double delta, const EditableRange& range, double* stored) const;
    // The raw value nearest value.
    int raw(double value) const;
    // value lies inside range, or a hair beyond a limit (the limits and
    // scales of a description are rounded decimals).
    bool within(double value, const EditableRange& range) const;
    // The fewest digits after the point, wanted at the least, with which
    // every step prints as a text that reads back to its own raw value (at
    // most MAX_DIGITS).
    int digits(int wanted) const;

    static constexpr int MAX_DIGITS = 10;

private:
    // The steps inside range, as raw values, lowest value first; false
    // when none is.
    bool rawsWithin(const EditableRange& range, int* first, int* last) const;
    double value(int raw) const;
    // The part of a step two values may differ by and still be one.
    double hair() const;

    double m_scale = 1.0;
    double m_translate = 0.0;
    bool m_signed = false;
};
