#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// The trigger-wheel signal generator: six argument texts (type, rpm,
// seconds, second-trigger position, amplitude, normal-tooth amplitude) make
// a stereo 16-bit 44100 Hz WAV whose left channel is the crank wheel and
// whose right channel is the cam ("sectrig"). Plain C style on purpose:
// small integer codes, 0 for success, and every diagnostic on standard
// output, so the same core runs from a command line, a trigger.ini file or
// the generator panel.
//
// Phase unit: 65536 per engine cycle of 720 crank degrees.
class SignalGen
{
public:
    // Result codes, one per cause.
    enum Code {
        OK = 0,
        TOO_FEW = 2,
        BAD_RPM_LIST = 3,
        BAD_CAM_LIST = 4,
        BAD_AMPLITUDE_LIST = 5,
        BAD_FADING_LIST = 6,
        TOKEN_NOT_NUMBER = 7,
        OPEN_FAILED = 8,
        NO_TOKENS = 9,
        BAD_TYPE = 10,        // a type code under four characters
        NO_TEETH = 11,        // m or e code with no slot per revolution
        BAD_NAME_TEXT = 12,   // an argument with '/' or NUL, which would leave the file name
        BAD_LENGTH = 13,      // a length outside 1..3600 seconds
        NAME_TOO_LONG = 14,   // the file name exceeds what the folder's file system takes
        TOO_MANY_FRAMES = 15, // an in-memory cycle too long for the WAV size fields
        SAMPLE_WRITE_FAILED = 16,
        HEADER_WRITE_FAILED = 17,
    };

    static constexpr int SAMPLE_RATE = 44100;
    static constexpr int HEADER_SIZE = 44;
    static constexpr int FRAME_SIZE = 4;
    static constexpr int MAX_LIST_VALUES = 999;
    static constexpr int MIN_SECONDS = 1;
    static constexpr int MAX_SECONDS = 3600;

    // A list of 16-bit values; after parse_tokens_min2entries the slot after
    // the last value holds a copy of it, so interpolation may read u[k+1].
    struct List {
        uint16_t count = 0;
        std::vector<uint16_t> values;
    };

    SignalGen();
    virtual ~SignalGen();
    SignalGen(const SignalGen&) = delete;
    SignalGen& operator=(const SignalGen&) = delete;

    // --- trigger type and samples -------------------------------------
    // Letter, N2 and N1 from the first four characters; the polarity is
    // the caller's. BAD_TYPE (nothing set) for a shorter code.
    int parse_trigger_type(const std::string& code);
    // parse_trigger_type, then the capital rule (a code letter not above
    // 'Z' reverses the primary channel), then the refusal of an m or e
    // code without a slot per revolution; prints any refusal.
    int decode_trigger_type(const std::string& code);

    int16_t primary_sample(uint16_t phase, double amplitude, double normalTooth) const;
    int16_t cam_sample(uint16_t phase, uint16_t camPos, double amplitude) const;

    static int16_t square_level(uint16_t u);
    int16_t coil_wheel(uint16_t phase) const;
    int16_t multitooth_wheel(uint16_t phase, double normalTooth) const;
    int16_t fixed_gap_wheel(uint16_t phase, double normalTooth) const;
    int16_t ramp_wheel(uint16_t phase) const;
    static int16_t window_wheel(uint16_t phase, double normalTooth);
    static int16_t cam_half_cycle(uint16_t phase, uint16_t camPos, double amplitude);
    static int16_t cam_two_pulse(uint16_t phase, uint16_t camPos, double amplitude);
    static int16_t cam_windows(uint16_t phase, double amplitude);

    // --- lists ---------------------------------------------------------
    int parse_tokens(List& list, const std::string& text, char delimiter);
    int parse_tokens_min2entries(List& list, const std::string& text, char delimiter);
    static double interpolate_list(const List& list, double x);

    // --- a file run -----------------------------------------------------
    // argv[0] is a program name; argv[1..6] the six arguments.
    int parse_args(const std::vector<std::string>& argv);
    static void print_usage(const char* programName);
    // Prints the file name; the output path names it inside dir (the
    // name alone when dir is empty).
    void print_filename(const std::string& dir);
    // 0, NAME_TOO_LONG or OPEN_FAILED.
    int open_output_file();
    static void fill_wav_header(uint8_t* header, uint64_t frames);
    // 0, HEADER_WRITE_FAILED or SAMPLE_WRITE_FAILED; closes the file, and
    // removes it on any failure so that no file claims frames it lacks.
    int generate_wav_file();
    // What the run computed for one frame.
    struct FrameState {
        uint64_t frame;
        uint16_t rpm;
        uint16_t camPos;
        uint16_t phase;
    };
    // The run's first frames (at most maxFrames), as generate_wav_file
    // writes them after the header, appended to out; probe, when given,
    // sees every frame's state.
    void render_frames(std::vector<uint8_t>& out, uint64_t maxFrames,
                       const std::function<void(const FrameState&)>& probe = {});

    // --- the panel's in-memory loop -------------------------------------
    // Fills buffer (44 + 4n bytes) with a WAV of n frames at a constant rpm,
    // reading each list at its start; the normal-tooth level is 100 %.
    // Non-zero, with nothing filled, for a refused type or a cam or
    // amplitude text with no value.
    int generate_trigger_cycle(uint8_t* buffer, uint64_t frames, uint16_t rpm, const std::string& type,
                               const std::string& camPos, const std::string& amplitude);

    // The cause a code names, for the log and the user.
    static std::string refusal_text(int code);

    const std::string& output_name() const { return m_name; }
    int length_seconds() const { return m_seconds; }

    // Trigger-type fields.
    unsigned char type_letter = 0;
    uint8_t reverse_polarity = 0;
    uint8_t n2 = 0;
    uint8_t n1 = 0;

protected:
    std::string type_str, rpm_str, length_str, cam_pos_str, amplitude_str, fading_str;

private:
    template <typename Flush, typename Probe>
    int run_frames(uint64_t maxFrames, Flush flush, Probe probe);

    std::string m_name;
    std::string m_dir;
    std::string m_path;
    List m_rpm, m_cam, m_amplitude, m_fading;
    int32_t m_seconds = 0;
    FILE* m_out = nullptr;
};
