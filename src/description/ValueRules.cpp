/*
 * Converts between stored bytes and scaled values, keeping no state between calls. Page access
 * first resolves a position through constantPosition or cellPosition and touches the byte only
 * when that succeeds. Reading widens the byte to a raw number and scales it; writing undoes the
 * scaling in rawFromValue, which rounds and limits, and byteFromValue narrows the result. Bit
 * fields bypass scaling and use the mask helpers. On a page, each cell takes one byte.
 */
#include "description/ValueRules.h"

#include "base/Logger.h"
#include "base/Math.h"
#include "description/Symbol.h"

#include <cmath>

namespace {

// Within a byte-wide field every shift below stays under 32.
bool validBits(int lo, int hi)
{
    return lo >= 0 && lo <= hi && hi < 32;
}

uint32_t fieldMask(int lo, int hi)
{
    const int width = hi - lo + 1;
    // Bits 2 to 4 give width 3 and mask 7. Width 32 is handled apart because shifting a 32-bit
    // value by 32 is undefined.
    return width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1u;
}

// The byte at offset + index of the page, when the cell lies inside both
// the symbol and the page.
bool cellPosition(const Symbol& s, size_t pageLength, size_t index, size_t* position)
{
    const int offset = s.getOffset();
    // The sign test must precede the cast below, which would turn a negative offset into a huge
    // position.
    if (offset < 0 || index >= ValueRules::cellCount(s)) {
        return false;
    }
    const size_t p = static_cast<size_t>(offset) + index;
    if (p >= pageLength) {
        return false;
    }
    *position = p;
    return true;
}

// The byte of a scalar or bit-field constant: false for other kinds, for
// a byte outside the page and for a bit range no shift can serve.
bool constantPosition(const Symbol& s, size_t pageLength, size_t* position)
{
    // An expression rules out a scalar but not a bit field.
    if (s.hasExpression() && !s.isBitField()) {
        return false;
    }
    if (!s.isBitField() && s.getOrder() != 0) {
        return false;
    }
    if (!cellPosition(s, pageLength, 0, position)) {
        return false;
    }
    return !s.isBitField() || validBits(s.getBitLo(), s.getBitHi());
}

} // namespace

bool ValueRules::isSignedByte(const Symbol& s)
{
    return s.isSigned() && s.getSize() == 1;
}

bool ValueRules::isPlainChannel(const Symbol& s)
{
    return !s.isConst() && !s.hasExpression() && !s.isBitField() && s.getOrder() == 0;
}

int32_t ValueRules::channelRaw(const unsigned char* record, size_t length, int offset, int size,
                               bool isSigned)
{
    // The size and sign tests come first, so the sum is formed only from a non-negative offset and
    // a size of 1 to 4.
    if (size < 1 || size > 4 || offset < 0 || static_cast<size_t>(offset) + size > length) {
        return 0;
    }
    uint32_t raw = Math::getBigEndian(record + offset, size);
    if (isSigned && size < 4) {
        // For two bytes sign is 0x8000 and the OR fills in 0xFFFF0000, so 0xFFFE becomes
        // 0xFFFFFFFE, which is -2. Four bytes already fill the integer and need no extension.
        const uint32_t sign = 1u << (8 * size - 1);
        if (raw & sign) {
            raw |= ~((sign << 1) - 1u);
        }
    }
    return static_cast<int32_t>(raw);
}

double ValueRules::channelValue(const unsigned char* record, size_t length, const Symbol& s)
{
    const int32_t raw = channelRaw(record, length, s.getOffset(), s.getSize(), s.isSigned());
    return (raw + s.getTranslate()) * s.getScale();
}

size_t ValueRules::cellCount(const Symbol& s)
{
    // A negative size counts as 0; cast directly to size_t it would become an enormous cell count.
    const int first = s.getShape(0) < 0 ? 0 : s.getShape(0);
    const int second = s.getShape(1) < 0 ? 0 : s.getShape(1);
    switch (s.getOrder()) {
    case 0:
        return 1;
    case 1:
        return static_cast<size_t>(first);
    case 2:
        return static_cast<size_t>(first) * static_cast<size_t>(second);
    default:
        return 0;
    }
}

bool ValueRules::readConstant(const unsigned char* page, size_t pageLength, const Symbol& s,
                              double* value)
{
    size_t p = 0;
    if (!constantPosition(s, pageLength, &p)) {
        return false;
    }
    if (s.isBitField()) {
        *value = bitFieldValue(page[p], s.getBitLo(), s.getBitHi());
    } else {
        *value = valueFromRaw(rawFromByte(page[p], isSignedByte(s)), s.getScale(), s.getTranslate());
    }
    return true;
}

bool ValueRules::writeConstant(unsigned char* page, size_t pageLength, const Symbol& s,
                               double value)
{
    size_t p = 0;
    if (!constantPosition(s, pageLength, &p)) {
        return false;
    }
    if (s.isBitField()) {
        page[p] = bitFieldStore(page[p], s.getBitLo(), s.getBitHi(), value);
    } else {
        page[p] = byteFromValue(value, s);
    }
    return true;
}

bool ValueRules::readCell(const unsigned char* page, size_t pageLength, const Symbol& s,
                          size_t index, double* value)
{
    size_t p = 0;
    // Scalars and bit fields are refused here and belong to readConstant; the order test also
    // keeps a scalar from passing as an array of one cell.
    if (s.getOrder() == 0 || s.isBitField() || !cellPosition(s, pageLength, index, &p)) {
        return false;
    }
    *value = valueFromRaw(rawFromByte(page[p], isSignedByte(s)), s.getScale(), s.getTranslate());
    return true;
}

bool ValueRules::writeCell(unsigned char* page, size_t pageLength, const Symbol& s, size_t index,
                           double value)
{
    size_t p = 0;
    if (s.getOrder() == 0 || s.isBitField() || !cellPosition(s, pageLength, index, &p)) {
        return false;
    }
    page[p] = byteFromValue(value, s);
    return true;
}

unsigned char ValueRules::byteFromValue(double value, const Symbol& s)
{
    // The mask keeps the two's complement byte of a negative raw value: -1 is stored as 0xFF.
    return static_cast<unsigned char>(rawFromValue(value, s.getScale(), s.getTranslate(), isSignedByte(s)) & 0xFF);
}

int ValueRules::rawFromValue(double value, double scale, double translate, bool isSigned)
{
    if (scale == 0.0) {
        Logger::log(Logger::WARNING, "ValueRules::rawFromValue() scale 0, storing 0");
        return 0;
    }
    // Value 50 with scale 0.5 and translate 10 gives 100 - 10 = 90, and reading back gives (90 +
    // 10) x 0.5 = 50.
    const double x = value / scale - translate;
    // NaN fails both limit comparisons below and would reach the integer cast, which is undefined
    // for it.
    if (std::isnan(x)) {
        return 0;
    }
    // The nearest byte: a value shown from a byte, typed as shown or held
    // as a float, lies within a hair of it; one typed between two bytes
    // takes the closer.
    const double raw = Math::toNearest(x);
    // The limits are compared as doubles before the cast, so infinite or very large values end at
    // a limit instead of overflowing int.
    if (raw <= rawMin(isSigned)) {
        return rawMin(isSigned);
    }
    if (raw >= rawMax(isSigned)) {
        return rawMax(isSigned);
    }
    return static_cast<int>(raw);
}

unsigned int ValueRules::bitFieldValue(unsigned char byte, int lo, int hi)
{
    if (!validBits(lo, hi)) {
        return 0;
    }
    return (static_cast<uint32_t>(byte) >> lo) & fieldMask(lo, hi);
}

unsigned char ValueRules::bitFieldStore(unsigned char byte, int lo, int hi, double value)
{
    if (!validBits(lo, hi)) {
        return byte;
    }
    const uint32_t mask = fieldMask(lo, hi);
    // The low 8 bits are taken before the limit applies: in a 3-bit field 20 is stored as 7, but
    // 260 becomes 4 and stays 4.
    uint32_t v = static_cast<uint32_t>(Math::toInt32(value)) & 0xFFu;
    if (v > mask) {
        v = mask;
    }
    // Clears the field, then inserts v, which the limit above keeps off the neighbouring bits.
    // Storing 1 in bits 2 to 4 of 0xFF gives 0xE3 | 0x04 = 0xE7.
    const uint32_t b = (static_cast<uint32_t>(byte) & ~(mask << lo)) | (v << lo);
    return static_cast<unsigned char>(b & 0xFFu);
}
