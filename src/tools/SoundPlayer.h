#pragma once

#include <wx/string.h>

#include <cstddef>
#include <memory>

// One sound of the program, loaded from a WAV image in memory or from a
// file, and the program-wide stop. Sounds come from the installed sound
// system: wxSound unless a test installs one that records what is played.
// GUI thread only.
class SoundPlayer
{
public:
    enum Mode
    {
        ONCE, // asynchronously, once
        LOOP, // asynchronously, over and over until stopped or replaced
        SYNC, // returns when the sound has ended
    };

    // Makes sounds and stops whatever plays.
    class System
    {
    public:
        virtual ~System() = default;
        virtual std::unique_ptr<SoundPlayer> make() = 0;
        virtual void stopAll() = 0;
    };

    virtual ~SoundPlayer() = default;

    // The bytes are copied; false when they are no WAV the system can play.
    virtual bool create(const void* data, size_t size) = 0;
    virtual bool create(const wxString& fileName) = 0;
    virtual bool isOk() const = 0;
    // Starting a sound replaces whatever sound plays.
    virtual bool play(Mode mode) = 0;

    static std::unique_ptr<SoundPlayer> make();
    static void stopAll();
    // Null restores wxSound. The caller keeps ownership.
    static void setSystem(System* system);
};
