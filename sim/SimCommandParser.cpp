/*
 * Collects bytes in m_pending until they equal a literal, then, if the command takes arguments,
 * switches to counting raw bytes in m_args until they are complete.
 */
#include "SimCommandParser.h"

void SimCommandParser::reset()
{
    m_pending.clear();
    m_current = nullptr;
    m_args.clear();
}

std::string SimCommandParser::pending() const
{
    return m_current ? m_current->literal + m_args : m_pending;
}

bool SimCommandParser::feed(const std::vector<SimCommand>& table, unsigned char byte, Match& out)
{
    if (m_current) {
        m_args.push_back(static_cast<char>(byte));
        if (static_cast<int>(m_args.size()) < m_current->argBytes) {
            return false;
        }
        out.command = m_current;
        out.args = m_args;
        reset();
        return true;
    }
    m_pending.push_back(static_cast<char>(byte));
    while (!m_pending.empty()) {
        bool prefix = false;
        for (const SimCommand& c : table) {
            if (c.literal == m_pending) {
                if (c.argBytes > 0) {
                    // This points into table, so the table must keep its entries in place until
                    // the arguments are in.
                    m_current = &c;
                    m_pending.clear();
                    return false;
                }
                out.command = &c;
                out.args.clear();
                m_pending.clear();
                return true;
            }
            if (c.literal.compare(0, m_pending.size(), m_pending) == 0) {
                prefix = true;
            }
        }
        if (prefix) {
            return false;
        }
        // With literals S and Dll, D then S leaves DS, which starts nothing; dropping D lets S
        // complete at once.
        m_pending.erase(0, 1);
    }
    return false;
}
