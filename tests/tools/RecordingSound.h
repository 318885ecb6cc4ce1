#pragma once

#include "tools/SoundPlayer.h"

#include <wx/string.h>

#include <memory>
#include <string>
#include <vector>

// A sound system for tests: plays nothing and keeps every call. A sound is
// valid when the real wxSound accepts its bytes. Installed while it lives.
class RecordingSound : public SoundPlayer::System
{
public:
    struct Call
    {
        enum Kind
        {
            CREATE_DATA,
            CREATE_FILE,
            PLAY,
            STOP_ALL
        } kind;
        int sound = -1;                           // which sound, in order of making
        std::shared_ptr<const std::string> bytes; // the sound's bytes (create and play)
        wxString file;                            // create from a file: the absolute path
        SoundPlayer::Mode mode = SoundPlayer::ONCE;
    };

    RecordingSound();
    ~RecordingSound() override;

    std::unique_ptr<SoundPlayer> make() override;
    void stopAll() override;

    std::vector<Call> calls;
    std::vector<Call> plays() const;
    int made = 0;
    int live = 0;
};
