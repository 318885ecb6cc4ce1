/*
 * Stores and looks up gears in one settings object shared by the whole process. A log file's name
 * is hashed to a group key, and the race number is the entry inside that group. load must run
 * before gears can be kept: until then values live only in memory and save refuses to write.
 */
#include "tools/RacesCache.h"

#include "base/DirHelper.h"
#include "base/Logger.h"
#include "base/SettingsFile.h"
#include "base/SettingsStore.h"

#include <cinttypes>
#include <cstdio>
#include <memory>

namespace {

const char* const kCacheFile = "racesCache.cfg";

struct CacheState
{
    std::unique_ptr<SettingsFile> file;
    // An existing file that could not be read is never written over, so its
    // gears are not lost.
    bool writable = true;
};

CacheState& state()
{
    static CacheState s;
    return s;
}

SettingsStore& config()
{
    CacheState& s = state();
    if (!s.file) {
        // Not loaded yet: reads find nothing, and the file is not written
        // over with an empty set.
        s.file = std::make_unique<SettingsFile>();
        s.writable = false;
    }
    return s.file->config();
}

wxString raceKey(int raceNo)
{
    return wxString::Format("%d", raceNo);
}

} // namespace

void RacesCache::load()
{
    state().file = SettingsFile::read(getCacheFileName());
    // Read after the assignment above, since the flag must describe the new object.
    state().writable = state().file->isReadable();
}

bool RacesCache::save()
{
    const wxString path = getCacheFileName();
    const bool ok = state().file && state().writable && state().file->save();
    if (!ok) {
        Logger::log(Logger::WARNING, "RacesCache::save() cannot write %s", path);
    }
    return ok;
}

int RacesCache::getGear(const wxString& fileName, int raceNo)
{
    SettingsStore& c = config();
    const wxString key = getChecksum(fileName);
    if (!c.HasGroup("/" + key)) {
        return 1;
    }
    const wxString previous = c.GetPath();
    c.SetPath("/" + key);
    const long gear = c.ReadLong(raceKey(raceNo), 1);
    // The current path belongs to the shared object, so it is restored; an empty previous path
    // stands for the root.
    c.SetPath(previous.empty() ? wxString("/") : previous);
    return static_cast<int>(gear);
}

void RacesCache::setGear(const wxString& fileName, int raceNo, int gear)
{
    SettingsStore& c = config();
    const wxString previous = c.GetPath();
    c.SetPath("/" + getChecksum(fileName));
    c.Write(raceKey(raceNo), static_cast<long>(gear));
    c.SetPath(previous.empty() ? wxString("/") : previous);
    save();
}

wxString RacesCache::getChecksum(const wxString& fileName)
{
    std::uint64_t hash = 14695981039346656037ull;
    // Only low bytes are hashed, so U+0141 counts like 'A' (0x41). Changing the narrowing or the
    // constants would give new keys and leave stored gears unfound.
    for (unsigned char c : toStdString(fileName)) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    // Sixteen hex digits and the closing NUL.
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, hash);
    return wxString::FromAscii(text);
}

std::string RacesCache::toStdString(const wxString& text)
{
    std::string bytes;
    bytes.reserve(text.length());
    for (wxUniChar c : text) {
        bytes += static_cast<char>(c.GetValue() & 0xFF);
    }
    return bytes;
}

wxString RacesCache::getCacheFileName()
{
    return DirHelper::getDir(DIR_CONFIG, true) + kCacheFile;
}
