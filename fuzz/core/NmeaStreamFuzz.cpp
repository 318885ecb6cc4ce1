// Bytes from a GPS receiver through the NMEA parser: only the defined
// answers, a header answer only at its separator, and every sentence the
// parser completes without an error carries the checksum of exactly the
// characters between its "$" and its "*".
#include "core/NMEAParse.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "broken promise: %s\n", what);
        std::abort();
    }
}

int hexValue(uint8_t c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    NMEAParse parser;
    size_t start = size; // the last "$"
    int previous = NMEAParse::OUTSIDE;
    for (size_t i = 0; i < size; ++i) {
        const int r = parser.parse(data[i]);
        check(r == NMEAParse::CONSUMED || r == NMEAParse::OUTSIDE || r == NMEAParse::RMC_HEADER
                  || r == NMEAParse::GGA_HEADER || r == NMEAParse::COMPLETE,
              "an answer of the defined set");
        if (data[i] == '$') {
            start = i;
            check(r == NMEAParse::CONSUMED, "a \"$\" starts a sentence");
        }
        if (r == NMEAParse::RMC_HEADER || r == NMEAParse::GGA_HEADER) {
            check(data[i] == ',' || data[i] == '*', "a header answers at its separator");
            check(parser.getSentenceKind() == r, "the sentence kind follows the header");
        }
        if (r == NMEAParse::COMPLETE && previous != NMEAParse::COMPLETE && parser.errorbyte == 0) {
            check(start < i, "a completed sentence began with \"$\"");
            size_t star = start + 1;
            unsigned sum = 0;
            while (star < i && data[star] != '*') {
                sum ^= data[star++];
            }
            check(star + 3 == i, "the checksum digits follow the first \"*\"");
            const int high = hexValue(data[star + 1]);
            const int low = hexValue(data[star + 2]);
            check(high >= 0 && low >= 0 && sum == static_cast<unsigned>(high * 16 + low),
                  "an accepted sentence's checksum matches");
            check(sum == parser.calculatedchecksum && sum == parser.checksum, "the parser's checksums agree");
        }
        previous = r;
    }
    return 0;
}
