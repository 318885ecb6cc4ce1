/*
 * Turns trigger-wheel parameters into stereo samples, either streamed to a WAV file or written
 * into a caller's buffer. Both ways advance a running phase by an rpm-dependent step for each
 * frame, cut it to 16 bits and pass it to primary_sample and cam_sample, which pick a wave shape
 * by the decoded type letter. A file run needs parse_args, print_filename, open_output_file and
 * generate_wav_file in that order. The in-memory cycle decodes its type and lists into the same
 * members, so it overwrites those of a file run prepared on the same object.
 */
#include "tools/SignalGen.h"

#include <algorithm>
#include <cinttypes>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

// The levels are symmetric so that negating either one for reversed polarity still fits in 16
// bits.
constexpr int16_t HIGH = 32767;
constexpr int16_t LOW = -32767;
// Phase units per second for each rpm (65536 / 120, as the wheel tools write it).
constexpr double PHASE_PER_RPM_SECOND = 546.13;
// Crank degrees to phase units.
constexpr int PHASE_PER_DEGREE = 91;
constexpr unsigned REVOLUTION = 32768;

// trunc(p) as a 16-bit sample; a product outside the range is written as
// -32768, as the sound card's own overflow would show it.
inline int16_t toSample(double p)
{
    // The open bounds let -32768.5 truncate to -32768 and 32767.9 to 32767, while 40000 becomes
    // -32768.
    if (p > -32769.0 && p < 32768.0) {
        return static_cast<int16_t>(static_cast<int>(p));
    }
    return INT16_MIN;
}

// u[k] (1 - f) + u[k+1] f at p = (m - 1) x; u[m] is the copied last value.
inline double interpolate(const uint16_t* u, size_t size, unsigned m, double x)
{
    if (m == 0 || size == 0) {
        return 0;
    }
    // For 15-25-20, m is 3: x = 0.25 gives p = 0.5 and the value 20, x = 0.75 gives p = 1.5 and
    // 22.5. At x = 1, k is 2 and u[3], the copy, is read with weight 0.
    const double p = (m - 1) * x;
    const size_t k = static_cast<size_t>(p);
    const double f = p - static_cast<double>(k);
    if (k + 1 >= size) {
        return u[size - 1]; // x beyond 1
    }
    return u[k] * (1 - f) + u[k + 1] * f;
}

inline void put32(uint8_t* out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

inline void put16(uint8_t* out, uint16_t v)
{
    out[0] = static_cast<uint8_t>(v & 0xFF);
    out[1] = static_cast<uint8_t>(v >> 8);
}

inline void putSample(uint8_t* out, int16_t v)
{
    put16(out, static_cast<uint16_t>(v));
}

// Where a phase falls on a wheel of n equal slots per revolution: the slot
// t and the position q inside it (w units wide). The units left at the end
// of the revolution beyond n x w form slot n.
struct Slot {
    unsigned t, q, w;
};

inline Slot slotOf(uint16_t phase, unsigned n)
{
    // With n = 60, w is 546 and the slots cover 32760 units, so the last 8 units give t = 60.
    // Phase 40000 leaves r = 7232, which is slot 13 at q = 134. n must not be zero; the callers
    // test it first.
    const unsigned w = REVOLUTION / n;
    const unsigned r = phase % REVOLUTION;
    const unsigned t = r / w;
    return {t, r - t * w, w};
}

// The tooth's square wave across its slot: low, then high.
inline int16_t toothLevel(const Slot& s)
{
    // q stays below w, so the scaled value fits in 16 bits. For w = 546, q = 273 gives 32767,
    // still low, and q = 274 gives 32887, high.
    return SignalGen::square_level(static_cast<uint16_t>(s.q * 65535u / s.w));
}

// One list piece read as C's "%d" does: blanks skipped, a sign, digits,
// anything after them ignored; the low 16 bits are kept.
bool readInt(const std::string& piece, long& value)
{
    const char* s = piece.c_str();
    char* end = nullptr;
    value = std::strtol(s, &end, 10);
    // strtol leaves end at the start when it finds no digits, so "12abc" reads as 12 and "abc" is
    // refused.
    return end != s;
}

// First frame of each window of the s wheel (12 per cycle, 600 wide) and of
// its cam (7 per cycle, 455 wide on half the phase).
constexpr uint16_t WINDOW_STARTS[] = {7555,  10467, 15474, 23938, 26851, 31857,
                                      40322, 43235, 48241, 56706, 59619, 64625};
constexpr unsigned WINDOW_WIDTH = 600;
constexpr uint16_t CAM_WINDOW_STARTS[] = {455, 1365, 2276, 10012, 18204, 19114, 27396};
constexpr unsigned CAM_WINDOW_WIDTH = 455;

} // namespace

SignalGen::SignalGen() = default;

SignalGen::~SignalGen()
{
    // m_out is set only from a successful open until generate_wav_file ends, so this closes a file
    // that was opened but never generated.
    if (m_out) {
        std::fclose(m_out);
    }
}

// --- trigger type and samples -----------------------------------------

int SignalGen::parse_trigger_type(const std::string& code)
{
    if (std::strlen(code.c_str()) < 4) {
        return BAD_TYPE;
    }
    const auto c = [&](int i) { return static_cast<int>(static_cast<unsigned char>(code[i])); };
    type_letter = static_cast<unsigned char>(code[0]);
    // m582 gives n2 = 58 and n1 = 2; c004 gives 0 and 4.
    n2 = static_cast<uint8_t>((c(1) - '0') * 10 + (c(2) - '0'));
    n1 = static_cast<uint8_t>(c(3) - '0');
    return OK;
}

int SignalGen::decode_trigger_type(const std::string& code)
{
    if (parse_trigger_type(code) != OK) {
        std::printf("bad trigger type: %s (a letter and three digits)\n", code.c_str());
        return BAD_TYPE;
    }
    // ASCII capitals lie 32 below their small letters: 'M' (77) becomes 'm' (109). The sample
    // functions therefore switch on small letters only. The flag is set on both paths because one
    // object may decode several codes.
    if (type_letter <= 'Z') {
        reverse_polarity = 0x80;
        type_letter = static_cast<unsigned char>(type_letter + 32);
    } else {
        reverse_polarity = 0;
    }
    // The sum is cut to 8 bits just as the wheel functions cut it, so an m or e code accepted here
    // never gives them zero slots.
    if ((type_letter == 'm' || type_letter == 'e') && static_cast<uint8_t>(n2 + n1) == 0) {
        std::printf("bad trigger type: %s (no teeth per revolution)\n", code.c_str());
        return NO_TEETH;
    }
    return OK;
}

int16_t SignalGen::square_level(uint16_t u)
{
    return u >= 32768 ? HIGH : LOW;
}

int16_t SignalGen::coil_wheel(uint16_t phase) const
{
    // The three digits form one number k of pulses per engine cycle. The product wraps at 16 bits,
    // which makes k periods, each low then high: for c004, phase 8192 gives 32768, the first high
    // value.
    const uint32_t k = 10u * n2 + n1;
    return square_level(static_cast<uint16_t>(phase * k));
}

int16_t SignalGen::multitooth_wheel(uint16_t phase, double normalTooth) const
{
    const unsigned n = static_cast<uint8_t>(n2 + n1);
    if (n == 0) {
        return LOW; // refused when the code is decoded
    }
    const Slot slot = slotOf(phase, n);
    // For m582, slots 58 and 59 are the gap, and the leftover units in slot 60 stay low as well.
    if (slot.t >= n2) {
        return LOW;
    }
    const int16_t s = toothLevel(slot);
    // The first tooth after the gap keeps its full height; the others are scaled by normalTooth.
    return slot.t == 0 ? s : toSample(s * normalTooth);
}

int16_t SignalGen::fixed_gap_wheel(uint16_t phase, double normalTooth) const
{
    const unsigned n = static_cast<uint8_t>(n2 + n1);
    if (n == 0) {
        return LOW;
    }
    const Slot slot = slotOf(phase, n);
    // Only the sum of n2 and n1 counts here: e324 gives 36 slots, of which these four stay at the
    // full low level.
    if (slot.t == 0 || slot.t == 14 || slot.t == 17 || slot.t == 32) {
        return LOW;
    }
    return toSample(toothLevel(slot) * normalTooth);
}

int16_t SignalGen::ramp_wheel(uint16_t phase) const
{
    // Three ramps climb from 0 towards 32767 over 5460, 8190 and 2730 units (60, 90 and 30 crank
    // degrees), then repeat; p = 2730 gives 16383. Four periods take 65520 units, so the last 16
    // of a cycle begin a fifth. An odd n2 makes the ramps negative.
    const int p = phase % 16380;
    int v;
    if (p < 5460) {
        v = p * 32767 / 5460;
    } else if (p < 13650) {
        v = (p - 5460) * 32767 / 8190;
    } else {
        v = (p - 13650) * 32767 / 2730;
    }
    return static_cast<int16_t>(n2 % 2 ? -v : v);
}

int16_t SignalGen::window_wheel(uint16_t phase, double normalTooth)
{
    for (const unsigned start : WINDOW_STARTS) {
        if (phase >= start && phase < start + WINDOW_WIDTH) {
            return toSample(32767 * normalTooth);
        }
    }
    return toSample(-32767 * normalTooth);
}

int16_t SignalGen::cam_half_cycle(uint16_t phase, uint16_t camPos, double amplitude)
{
    const unsigned c = camPos;
    // Low for 32760 units, 360 crank degrees, from the cam position: 20 degrees is 1820, so phases
    // 1820 to 34579 are low. The unsigned sum may pass 65535 without wrapping, and the low part
    // then stops with the cycle.
    const bool low = phase >= c && phase < c + 32760;
    return toSample((low ? LOW : HIGH) * amplitude);
}

int16_t SignalGen::cam_two_pulse(uint16_t phase, uint16_t camPos, double amplitude)
{
    const unsigned c = camPos;
    // Two low pulses of 3640 units (40 degrees) start 16380 units (180 degrees) apart; position
    // 1820 gives 1820 to 5459 and 18200 to 21839.
    const bool low = (phase >= c && phase < c + 3640) || (phase >= c + 16380 && phase < c + 20020);
    return toSample((low ? LOW : HIGH) * amplitude);
}

int16_t SignalGen::cam_windows(uint16_t phase, double amplitude)
{
    // Halving the phase makes each window 910 phase units wide. The cam position plays no part
    // here, and the level is half the amplitude, 16383 at 100 %.
    const unsigned h = phase / 2;
    for (const unsigned start : CAM_WINDOW_STARTS) {
        if (h >= start && h < start + CAM_WINDOW_WIDTH) {
            return toSample(32767 * amplitude * 0.5);
        }
    }
    return toSample(-32767 * amplitude * 0.5);
}

int16_t SignalGen::primary_sample(uint16_t phase, double amplitude, double normalTooth) const
{
    int16_t v;
    switch (type_letter) {
    case 'c':
    case 'l':
        v = coil_wheel(phase);
        break;
    case 'm':
        v = multitooth_wheel(phase, normalTooth);
        break;
    case 'e':
        v = fixed_gap_wheel(phase, normalTooth);
        break;
    case 'f':
        v = ramp_wheel(phase);
        break;
    case 's':
        v = window_wheel(phase, normalTooth);
        break;
    default:
        v = static_cast<int16_t>(0xDEAD); // a level no wheel gives, so a wrong code shows
        break;
    }
    // Reversal follows the wheel shape and normalTooth but precedes the amplitude; cam_sample does
    // not apply it.
    if (reverse_polarity) {
        v = static_cast<int16_t>(-v);
    }
    return toSample(amplitude * v);
}

int16_t SignalGen::cam_sample(uint16_t phase, uint16_t camPos, double amplitude) const
{
    switch (type_letter) {
    case 'l':
        return cam_two_pulse(phase, camPos, amplitude);
    case 's':
        return cam_windows(phase, amplitude);
    default:
        return cam_half_cycle(phase, camPos, amplitude);
    }
}

// --- lists --------------------------------------------------------------

int SignalGen::parse_tokens(List& list, const std::string& text, char delimiter)
{
    list.values.clear();
    unsigned count = 0;
    size_t pos = 0;
    while (pos < text.size() && count < MAX_LIST_VALUES) {
        // Runs of delimiters count as one, so 40--80 gives 40 and 80. With '-' as the delimiter no
        // piece can carry a minus sign.
        if (text[pos] == delimiter) {
            ++pos;
            continue;
        }
        size_t end = text.find(delimiter, pos);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string piece = text.substr(pos, end - pos);
        pos = end;
        long value = 0;
        if (!readInt(piece, value)) {
            std::printf("bad RPM: %s\n", piece.c_str());
            // Values before the bad piece stay in the list with a matching count, which
            // generate_trigger_cycle makes use of.
            list.count = static_cast<uint16_t>(count);
            return TOKEN_NOT_NUMBER;
        }
        list.values.push_back(static_cast<uint16_t>(static_cast<unsigned long>(value)));
        ++count;
    }
    if (count == MAX_LIST_VALUES) {
        std::printf("WARNING: ARRAY LENGTH MAXIMUM is %d\n", MAX_LIST_VALUES);
    }
    list.count = static_cast<uint16_t>(count);
    if (count == 0) {
        std::printf("parse_tokens: could NOT parse tokens\n");
        return NO_TOKENS;
    }
    return OK;
}

int SignalGen::parse_tokens_min2entries(List& list, const std::string& text, char delimiter)
{
    const int code = parse_tokens(list, text, delimiter);
    // A lone 40 becomes 40, 40 with count 2, so run_frames sees one segment of constant rpm. The
    // copy added below is not counted: values then holds three entries.
    if (list.count == 1) {
        list.values.push_back(list.values[0]);
        list.count = 2;
    }
    if (list.count > 0) {
        list.values.resize(list.count);
        list.values.push_back(list.values[list.count - 1]);
    }
    return code;
}

double SignalGen::interpolate_list(const List& list, double x)
{
    return interpolate(list.values.data(), list.values.size(), list.count, x);
}

// --- a file run ---------------------------------------------------------

int SignalGen::parse_args(const std::vector<std::string>& argv)
{
    if (argv.size() < 7) {
        std::printf("NOT enough parameters: %d (min:7)\n", static_cast<int>(argv.size()));
        return TOO_FEW;
    }
    for (int i = 1; i <= 6; ++i) {
        // The explicit length 2 keeps the NUL in the search set; without it the string would end
        // after the slash.
        if (argv[i].find_first_of(std::string("/\0", 2)) != std::string::npos) {
            std::printf("bad parameter %d: %s ('/' and NUL cannot stand in a file name)\n", i, argv[i].c_str());
            return BAD_NAME_TEXT;
        }
    }
    type_str = argv[1];
    rpm_str = argv[2];
    length_str = argv[3];
    cam_pos_str = argv[4];
    amplitude_str = argv[5];
    fading_str = argv[6];
    m_name = type_str + "_" + rpm_str + "_" + length_str + "_" + cam_pos_str + "_" + amplitude_str + "_" +
             fading_str + ".wav";

    if (const int code = decode_trigger_type(type_str)) {
        return code;
    }
    if (parse_tokens_min2entries(m_rpm, rpm_str, '-') != OK) {
        return BAD_RPM_LIST;
    }
    long seconds = 0;
    // Text without digits falls back to 120 seconds and the run goes on; a number out of range is
    // refused.
    if (!readInt(length_str, seconds)) {
        std::printf("bad length: %s\n", length_str.c_str());
        seconds = 120;
    } else if (seconds < MIN_SECONDS || seconds > MAX_SECONDS) {
        std::printf("bad length: %s (%d to %d seconds)\n", length_str.c_str(), MIN_SECONDS, MAX_SECONDS);
        return BAD_LENGTH;
    }
    m_seconds = static_cast<int32_t>(seconds);
    if (parse_tokens_min2entries(m_cam, cam_pos_str, '-') != OK) {
        return BAD_CAM_LIST;
    }
    if (parse_tokens_min2entries(m_amplitude, amplitude_str, '-') != OK) {
        return BAD_AMPLITUDE_LIST;
    }
    if (parse_tokens_min2entries(m_fading, fading_str, '-') != OK) {
        return BAD_FADING_LIST;
    }
    return OK;
}

std::string SignalGen::refusal_text(int code)
{
    switch (code) {
    case TOO_FEW:
        return "fewer than six parameters after the program name";
    case BAD_TYPE:
        return "bad trigger type (a letter and three digits)";
    case NO_TEETH:
        return "trigger type without teeth per revolution";
    case BAD_NAME_TEXT:
        return "a parameter holds '/' or NUL";
    case BAD_LENGTH:
        return "length outside 1 to 3600 seconds";
    case BAD_RPM_LIST:
        return "bad RPM list";
    case BAD_CAM_LIST:
        return "second trigger position holds no number";
    case BAD_AMPLITUDE_LIST:
        return "bad amplitude list";
    case BAD_FADING_LIST:
        return "bad normal tooth amplitude list";
    case TOKEN_NOT_NUMBER:
        return "a list value is not a number";
    case NO_TOKENS:
        return "a list holds no value";
    case OPEN_FAILED:
        return "the WAV file cannot be opened";
    case NAME_TOO_LONG:
        return "the WAV file name is too long";
    case TOO_MANY_FRAMES:
        return "too many frames for one WAV";
    case SAMPLE_WRITE_FAILED:
        return "a sample write failed";
    case HEADER_WRITE_FAILED:
        return "the WAV header write failed";
    default:
        return "refused with code " + std::to_string(code);
    }
}

void SignalGen::print_usage(const char* programName)
{
    std::printf("usage- %s <type> <RPM> <seconds> <sectrig_position> <amplitude> "
                "<normal_tooth_relative_amplitude>\n",
                programName);
    std::printf("\tmost parameters allow constant like 40 or continuous changes with 40-80-85-70 syntax\n");
    std::printf("\tspecify ALL parameters (amplitude=1000 is normal 100%%)\n");
    std::printf("\t60-2 (58+2) at 180-1740 RPM, 60 sec length, sectrig rising edge=15..30crankdeg, "
                "amplitude=10%%..100%%, normaltooth=100%% .. 90%%-\n");
    std::printf("\tsignalgen m582 180-1740 60 15-30 100-1000 1000-900\n");
    std::printf("\tRev up from 140 to 3000 RPM in 4 steps, holding 200 RPM for a while, sweeping sectrig 20+-5 "
                "degree-\n");
    std::printf("\tsignalgen m582 140-200-200-3000 60 15-25-20 1000 1000\n");
    std::printf("\ttype-\n");
    std::printf("\tc004: coiltype with 4 cyl\n");
    std::printf("\tc008: coiltype with 8 cyl\n");
    std::printf("\tc270: auditrigger (1 sectrig pulse for every 270 primtrig pulse)\n");
    std::printf("\tm582: multitooth 60-2\n");
    std::printf("\tm351: multitooth 36-1\n");
    std::printf("\tf000: fiatstilo\n");
    std::printf("\te324: Lotus Elise\n");
    std::printf("\ts060: Subaru EJ series\n");
    std::printf("\tl008: Lancia/Cosworth 4 crank + 2 cam\n");
    std::printf("\tcapitals for reverse polarity; might be necessary depending on soundcard\n");
}

void SignalGen::print_filename(const std::string& dir)
{
    std::printf("Filename: %s\n", m_name.c_str());
    m_dir = dir;
    if (dir.empty()) {
        m_path = m_name;
    } else if (dir.back() == '/') {
        m_path = dir + m_name;
    } else {
        m_path = dir + "/" + m_name;
    }
}

int SignalGen::open_output_file()
{
    // pathconf gives -1 both for an error and for no limit, so NAME_MAX steps in. The limit
    // applies to the name alone, not to the whole path.
    long nameMax = ::pathconf(m_dir.empty() ? "." : m_dir.c_str(), _PC_NAME_MAX);
    if (nameMax <= 0) {
        nameMax = NAME_MAX;
    }
    if (m_name.size() > static_cast<size_t>(nameMax)) {
        std::printf("file name too long: %s\n", m_name.c_str());
        return NAME_TOO_LONG;
    }
    m_out = std::fopen(m_path.c_str(), "wb");
    if (!m_out) {
        std::printf("cannot open file %s for writing\n", m_path.c_str());
        return OPEN_FAILED;
    }
    // The run writes through its own buffer.
    std::setvbuf(m_out, nullptr, _IONBF, 0);
    std::printf("writing to file: %s\n", m_path.c_str());
    return OK;
}

void SignalGen::fill_wav_header(uint8_t* h, uint64_t frames)
{
    // The byte count must fit in 32 bits with 36 to spare. The longest file run, 3600 seconds,
    // needs 635040000 bytes; the in-memory cycle checks its own count.
    const uint32_t data = static_cast<uint32_t>(frames * FRAME_SIZE);
    std::memcpy(h, "RIFF", 4);
    // The RIFF size leaves out the first 8 bytes: 44 - 8 = 36 header bytes plus the samples.
    put32(h + 4, 36 + data);
    std::memcpy(h + 8, "WAVE", 4);
    std::memcpy(h + 12, "fmt ", 4);
    put32(h + 16, 16);
    put16(h + 20, 1);
    put16(h + 22, 2);
    put32(h + 24, SAMPLE_RATE);
    put32(h + 28, SAMPLE_RATE * FRAME_SIZE);
    put16(h + 32, FRAME_SIZE);
    put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, data);
}

// Computes up to maxFrames frames and hands them to flush in blocks. The rpm list sets the
// segments, all equally long, while x stretches the cam, amplitude and fading lists over the whole
// run, whatever their own lengths.
template <typename Flush, typename Probe>
int SignalGen::run_frames(uint64_t maxFrames, Flush flush, Probe probe)
{
    const unsigned segments = m_rpm.count >= 2 ? m_rpm.count - 1u : 0;
    if (segments == 0) {
        return OK;
    }
    const uint64_t total = static_cast<uint64_t>(m_seconds) * SAMPLE_RATE;
    // For 140-200-200-3000 over 60 seconds, 2646000 frames make 3 segments of 882000. The
    // remainder of the division is dropped, so a run can be slightly shorter than asked.
    const uint64_t L = total / segments;
    const uint64_t n = L * segments;

    constexpr uint64_t CHUNK_FRAMES = 16384;
    std::vector<uint8_t> buffer(std::min({CHUNK_FRAMES, n, maxFrames}) * FRAME_SIZE);
    size_t filled = 0;
    uint64_t done = 0;
    const auto emit = [&]() {
        if (filled == 0) {
            return true;
        }
        const bool ok = flush(buffer.data(), filled);
        filled = 0;
        return ok;
    };

    const uint16_t* cam = m_cam.values.data();
    const uint16_t* amplitude = m_amplitude.values.data();
    const uint16_t* fading = m_fading.values.data();
    const size_t camSize = m_cam.values.size(), amplitudeSize = m_amplitude.values.size(),
                 fadingSize = m_fading.values.size();

    double a = 0.0;
    for (unsigned s = 0; s < segments; ++s) {
        const unsigned start = m_rpm.values[s];
        const unsigned end = m_rpm.values[s + 1];
        // The 16-bit cast gives the unsigned difference its sign: from 3000 to 200, d is -2800 and
        // the speed falls. A step must lie within -32768 to 32767.
        const int64_t d = static_cast<int16_t>(end - start);
        for (uint64_t j = 0; j < L; ++j) {
            // Tested before anything is written, because the buffer is empty when maxFrames is 0.
            if (done == maxFrames) {
                return emit() ? OK : SAMPLE_WRITE_FAILED;
            }
            // Halfway from 200 to 3000, j = 441000 of 882000, gives 1600. L is cast to signed so
            // that a negative product is not divided as a huge unsigned number.
            const uint16_t rpm = static_cast<uint16_t>(start + static_cast<int64_t>(j) * d / static_cast<int64_t>(L));
            const double x = static_cast<double>(s * L + j) / static_cast<double>(n);
            const uint16_t camPos =
                static_cast<uint16_t>(static_cast<int64_t>(interpolate(cam, camSize, m_cam.count, x) * PHASE_PER_DEGREE));
            // Adding up steps keeps the wave continuous while the rpm changes. At 1740 rpm a step
            // is about 21.5 units. The sum itself never wraps; the cast below wraps it at 65536,
            // one engine cycle.
            a = a + rpm * PHASE_PER_RPM_SECOND / SAMPLE_RATE;
            const uint16_t phase = static_cast<uint16_t>(static_cast<int64_t>(a));
            const double normalTooth = interpolate(fading, fadingSize, m_fading.count, x) / 1000;
            const double amp = interpolate(amplitude, amplitudeSize, m_amplitude.count, x) / 1000;
            probe(FrameState{done, rpm, camPos, phase});
            uint8_t* out = buffer.data() + filled;
            putSample(out, primary_sample(phase, amp, normalTooth));
            putSample(out + 2, cam_sample(phase, camPos, amp));
            filled += FRAME_SIZE;
            ++done;
            if (filled == buffer.size() && !emit()) {
                std::printf("fwrite error\n");
                return SAMPLE_WRITE_FAILED;
            }
        }
    }
    if (!emit()) {
        std::printf("fwrite error\n");
        return SAMPLE_WRITE_FAILED;
    }
    return OK;
}

int SignalGen::generate_wav_file()
{
    if (!m_out) {
        return OPEN_FAILED;
    }
    const auto fail = [this](int code) {
        std::fclose(m_out);
        m_out = nullptr;
        std::remove(m_path.c_str());
        return code;
    };
    // Must match the division in run_frames, because the header is written first and not corrected
    // later: 999 rpm values over 1 second give 998 x 44 = 43912 frames, not 44100.
    const unsigned segments = m_rpm.count >= 2 ? m_rpm.count - 1u : 1;
    const uint64_t L = static_cast<uint64_t>(m_seconds) * SAMPLE_RATE / segments;
    uint8_t header[HEADER_SIZE];
    fill_wav_header(header, L * segments);
    const size_t written = std::fwrite(header, 1, HEADER_SIZE, m_out);
    if (written != HEADER_SIZE) {
        return fail(HEADER_WRITE_FAILED);
    }
    FILE* out = m_out;
    const int code = run_frames(
        UINT64_MAX, [out](const uint8_t* p, size_t size) { return std::fwrite(p, 1, size, out) == size; },
        [](const FrameState&) {});
    if (code != OK) {
        return fail(code);
    }
    // A failed close also counts as a write failure. m_out is cleared before the test so that the
    // destructor cannot close it twice.
    const int closed = std::fclose(m_out);
    m_out = nullptr;
    if (closed != 0) {
        std::printf("fwrite error\n");
        std::remove(m_path.c_str());
        return SAMPLE_WRITE_FAILED;
    }
    return OK;
}

void SignalGen::render_frames(std::vector<uint8_t>& out, uint64_t maxFrames,
                              const std::function<void(const FrameState&)>& probe)
{
    // This flush cannot report failure, so the result is not used. Each call starts again from
    // phase 0 and leaves earlier bytes in out.
    run_frames(
        maxFrames,
        [&out](const uint8_t* p, size_t size) {
            out.insert(out.end(), p, p + size);
            return true;
        },
        [&probe](const FrameState& state) {
            if (probe) {
                probe(state);
            }
        });
}

// --- the panel's in-memory loop -------------------------------------------

int SignalGen::generate_trigger_cycle(uint8_t* buffer, uint64_t frames, uint16_t rpm, const std::string& type,
                                      const std::string& camPos, const std::string& amplitude)
{
    if (const int code = decode_trigger_type(type)) {
        return code;
    }
    // The counts are tested instead of the return codes: 20-x still yields 20 and goes on, while x
    // alone is refused.
    parse_tokens_min2entries(m_cam, camPos, '-');
    parse_tokens_min2entries(m_amplitude, amplitude, '-');
    parse_tokens_min2entries(m_fading, "1000", '-');
    if (m_cam.count == 0) {
        return BAD_CAM_LIST;
    }
    if (m_amplitude.count == 0) {
        return BAD_AMPLITUDE_LIST;
    }
    // At most 1073741814 frames pass; beyond that the header's size fields would overflow.
    if (frames > (UINT32_MAX - 36u) / FRAME_SIZE) {
        std::printf("too many frames: %" PRIu64 "\n", frames);
        return TOO_MANY_FRAMES;
    }
    fill_wav_header(buffer, frames);

    const double normalTooth = m_fading.values[0] / 1000.0;
    const double amp = m_amplitude.values[0] / 1000.0;
    const uint16_t cam = static_cast<uint16_t>(static_cast<int64_t>(m_cam.values[0] * PHASE_PER_DEGREE));
    // The rpm is constant, so the step is worked out once. At 600 rpm one engine cycle takes 0.2
    // seconds, about 8820 frames.
    const double step = rpm * PHASE_PER_RPM_SECOND / SAMPLE_RATE;
    double a = 0.0;
    uint8_t* out = buffer + HEADER_SIZE;
    for (uint64_t i = 0; i < frames; ++i, out += FRAME_SIZE) {
        // The step is added before the sample, as in run_frames, so frame 0 is already one step
        // into the cycle.
        a = a + step;
        const uint16_t phase = static_cast<uint16_t>(static_cast<int64_t>(a));
        putSample(out, primary_sample(phase, amp, normalTooth));
        putSample(out + 2, cam_sample(phase, cam, amp));
    }
    return OK;
}
