#pragma once

#include "base/QuorExceptionBase.h"

// Thrown by the ECU port while another thread takes the line over (the
// unit goes offline, a lease is taken): the exchange in progress gives up.
// Not a serial error: nothing is wrong with the unit or the line, so the
// state manager posts no event for it; the ECU input ends its pass on it.
class LinkInterrupted : public QuorExceptionBase
{
public:
    // A code no serial error has.
    static constexpr int CODE = -60;

    int getCode() const override { return CODE; }
    wxString getMessage() const override { return "The link was handed over."; }
};
