/*
 * Calls the manager's updateViewers() once per pass for as long as waitEnable() returns true.
 */
#include "core/GUIConsumerThread.h"

#include "core/RTDataMgrBase.h"

GUIConsumerThread::GUIConsumerThread(RTDataMgrBase* manager) : m_manager(manager) {}

GUIConsumerThread::~GUIConsumerThread()
{
    stop();
}

void GUIConsumerThread::Entry()
{
    while (waitEnable()) {
        m_manager->updateViewers();
    }
}
