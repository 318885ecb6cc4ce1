#pragma once

#include "base/QuorExceptionBase.h"

// A failure of the serial link, thrown by value from the port and the protocol.
class SerialException : public QuorExceptionBase
{
public:
    enum Code {
        WRITE_FAILED = -150,
        OPEN_FAILED = -100,
        PORT_FLOODED = -99,
        ECU_NOT_INITIALISED = -80,
    };

    explicit SerialException(int code) : m_code(code) {}

    int getCode() const override { return m_code; }
    wxString getMessage() const override;

private:
    int m_code;
};
