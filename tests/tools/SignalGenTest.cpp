/*
 * Pins the crank and cam waveforms, the list parser, the argument refusals and the in-memory WAV
 * output of SignalGen to exact numbers. A phase is a 16-bit position in one 720-degree engine
 * cycle, so 15 degrees is 15 * 65536 / 720 = 1365 and one crank revolution is 32768. The sample
 * tests decode a type code first and then ask for single samples, while the cycle tests let the
 * generator fill a whole buffer and read frames back from its bytes. Console output is captured
 * throughout, because the wording, or the absence, of messages is part of what is checked.
 */
#include "tools/SignalGen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Full 16-bit level. Half of it is 16383.5, which the generator cuts toward zero, hence the 16383
// and -16383 in the tables.
constexpr int H = 32767;

// A generator set to a trigger type, its console output kept out of the test log.
struct Gen : SignalGen
{
    // GoogleTest allows one stdout capture at a time, so a Gen must not be built while a test has
    // a capture of its own open.
    explicit Gen(const std::string& type)
    {
        testing::internal::CaptureStdout();
        code = decode_trigger_type(type);
        testing::internal::GetCapturedStdout();
    }
    int code;
};

// Takes a pointer just past the 44-byte WAV header. A frame is four bytes, with the crank in
// channel 0 and the cam in channel 1, low byte first. The cast restores the sign: bytes 01 80 give
// 0x8001, which is -32767.
int16_t sampleAt(const uint8_t* frames, size_t frame, int channel)
{
    const uint8_t* p = frames + 4 * frame + 2 * channel;
    return static_cast<int16_t>(p[0] | (p[1] << 8));
}

uint32_t le32(const uint8_t* p)
{
    // The top byte is widened before the shift because it would otherwise be promoted to int,
    // where a value of 128 or more shifted by 24 runs into the sign bit.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

} // namespace

TEST(SignalGenSamples, PrimaryLevelsByWheel)
{
    struct Case {
        const char* type;
        // Scales the ordinary teeth, while the tooth after the gap and the gap itself keep full
        // level. With 0.5, m582 gives -32767 at phase 0 but -16383 at phase 600, one tooth further
        // on.
        double normalTooth;
        std::vector<std::pair<uint16_t, int>> levels;
    };
    // For m582 a tooth is 32768 / 60 = 546 phases wide, low in its first half and high in its
    // second: 300 is past the middle at 273, and the gap starts at 58 * 546 = 31668. The pairs
    // such as 8191 and 8192 for c004 sit on both sides of an edge, so a shift by one phase fails.
    // For f000 the level climbs with the phase: 5459 * 32767 / 5460 is cut to 32760, and the next
    // phase drops to 0.
    const Case cases[] = {
        {"m582", 0.5, {{0, -H}, {300, H}, {600, -16383}, {1000, 16383}, {31668, -H}, {32760, -H}, {33068, H}}},
        {"e324", 0.5, {{1365, -16383}, {13195, -H}, {32760, -16383}}},
        {"c004", 1, {{8191, -H}, {8192, H}}},
        {"c270", 1, {{121, -H}, {122, H}, {243, -H}}},
        {"f000", 1, {{5459, 32760}, {5460, 0}, {16379, 32754}, {65535, 90}}},
        {"f010", 1, {{5459, -32760}}},
        {"s060", 1, {{7554, -H}, {7555, H}, {8154, H}, {8155, -H}}},
        {"M582", 1, {{0, H}}},
        {"x123", 1, {{0, -8531}}},
        {"X123", 1, {{0, 8531}}},
        {"m351", 1, {{910 * 35, -H}, {910 * 34 + 600, H}}},
    };
    for (const Case& c : cases) {
        Gen gen(c.type);
        ASSERT_EQ(gen.code, 0) << c.type;
        for (const auto& [phase, level] : c.levels) {
            EXPECT_EQ(gen.primary_sample(phase, 1.0, c.normalTooth), level) << c.type << " at " << phase;
        }
    }
    // The pattern repeats every revolution.
    Gen m582("m582");
    // The last value makes 32768 + 32767 = 65535, the highest phase, so both halves of the cycle
    // are compared up to their ends.
    for (uint16_t x : {0, 300, 600, 31668, 32767}) {
        EXPECT_EQ(m582.primary_sample(x, 1.0, 0.7), m582.primary_sample(32768 + x, 1.0, 0.7)) << x;
    }
    // A full-level product beyond 16 bits is written as -32768.
    EXPECT_EQ(m582.primary_sample(0, 2.0, 1.0), -32768);
    // 32767 * 0.1 is 3276.7, which is cut and not rounded.
    EXPECT_EQ(m582.primary_sample(300, 0.1, 1.0), 3276);
}

TEST(SignalGenSamples, CamLevels)
{
    // The cam is low for 3640 phases from the given start and again 16380 phases later: 1365 +
    // 3640 = 5005, 1365 + 16380 = 17745 and 17745 + 3640 = 21385.
    Gen l008("l008");
    for (const auto& [phase, level] : std::vector<std::pair<uint16_t, int>>{
             {1364, H}, {1365, -H}, {5005, H}, {17745, -H}, {21385, H}}) {
        EXPECT_EQ(l008.cam_sample(phase, 1365, 1.0), level) << phase;
    }
    Gen s060("s060");
    for (const auto& [phase, level] : std::vector<std::pair<uint16_t, int>>{
             {909, -16383}, {910, 16383}, {1820, -16383}}) {
        EXPECT_EQ(s060.cam_sample(phase, 0, 1.0), level) << phase;
    }
    // Half-cycle window; an upper-case code leaves the cam alone; the window
    // does not wrap past the end of the cycle.
    Gen M582("M582");
    EXPECT_EQ(M582.cam_sample(0, 0, 1.0), -H);
    EXPECT_EQ(M582.cam_sample(32759, 0, 1.0), -H);
    EXPECT_EQ(M582.cam_sample(32760, 0, 1.0), H);
    EXPECT_EQ(M582.cam_sample(100, 60000, 1.0), H);
    // Started at 60000, the window would end at 92760, beyond the last phase. Phase 65535 is
    // therefore inside it and low, while phase 100 above stays high.
    EXPECT_EQ(M582.cam_sample(65535, 60000, 0.5), -16383);
}

TEST(SignalGenSamples, TypeCodesThatMakeNoWheelAreRefused)
{
    // The explicit length of 5 keeps the characters after the embedded NUL, which a conversion
    // from a plain literal would drop. The colon in "m2:8" counts as 58 - 48 = 10, so the two
    // digits give 2 * 10 + 10 = 30.
    for (const auto& [type, code] : std::vector<std::pair<std::string, int>>{
             {"m58", SignalGen::BAD_TYPE},
             {"", SignalGen::BAD_TYPE},
             {std::string("m5\0" "82", 5), SignalGen::BAD_TYPE},
             {"m000", SignalGen::NO_TEETH},
             {"E000", SignalGen::NO_TEETH},
             {"m2:8", SignalGen::OK}, // non-digits count by their codes: N2 = 30
             {"c000", SignalGen::OK}}) {
        testing::internal::CaptureStdout();
        SignalGen gen;
        EXPECT_EQ(gen.decode_trigger_type(type), code) << type;
        const std::string out = testing::internal::GetCapturedStdout();
        // The message must appear for the refused codes and be absent for the accepted ones; the
        // comparison covers both directions.
        EXPECT_EQ(out.find("bad trigger type") != std::string::npos, code != 0) << out;
    }
}

TEST(SignalGenLists, ParseAndInterpolate)
{
    SignalGen gen;
    SignalGen::List list;
    // The capture stays open down to the last check. The checks in between are EXPECTs, which do
    // not leave the function, so a failure cannot skip closing it.
    testing::internal::CaptureStdout();
    EXPECT_EQ(gen.parse_tokens_min2entries(list, "--140-200--3000-", '-'), 0);
    EXPECT_EQ(list.count, 3);
    EXPECT_DOUBLE_EQ(SignalGen::interpolate_list(list, 0), 140);
    EXPECT_DOUBLE_EQ(SignalGen::interpolate_list(list, 0.25), 170);
    // Three values make two equal segments, so 0.75 lies halfway between 200 and 3000.
    EXPECT_DOUBLE_EQ(SignalGen::interpolate_list(list, 0.75), 1600);
    EXPECT_DOUBLE_EQ(SignalGen::interpolate_list(list, 1), 3000);

    // "%d" rules: blanks skipped, trailing letters ignored, low 16 bits kept.
    EXPECT_EQ(gen.parse_tokens(list, " 12abc-70000", '-'), 0);
    EXPECT_EQ(list.values[0], 12);
    EXPECT_EQ(list.values[1], 70000 - 65536);

    EXPECT_EQ(gen.parse_tokens_min2entries(list, "1000", '-'), 0);
    // A single number is doubled, so there is a segment to interpolate over and the result is
    // constant.
    EXPECT_EQ(list.count, 2);
    EXPECT_DOUBLE_EQ(SignalGen::interpolate_list(list, 0.3), 1000);

    EXPECT_EQ(gen.parse_tokens(list, "5-x-7", '-'), SignalGen::TOKEN_NOT_NUMBER);
    // Parsing stops at the bad piece and keeps what came before it: 5 stays, 7 is not reached.
    EXPECT_EQ(list.count, 1);
    EXPECT_EQ(gen.parse_tokens(list, "---", '-'), SignalGen::NO_TOKENS);

    std::string many;
    for (int i = 0; i < 1200; ++i) {
        many += std::to_string(i) + "-";
    }
    EXPECT_EQ(gen.parse_tokens_min2entries(list, many, '-'), 0);
    EXPECT_EQ(list.count, 999);
    // This index is one past the 999 counted entries and holds 998, the last number kept of 0 to
    // 1199.
    EXPECT_EQ(list.values[999], 998);
    const std::string out = testing::internal::GetCapturedStdout();
    // The refusals and the cut, and no trace of the parse.
    EXPECT_EQ(out, "bad RPM: x\nparse_tokens: could NOT parse tokens\nWARNING: ARRAY LENGTH MAXIMUM is 999\n");
}

TEST(SignalGenArgs, RefusalsAndTheirCodes)
{
    struct Case {
        std::vector<std::string> argv;
        int code;
        const char* message;
    };
    // The length argument keeps the trailing NUL in the string, so the parameter differs from a
    // plain "15".
    const std::string nul("15\0", 3);
    // Parameters are counted from the program name, which is why six words are one too few.
    // "1000-z" is refused here although its first number is good; generate_trigger_cycle is more
    // lenient with such lists.
    const Case cases[] = {
        {{"signalgen", "m582", "1000", "1", "15", "1000"}, 2, "NOT enough parameters: 6 (min:7)\n"},
        {{"signalgen", "m582", "x-1000", "1", "15", "1000", "1000"}, 3, "bad RPM: x\n"},
        {{"signalgen", "m582", "1000", "1", "--", "1000", "1000"}, 4, "parse_tokens: could NOT parse tokens\n"},
        {{"signalgen", "m582", "1000", "1", "15", "a", "1000"}, 5, "bad RPM: a\n"},
        {{"signalgen", "m582", "1000", "1", "15", "1000", "1000-z"}, 6, "bad RPM: z\n"},
        {{"signalgen", "m58", "1000", "1", "15", "1000", "1000"}, 10, "bad trigger type: m58"},
        {{"signalgen", "m000", "1000", "1", "15", "1000", "1000"}, 11, "bad trigger type: m000"},
        {{"signalgen", "m582", "1000", "../1", "15", "1000", "1000"}, 12, "bad parameter 3"},
        {{"signalgen", "m582", "1000", "1", nul, "1000", "1000"}, 12, "bad parameter 4"},
        {{"signalgen", "m582", "1000", "0", "15", "1000", "1000"}, 13, "bad length: 0 (1 to 3600 seconds)\n"},
        {{"signalgen", "m582", "1000", "3601", "15", "1000", "1000"}, 13, "bad length: 3601"},
        {{"signalgen", "m582", "1000", "-5", "15", "1000", "1000"}, 13, "bad length: -5"},
    };
    for (const Case& c : cases) {
        SignalGen gen;
        testing::internal::CaptureStdout();
        EXPECT_EQ(gen.parse_args(c.argv), c.code) << c.message;
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
    }

    // A length that is no number means two minutes; one run of seven words.
    SignalGen gen;
    testing::internal::CaptureStdout();
    // The eighth word is ignored, and the output name is built from the words as typed, so it
    // holds "abc" and not 120.
    EXPECT_EQ(gen.parse_args({"x", "m582", "1000", "abc", "15", "1000", "1000", "extra"}), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(gen.length_seconds(), 120);
    EXPECT_EQ(out, "bad length: abc\n");
    EXPECT_EQ(gen.output_name(), "m582_1000_abc_15_1000_1000.wav");
}

// A message made from a code names the cause that returned it.
TEST(SignalGenArgs, EveryCodeNamesItsOwnCause)
{
    // The list is kept by hand: a new refusal code is not covered until it is added here.
    const int codes[] = {SignalGen::TOO_FEW,           SignalGen::BAD_RPM_LIST,    SignalGen::BAD_CAM_LIST,
                         SignalGen::BAD_AMPLITUDE_LIST, SignalGen::BAD_FADING_LIST, SignalGen::TOKEN_NOT_NUMBER,
                         SignalGen::OPEN_FAILED,       SignalGen::NO_TOKENS,       SignalGen::BAD_TYPE,
                         SignalGen::NO_TEETH,          SignalGen::BAD_NAME_TEXT,   SignalGen::BAD_LENGTH,
                         SignalGen::NAME_TOO_LONG,     SignalGen::TOO_MANY_FRAMES, SignalGen::SAMPLE_WRITE_FAILED,
                         SignalGen::HEADER_WRITE_FAILED};
    std::set<int> numbers;
    std::set<std::string> texts;
    for (const int code : codes) {
        EXPECT_NE(code, SignalGen::OK);
        EXPECT_TRUE(numbers.insert(code).second) << "code " << code << " given twice";
        const std::string text = SignalGen::refusal_text(code);
        EXPECT_TRUE(texts.insert(text).second) << text;
        // Rejects a text that merely quotes the number, so a listed code needs wording of its own.
        EXPECT_EQ(text.find("refused with code"), std::string::npos) << code;
    }
}

TEST(SignalGenCycle, InMemoryLoop)
{
    for (uint64_t n : {0u, 882u, 17640u}) {
        SignalGen gen;
        // Header, frames and eight guard bytes. The fill value 0xA5 shows any write past the last
        // frame; with n = 0 the header alone is written.
        std::vector<uint8_t> buffer(44 + 4 * n + 8, 0xA5);
        testing::internal::CaptureStdout();
        EXPECT_EQ(gen.generate_trigger_cycle(buffer.data(), n, 600, "c004", "15-30", "500"), 0);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(std::memcmp(buffer.data(), "RIFF", 4), 0);
        // The RIFF size leaves out the first 8 of the 44 header bytes, hence 36 plus the data.
        EXPECT_EQ(le32(buffer.data() + 4), 36 + 4 * n);
        EXPECT_EQ(le32(buffer.data() + 40), 4 * n);
        EXPECT_EQ(out, "") << "no trace on the console at every Play";
        for (size_t i = 44 + 4 * n; i < buffer.size(); ++i) {
            ASSERT_EQ(buffer[i], 0xA5) << "written past the frames at " << i;
        }
        if (n > 0) {
            // Amplitude 50 %; cam at 15 degrees (1365), so frames 0-2 are before it.
            for (size_t f = 0; f < 3; ++f) {
                EXPECT_EQ(sampleAt(buffer.data() + 44, f, 0), -16383);
                EXPECT_EQ(sampleAt(buffer.data() + 44, f, 1), 16383);
            }
        }
    }
    // The ramp wheel shows the phase itself: 7, 14, 22 at 600 rpm.
    SignalGen ramp;
    std::vector<uint8_t> buffer(44 + 12);
    testing::internal::CaptureStdout();
    ASSERT_EQ(ramp.generate_trigger_cycle(buffer.data(), 3, 600, "f000", "15", "1000"), 0);
    testing::internal::GetCapturedStdout();
    // At 600 rpm a cycle lasts 8820 frames, so the phase grows by 65536 / 8820 = 7.43 per frame,
    // and the step is taken before the first sample. The results are 42, 84 and 132.
    EXPECT_EQ(sampleAt(buffer.data() + 44, 0, 0), 7 * 32767 / 5460);
    EXPECT_EQ(sampleAt(buffer.data() + 44, 1, 0), 14 * 32767 / 5460);
    EXPECT_EQ(sampleAt(buffer.data() + 44, 2, 0), 22 * 32767 / 5460);
}

TEST(SignalGenCycle, RefusedInputsFillNothing)
{
    struct Case {
        const char* type;
        const char* cam;
        const char* amplitude;
    };
    for (const Case& c : {Case{"c04", "15", "500"}, Case{"m000", "15", "500"}, Case{"c004", "", "500"},
                          Case{"c004", "x", "500"}, Case{"c004", "15", "-"}}) {
        SignalGen gen;
        std::vector<uint8_t> buffer(44 + 40, 0xA5);
        testing::internal::CaptureStdout();
        EXPECT_NE(gen.generate_trigger_cycle(buffer.data(), 10, 600, c.type, c.cam, c.amplitude), 0) << c.type;
        testing::internal::GetCapturedStdout();
        // Comparing the whole buffer shows that a refusal comes before the header is written, not
        // just before the frames.
        EXPECT_EQ(buffer, std::vector<uint8_t>(44 + 40, 0xA5)) << c.type << " " << c.cam << " " << c.amplitude;
    }
    // Values read before a bad piece are used.
    SignalGen gen;
    std::vector<uint8_t> buffer(44 + 4);
    testing::internal::CaptureStdout();
    EXPECT_EQ(gen.generate_trigger_cycle(buffer.data(), 1, 600, "c004", "0-x", "1000-y"), 0);
    testing::internal::GetCapturedStdout();
    // Low at full level proves both kept values: 0 opens the cam window at once, and 1000 is full
    // amplitude.
    EXPECT_EQ(sampleAt(buffer.data() + 44, 0, 1), -H);
}
