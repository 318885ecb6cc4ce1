#pragma once

#include <wx/string.h>

#include <ostream>
#include <string>
#include <vector>

// WAV files as an independent reader sees them: Python's wave module.

struct Frame
{
    int left;
    int right;
    bool operator==(const Frame& o) const { return left == o.left && right == o.right; }
};

std::ostream& operator<<(std::ostream& os, const Frame& f);

// The command's standard output.
std::string runCommand(const std::string& command);

struct WavInfo
{
    int channels = 0, width = 0, rate = 0;
    long frames = -1;
    // The samples of the frames asked for (16-bit stereo files only).
    std::vector<Frame> picked;
};

WavInfo readWav(const wxString& path, const std::vector<long>& frames = {});
