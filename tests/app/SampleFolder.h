#pragma once

#include <filesystem>
#include <string>

// Copies the sample program folder's description, layouts and pictures
// (data/config and data/graphics) into to, as the build lays them out; the
// window state (gui.cfg) is each test's own, none unless it writes one.
inline void copySampleFolder(const std::string& to)
{
    namespace fs = std::filesystem;
    const fs::path data = fs::path(ORVEX_TEST_SOURCE_DIR) / "data";
    for (const char* sub : {"config", "graphics"}) {
        fs::copy(data / sub, fs::path(to) / sub, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    fs::remove(fs::path(to) / "config" / "gui.cfg");
}
