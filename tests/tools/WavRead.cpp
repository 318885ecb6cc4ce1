/*
 * Runs a Python script on a WAV file and parses the numbers it prints into a WavInfo.
 */
#include "WavRead.h"

#include <wx/filename.h>

#include <cstdio>
#include <sstream>

std::ostream& operator<<(std::ostream& os, const Frame& f)
{
    return os << "(" << f.left << ", " << f.right << ")";
}

std::string runCommand(const std::string& command)
{
    std::string out;
    // If the pipe can't be opened, the result is an empty string. The command's exit status is not
    // reported.
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) {
            out.append(buf, n);
        }
        pclose(p);
    }
    return out;
}

WavInfo readWav(const wxString& path, const std::vector<long>& frames)
{
    // Debian's interpreter where there is one: version-manager shims start slowly.
    const std::string python =
        wxFileName::IsFileExecutable("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    std::string command =
        python + " '" ORVEX_TEST_SOURCE_DIR "/tests/tools/wavread.py' '" + path.ToStdString() + "'";
    for (long f : frames) {
        command += " " + std::to_string(f);
    }
    // With error output merged in, a Python error message stops the parsing at the first number,
    // and frames keeps its -1.
    std::istringstream in(runCommand(command + " 2>&1"));
    WavInfo info;
    in >> info.channels >> info.width >> info.rate >> info.frames;
    Frame f;
    while (in >> f.left >> f.right) {
        info.picked.push_back(f);
    }
    return info;
}
