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
    // - a reply that has begun is waited for across a pause inside it of up
    //   to MAX_REPLY_PAUSE_MS;
    // - a reply is whole only when exactly the expected bytes came and no
    //   further byte followed. A page or a card block, asked once, is back
    //   once the line then stayed quiet for ADAPTER_GAP_MS. A runtime frame,
    //   one of a stream, is back after one character time of quiet, and its
    //   caller takes it only once the next reply came whole with no line
    //   break between (lineBreaks): a byte of it that came late would have
    //   been the first of that reply;
    // - after a reply that was not taken, or with bytes pending, the next
    //   command goes out only once the line has been quiet for
    //   MAX_REPLY_PAUSE_MS, counted from the end of the failed read: the
    //   rest of a reply that paused for up to twice that long is discarded.
    //   A rest later still could fill the next reply out to its length, so
    //   the first page or block after it is taken only when the same
    //   command, sent once more, comes back whole as well: a unit still
    //   owing a rest that late cannot answer within the read's time-out.
    // What it guarantees: no pause, stray byte, late, short or long reply
    // ever joins two replies, shifts or rotates one, for a unit whose
    // replies pause alike (as a USB adapter's do); only a unit that pauses
    // for over two seconds once and then inside every reply could still
    // line its replies up wrongly.
    // What it costs: ADAPTER_GAP_MS after every page and card block; one
    // exchange of latency for a runtime frame, not rate; after a reply not
    // taken, MAX_REPLY_PAUSE_MS of quiet before the next command (the ECU
    // producer's idle second after a pass without a frame gives most of
    // it) and, for a page or card block, one exchange more.
    // The longest pause a unit makes inside a reply, behind a USB adapter
    // that hands its bytes on in bursts; longer pauses are not bridged.
    static constexpr int MAX_REPLY_PAUSE_MS = 1000;
    // The longest gap a USB adapter leaves between the packets of one
    // reply (16 ms at its default latency), with room for a busy PC.
    static constexpr int ADAPTER_GAP_MS = 40;

    enum class ReplyLength
    {
        // A page or a card block: exactly expected bytes, then ADAPTER_GAP_MS
        // of quiet. The command may be sent twice (see above).
        KNOWN,
        // A runtime frame: exactly expected bytes and one character time of
        // quiet; whole once the next reply is (see above).
        STREAMED,
        // Being learnt (the frame length sync): the read waits its whole
        // time-out. A count other than expected is a reply not taken; the
        // caller adopts a length only when two answers agree with no line
        // break between.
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
