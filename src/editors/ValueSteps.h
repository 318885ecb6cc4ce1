#pragma once

class EditableRange;
class Symbol;

// The values a stored constant can take, one per byte: (raw + translate) x
// scale. A value between two of them is stored as the nearer; the editors
// show and take the stored value, and show it with enough digits that its
// text reads back to the byte it came from.
class ValueSteps
{
public:
    explicit ValueSteps(const Symbol& symbol);
    ValueSteps(double scale, double translate) : m_scale(scale), m_translate(translate) {}

    // The value the store keeps for value: the nearest step inside range.
    // False for a value that is not finite or a range no step lies in.
    bool held(double value, const EditableRange& range, double* stored) const;
    // The next step above (up) or below value inside range; false when
    // there is none.
    bool next(double value, bool up, const EditableRange& range, double* stored) const;
    // The fewest digits after the point, wanted at the least, with which
    // every step prints as a text that reads back to its own byte (at most
    // MAX_DIGITS).
    int digits(int wanted) const;

    static constexpr int MAX_DIGITS = 10;

private:
    // The steps inside range, as bytes, lowest value first; false when
    // none is.
    bool bytesWithin(const EditableRange& range, int* first, int* last) const;
    double value(int raw) const;
    bool within(double v, const EditableRange& range) const;

    double m_scale = 1.0;
    double m_translate = 0.0;
};
