#pragma once

#include <string>

// A pseudo-terminal pair for the simulated unit: the unit keeps the master
// and one slave descriptor of its own, so the program may close and reopen
// the slave (the "serial port") at will and the line settings it made stay
// readable.
class SimPty
{
public:
    // linkPath, when given, becomes a symbolic link to the slave; an
    // existing link there is replaced, any other file is an error.
    // Throws std::runtime_error when the pair cannot be made.
    explicit SimPty(const std::string& linkPath = std::string());
    ~SimPty();
    SimPty(const SimPty&) = delete;
    SimPty& operator=(const SimPty&) = delete;

    int masterFd() const { return m_master; }
    const std::string& slaveName() const { return m_slaveName; }
    const std::string& linkPath() const { return m_linkPath; }

    // The rate the program set on its end of the line; 0 when unknown.
    int portBaud() const;

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_slaveName;
    std::string m_linkPath;
};
