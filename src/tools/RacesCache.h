#pragma once

#include <wx/string.h>

#include <string>

// The gear the user gave each race, kept across runs in "racesCache.cfg"
// in the config folder: one group per log file (named by the file's key),
// one entry per race number holding the gear. Every cache works on one
// process-wide settings object, the one loaded last. GUI thread only.
class RacesCache
{
public:
    RacesCache() = default;
    virtual ~RacesCache() = default;

    // Creates the file when missing and reads it into a new settings object
    // that becomes the current one.
    void load();
    // Writes the current settings to the file through a temporary file; a
    // failure logs a warning naming the file.
    bool save();

    // The stored gear, 1 when there is none; stored values are returned as
    // they are.
    int getGear(const wxString& fileName, int raceNo);
    // Stores the gear and writes the file at once, so that two races
    // windows open together never drop each other's gears.
    void setGear(const wxString& fileName, int raceNo, int gear);

    // The group key of a log file: 16 lower-case hex digits of the 64-bit
    // FNV-1a hash of its narrowed name; never empty, never a "/".
    static wxString getChecksum(const wxString& fileName);
    // Each character cut to its low byte.
    static std::string toStdString(const wxString& text);
    static wxString getCacheFileName();
};
