#pragma once

#include <cstddef>
#include <cstdint>

class Symbol;

// How a symbol's bytes turn into values and back: the channels of the
// real-time record, and constants, bit fields and array cells of a tuning
// page. Every access is checked against the buffer it is given and the
// symbol's own extent; nothing reads or writes outside them.
class ValueRules
{
public:
    ValueRules() = delete;

    // A channel of the record that is no constant, no expression, no bit
    // field and no array.
    static bool isPlainChannel(const Symbol& s);

    // The big-endian integer of size bytes at offset; S08/S16/S24 values
    // are sign-extended, four bytes always read as a signed 32-bit value.
    // 0 when the size is not 1 to 4 or the bytes lie outside the record.
    static int32_t channelRaw(const unsigned char* record, size_t length, int offset, int size,
                              bool isSigned);
    // (raw + translate) x scale at the symbol's offset (group base added).
    static double channelValue(const unsigned char* record, size_t length, const Symbol& s);

    // Cells of a constant: 1 for a scalar or bit field, the first size for
    // a one-dimensional array, first x second for a two-dimensional one.
    static size_t cellCount(const Symbol& s);

    // A constant of a signed one-byte type (S08): its byte holds the raw
    // values -128 to 127 (two's complement); any other holds 0 to 255.
    static bool isSignedByte(const Symbol& s);
    static int rawMin(bool isSigned) { return isSigned ? -128 : 0; }
    static int rawMax(bool isSigned) { return isSigned ? 127 : 255; }
    // The raw value a stored byte stands for.
    static int rawFromByte(unsigned char byte, bool isSigned)
    {
        return isSigned ? static_cast<int>(static_cast<signed char>(byte)) : static_cast<int>(byte);
    }

    // A scalar: (raw + translate) x scale; a bit field: its bits, no
    // scaling. False for other kinds or bytes outside the page.
    static bool readConstant(const unsigned char* page, size_t pageLength, const Symbol& s,
                             double* value);
    // The reverse: a scalar stores rawFromValue, a bit field replaces only
    // its bits. False when nothing was written.
    static bool writeConstant(unsigned char* page, size_t pageLength, const Symbol& s,
                              double value);

    // Array cell index (storage order), converted like a scalar.
    static bool readCell(const unsigned char* page, size_t pageLength, const Symbol& s,
                         size_t index, double* value);
    static bool writeCell(unsigned char* page, size_t pageLength, const Symbol& s, size_t index,
                          double value);

    // The raw value whose value lies nearest: value / scale - translate
    // rounded to the nearest whole number (halves up), limited to what the
    // byte holds (rawMin to rawMax). Every value a raw value gives reads
    // back to it, whatever error scaling it back and forth (or a float
    // holding it) added. A scale of 0 stores 0 with a warning.
    static int rawFromValue(double value, double scale, double translate, bool isSigned);
    // The same for an unsigned byte.
    static unsigned char rawFromValue(double value, double scale, double translate)
    {
        return static_cast<unsigned char>(rawFromValue(value, scale, translate, false));
    }
    // The byte that stores value for a constant, as writeConstant stores it.
    static unsigned char byteFromValue(double value, const Symbol& s);
    // (raw + translate) x scale.
    static double valueFromRaw(int raw, double scale, double translate)
    {
        return (raw + translate) * scale;
    }

    // (byte >> lo) & mask, mask = 2^(hi - lo + 1) - 1.
    static unsigned int bitFieldValue(unsigned char byte, int lo, int hi);
    // The byte with the field replaced: value truncated to an integer, its
    // low 8 bits taken, limited to the mask; other bits kept.
    static unsigned char bitFieldStore(unsigned char byte, int lo, int hi, double value);
};
