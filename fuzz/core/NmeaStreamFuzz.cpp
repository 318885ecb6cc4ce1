// Bytes from a GPS receiver through the NMEA parser and the packing of the
// GPS record: only the defined answers, a header answer only at its
// separator, every sentence the parser completes without an error carries
// the checksum of exactly the characters between its "$" and its "*", and
// packing it touches nothing beyond the record's fields.
#include "base/Math.h"
#include "core/NMEAParse.h"
#include "core/RTDataInputRingBufferSyncGPS.h"
#include "support/FuzzCheck.h"

#include <cstddef>
#include <cstdint>

// Feeds the input byte by byte to one parser and, after each byte, holds its answer against what
// the raw input itself shows. The position of the last "$" and the previous answer are carried
// from byte to byte. The record and rmcNoFix are shared by all sentences of a run, so a later
// sentence is packed over what earlier ones left.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    NMEAParse parser;
    // One byte longer than the record, so that a write just past its end lands on a marker inside
    // the array.
    unsigned char record[GPSData::RECORD_LENGTH + 1] = {};
    record[GPSData::CAPTURE_INDEX] = 0xA5;
    record[GPSData::RECORD_LENGTH] = 0x5A;
    bool rmcNoFix = false;
    // The value size stands for no "$" yet: i stays below it, so the start < i check then fails.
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
        if (r == NMEAParse::COMPLETE && parser.errorbyte != 0) {
            check(!RTDataInputRingBufferSyncGPS::packFix(parser, record, rmcNoFix),
                  "a rejected sentence packs nothing");
        }
        // A repeated COMPLETE is passed over: i has moved on while start has not, so the digit
        // position below could no longer fit.
        if (r == NMEAParse::COMPLETE && previous != NMEAParse::COMPLETE && parser.errorbyte == 0) {
            check(start < i, "a completed sentence began with \"$\"");
            size_t star = start + 1;
            unsigned sum = 0;
            while (star < i && data[star] != '*') {
                sum ^= data[star++];
            }
            // For "$A*41" and one more byte, start is 0, star stops at 2 and the digits sit at 3
            // and 4, so the answer is due at 5, the byte after the second digit.
            check(star + 3 == i, "the checksum digits follow the first \"*\"");
            const unsigned high = Math::hexDigitValue(wxUniChar(static_cast<unsigned>(data[star + 1])));
            const unsigned low = Math::hexDigitValue(wxUniChar(static_cast<unsigned>(data[star + 2])));
            // Without the range tests a bad digit could still add up: 3 and 17 give 65, just as 4
            // and 1 do.
            check(high < 16 && low < 16 && sum == high * 16 + low,
                  "an accepted sentence's checksum matches");
            check(sum == parser.calculatedchecksum && sum == parser.checksum, "the parser's checksums agree");
            check(RTDataInputRingBufferSyncGPS::packFix(parser, record, rmcNoFix), "an accepted sentence packs");
            check(record[GPSData::CAPTURE_INDEX] == 0xA5 && record[GPSData::RECORD_LENGTH] == 0x5A,
                  "packing leaves the capture index and what follows the record");
            const bool ggaNoFix = parser.getSentenceKind() == NMEAParse::GGA && parser.positionindic == 0;
            check(((record[GPSData::ALTITUDE] & GPSData::NO_FIX_BIT) != 0) == (rmcNoFix || ggaNoFix),
                  "the no-fix flag follows the last RMC and the GGA's quality");
        }
        previous = r;
    }
    return 0;
}
