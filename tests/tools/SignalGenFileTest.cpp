/*
 * Runs SignalGenWx end to end in temporary folders and checks the result code, the printed text
 * and the files on disk. generate() and runIni() feed it a command line or an ini file and return
 * code and output as an Outcome. expectWav() then reads the written WAV back through readWav and,
 * where installed, soxi. Successful runs come first, then refused arguments and failed writes,
 * which must leave no output file behind.
 */
#include "tools/SignalGenWx.h"

#include "WavRead.h"

#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/filename.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

// soxi's view of the same file, where sox is installed: "channels rate bits samples".
std::string soxiView(const wxString& path)
{
    // An empty result means soxi is absent, and expectWav() then skips the comparison.
    if (runCommand("command -v soxi").empty()) {
        return "";
    }
    std::string view;
    for (const char* option : {"-c", "-r", "-b", "-s"}) {
        std::string v = runCommand(std::string("soxi ") + option + " '" + path.ToStdString() + "'");
        // The line end of each answer is trimmed so that the four values join on one line, as in 2
        // 44100 16 44100.
        while (!v.empty() && (v.back() == '\n' || v.back() == ' ')) {
            v.pop_back();
        }
        view += (view.empty() ? "" : " ") + v;
    }
    return view;
}

// Checks the format and length and returns the samples of the picked frames.
std::vector<Frame> expectWav(const wxString& path, long frames, const std::vector<long>& picks = {})
{
    EXPECT_TRUE(wxFileName::FileExists(path)) << path;
    // 44 header bytes, then 4 per frame (two channels of 16 bits): 44100 frames make 176444 bytes.
    EXPECT_EQ(wxFileName::GetSize(path), wxULongLong(44 + 4 * frames));
    const WavInfo info = readWav(path, picks);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.width, 2);
    EXPECT_EQ(info.rate, 44100);
    EXPECT_EQ(info.frames, frames);
    const std::string soxi = soxiView(path);
    if (!soxi.empty()) {
        EXPECT_EQ(soxi, "2 44100 16 " + std::to_string(frames));
    }
    return info.picked;
}

// Splits on any whitespace, so runs of blanks give no empty entries and an empty line gives an
// empty list.
wxArrayString words(const std::string& line)
{
    wxArrayString list;
    std::istringstream in(line);
    std::string w;
    while (in >> w) {
        list.Add(w);
    }
    return list;
}

struct Outcome {
    int code;
    std::string out;
};

// Uses a new generator for each call, so no object state carries over between runs. The capture
// has to be ended here, because gtest allows one stdout capture at a time.
Outcome generate(const std::string& line, const wxString& dir)
{
    SignalGenWx gen;
    testing::internal::CaptureStdout();
    const int code = gen.generate(words(line), dir);
    return {code, testing::internal::GetCapturedStdout()};
}

Outcome runIni(const wxString& path)
{
    SignalGenWx gen;
    testing::internal::CaptureStdout();
    const int code = gen.run(path);
    return {code, testing::internal::GetCapturedStdout()};
}

// Lines expected in this order, others between them allowed.
void expectInOrder(const std::string& out, const std::vector<std::string>& lines)
{
    size_t at = 0;
    for (const std::string& line : lines) {
        // The search resumes after the previous match, so a line listed twice must occur twice.
        // ASSERT_NE leaves just this function, and the calling test carries on.
        const size_t found = out.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << out;
        at = found + line.size();
    }
}

wxArrayString filesIn(const wxString& dir)
{
    wxArrayString files;
    wxDir::GetAllFiles(dir, &files);
    return files;
}

} // namespace

TEST(SignalGenFile, FilesReadBackByIndependentReaders)
{
    TempDir dir;
    struct Case {
        std::string args;
        std::vector<long> frames;
        std::vector<Frame> samples;
        // frame, rpm, cam position, phase; -1 where not checked
        std::vector<std::vector<long>> states;
    };
    // The third case ramps its values over one second: rpm from 180 to 1740 is 960 at frame 22050,
    // and 1739.96 at frame 44099, cut to 1739. The 100-1000 level gives 3276 at the start and
    // 18021 halfway, which is 550 thousandths of 32767.
    const Case cases[] = {
        {"c004 1000 1 20 1000 1000",
         {0, 100, 44099},
         {{-32767, 32767}, {-32767, 32767}, {-32767, -32767}},
         {{100, 1000, 1820, 1250}, {44099, 1000, 1820, 21841}}},
        {"m582 1000 1 15 1000 1000",
         {10},
         {{-32766, 32766}},
         {{0, -1, 1365, -1}, {1, -1, 1365, -1}, {2, -1, 1364, -1}, {3, -1, 1365, -1}}},
        {"c004 180-1740 1 15-30 100-1000 1000-900",
         {0, 22050, 44099},
         {{-3276, 3276}, {-18021, -18021}, {32766, 32766}},
         {{0, 180, 1365, -1}, {22050, 960, 2047, -1}, {44099, 1739, -1, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        SignalGenWx gen;
        testing::internal::CaptureStdout();
        ASSERT_EQ(gen.generate(words("signalgen " + c.args), dir.path()), 0);
        testing::internal::GetCapturedStdout();
        // The file name is the arguments without the first word, with blanks turned into
        // underscores.
        wxString name = c.args;
        name.Replace(" ", "_");
        const wxString path = dir.file(name + ".wav");
        EXPECT_EQ(expectWav(path, 44100, c.frames), c.samples);

        // The frames as the run computed them are the ones on disk.
        std::vector<uint8_t> frames;
        std::vector<SignalGen::FrameState> states;
        testing::internal::CaptureStdout();
        // Must follow generate() on the same object, since it renders again from the settings that
        // run left behind. The states are collected in frame order, so the index is the frame
        // number.
        gen.render_frames(frames, 44100, [&](const SignalGen::FrameState& s) { states.push_back(s); });
        testing::internal::GetCapturedStdout();
        const std::string bytes = readFileBytes(path);
        ASSERT_EQ(bytes.size(), 44 + frames.size());
        EXPECT_EQ(std::memcmp(bytes.data() + 44, frames.data(), frames.size()), 0);
        for (const auto& expected : c.states) {
            const SignalGen::FrameState& s = states.at(expected[0]);
            // Slot 0 is padding that lines the values up with expected, whose first entry is the
            // frame number.
            const long actual[] = {0, s.rpm, s.camPos, s.phase};
            for (int i = 1; i < 4; ++i) {
                if (expected[i] >= 0) {
                    EXPECT_EQ(actual[i], expected[i]) << "frame " << expected[0] << " value " << i;
                }
            }
        }
    }
    // The header of a one-second run, byte for byte.
    const std::string header = readFileBytes(dir.file("c004_1000_1_20_1000_1000.wav")).substr(0, 44);
    // Sizes are little-endian: 0x0002B110 is 176400, both the bytes per second and the data size
    // of one second. The RIFF size 0x0002B134 is that plus 36 for the header bytes that follow the
    // size field.
    const unsigned char expected[44] = {'R', 'I', 'F', 'F', 0x34, 0xB1, 0x02, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                                        16, 0, 0, 0, 1, 0, 2, 0, 0x44, 0xAC, 0, 0, 0x10, 0xB1, 0x02, 0,
                                        4, 0, 16, 0, 'd', 'a', 't', 'a', 0x10, 0xB1, 0x02, 0};
    EXPECT_EQ(header, std::string(reinterpret_cast<const char*>(expected), 44));
}

TEST(SignalGenFile, SweepSegmentsSetTheFrameCount)
{
    TempDir dir;
    // Nine rpm values make eight segments of 5512 whole frames (44100 / 8 is 5512.5), so the file
    // has 44096 frames, four short of a second.
    Outcome nine = generate("signalgen c004 100-200-300-400-500-600-700-800-900 1 15 1000 1000", dir.path());
    ASSERT_EQ(nine.code, 0);
    expectWav(dir.file("c004_100-200-300-400-500-600-700-800-900_1_15_1000_1000.wav"), 44096);

    Outcome one = generate("signalgen c004 1000 2 15 1000 1000", dir.path());
    ASSERT_EQ(one.code, 0);
    // A single rpm value loses nothing to rounding: two seconds are the full 88200 frames.
    expectWav(dir.file("c004_1000_2_15_1000_1000.wav"), 2 * 44100);
}

TEST(SignalGenFile, TriggerIniBatches)
{
    TempDir oneLine, threeLines, other;
    const std::string example = "signalgen m582 180-1740 60 15-30 100-1000 1000-900";
    const wxString name = "m582_180-1740_60_15-30_100-1000_1000-900.wav";

    const Outcome first = runIni(oneLine.write("trigger.ini", example + "\n"));
    ASSERT_EQ(first.code, 0) << first.out;
    const wxString dir = oneLine.path() + "/";
    // The file it writes, and no trace of the parse.
    EXPECT_EQ(first.out, "Filename: " + name.ToStdString() + "\nwriting to file: " + (dir + name).ToStdString() + "\n");
    expectWav(oneLine.file(name), 2646000);
    // 60 seconds of 44100 frames at 4 bytes each, plus the 44-byte header.
    EXPECT_EQ(wxFileName::GetSize(oneLine.file(name)), 10584044u);

    // The same seven words spread over three lines, with mixed line ends and no final newline,
    // must give identical bytes.
    ASSERT_EQ(runIni(threeLines.write("trigger.ini", "signalgen m582\r\n180-1740 60 15-30\n100-1000 1000-900")).code, 0);
    EXPECT_EQ(readFileBytes(threeLines.file(name)), readFileBytes(oneLine.file(name)));

    // A second command line is ignored; double blanks count as one; any first word.
    ASSERT_EQ(runIni(other.write("trigger.ini", "gen  c004 1000  1 20 1000 1000\nsignalgen m582 1000 1 15 1000 1000\n")).code, 0);
    // trigger.ini itself and one WAV; running the second command too would have added a third
    // file.
    EXPECT_EQ(filesIn(other.path()).size(), 2u);
    expectWav(other.file("c004_1000_1_20_1000_1000.wav"), 44100);

    // An empty or missing file is an empty list.
    TempDir empty;
    for (const wxString& path : {empty.write("trigger.ini", ""), empty.file("missing/trigger.ini")}) {
        const Outcome r = runIni(path);
        EXPECT_EQ(r.code, SignalGen::TOO_FEW);
        expectInOrder(r.out, {"NOT enough parameters: 0 (min:7)\n", "usage- signalgen <type>", "Done!!\n"});
    }
    // Just the empty trigger.ini, as neither run may write anything.
    EXPECT_EQ(filesIn(empty.path()).size(), 1u);
}

TEST(SignalGenFile, RefusedRunsWriteNoFile)
{
    TempDir dir;
    std::string longRpm;
    // Makes 300 characters, more than the 255 that common file systems accept in one name.
    for (int i = 0; i < 60; ++i) {
        longRpm += "1000-";
    }
    const std::pair<std::string, int> cases[] = {
        {"signalgen c004 1000 1 20 1000", SignalGen::TOO_FEW},
        {"signalgen c04 1000 1 20 1000 1000", SignalGen::BAD_TYPE},
        {"signalgen e000 1000 1 20 1000 1000", SignalGen::NO_TEETH},
        {"signalgen c004 1000 1 ../20 1000 1000", SignalGen::BAD_NAME_TEXT},
        {"signalgen c004 1000 3601 20 1000 1000", SignalGen::BAD_LENGTH},
        {"signalgen c004 1000x-y 1 20 1000 1000", SignalGen::BAD_RPM_LIST},
        {"signalgen c004 1000 1 20 1000 -", SignalGen::BAD_FADING_LIST},
        {"signalgen c004 " + longRpm + " 1 20 1000 1000", SignalGen::NAME_TOO_LONG},
    };
    for (const auto& [line, code] : cases) {
        const Outcome r = generate(line, dir.path());
        EXPECT_EQ(r.code, code) << line;
        if (code != SignalGen::NAME_TOO_LONG) {
            expectInOrder(r.out, {"usage- signalgen", "capitals for reverse polarity", "Done!!\n"});
        }
    }
    // A folder that does not exist: no fallback anywhere else.
    const wxString cwdBefore = wxGetCwd();
    // Counted before and after the run, so a file written to the working folder instead would show
    // up.
    const size_t cwdFiles = filesIn(cwdBefore).size();
    const Outcome r = generate("signalgen c004 1000 1 20 1000 1000", dir.file("no/such/folder"));
    EXPECT_EQ(r.code, SignalGen::OPEN_FAILED);
    EXPECT_NE(r.out.find("cannot open file " + dir.file("no/such/folder/c004_1000_1_20_1000_1000.wav").ToStdString()),
              std::string::npos);
    EXPECT_EQ(filesIn(dir.path()).size(), 0u);
    EXPECT_EQ(filesIn(cwdBefore).size(), cwdFiles);
}

TEST(SignalGenFile, FailedWritesLeaveNoFile)
{
    TempDir dir;
    // 30 bytes end inside the 44-byte header; 100000 let the header through but stop the samples,
    // which need 176400.
    for (const auto& [bytes, code] : {std::pair<rlim_t, int>{30, SignalGen::HEADER_WRITE_FAILED},
                                      std::pair<rlim_t, int>{100000, SignalGen::SAMPLE_WRITE_FAILED}}) {
        Outcome r;
        {
            // The block confines the limit object to the run, so the checks below come after its
            // destruction.
            FileSizeLimit limit(bytes);
            r = generate("signalgen m582 1000 1 15 1000 1000", dir.path());
        }
        EXPECT_EQ(r.code, code) << bytes;
        // A write can fail only once the file is open, so zero files means the partial one was
        // removed.
        EXPECT_EQ(filesIn(dir.path()).size(), 0u) << bytes;
        if (code == SignalGen::SAMPLE_WRITE_FAILED) {
            EXPECT_NE(r.out.find("fwrite error\n"), std::string::npos);
        }
    }
}
