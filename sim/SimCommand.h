#pragma once

#include <functional>
#include <string>

class SimUnit;

// One command the simulated unit understands in one state: the bytes that
// start it, how many raw argument bytes follow, and what it does. A
// transition command is what the refuse-transition fault ignores. The
// action gets the unit for commands added with the unit at hand (its own
// states, a test's); a command set calls back through its SimCommandTable.
struct SimCommand
{
    std::string literal;
    int argBytes = 0;
    bool transition = false;
    std::function<void(SimUnit& unit, const std::string& args)> action;
};
