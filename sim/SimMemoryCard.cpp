/*
 * Keeps a simulated card in memory as a list of 512-byte blocks and answers menu commands on it.
 * No thread does the recording: m_recordedUntil marks how far the log has got, and a block request
 * or the end of a recording first works out how many frames have fallen due since then and appends
 * them. Frames gather in m_filling, which is copied to m_blocks when full or when recording stops.
 * One mutex guards this state; the frame source is fetched from the command table before it is
 * taken, and replies go out after it is released.
 */
#include "SimMemoryCard.h"

#include "SimCommandTable.h"
#include "SimFrameGenerator.h"
#include "link/EcuIds.h"

#include <algorithm>

namespace {

// Reads exactly six hex digits in either case, so "00001F" gives 31; out is left alone on failure.
// Six digits reach 0xFFFFFF at most, so the value fits an int and is never negative.
bool hexIndex(const std::string& text, int& out)
{
    if (text.size() != 6) {
        return false;
    }
    int value = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else {
            return false;
        }
        value = value * 16 + digit;
    }
    out = value;
    return true;
}

std::vector<unsigned char> emptyBlock()
{
    return std::vector<unsigned char>(SimMemoryCard::BLOCK_SIZE, 0xFF);
}

} // namespace

SimMemoryCard::SimMemoryCard(SimCommandTable& table) : m_table(table)
{
}

// The handlers hold a pointer to this card, so it must not be destroyed while the table can still
// run them.
void SimMemoryCard::addCommands()
{
    m_table.addCommand(STATE_MENU, {"mse", 0, false, [this](SimUnit&, const std::string&) { startRecording(); }});
    m_table.addCommand(STATE_MENU, {"msd", 0, false, [this](SimUnit&, const std::string&) { stopRecording(); }});
    m_table.addCommand(STATE_MENU, {"msc", 0, false, [this](SimUnit&, const std::string&) { erase(); }});
    m_table.addCommand(STATE_MENU, {"mss", 0, false, [this](SimUnit&, const std::string&) {
                                        m_table.reply(isRecording() ? "1\r\n" : "0\r\n");
                                    }});
    m_table.addCommand(STATE_MENU, {"msg", 6, false, [this](SimUnit&, const std::string& args) { sendBlock(args); }});
}

SimMemoryCard::Source SimMemoryCard::source() const
{
    // The shared_ptr keeps this generator alive during the call, whatever the table does with its
    // own.
    return {m_table.frameGenerator(), m_table.frameLength()};
}

void SimMemoryCard::startRecording()
{
    const Source s = source();
    std::lock_guard<std::mutex> lock(m_mutex);
    // A repeated start must not move m_recordedUntil, or the frames due since the last catch-up
    // would be lost.
    if (m_recording) {
        return;
    }
    m_recording = true;
    // Fixed for the whole recording, so a later change of the unit's frame length does not reach
    // it.
    m_recordLength = s.length;
    m_recordedUntil = nowLocked();
}

void SimMemoryCard::stopRecording()
{
    const Source s = source();
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_recording) {
        return;
    }
    // Frames still due are recorded before the flag drops, since catchUpLocked does nothing once
    // it is false.
    catchUpLocked(s, nowLocked());
    closeBlockLocked();
    m_recording = false;
}

void SimMemoryCard::erase()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_blocks.clear();
    m_filling.clear();
    m_fill = 0;
    // A running recording goes on from here; time not yet caught up is dropped with the old
    // blocks. Request counts and the frame number carry on.
    m_recordedUntil = nowLocked();
}

bool SimMemoryCard::isRecording() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_recording;
}

void SimMemoryCard::appendFrames(int n)
{
    const Source s = source();
    std::lock_guard<std::mutex> lock(m_mutex);
    // A running recording keeps the length it began with. m_recordedUntil does not move, so these
    // frames come on top of those that passing time brings.
    if (!m_recording) {
        m_recordLength = s.length;
    }
    appendLocked(s, n);
}

void SimMemoryCard::advance(Clock::duration span)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // With a frame every 50 ms, a span of 1 s makes 20 more frames due.
    if (m_recording) {
        // Recorded at the next catch-up, as if the span had passed.
        m_recordedUntil -= span;
    }
}

void SimMemoryCard::holdClock(bool held)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Holding twice must not move m_heldAt, and letting go twice must not shift m_recordedUntil
    // again.
    if (held == m_held) {
        return;
    }
    const Clock::time_point now = Clock::now();
    if (held) {
        m_heldAt = now;
    } else {
        // The held span recorded nothing.
        m_recordedUntil += now - m_heldAt;
    }
    m_held = held;
}

SimMemoryCard::Clock::time_point SimMemoryCard::nowLocked() const
{
    return m_held ? m_heldAt : Clock::now();
}

void SimMemoryCard::catchUpLocked(const Source& source, Clock::time_point now)
{
    if (!m_recording || now <= m_recordedUntil) {
        return;
    }
    // The division drops the remainder and whole intervals are added below: 120 ms gives 2 frames
    // and moves the mark by 100, which leaves 20 ms for the next catch-up.
    const auto due = (now - m_recordedUntil) / RECORD_INTERVAL;
    appendLocked(source, static_cast<int>(std::min<long long>(due, 1000000)));
    m_recordedUntil += due * RECORD_INTERVAL;
}

void SimMemoryCard::appendLocked(const Source& source, int n)
{
    // The byte at LENGTH_BYTE holds the length: frames stop before it.
    if (m_recordLength < 1 || m_recordLength > 255 || m_recordLength > LENGTH_BYTE) {
        return;
    }
    // A frame length of 100 gives 510 / 100 = 5 frames in bytes 0 to 499; bytes 500 to 509 keep
    // the 0 set below.
    const int perBlock = LENGTH_BYTE / m_recordLength;
    for (int i = 0; i < n; ++i) {
        // Opened when a frame is there to go in, so a recording that ends on a full block leaves
        // no empty one behind.
        if (m_filling.empty()) {
            m_filling.assign(BLOCK_SIZE, 0);
            m_filling[LENGTH_BYTE] = static_cast<unsigned char>(m_recordLength);
            m_filling[BLOCK_SIZE - 1] = 0x0A;
            m_fill = 0;
        }
        // The copy relies on the generator returning no more than m_recordLength bytes; a longer
        // frame could run over the length byte.
        const std::string frame = source.frames->frame(m_frameNo++, m_recordLength);
        std::copy(frame.begin(), frame.end(), m_filling.begin() + m_fill * m_recordLength);
        if (++m_fill == perBlock) {
            closeBlockLocked();
        }
    }
}

void SimMemoryCard::closeBlockLocked()
{
    // Nothing is written when no frame came in, as when recording stops before the first interval
    // is over.
    if (m_fill > 0) {
        m_blocks.push_back(m_filling);
    }
    m_filling.clear();
    m_fill = 0;
}

int SimMemoryCard::blockCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Frames that are due but not yet caught up are not counted; stopRecording and sendBlock do
    // the catching up.
    return static_cast<int>(m_blocks.size());
}

std::vector<unsigned char> SimMemoryCard::block(int index) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return index >= 0 && index < static_cast<int>(m_blocks.size()) ? m_blocks[static_cast<size_t>(index)]
                                                                     : emptyBlock();
}

void SimMemoryCard::setBlock(int index, std::vector<unsigned char> bytes)
{
    if (index < 0) {
        return;
    }
    // Also cuts a longer block to 512 bytes.
    bytes.resize(BLOCK_SIZE, 0xFF);
    std::lock_guard<std::mutex> lock(m_mutex);
    // Skipped indexes become unwritten blocks. Recording adds its own blocks after the last one in
    // the list.
    while (static_cast<int>(m_blocks.size()) <= index) {
        m_blocks.push_back(emptyBlock());
    }
    m_blocks[static_cast<size_t>(index)] = std::move(bytes);
}

int SimMemoryCard::requests(int index) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return index >= 0 && index < static_cast<int>(m_requests.size()) ? m_requests[static_cast<size_t>(index)] : 0;
}

SimCardFaults SimMemoryCard::faults() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_faults;
}

void SimMemoryCard::setFaults(const SimCardFaults& faults)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_faults = faults;
}

void SimMemoryCard::sendBlock(const std::string& args)
{
    int index = 0;
    if (!hexIndex(args, index)) {
        return;
    }
    const Source s = source();
    std::string reply;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        catchUpLocked(s, nowLocked());
        if (static_cast<int>(m_requests.size()) <= index) {
            m_requests.resize(static_cast<size_t>(index) + 1, 0);
        }
        // Counted before the fault check, so requests left unanswered show up too.
        ++m_requests[static_cast<size_t>(index)];
        if (m_faults.silentFrom >= 0 && index >= m_faults.silentFrom) {
            return;
        }
        const std::vector<unsigned char> bytes
            = index < static_cast<int>(m_blocks.size()) ? m_blocks[static_cast<size_t>(index)] : emptyBlock();
        unsigned sum = 0;
        for (unsigned char b : bytes) {
            sum += b;
        }
        reply.assign(bytes.begin(), bytes.end());
        // The sum goes high byte first. An unwritten block adds up to 512 * 255 = 130560 =
        // 0x1FE00, of which the low 16 bits are sent: FE 00.
        reply.push_back(static_cast<char>((sum >> 8) & 0xFF));
        reply.push_back(static_cast<char>(sum & 0xFF));
        if (index == m_faults.badBlock && m_faults.badReplies != 0) {
            // The two sum bytes are lost first: shortBy 16 leaves 498 of 514 bytes. A negative
            // shortBy counts as 0, and one above the reply's size empties it.
            reply.resize(reply.size() - std::min(reply.size(), static_cast<size_t>(std::max(m_faults.shortBy, 0))));
            // A negative count is left as it is, so it never runs out.
            if (m_faults.badReplies > 0) {
                --m_faults.badReplies;
            }
        }
    }
    m_table.reply(reply);
}
