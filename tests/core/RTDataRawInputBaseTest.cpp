/*
 * Checks how raw record bytes become named channel values. A test takes a description from ini
 * text or the sample, writes bytes into the input's record, decodes, and compares the result. Two
 * maps matter: the one handed to a viewer holds just the names it asked for, while
 * getDecodedValues() also holds plain channels and intermediate expressions. Bytes must be in the
 * record before decode(), updateViewers() or computeScalars() runs, and the record keeps them
 * between runs, so later steps change only what they need.
 */
#include "DecoderFixture.h"

#include "description/Symbol.h"
#include "description/SymbolGroup.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The first six channels fill bytes 0 to 12 without a gap, so a wrong width or offset picks up a
// neighbour's bytes. The channel edge starts at 255, and its second byte would be 256.
const std::string kChannels = "[OutputChannels]\n"
                              "   u8     = scalar, U08, 0, \"\", 0.5, -40\n"
                              "   u16    = scalar, U16, 1, \"\", 1, 0\n"
                              "   s16    = scalar, S16, 3, \"\", 1, 0\n"
                              "   u32    = scalar, U32, 5, \"\", 1, 0\n"
                              "   s8     = scalar, S08, 9, \"\", 0.1, 0\n"
                              "   u24    = scalar, U24, 10, \"\", 1, 0\n"
                              "   edge   = scalar, U16, 255, \"\", 1, 0\n";

// -999 marks a name missing from the map. It differs from -1, which is the value a requested name
// gets when it has no channel value.
double at(const RTDataValueMap& m, const char* name)
{
    const auto it = m.find(name);
    return it == m.end() ? -999 : it->second;
}

bool decoded(const RecordInput& in, const char* name)
{
    return in.getDecodedValues().find(name) != in.getDecodedValues().end();
}

} // namespace

TEST(Decoder, PlainChannelsFollowTheirTypes)
{
    // Multi-byte values are big-endian and the translate is added before scaling: u8 is (100 - 40)
    // * 0.5 = 30, u16 is 0x0102 = 258, s8 is 0x85 = -123 times 0.1. The top bit of u24 is set to
    // show that it stays positive.
    Decoding d(description(kChannels), {"u8", "u16", "s16", "u32", "s8", "u24", "edge"});
    const unsigned char bytes[] = {100, 0x01, 0x02, 0xFF, 0xFF, 0xFF, 0xFF,
                                   0xFF, 0xFE, 0x85, 0x80, 0x00, 0x01};
    std::memcpy(d.input->record, bytes, sizeof bytes);
    // A nonzero last byte makes the edge check count: a read of just the half inside the record
    // would give 0x7F00 instead of 0.
    d.input->record[255] = 0x7F;
    const RTDataValueMap v = d.decode();
    EXPECT_DOUBLE_EQ(at(v, "u8"), 30.0);
    EXPECT_DOUBLE_EQ(at(v, "u16"), 258);
    EXPECT_DOUBLE_EQ(at(v, "s16"), -1) << "signed channels are sign-extended";
    EXPECT_DOUBLE_EQ(at(v, "u32"), -2) << "four bytes read as signed";
    EXPECT_DOUBLE_EQ(at(v, "s8"), -12.3);
    EXPECT_DOUBLE_EQ(at(v, "u24"), 0x800001);
    EXPECT_DOUBLE_EQ(at(v, "edge"), 0) << "bytes beyond the record read 0";

    EXPECT_EQ(d.input->rawValue(2, 1), 258u);
    // A size of 5 bytes has no reading and gives 0, as does a value that runs past the record.
    EXPECT_EQ(d.input->rawValue(5, 0), 0u);
    EXPECT_EQ(d.input->rawValue(2, 255), 0u);
    EXPECT_DOUBLE_EQ(d.input->scaledValue(1, 0, 0.5, -40), 30.0);
    // With size 7 the raw value is 0, so the result is (0 + 3) * 2 = 6.
    EXPECT_DOUBLE_EQ(d.input->scaledValue(7, 0, 2, 3), 6) << "another size: translate x scale";
}

TEST(Decoder, NamesWithoutAChannelValue)
{
    const std::string ini = kChannels +
                            "[Constants]\n"
                            "page = 1\n"
                            "   k     = scalar, U08, 0, \"\", 1, 0\n"
                            "   flags = bits, U08, 1, [0:1], \"a\", \"b\", \"c\", \"d\"\n"
                            "   tab   = array, U08, 2, [4], \"\", 1, 0\n";
    // All four names get an entry in the map. An unknown name, a bit field and an array read -1,
    // while k lies on a settings page and not in the record.
    Decoding d(description(ini), {"nosuch", "flags", "tab", "k"});
    const RTDataValueMap v = d.decode();
    EXPECT_EQ(at(v, "nosuch"), -1);
    EXPECT_EQ(at(v, "flags"), -1);
    EXPECT_EQ(at(v, "tab"), -1);
    EXPECT_EQ(at(v, "k"), 0) << "a page-held scalar reads 0";
    EXPECT_EQ(d.input->getValue("nosuch"), -1);
}

TEST(Decoder, ExpressionChainsAreEvaluatedLevelByLevelOnEveryRecord)
{
    const std::string ini = "[OutputChannels]\n"
                            "   x = scalar, U08, 0, \"\", 1, 0\n"
                            "   y = scalar, U08, 1, \"\", 1, 0\n"
                            "   c = { b + a }\n"
                            "   b = { a * 2 }\n"
                            "   a = { x + y }\n"
                            "   lone = { 1 + y }\n";
    // The expressions are listed in reverse order of need: c uses b and a, b uses a. With x = 1, a
    // is 11, b is 22 and c is 33, which is 3 * (x + 10).
    Decoding d(description(ini), {"c"});
    for (unsigned char x : {1, 5, 9}) {
        d.input->record[0] = x;
        d.input->record[1] = 10;
        const RTDataValueMap v = d.decode();
        EXPECT_EQ(at(v, "c"), 3 * (x + 10)) << "x " << int(x);
        // a and b were computed on the way to c but are not passed to the viewer.
        EXPECT_EQ(v.size(), 1u);
    }
    // Only what c needs is evaluated.
    EXPECT_TRUE(decoded(*d.input, "b"));
    EXPECT_FALSE(decoded(*d.input, "lone"));

    // Once only a is asked for, it still follows each record: no value
    // is left over from when c needed it.
    RecordingViewer onlyA({"a"});
    // The first viewer must go, or its request for c would keep a evaluated as an intermediate.
    d.mgr.removeViewer(&d.viewer);
    d.mgr.addViewer(&onlyA);
    onlyA.setRTDataMgr(&d.mgr);
    for (unsigned char x : {2, 7}) {
        d.input->record[0] = x;
        d.mgr.updateViewers();
        EXPECT_EQ(at(onlyA.snapshot(), "a"), x + 10);
    }
}

TEST(Decoder, ExpressionsOnACycleReadZero)
{
    LogCapture quiet;
    const std::string ini = "[OutputChannels]\n"
                            "   x = scalar, U08, 0, \"\", 1, 0\n"
                            "   p = { q + x }\n"
                            "   q = { p + 1 }\n";
    // If one of the two were evaluated with the other taken as 0, p would read x and q would read
    // 1. Zero for both, on two different records, rules that out.
    Decoding d(description(ini), {"p", "q"});
    for (unsigned char x : {3, 4}) {
        d.input->record[0] = x;
        const RTDataValueMap v = d.decode();
        EXPECT_EQ(at(v, "p"), 0);
        EXPECT_EQ(at(v, "q"), 0);
    }
}

TEST(Decoder, WithoutRequestsPlainChannelsAreStillDecoded)
{
    const std::string ini = "[OutputChannels]\n"
                            "   x = scalar, U08, 0, \"\", 1, 0\n"
                            "   e = { x * 2 }\n";
    Decoding d(description(ini), {});
    d.input->record[0] = 21;
    // Nobody asked for a name, so the viewer's map is empty, yet x is found in the input's own map
    // below.
    EXPECT_TRUE(d.decode().empty());
    EXPECT_EQ(d.input->getDecodedValues().find("x")->second, 21);
    EXPECT_FALSE(decoded(*d.input, "e")) << "no expression evaluated";
}

TEST(Decoder, EachInputReadsTheGpsRecordAtItsOwnOffset)
{
    const std::string ini = "[OutputChannels]\n"
                            "   x = scalar, U08, 0, \"\", 1, 0\n"
                            "[GPSData]\n"
                            "   gpsRecord = size, 14\n"
                            "   lat = scalar, S32, 0, \"\", 1, 0\n"
                            "   idx = scalar, U08, 13, \"\", 1, 0\n";
    auto config = description(ini);
    RecordInput live(config.get());
    RecordInput replay(config.get());
    live.setGpsOffset(56);
    replay.setGpsOffset(83);
    // Both inputs are decoded before either is checked, so a decode that disturbed the other input
    // would show. Each record carries its own offset, 56 or 83, in byte 13, and 0xFFFFFFF6 is -10.
    for (RecordInput* in : {&live, &replay}) {
        unsigned char* gps = in->record + in->getGpsOffset();
        gps[0] = 0xFF; gps[1] = 0xFF; gps[2] = 0xFF; gps[3] = 0xF6;
        gps[13] = static_cast<unsigned char>(in->getGpsOffset());
        in->computeScalars();
    }
    for (RecordInput* in : {&live, &replay}) {
        EXPECT_EQ(in->getDecodedValues().find("lat")->second, -10);
        EXPECT_EQ(in->getDecodedValues().find("idx")->second, in->getGpsOffset());
    }
    EXPECT_EQ(config->getGroup("GPSData")->getBaseOffset(), 0) << "the description is not moved";
}

TEST(Decoder, TheSampleDescriptionDecodesEveryChannelItNames)
{
    // The request list is built from the description itself, leaving out constants, so the size
    // check below covers each name in it.
    Decoding d(sampleDescription(), {});
    std::vector<wxString> names;
    for (const auto& e : d.config->getSymbols()) {
        if (!e.second->isConst()) {
            names.push_back(e.first);
        }
    }
    RecordingViewer all(names);
    d.mgr.addViewer(&all);
    all.setRTDataMgr(&d.mgr);
    // RPM 3000 at bytes 6-7, lambda 1.000 at 20-21, a GPS fix behind the
    // 56-byte frame: 4730.0000 N, altitude 250.0 m.
    unsigned char* r = d.input->record;
    r[6] = 0x0B; r[7] = 0xB8;
    r[20] = 0x03; r[21] = 0xE8;
    unsigned char* gps = r + 56;
    // Latitude is ddmm.mmmm times 10000: 4730.0000 is 47 degrees 30 minutes, hence 47.5 in
    // gpsLatDeg.
    const int lat = 47300000;
    gps[0] = lat >> 24; gps[1] = (lat >> 16) & 0xFF; gps[2] = (lat >> 8) & 0xFF; gps[3] = lat & 0xFF;
    // 250.0 m is 2500 tenths plus 10000, so 12500 or 0x0030D4. Bit 23 is clear, which reads as a
    // fix.
    const int alt = 2500 + 10000;
    gps[8] = alt >> 16; gps[9] = (alt >> 8) & 0xFF; gps[10] = alt & 0xFF;
    d.mgr.updateViewers();
    const RTDataValueMap v = all.snapshot();
    EXPECT_EQ(v.size(), names.size());
    EXPECT_DOUBLE_EQ(at(v, "RPM"), 3000);
    EXPECT_NEAR(at(v, "afr"), 14.7, 1e-9);
    EXPECT_NEAR(at(v, "gpsLatDeg"), 47.5, 1e-9);
    EXPECT_NEAR(at(v, "gpsAltitude"), 250.0, 1e-9);
    EXPECT_EQ(at(v, "gpsFix"), 1);
    // The viewer is declared after d and is destroyed before it, so it is taken out of the manager
    // first.
    d.mgr.removeViewer(&all);
}

TEST(Decoder, TheSampleGpsFixFlagShowsNoFixWithoutAReceiver)
{
    Decoding d(sampleDescription(), {"gpsFix"});
    unsigned char* gps = d.input->record + 56;
    // Three zero bytes count as no fix, because even an altitude of 0 m is stored as 10000. The
    // last two cases differ only in bit 23.
    const struct
    {
        const char* what;
        unsigned char altitude[3]; // 0.1 m + 10000, bit 23 without a fix
        double fix;
    } cases[] = {{"empty record, no receiver", {0, 0, 0}, 0},
                 {"fix at 250 m", {0x00, 0x30, 0xD4}, 1},
                 {"receiver without a fix", {0x80, 0x30, 0xD4}, 0}};
    for (const auto& c : cases) {
        std::memcpy(gps + 8, c.altitude, 3);
        EXPECT_EQ(at(d.decode(), "gpsFix"), c.fix) << c.what;
    }
}
