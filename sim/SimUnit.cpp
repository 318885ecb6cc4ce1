/*
 * Runs a simulated unit whose serial line keeps real timing. Bytes read from the pseudo-terminal
 * wait in m_in until they would be whole at the line rate, then pass one by one through
 * handleByte() to the command table of the present state. A command's action answers through
 * reply() or changeState(); replies wait in m_out, each byte with its own due time, until
 * sendDue() writes them. The recursive mutex guards this state, because actions call back into
 * locked methods while the loop already holds it. Commands must be in place before start(), and
 * stop() joins the thread before the wake-up pipe is closed.
 */
#include "SimUnit.h"

#include "SimBootLoader.h"
#include "SimFrameGenerator.h"
#include "SimMemoryCard.h"
#include "SimPty.h"
#include "SimThreadPriority.h"
#include "SimTuningPages.h"
#include "base/LineTime.h"
#include "link/BootGuardCode.h"
#include "link/EcuIds.h"
#include "link/SerialPort.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <stdexcept>
#include <unistd.h>

namespace {

// A half-received command is forgotten after this much silence.
constexpr auto COMMAND_SILENCE = std::chrono::seconds(1);
// The longest the loop sleeps without a reason to wake.
constexpr auto IDLE_WAKE = std::chrono::milliseconds(100);
// The unit streams its AIM packets back to back: the next is queued while
// the last is going out, so that the simulator's own wake-up latency opens
// no gap between them (a stream with gaps can pass for replies).
constexpr size_t STREAM_QUEUED = 5;

} // namespace

SimUnit::SimUnit() : SimUnit(Options())
{
}

SimUnit::SimUnit(const Options& options)
    : m_profile(SimDeviceProfile::forDevice(options.device)),
      m_guard(options.guardCode.empty() ? std::string(BootGuardCode::DEFAULT_CODE) : options.guardCode),
      m_frames(std::make_shared<SimFrameGenerator>()),
      m_state(options.state),
      m_unitBaud(options.unitBaud > 0 ? options.unitBaud : m_profile.unitBaud),
      m_frameLength(std::clamp(options.frameLength, 0, 4096))
{
    // Checked before the terminal and the pipe are made, so a refused state leaves nothing open.
    // AIM is accepted only when the profile has it.
    if (m_state != STATE_RUNTIME && m_state != STATE_MENU && m_state != STATE_BOOT
        && !(m_state == STATE_AIM && m_profile.hasAim)) {
        throw std::invalid_argument("the " + m_profile.name + " has no state " + std::to_string(m_state));
    }
    m_boot = std::make_unique<SimBootLoader>(*this, m_profile, options.flashSize);
    // The pages come before the menu, which takes a reference to them.
    m_pages = std::make_unique<SimTuningPages>(*this);
    m_config = std::make_unique<SimConfigMenu>(*this, *m_pages);
    m_card = std::make_unique<SimMemoryCard>(*this);
    m_pty = std::make_unique<SimPty>(options.linkPath);
    // Non-blocking at both ends: run() empties the pipe by reading until a read fails, and wake()
    // must not hang when the pipe is full.
    if (::pipe2(m_wakePipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        throw std::runtime_error("cannot make the wake-up pipe");
    }
    // Needs the parts made above, since it asks them to add their commands.
    buildTables();
    m_transcript.setStart(Clock::now());
}

SimUnit::~SimUnit()
{
    // The thread polls and reads the pipe, so it has to end before the descriptors are closed.
    stop();
    ::close(m_wakePipe[0]);
    ::close(m_wakePipe[1]);
}

// Fills one command table for each state: the plain commands directly, then those of the parts.
// Entries that change state carry true, the mark handleByte() tests for the refuseTransitions
// fault.
void SimUnit::buildTables()
{
    const SimDeviceProfile& p = m_profile;
    // The text is captured by value, so an entry keeps its own copy for as long as it stays in the
    // table.
    auto replyWith = [](std::string text) {
        return [text](SimUnit& u, const std::string&) { u.reply(text); };
    };
    auto goTo = [](int state) {
        // The empty command makes changeState() record the text in m_activeCommand, which is the
        // command being handled.
        return [state](SimUnit& u, const std::string&) { u.changeState(state, std::string()); };
    };

    auto& runtime = m_tables[STATE_RUNTIME];
    runtime.push_back({"S", 0, false, replyWith(p.runtimeSignature + "\r\n")});
    runtime.push_back({"A", 0, false, [](SimUnit& u, const std::string&) { u.sendFrame(); }});
    // What follows "Man" is the menu's to parse.
    runtime.push_back({"Man", 0, true, goTo(STATE_MENU)});

    auto& menu = m_tables[STATE_MENU];
    menu.push_back({"mxc", 0, false, replyWith(p.menuSignature + "\r\n")});
    menu.push_back({"mmbye", 0, true, goTo(STATE_RUNTIME)});
    if (p.bootEntry) {
        // The guard code is part of the literal, so another code does not match this entry and the
        // unit stays in its menu.
        menu.push_back({"Man" + m_guard, 0, true, goTo(STATE_BOOT)});
    }
    if (p.hasAim) {
        menu.push_back({"Manmx5", 0, true, goTo(STATE_AIM)});
    }
    menu.push_back({"Manmdv", 0, false, replyWith(p.compilationTime + "\r\n")});
    menu.push_back({"ManmdV", 0, false, replyWith(p.version + "\r\n")});
    menu.push_back({"Manmci", 0, false, replyWith(p.serialReply() + "\r\n")});
    // No reply is sent. From here on currentRate() is the new rate in the menu, and bytes that
    // come in at the old one are discarded.
    menu.push_back({"ManmcB68", 0, false, [](SimUnit& u, const std::string&) { u.setUnitBaud(9600); }});
    menu.push_back({"ManmcB34", 0, false, [](SimUnit& u, const std::string&) { u.setUnitBaud(19200); }});

    if (p.hasAim) {
        m_tables[STATE_AIM].push_back({"Manmx5", 0, true, goTo(STATE_MENU)});
    }

    auto& boot = m_tables[STATE_BOOT];
    boot.push_back({"S", 0, false, replyWith(p.bootSignature + "\r\n")});
    for (const std::string& exit : p.bootExits) {
        boot.push_back({exit, 0, true, goTo(STATE_RUNTIME)});
    }
    m_boot->addCommands();
    m_config->addCommands();
    if (p.device == DEVICE_N3) {
        m_card->addCommands();
    }
    m_pages->addCommands();
}

// A command with the same literal is replaced, so a state never holds two from here. The parser is
// reset because its half-received text was matched against the table as it was.
void SimUnit::addCommand(int state, SimCommand command)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto& table = m_tables[state];
    table.erase(std::remove_if(table.begin(), table.end(),
                               [&](const SimCommand& c) { return c.literal == command.literal; }),
                table.end());
    table.push_back(std::move(command));
    m_parser.reset();
}

void SimUnit::removeCommand(int state, const std::string& literal)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto& table = m_tables[state];
    table.erase(std::remove_if(table.begin(), table.end(), [&](const SimCommand& c) { return c.literal == literal; }),
                table.end());
    m_parser.reset();
}

// A second call while the thread exists does nothing. After stop() the unit can be started again,
// which is why the flag is cleared here.
void SimUnit::start()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_thread.joinable()) {
        return;
    }
    m_stopRequested = false;
    m_thread = std::thread([this] { run(); });
}

// The mutex is not held over the join: run() needs it to finish its pass, and both threads would
// wait forever. The flag is set before the wake-up so that the woken loop sees it.
void SimUnit::stop()
{
    if (!m_thread.joinable()) {
        return;
    }
    m_stopRequested = true;
    wake();
    m_thread.join();
}

const std::string& SimUnit::deviceName() const
{
    return m_pty->slaveName();
}

const std::string& SimUnit::linkPath() const
{
    return m_pty->linkPath();
}

int SimUnit::state() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_state;
}

// The boot window is closed first. Otherwise a unit put into its boot loader by hand could be
// moved on to runtime when an earlier window ran out.
void SimUnit::setState(int state)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_boot->closeWindow();
    changeState(state, std::string());
    wake();
}

// Empties the three queues and frees both directions of the line as of now, so that new traffic
// does not wait behind bytes that were lost. run() moves the unit on to runtime if the window
// expires while it is still in the boot state.
void SimUnit::powerOn()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const auto now = Clock::now();
    m_in.clear();
    m_slow.clear();
    m_out.clear();
    m_intakeFreeAt = now;
    m_lineFreeAt = now;
    m_boot->openWindow(now + SimBootLoader::BOOT_WINDOW);
    changeState(STATE_BOOT, "(power-on)");
    wake();
}

// Polls every 2 ms without holding the mutex in between, so the unit can go on. The state is
// looked at before the deadline, so a time-out of 0 still returns true when the state is already
// reached.
bool SimUnit::waitForState(int state, int timeoutMs) const
{
    const auto deadline = Clock::now() + LineTime::of(std::chrono::milliseconds(timeoutMs));
    while (this->state() != state) {
        if (Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

int SimUnit::unitBaud() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_unitBaud;
}

void SimUnit::setUnitBaud(int baud)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_unitBaud = baud;
}

// The boot loader has a fixed rate of its own, so a change of state can also change the rate at
// which bytes are accepted.
int SimUnit::currentRate() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_state == STATE_BOOT ? m_profile.bootBaud : m_unitBaud;
}

int SimUnit::portBaud() const
{
    return m_pty->portBaud();
}

SimFaults SimUnit::faults() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_faults;
}

// Wakes the loop so that a fault such as junkFlood takes effect at once and not after the idle
// sleep.
void SimUnit::setFaults(const SimFaults& faults)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_faults = faults;
    wake();
}

// Uses up one count of the given fault. With strayByteReplies at 2, two replies get a stray byte
// and the third finds 0 and stays as it is.
bool SimUnit::takeFault(int SimFaults::*counter)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_faults.*counter <= 0) {
        return false;
    }
    --(m_faults.*counter);
    return true;
}

int SimUnit::frameLength() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_frameLength;
}

void SimUnit::setFrameLength(int length)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_frameLength = std::clamp(length, 0, 4096);
}

// Null brings back a default generator, so m_frames is never null and sendFrame() can use it
// unchecked.
void SimUnit::setFrameGenerator(std::shared_ptr<SimFrameGenerator> generator)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_frames = generator ? std::move(generator) : std::make_shared<SimFrameGenerator>();
}

std::shared_ptr<SimFrameGenerator> SimUnit::frameGenerator() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_frames;
}

void SimUnit::setAimChannels(std::vector<SimAimStream::Channel> channels)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_aim.setChannels(std::move(channels));
}

uint32_t SimUnit::framesSent() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_frameNo;
}

int SimUnit::lateWrites() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_lateWrites;
}

uint64_t SimUnit::bytesTaken() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_bytesTaken;
}

// A linear congruential generator from a fixed seed: the same sequence of calls gives the same
// junk in each run. The top byte is used because the low bits of such a generator repeat after
// short cycles.
std::string SimUnit::junk(int count)
{
    std::string out;
    for (int i = 0; i < count; ++i) {
        m_junkSeed = m_junkSeed * 1664525u + 1013904223u;
        out.push_back(static_cast<char>(m_junkSeed >> 24));
    }
    return out;
}

// Shapes the reply by the present faults, records it, then queues it in pieces between which the
// line may stop. Every byte gets its due time here; nothing is written until sendDue() runs.
void SimUnit::reply(const std::string& bytes, Clock::duration pause, size_t burstTail)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_faults.silent) {
        return;
    }
    std::string out = junk(std::max(m_faults.junkBefore, 0));
    if (takeFault(&SimFaults::strayByteReplies)) {
        out = junk(1) + out;
    }
    // The cut is limited to the reply's length, so the subtraction cannot wrap. With shortBy 2 and
    // longBy 3, a reply of 56 bytes goes out as 54 of its own and 3 of junk.
    out += bytes.substr(0, bytes.size() - std::min(bytes.size(), static_cast<size_t>(std::max(m_faults.shortBy, 0))));
    out += junk(std::max(m_faults.longBy, 0));
    const auto now = Clock::now();
    m_transcript.add(now, SimTranscript::REPLY, out, currentRate(), m_state);
    // Delays are in line time, as the program's time-outs are.
    int lateMs = std::max(m_faults.lateMs, 0);
    // The larger delay wins; the two are not added.
    if (takeFault(&SimFaults::lateReplies)) {
        lateMs = std::max(lateMs, m_faults.lateReplyMs);
    }
    auto notBefore = now + LineTime::of(std::chrono::milliseconds(lateMs));
    if (pause > Clock::duration::zero()) {
        // The pause counts from the moment the line falls free, not from now, so a reply queued
        // behind another still has the whole gap before it.
        notBefore = std::max(notBefore, std::max(m_lineFreeAt, now) + LineTime::of(pause));
    }
    // Where the reply stops on its way, in order.
    std::map<size_t, std::chrono::milliseconds> stops;
    // A stop has to lie inside the reply, with bytes on both sides. The map keeps the stops in
    // ascending order, and two at the same place add up.
    const size_t pauseAt = static_cast<size_t>(std::max(m_faults.pauseAfter, 0));
    if (pauseAt > 0 && m_faults.pauseMs > 0 && out.size() > pauseAt) {
        stops[pauseAt] += std::chrono::milliseconds(m_faults.pauseMs);
    }
    // Counts down replies and strikes once: set to 3, it goes 2, 1, 0 and the third reply gets the
    // stop.
    if (m_faults.burstReply > 0 && --m_faults.burstReply == 0) {
        const size_t burstAt = static_cast<size_t>(std::max(m_faults.burstAfter, 0));
        if (burstAt > 0 && m_faults.burstMs > 0 && out.size() > burstAt) {
            stops[burstAt] += std::chrono::milliseconds(m_faults.burstMs);
        }
    }
    size_t from = 0;
    for (const auto& [at, ms] : stops) {
        // Queuing a piece moves m_lineFreeAt to its end, and the stop is measured from there. With
        // pauseAfter 4, bytes 0 to 3 go out, then the rest waits pauseMs after the fourth.
        queueOut(out.substr(from, at - from), currentRate(), notBefore);
        // The rest waits for the stop.
        notBefore = m_lineFreeAt + LineTime::of(ms);
        from = at;
    }
    queueOut(out.substr(from), currentRate(), notBefore);
    // The reply was queued last: its bytes end the queue. A stop stays
    // where it is: the burst starts after the last at the earliest.
    const size_t together = std::min(burstTail, out.size() - from);
    // The last bytes share the due time of the final one, so sendDue() takes them into one write.
    // With a tail of 3 the first two are held back until the third would be whole. An empty reply
    // leaves the loop idle.
    for (size_t i = m_out.size() - together; i < m_out.size(); ++i) {
        m_out[i].due = m_lineFreeAt;
    }
    wake();
}

// Recorded before m_state changes, so that the entry shows the old state and its rate. The parser
// starts afresh because what it holds was matched against the old state's table.
void SimUnit::changeState(int to, const std::string& command)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_transcript.add(Clock::now(), SimTranscript::STATE, command.empty() ? m_activeCommand : command, currentRate(),
                     m_state, to);
    // Without this the next reply would wait behind stream packets that belong to the state just
    // left.
    if (m_state == STATE_AIM && to != STATE_AIM) {
        dropStreamAhead();
    }
    m_state = to;
    m_parser.reset();
    if (to != STATE_MENU) {
        m_config->stopWriting();
    }
    if (to == STATE_AIM) {
        // Packet numbers start again with each stream, and the AIM faults count by them.
        m_aim.reset();
    }
}

void SimUnit::sendFrame()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // A reference of its own keeps the generator alive through the call, even if that call sets
    // another one on the unit.
    const std::shared_ptr<SimFrameGenerator> frames = m_frames;
    reply(frames->frame(m_frameNo++, m_frameLength));
}

// The result can be ignored: if the pipe is full the write fails, but a full pipe is readable and
// wakes the loop just the same.
void SimUnit::wake()
{
    const char b = 1;
    [[maybe_unused]] const ssize_t n = ::write(m_wakePipe[1], &b, 1);
}

// Starts at the latest of the wanted time, the end of what is already queued and now, so two
// replies never overlap on the line. With a character time c and a start t, three bytes are due at
// t+c, t+2c and t+3c.
void SimUnit::queueOut(const std::string& bytes, int baud, Clock::time_point notBefore)
{
    const auto c = SerialPort::charTime(baud);
    Clock::time_point t = std::max({notBefore, m_lineFreeAt, Clock::now()});
    for (unsigned char b : bytes) {
        t += c;
        m_out.push_back({b, t, baud});
    }
    m_lineFreeAt = t;
}

void SimUnit::queueIntake(const unsigned char* bytes, size_t n, Clock::time_point now, int baud)
{
    // The bytes left the program at its line rate: each is whole one
    // character time after the one before.
    const auto c = SerialPort::charTime(baud > 0 ? baud : currentRate());
    // Bytes from a read that follows closely go behind those still arriving, so the program cannot
    // outrun its line rate by writing in large blocks.
    Clock::time_point t = std::max(now, m_intakeFreeAt);
    for (size_t i = 0; i < n; ++i) {
        t += c;
        m_in.push_back({bytes[i], t, baud});
    }
    m_intakeFreeAt = t;
}

void SimUnit::takeIn(Clock::time_point now)
{
    while (!m_in.empty() && m_in.front().due <= now) {
        const InByte in = m_in.front();
        m_in.pop_front();
        if (m_faults.intakeRate > 0) {
            // In the order of time: what the unit took before this byte came frees its place.
            drainSlow(in.due);
            queueSlow(in);
        } else {
            handleByte(in);
        }
    }
    // Bytes in the small buffer may have had their turn since the last arrival, or with no arrival
    // at all.
    drainSlow(now);
}

// The buffer holds at least one byte. With intakeBuffer 2 and two bytes waiting, a third is lost,
// though it still counts as taken off the line.
void SimUnit::queueSlow(const InByte& in)
{
    if (m_slow.size() >= static_cast<size_t>(std::max(m_faults.intakeBuffer, 1))) {
        ++m_bytesTaken;
        m_transcript.addByte(in.due, SimTranscript::DISCARDED, in.byte, in.baud, m_state,
                             SerialPort::charTime(in.baud) + LineTime::of(std::chrono::milliseconds(2)));
        return;
    }
    if (m_slow.empty()) {
        // After an idle spell the next turn lies in the past. Left there, it would let several
        // bytes through at once until the steps had caught up.
        m_slowNextAt = std::max(m_slowNextAt, in.due);
    }
    m_slow.push_back(in);
}

// Takes waiting bytes at a steady rate. An intakeRate of 500 gives 1000000000 / 500 = 2000000 ns,
// one byte each 2 ms of line time.
void SimUnit::drainSlow(Clock::time_point until)
{
    // Switched off: what waits is taken at once.
    const auto step = m_faults.intakeRate > 0
                          ? LineTime::of(std::chrono::nanoseconds(1000000000LL / m_faults.intakeRate))
                          : std::chrono::nanoseconds::zero();
    while (!m_slow.empty() && (step == step.zero() || m_slowNextAt <= until)) {
        InByte in = m_slow.front();
        m_slow.pop_front();
        // The byte counts as received when the unit takes it, so the transcript and the silence
        // time-out go by that moment.
        in.due = std::max(in.due, m_slowNextAt);
        handleByte(in);
        m_slowNextAt += step;
    }
}

// Feeds one byte to the parser and runs the command it completes. The unit hears nothing while the
// silent fault is on, or when the byte's rate is not the present one.
void SimUnit::handleByte(const InByte& in)
{
    ++m_bytesTaken;
    const auto gap = SerialPort::charTime(in.baud) + LineTime::of(std::chrono::milliseconds(2));
    const bool accepted = !m_faults.silent && in.baud == currentRate();
    m_transcript.addByte(in.due, accepted ? SimTranscript::RECEIVED : SimTranscript::DISCARDED, in.byte, in.baud,
                         m_state, gap);
    if (!accepted) {
        // At another rate the byte is noise to the unit; it breaks any
        // half-received command.
        m_parser.reset();
        return;
    }
    // Only accepted bytes renew the silence time-out; noise does not keep a half-received command
    // alive.
    m_lastIntake = in.due;
    SimCommandParser::Match match;
    if (!m_parser.feed(m_tables[m_state], in.byte, match)) {
        return;
    }
    // Copied because the action may add or remove commands, which can move or erase the table
    // entry.
    const SimCommand command = *match.command;
    // The fault's count is spent only on commands that change state. Set to 1, it refuses the next
    // such command and lets the one after through.
    if (command.transition && takeFault(&SimFaults::refuseTransitions)) {
        m_transcript.add(in.due, SimTranscript::REFUSED, command.literal + match.args, in.baud, m_state);
        return;
    }
    m_transcript.add(in.due, SimTranscript::COMMAND, command.literal + match.args, in.baud, m_state);
    if (!command.action) {
        return;
    }
    // A state change the action makes is recorded with the command that caused it.
    m_activeCommand = command.literal + match.args;
    command.action(*this, match.args);
    // Cleared so that a later setState() is not recorded under this command.
    m_activeCommand.clear();
}

// If "Ma" is followed by silence it is recorded as dropped, and an "n" that comes later does not
// complete "Man".
void SimUnit::dropStale(Clock::time_point now)
{
    if (m_parser.hasPending() && now - m_lastIntake >= COMMAND_SILENCE) {
        m_transcript.add(now, SimTranscript::DROPPED, m_parser.pending(), currentRate(), m_state);
        m_parser.reset();
    }
}

void SimUnit::stream(Clock::time_point now, int portBaud)
{
    // Refilled 16 bytes at a time, and only once the queue is empty, so marking the whole queue
    // with rate 0 touches nothing but junk.
    if (m_faults.junkFlood) {
        if (!m_out.empty()) {
            return;
        }
        queueOut(junk(16), portBaud > 0 ? portBaud : currentRate(), now);
        // Noise reaches the program at any rate.
        for (OutByte& b : m_out) {
            b.baud = 0;
        }
        return;
    }
    // The stream rests while the program's end is set to another rate.
    if (m_state != STATE_AIM || portBaud != currentRate()) {
        return;
    }
    // A reply queued goes out first; the stream follows it.
    while (!m_faults.silent && (m_out.empty() || (m_out.back().streamed && m_out.size() < STREAM_QUEUED))) {
        // With 2 stream bytes left, one packet of 5 makes 7 and the loop ends. From an empty
        // queue, one packet of 5 is already enough.
        const size_t queued = m_out.size();
        streamPacket(now);
        // A packet cut down to nothing queues no bytes. Going on would index past the end of the
        // queue below.
        if (m_out.size() == queued) {
            break;
        }
        // Marks where dropStreamAhead() may cut without leaving half a packet.
        m_out[queued].packetStart = true;
        for (size_t i = queued; i < m_out.size(); ++i) {
            m_out[i].streamed = true;
        }
    }
}

// Walks back over the stream bytes at the queue's end, then forward to the first packet start.
// With 2 bytes left of one packet and 5 of the next, the 2 stay and the 5 go. A reply at the end
// of the queue leaves everything in place.
void SimUnit::dropStreamAhead()
{
    size_t from = m_out.size();
    while (from > 0 && m_out[from - 1].streamed) {
        --from;
    }
    // A packet partly on the line is finished.
    while (from < m_out.size() && !m_out[from].packetStart) {
        ++from;
    }
    if (from == m_out.size()) {
        return;
    }
    m_out.erase(m_out.begin() + static_cast<std::ptrdiff_t>(from), m_out.end());
    // What went out was due by now.
    m_lineFreeAt = m_out.empty() ? Clock::now() : m_out.back().due;
}

void SimUnit::streamPacket(Clock::time_point now)
{
    // Read before nextPacket() is called, so number counts from 1 and sent is the bytes ahead of
    // this packet: the third packet has number 3 and sent 10.
    const uint32_t number = m_aim.packetsSinceReset() + 1;
    const size_t sent = static_cast<size_t>(m_aim.packetsSinceReset()) * 5;
    std::string packet = m_aim.nextPacket();
    // With aimBadChecksumEvery at 4, packets 4, 8 and 12 go out with their last byte raised by
    // one.
    if (m_faults.aimBadChecksumEvery > 0 && number % static_cast<uint32_t>(m_faults.aimBadChecksumEvery) == 0
        && packet.size() == 5) {
        packet[4] = static_cast<char>(packet[4] + 1);
    }
    if (m_faults.aimCutPacket > 0 && number == static_cast<uint32_t>(m_faults.aimCutPacket)) {
        packet.resize(packet.size() - std::min(packet.size(), static_cast<size_t>(std::max(m_faults.aimCutBy, 0))));
        // Turning the unit silent ends the loop in stream(). It stays silent until setFaults()
        // says otherwise.
        m_faults.silent = m_faults.silent || m_faults.aimStopAfterCut;
    }
    const size_t pauseAt = static_cast<size_t>(std::max(m_faults.aimPauseAfter, 0));
    const auto pause = LineTime::of(std::chrono::milliseconds(std::max(m_faults.aimPauseMs, 0)));
    // True for the one packet the pause falls in. With aimPauseAfter 7, packet 2 has sent 5: two
    // bytes go out, then the pause, then three. With 10, packet 3 waits as a whole.
    if (pauseAt > 0 && sent <= pauseAt && pauseAt < sent + packet.size()) {
        const size_t before = pauseAt - sent;
        if (before > 0) {
            queueOut(packet.substr(0, before), currentRate(), now);
        }
        queueOut(packet.substr(before), currentRate(), std::max(m_lineFreeAt, now) + pause);
    } else {
        queueOut(packet, currentRate(), now);
    }
}

// Writes what is due in one piece. Bytes queued for a rate other than the port's are taken off
// too, so they use up their line time but are not heard.
void SimUnit::sendDue(Clock::time_point now, int portBaud)
{
    std::string chunk;
    if (!m_out.empty() && portBaud > 0) {
        // The shortest quiet a read takes for a reply's end: one character
        // time and a tenth of a millisecond.
        const auto quiet = SerialPort::charTime(portBaud) + LineTime::of(std::chrono::microseconds(100));
        // Counted at most once per call, by the oldest byte, however many are late.
        if (m_out.front().due + quiet < now) {
            ++m_lateWrites;
        }
    }
    while (!m_out.empty() && m_out.front().due <= now) {
        const OutByte b = m_out.front();
        m_out.pop_front();
        // A program listening at another rate would read noise; it gets nothing.
        if (b.baud == 0 || b.baud == portBaud) {
            chunk.push_back(static_cast<char>(b.byte));
        }
    }
    if (!chunk.empty()) {
        // A full line (nobody reading) loses the bytes, as a real one would.
        [[maybe_unused]] const ssize_t n = ::write(m_pty->masterFd(), chunk.data(), chunk.size());
    }
}

// The earliest of the reasons to wake, with the idle limit as the upper bound. The AIM stream
// needs no entry of its own: its queued bytes wake the loop, which then refills.
SimUnit::Clock::time_point SimUnit::nextWake(Clock::time_point now) const
{
    Clock::time_point next = now + IDLE_WAKE;
    if (!m_in.empty()) {
        next = std::min(next, m_in.front().due);
    }
    if (!m_out.empty()) {
        next = std::min(next, m_out.front().due);
    }
    if (!m_slow.empty()) {
        next = std::min(next, m_slowNextAt);
    }
    if (m_parser.hasPending()) {
        next = std::min(next, m_lastIntake + COMMAND_SILENCE);
    }
    next = std::min(next, m_boot->windowEnd());
    return next;
}

// Each pass does the work that is due under the mutex, then sleeps without it so that other
// threads can call in.
void SimUnit::run()
{
    SimThreadPriority::raise();
    unsigned char buffer[4096];
    while (!m_stopRequested) {
        Clock::time_point next;
        {
            std::lock_guard<std::recursive_mutex> lock(m_mutex);
            const auto now = Clock::now();
            const int portBaud = m_pty->portBaud();
            // Taken in before the boot window is checked, so an "S" that was due in time is
            // handled before the unit would leave its boot loader.
            takeIn(now);
            if (m_boot->windowExpired(now) && m_state == STATE_BOOT) {
                changeState(STATE_RUNTIME, "(boot window closed)");
            }
            dropStale(now);
            sendDue(now, portBaud);
            // Streams follow on without a gap.
            stream(now, portBaud);
            next = nextWake(now);
        }
        pollfd fds[2] = {{m_pty->masterFd(), POLLIN, 0}, {m_wakePipe[0], POLLIN, 0}};
        const timespec ts = SerialPort::timeLeft(next);
        // A time-out or an interrupting signal just starts the next pass, which looks at the clock
        // anew.
        if (::ppoll(fds, 2, &ts, nullptr) <= 0) {
            continue;
        }
        if (fds[1].revents & POLLIN) {
            char drain[64];
            // Emptied completely, so that several wake-ups cost one pass and the next poll can
            // sleep.
            while (::read(m_wakePipe[0], drain, sizeof(drain)) > 0) {
            }
        }
        if (fds[0].revents & POLLIN) {
            const ssize_t n = ::read(m_pty->masterFd(), buffer, sizeof(buffer));
            if (n > 0) {
                std::lock_guard<std::recursive_mutex> lock(m_mutex);
                // Only queued here. The next pass works out when the first byte is due and sleeps
                // until then.
                queueIntake(buffer, static_cast<size_t>(n), Clock::now(), m_pty->portBaud());
            }
        }
    }
}
