#include "core/NMEAParse.h"

#include "base/Math.h"

#include <cstring>
#include <limits>

// What one field of a sentence holds and how it is read.
struct NMEAParse::Field
{
    enum Kind { HEADER, NUMBER, SIGNED_NUMBER, SHORT_NUMBER, TEXT, DIGIT, SKIP };
    Kind kind;
    int decimals;
    int32_t NMEAParse::*number;
    int16_t NMEAParse::*shortNumber;
    char NMEAParse::*text;
    const char* accepted; // the characters a text or digit field takes; null: any
};

namespace {

using F = NMEAParse::Field;

constexpr F header()
{
    return {F::HEADER, 0, nullptr, nullptr, nullptr, nullptr};
}
constexpr F number(int32_t NMEAParse::*member, int decimals)
{
    return {F::NUMBER, decimals, member, nullptr, nullptr, nullptr};
}
// Heights may lie below sea level or the ellipsoid: a leading "-" counts.
constexpr F signedNumber(int32_t NMEAParse::*member, int decimals)
{
    return {F::SIGNED_NUMBER, decimals, member, nullptr, nullptr, nullptr};
}
constexpr F shortNumber(int16_t NMEAParse::*member, int decimals)
{
    return {F::SHORT_NUMBER, decimals, nullptr, member, nullptr, nullptr};
}
constexpr F text(char NMEAParse::*member, const char* accepted)
{
    return {F::TEXT, 0, nullptr, nullptr, member, accepted};
}
constexpr F skip()
{
    return {F::SKIP, 0, nullptr, nullptr, nullptr, nullptr};
}

// Index 0 is unused: the field index counts from the header at 1.
const F RMC_FIELDS[] = {
    skip(),
    header(),
    number(&NMEAParse::UTC, 2),
    text(&NMEAParse::status, nullptr),
    number(&NMEAParse::latitude, 4),
    text(&NMEAParse::latitudeindicator, "NS"),
    number(&NMEAParse::longnitude, 4),
    text(&NMEAParse::longnitudeindicator, "EW"),
    shortNumber(&NMEAParse::speed, 1),
    number(&NMEAParse::course, 1),
    number(&NMEAParse::dateofposition, 0),
    number(&NMEAParse::m_magneticvariation, 1),
    text(&NMEAParse::magneticvariationdirection, "EW"),
    text(&NMEAParse::modeindicator, "NADE"),
};

const F GGA_FIELDS[] = {
    skip(),
    header(),
    number(&NMEAParse::UTC, 2),
    number(&NMEAParse::latitude, 4),
    text(&NMEAParse::latitudeindicator, "NS"),
    number(&NMEAParse::longnitude, 4),
    text(&NMEAParse::longnitudeindicator, "EW"),
    {F::DIGIT, 0, &NMEAParse::positionindic, nullptr, nullptr, "012"},
    number(&NMEAParse::noofsatellite, 1),
    shortNumber(&NMEAParse::horizontalprecision, 1),
    signedNumber(&NMEAParse::antennaheight, 1),
    skip(), // altitude unit
    signedNumber(&NMEAParse::geodialheight, 1),
    skip(), // separation unit
    skip(), // age of differential data
    number(&NMEAParse::station, 0),
};

constexpr int RMC_COUNT = sizeof(RMC_FIELDS) / sizeof(RMC_FIELDS[0]);
constexpr int GGA_COUNT = sizeof(GGA_FIELDS) / sizeof(GGA_FIELDS[0]);

// The "*" may end an RMC after its magnetic-variation direction (NMEA 2.2,
// no mode field) or later (2.3 mode field, 4.1 navigational status); a GGA
// has all its fields.
constexpr int RMC_LAST_REQUIRED = 12;
constexpr int GGA_LAST_REQUIRED = 15;

// Fields past the last known one (a newer NMEA version's) are skipped; the
// index stops counting there, so endless separators cannot wrap it.
constexpr int INDEX_LIMIT = 64;

// Integer digits beyond this are dropped: the value is nonsense already,
// and the scaled accumulator stays far inside 64 bits.
constexpr int64_t ACCUMULATOR_LIMIT = 100000000000LL;

const char RMC_ID[] = "GPRMC";
const char GGA_ID[] = "GPGGA";
constexpr int ID_LENGTH = 5;

const F& fieldAt(int sentence, int index)
{
    static const F extra = skip();
    if (sentence == NMEAParse::RMC) {
        return index < RMC_COUNT ? RMC_FIELDS[index] : extra;
    }
    return index < GGA_COUNT ? GGA_FIELDS[index] : extra;
}

} // namespace

NMEAParse::NMEAParse() = default;

int NMEAParse::parse(unsigned char ch)
{
    if (ch == '$') {
        // A sentence cut short by the next one is dropped whole.
        m_staged.clear();
        m_phase = FIELDS;
        m_index = 1;
        calculatedchecksum = 0;
        errorbyte = 0;
        m_headerStep = 0;
        m_headerPath = -1;
        m_headerResult = 255;
        resetNumber();
        return CONSUMED;
    }
    switch (m_phase) {
    case BEFORE_FIRST:
    case IGNORED:
        return OUTSIDE;
    case DONE:
        return COMPLETE;
    case CHECKSUM_HIGH:
    case CHECKSUM_LOW: {
        unsigned char v = Math::hexDigitValue(wxUniChar(static_cast<unsigned int>(ch)));
        if (v == 255) {
            errorbyte = 1;
            v = 0;
        }
        if (m_phase == CHECKSUM_HIGH) {
            checksum = static_cast<unsigned char>(v * 16);
            m_phase = CHECKSUM_LOW;
        } else {
            checksum = static_cast<unsigned char>(checksum + v);
            if (checksum != calculatedchecksum) {
                errorbyte = 1;
            }
            if (errorbyte == 0) {
                applyStaged();
            }
            m_staged.clear();
            m_phase = DONE;
        }
        return CONSUMED;
    }
    case FIELDS:
        break;
    }

    if (m_index == 1) {
        return header(ch);
    }
    const Field& f = fieldAt(m_sentence, m_index);
    if (ch == '*') {
        // The checksum covers exactly the characters between "$" and "*".
        endField(f);
        const int lastRequired = m_sentence == RMC ? RMC_LAST_REQUIRED : GGA_LAST_REQUIRED;
        if (m_index < lastRequired) {
            errorbyte = 1;
        }
        m_phase = CHECKSUM_HIGH;
        return CONSUMED;
    }
    calculatedchecksum ^= ch;
    if (ch == ',') {
        endField(f);
        if (m_index < INDEX_LIMIT) {
            ++m_index;
        }
        return CONSUMED;
    }
    field(f, ch);
    return CONSUMED;
}

int NMEAParse::header(unsigned char ch)
{
    if (ch == ',' || ch == '*') {
        if (ch == ',') {
            calculatedchecksum ^= ch;
        }
        if (m_headerResult != RMC && m_headerResult != GGA) {
            m_phase = IGNORED;
            return OUTSIDE;
        }
        m_sentence = m_headerResult;
        m_sentenceKind = m_headerResult;
        if (ch == '*') {
            // A header with no fields carries no fix.
            errorbyte = 1;
            m_phase = CHECKSUM_HIGH;
        } else {
            m_index = 2;
        }
        return m_headerResult;
    }
    calculatedchecksum ^= ch;
    // Steps through G, P, then R, M, C or G, G, A, waiting on a step until
    // a character fits it; only a header that ends on its last step counts.
    bool completed = false;
    if (m_headerStep < ID_LENGTH) {
        if (m_headerStep == 2) {
            if (ch == static_cast<unsigned char>(RMC_ID[2])) {
                m_headerPath = RMC;
                m_headerStep = 3;
            } else if (ch == static_cast<unsigned char>(GGA_ID[2])) {
                m_headerPath = GGA;
                m_headerStep = 3;
            }
        } else {
            const char* id = m_headerPath == GGA ? GGA_ID : RMC_ID;
            if (ch == static_cast<unsigned char>(id[m_headerStep])) {
                ++m_headerStep;
                completed = m_headerStep == ID_LENGTH;
            }
        }
    }
    m_headerResult = completed ? m_headerPath : 255;
    return CONSUMED;
}

void NMEAParse::field(const Field& f, unsigned char ch)
{
    switch (f.kind) {
    case Field::NUMBER:
    case Field::SIGNED_NUMBER:
    case Field::SHORT_NUMBER:
        accumulate(ch, f);
        break;
    case Field::TEXT:
        if (!f.accepted || (ch != 0 && std::strchr(f.accepted, ch))) {
            stage(f, static_cast<char>(ch));
        }
        break;
    case Field::DIGIT:
        if (ch != 0 && std::strchr(f.accepted, ch)) {
            stage(f, ch - '0');
        }
        break;
    case Field::HEADER:
    case Field::SKIP:
        break;
    }
}

void NMEAParse::accumulate(unsigned char ch, const Field& f)
{
    if (ch >= '0' && ch <= '9') {
        m_anyDigit = true;
        if (m_fractionDigits < 0) {
            if (m_accumulator < ACCUMULATOR_LIMIT) {
                m_accumulator = m_accumulator * 10 + (ch - '0');
            }
        } else if (m_fractionDigits < f.decimals) {
            m_accumulator = m_accumulator * 10 + (ch - '0');
            ++m_fractionDigits;
        }
    } else if (ch == '.') {
        if (m_fractionDigits < 0) {
            m_fractionDigits = 0;
        }
    } else if (ch == '-' && f.kind == Field::SIGNED_NUMBER) {
        if (!m_anyDigit && m_fractionDigits < 0) {
            m_negative = true;
        }
    }
}

void NMEAParse::endField(const Field& f)
{
    if (f.kind == Field::NUMBER || f.kind == Field::SIGNED_NUMBER || f.kind == Field::SHORT_NUMBER) {
        store(f);
    }
    resetNumber();
}

void NMEAParse::store(const Field& f)
{
    int64_t value = m_accumulator;
    for (int i = m_fractionDigits < 0 ? 0 : m_fractionDigits; i < f.decimals; ++i) {
        value *= 10;
    }
    if (m_negative) {
        value = -value;
    }
    if (value > std::numeric_limits<int32_t>::max()) {
        value = std::numeric_limits<int32_t>::max();
    } else if (value < -std::numeric_limits<int32_t>::max()) {
        value = -std::numeric_limits<int32_t>::max();
    }
    stage(f, value);
}

void NMEAParse::stage(const Field& f, int64_t value)
{
    // A text field keeps its last accepted character: one entry a field.
    if (!m_staged.empty() && m_staged.back().field == &f) {
        m_staged.back().value = value;
        return;
    }
    m_staged.push_back({&f, value});
}

void NMEAParse::applyStaged()
{
    for (const Staged& s : m_staged) {
        const Field& f = *s.field;
        switch (f.kind) {
        case Field::SHORT_NUMBER:
            // The low 16 bits, as a 16-bit field holds them.
            this->*f.shortNumber =
                static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(s.value) & 0xFFFFu));
            break;
        case Field::TEXT:
            this->*f.text = static_cast<char>(s.value);
            break;
        case Field::NUMBER:
        case Field::SIGNED_NUMBER:
        case Field::DIGIT:
            this->*f.number = static_cast<int32_t>(s.value);
            break;
        case Field::HEADER:
        case Field::SKIP:
            break;
        }
    }
}

void NMEAParse::resetNumber()
{
    m_accumulator = 0;
    m_fractionDigits = -1;
    m_negative = false;
    m_anyDigit = false;
}
