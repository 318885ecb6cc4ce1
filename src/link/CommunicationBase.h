#pragma once

#include <wx/string.h>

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
    // blocks) go by one rule, so that the rest of a reply that paused can
    // never be taken for the start of the next one:
    // - a reply is taken only when it came whole after a quiet line:
    //   exactly the expected bytes, with no further byte following at once;
    // - a reply that has begun is waited for across a pause inside it of up
    //   to MAX_REPLY_PAUSE_MS;
    // - after a reply that was not taken (short, empty or long), or with
    //   bytes pending, the next command goes out only once the line has
    //   been quiet for longer than MAX_REPLY_PAUSE_MS: the unit has then
    //   ended whatever it was sending.
    // The longest pause a unit makes inside a reply, behind a USB adapter
    // that hands its bytes on in bursts; longer pauses are not bridged.
    static constexpr int MAX_REPLY_PAUSE_MS = 1000;

    enum class ReplyLength
    {
        // Exactly expected bytes: back once they are in and the line is quiet.
        KNOWN,
        // Being learnt (the frame length sync): the read waits its whole
        // time-out, and a reply not taken does not hold the next command.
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
        return kind == ReplyLength::KNOWN ? read(reply, expected, maximum) : read(reply, maximum);
    }
};
