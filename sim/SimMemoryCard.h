#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class SimFrameGenerator;
class SimCommandTable;

// Switches that make the card's block replies misbehave.
struct SimCardFaults
{
    // Block badBlock (-1: none) is answered badReplies more times (-1:
    // always) with shortBy bytes missing at its end.
    int badBlock = -1;
    int badReplies = 0;
    int shortBy = 16;
    // From this block on (-1: never) the card answers no block request, as
    // a card that stops answering.
    int silentFrom = -1;
};

// The memory card of an N3 unit, reached in its menu: "mse" starts
// recording, "msd" stops it, "msc" erases the card, "mss" answers "1" or
// "0" (recording) with CR LF, and "msg" with six hex digits sends one
// 512-byte block and two bytes more (the block's 16-bit sum). A block holds
// whole runtime frames from its start in the raw-log block layout, byte 510
// the frame length and 0x0A in byte 511; an unwritten block reads 0xFF.
// While recording the unit appends a frame every RECORD_INTERVAL; a block
// is written to the card once full, and the block being filled at "msd".
class SimMemoryCard
{
public:
    using Clock = std::chrono::steady_clock;

    static constexpr int BLOCK_SIZE = 512;
    static constexpr int REPLY_SIZE = 514;
    static constexpr int LENGTH_BYTE = 510;
    static constexpr std::chrono::milliseconds RECORD_INTERVAL{50};

    // The table is the unit's and outlives the card.
    explicit SimMemoryCard(SimCommandTable& table);

    // Adds the card commands to the menu table.
    void addCommands();

    void startRecording();
    void stopRecording();
    void erase();
    bool isRecording() const;
    // Records n frames of the unit's frame generator at its frame length
    // at once, as if that much time had passed while recording.
    void appendFrames(int n);
    // Lets a span of the card's time pass at once: a recording card records
    // the frames of that span, one that does not record nothing.
    void advance(Clock::duration span);
    // Held, the card's clock stands still but for advance, so that a
    // recording holds exactly the frames a test lets pass; let go, it runs
    // with real time again from where it stood.
    void holdClock(bool held);

    // The blocks written so far.
    int blockCount() const;
    // One block as the card holds it (0xFF for an unwritten one).
    std::vector<unsigned char> block(int index) const;
    // Writes a block directly (a test's hand); a short one is padded with 0xFF.
    void setBlock(int index, std::vector<unsigned char> bytes);
    // How often block index was asked for.
    int requests(int index) const;

    SimCardFaults faults() const;
    void setFaults(const SimCardFaults& faults);

private:
    struct Source
    {
        std::shared_ptr<SimFrameGenerator> frames;
        int length;
    };
    // The unit's frames, taken before the card's lock (the unit's lock
    // always comes first).
    Source source() const;
    void catchUpLocked(const Source& source, Clock::time_point now);
    // The card's time.
    Clock::time_point nowLocked() const;
    void appendLocked(const Source& source, int n);
    void closeBlockLocked();
    void sendBlock(const std::string& args);

    SimCommandTable& m_table;
    mutable std::mutex m_mutex;
    std::vector<std::vector<unsigned char>> m_blocks;
    std::vector<unsigned char> m_filling;
    int m_fill = 0;
    int m_recordLength = 0;
    bool m_recording = false;
    Clock::time_point m_recordedUntil{};
    // Set while the clock is held: the card's time.
    bool m_held = false;
    Clock::time_point m_heldAt{};
    uint32_t m_frameNo = 0;
    std::vector<int> m_requests;
    SimCardFaults m_faults;
};
