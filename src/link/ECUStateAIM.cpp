/*
 * Listens without sending anything: up to five reads of at most ten bytes each feed one parser, so
 * a packet split over several reads still counts.
 */
#include "link/ECUStateAIM.h"

#include "link/AIMParser.h"
#include "link/CommunicationBase.h"

ECUStateAIM::ECUStateAIM(CommunicationBase* port, int baud) : ECUStateBase(STATE_AIM, "Aim", port, baud)
{
}

bool ECUStateAIM::isActive(unsigned)
{
    m_port->flushInput();
    AIMParser parser;
    unsigned char bytes[10];
    for (int i = 0; i < 5; ++i) {
        const int n = m_port->read(bytes, sizeof(bytes));
        for (int k = 0; k < n; ++k) {
            if (parser.parseByte(bytes[k]) == AIMParser::PACKET) {
                return true;
            }
        }
    }
    return false;
}
