/*
 * Hands a worker's status to its listener on the calling thread.
 */
#include "core/ThreadStatusSender.h"

#include "core/ThreadStatusListener.h"

void ThreadStatusSender::sendStatus(int status)
{
    if (m_listener != nullptr) {
        m_listener->onThreadStatus(status);
    }
}
