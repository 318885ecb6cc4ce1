/*
 * Replaces the real sound output for as long as the object exists: the constructor registers it
 * with SoundPlayer and the destructor clears it again. Players handed out by make() append their
 * create and play calls to the owner's list, which stopAll() also adds to, so one vector holds the
 * order across sounds. Players keep a reference to the owner, so it must outlive them.
 */
#include "RecordingSound.h"

#include "support/TempDir.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/sound.h>

namespace {

class RecordedSound : public SoundPlayer
{
public:
    RecordedSound(RecordingSound& owner, int id) : m_owner(owner), m_id(id) { ++m_owner.live; }
    ~RecordedSound() override { --m_owner.live; }

    bool create(const void* data, size_t size) override
    {
        // A fresh string for each create, so calls logged earlier keep the bytes they were made
        // with.
        m_bytes = std::make_shared<const std::string>(static_cast<const char*>(data), size);
        m_owner.calls.push_back(
            {RecordingSound::Call::CREATE_DATA, m_id, m_bytes, wxString(), ONCE});
        return check();
    }

    bool create(const wxString& fileName) override
    {
        wxFileName name(fileName);
        name.MakeAbsolute();
        // A missing file gives empty bytes, which check() refuses.
        m_bytes = std::make_shared<const std::string>(wxFileName::FileExists(name.GetFullPath())
                                                          ? readFileBytes(name.GetFullPath())
                                                          : std::string());
        m_owner.calls.push_back(
            {RecordingSound::Call::CREATE_FILE, m_id, m_bytes, name.GetFullPath(), ONCE});
        return check();
    }

    bool isOk() const override { return m_ok; }

    bool play(Mode mode) override
    {
        // Logged even when the sound is invalid; the return value alone tells.
        m_owner.calls.push_back({RecordingSound::Call::PLAY, m_id, m_bytes, wxString(), mode});
        return m_ok;
    }

private:
    bool check()
    {
        // Silences wx log messages while wxSound tries the bytes.
        wxLogNull quiet;
        wxSound real;
        m_ok = !m_bytes->empty() && real.Create(m_bytes->size(), m_bytes->data());
        return m_ok;
    }

    RecordingSound& m_owner;
    int m_id;
    std::shared_ptr<const std::string> m_bytes = std::make_shared<const std::string>();
    bool m_ok = false;
};

} // namespace

RecordingSound::RecordingSound()
{
    SoundPlayer::setSystem(this);
}

RecordingSound::~RecordingSound()
{
    SoundPlayer::setSystem(nullptr);
}

std::unique_ptr<SoundPlayer> RecordingSound::make()
{
    // The first sound gets id 0, and made ends as the count.
    return std::make_unique<RecordedSound>(*this, made++);
}

void RecordingSound::stopAll()
{
    calls.push_back({Call::STOP_ALL, -1, nullptr, wxString(), SoundPlayer::ONCE});
}

std::vector<RecordingSound::Call> RecordingSound::plays() const
{
    std::vector<Call> result;
    for (const Call& c : calls) {
        if (c.kind == Call::PLAY) {
            result.push_back(c);
        }
    }
    return result;
}
