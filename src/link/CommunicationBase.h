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

    // As read(buffer, expected, maximum) for a reply that comes back to
    // back (a runtime frame): a longer reply's next byte follows within one
    // character time, so that much quiet, and a little margin, ends the
    // read.
    virtual int readFrame(unsigned char* buffer, unsigned expected, unsigned maximum)
    {
        return read(buffer, expected, maximum);
    }
};
