#pragma once

#include "SimCommand.h"

#include <string>
#include <vector>

// Matches received bytes, one at a time, against a state's command table.
// Bytes that start no command are dropped one by one until what is left
// could still become a command. A literal completes as soon as it is whole,
// so no literal of a table may be the beginning of a longer one.
class SimCommandParser
{
public:
    struct Match
    {
        const SimCommand* command = nullptr;
        std::string args;
    };

    // True with out filled when the byte completed a command of table.
    bool feed(const std::vector<SimCommand>& table, unsigned char byte, Match& out);
    bool hasPending() const { return !m_pending.empty() || m_current; }
    // The bytes of the half-received command.
    std::string pending() const;
    void reset();

private:
    std::string m_pending;
    const SimCommand* m_current = nullptr;
    std::string m_args;
};
