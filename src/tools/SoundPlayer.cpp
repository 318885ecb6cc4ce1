/*
 * Plays sounds through wxSound, or through whatever system setSystem has put in its place. The
 * static make and stopAll look up the system in force at each call, so a change takes effect with
 * the next call, while players made earlier keep the kind they were made as. No lock guards the
 * installed pointer.
 */
#include "tools/SoundPlayer.h"

#include <wx/sound.h>

namespace {

class WxSoundPlayer : public SoundPlayer
{
public:
    bool create(const void* data, size_t size) override { return m_sound.Create(size, data); }
    bool create(const wxString& fileName) override { return m_sound.Create(fileName); }
    bool isOk() const override { return m_sound.IsOk(); }
    bool play(Mode mode) override
    {
        if (!m_sound.IsOk()) {
            return false;
        }
        switch (mode) {
        case ONCE:
            return m_sound.Play(wxSOUND_ASYNC);
        case LOOP:
            return m_sound.Play(wxSOUND_ASYNC | wxSOUND_LOOP);
        case SYNC:
            return m_sound.Play(wxSOUND_SYNC);
        }
        return false;
    }

private:
    // Its data is shared with a playback in progress, so it may go while playing.
    wxSound m_sound;
};

class WxSoundSystem : public SoundPlayer::System
{
public:
    std::unique_ptr<SoundPlayer> make() override { return std::make_unique<WxSoundPlayer>(); }
    void stopAll() override { wxSound::Stop(); }
};

// Returns the pointer itself by reference so that setSystem can overwrite it; null selects
// wxSound.
SoundPlayer::System*& installed()
{
    static SoundPlayer::System* system = nullptr;
    return system;
}

SoundPlayer::System& current()
{
    static WxSoundSystem wxSystem;
    return installed() ? *installed() : wxSystem;
}

} // namespace

std::unique_ptr<SoundPlayer> SoundPlayer::make()
{
    return current().make();
}

void SoundPlayer::stopAll()
{
    current().stopAll();
}

void SoundPlayer::setSystem(System* system)
{
    installed() = system;
}
