#pragma once

#include <wx/string.h>

#include <cstdint>

// The byte stream the protocol, the unit states and the workers talk through.
class CommunicationBase
{
public:
    virtual ~CommunicationBase() = default;

    virtual int send(const wxString& text) = 0;
    // The text's bytes without terminator or line end.
    virtual int sendCommand(const char* text) = 0;
    // Exactly length bytes or SerialException -150.
    virtual int SendString(const unsigned char* data, int length) = 0;
    // Consecutive writes of at most chunk bytes; chunk 0 writes all at once.
    virtual int sendChunked(const unsigned char* data, unsigned length, unsigned chunk) = 0;
    // Up to length bytes within a time-out that grows with length; the
    // count received, or a negative value on a read error.
    virtual int read(unsigned char* buffer, unsigned length) = 0;
    // Reads until end has arrived or timeoutMs has passed. *buffer receives
    // a new[] array (release with delete[]) holding the bytes, end string
    // included, followed by a NUL that the count leaves out.
    virtual int readUntil(unsigned char** buffer, const char* end, int timeoutMs) = 0;
    virtual void setBaud(int baud) = 0;
    virtual int getBaud() = 0;
    virtual void close() = 0;
    // Bytes discarded, or -1 when the line would not go quiet.
    virtual int flushInput() = 0;

    // As read(buffer, maximum), but returns once expected bytes are in and
    // the line has then been quiet for three character times (at least 2 ms).
    virtual int read(unsigned char* buffer, unsigned expected, unsigned maximum) = 0;

    // Replies of a known length (runtime frames, tuning pages, memory-card
    // blocks) and the frame length sync go by one rule, so that nothing the
    // unit did not send as one reply is taken as one:
    // - a reply that has not begun is waited for MAX_REPLY_PAUSE_MS past
    //   its time-out, and one that has begun across a pause inside it of
    //   up to MAX_REPLY_PAUSE_MS;
    // - request() hands a reply on once exactly the expected bytes came and
    //   one character time of quiet followed; its caller takes it only once
    //   the two replies after it on the line came back exactly as long as
    //   asked with no line break between (lineBreaks, ReplyChain): the line
    //   delivers in order, so a byte of it that came late would have
    //   lengthened the next. The last reply of a run is confirmed by two
    //   requests more (runtime frames; the empty block that ends a card
    //   download, asked twice);
    // - after a reply cut off part-way, or with bytes pending, the next
    //   command goes out only once the line has been quiet for
    //   MAX_REPLY_PAUSE_MS, counted from the end of the failed read.
    // What it guarantees, as the tests sweep it against the simulated unit
    // at 9600 and 115200 baud: no runtime frame, tuning page or card block
    // is taken shifted, rotated or joined to another when a stray byte
    // comes before one reply and its last byte 2 ms to 1 s late, a stray
    // byte before every reply and its last byte 2 or 16 ms late (also when
    // the line pauses where the next read reaches its count, so that read
    // looks whole), no stray byte and the last byte 60 ms (a page's or
    // block's 1 s) late, or a pause of 1.05 to 2.5 s inside every reply; a
    // frame whose reply begins 100 ms late is taken, not lost.
    // What it cannot tell: counts are all there is to go by (no reply
    // carries a checksum). A line that hands bytes on in bursts and pauses
    // exactly where a read reaches its count, in two replies in a row, hides
    // a late byte from both: then a reply with a stray byte in front and
    // its last byte late is taken shifted, and stretches of an AIM stream
    // the unit switched to by itself pass for runtime frames. A busy
    // machine's pseudo-terminal made such pauses: in one reply, which fooled
    // the rule while one reply was its proof, and once at 115200 baud (where
    // a fifth of a millisecond of quiet ends a frame's read) in the reply
    // after one a fault had paused so.
    // What it costs: no wait beyond the line's own; two exchanges of
    // latency for each reply (the two that show it whole), and two
    // exchanges more where a run has nothing after it (runtime frames after
    // the tuning pass's last page); after a reply cut off part-way,
    // MAX_REPLY_PAUSE_MS of quiet before the next command and the replies
    // before it asked again; a unit that does not answer at all,
    // MAX_REPLY_PAUSE_MS a request.
    // The longest pause a unit makes before or inside a reply, behind a USB
    // adapter that hands its bytes on in bursts; longer pauses are not
    // bridged.
    static constexpr int MAX_REPLY_PAUSE_MS = 1000;

    enum class ReplyLength
    {
        // A page or a card block: exactly expected bytes and one character
        // time of quiet; the caller takes it once the two replies after it
        // are whole (see above).
        KNOWN,
        // A runtime frame: the same rule.
        STREAMED,
        // Being learnt (the frame length sync): the read waits its whole
        // time-out. A count other than expected is a reply not taken; the
        // caller adopts a length only when two answers agree with no line
        // break between. An answer that began later than the unit's start
        // allows is no answer (the rest of an earlier reply): there is a
        // break before it and one after it.
        LEARNT
    };

    // Sends the command and reads its reply (up to maximum bytes) by the
    // rule above: the count received, or a negative value on a read error.
    // SerialException -99 when the line will not go quiet before the
    // command, as the port's writes raise theirs.
    virtual int request(const unsigned char* command, unsigned length, unsigned char* reply, unsigned expected,
                        unsigned maximum, ReplyLength kind = ReplyLength::KNOWN)
    {
        SendString(command, static_cast<int>(length));
        return kind == ReplyLength::LEARNT ? read(reply, maximum) : read(reply, expected, maximum);
    }

    // Counts the breaks in the line's run of whole replies: a reply not
    // taken, bytes discarded before a command or by flushInput, the port
    // opened or its rate changed. A reply taken while the count stayed
    // as it was follows the one before it with nothing between.
    virtual uint64_t lineBreaks() { return 0; }
    // Every byte that came off the line, read or discarded.
    virtual uint64_t bytesReceived() { return 0; }
    // Discards what arrives until the line has been quiet for quietMs: the
    // bytes discarded, or -1 when it would not go quiet.
    virtual int drainInput(unsigned quietMs)
    {
        (void)quietMs;
        return flushInput();
    }
    // As read(buffer, expected, maximum), but an answer may begin up to
    // lateMs later; its time-out then runs from its first byte.
    virtual int awaitReply(unsigned char* buffer, unsigned expected, unsigned maximum, unsigned lateMs)
    {
        (void)lateMs;
        return read(buffer, expected, maximum);
    }
};
