/*
 * Polls the raw-file input once per pass and then sleeps, until waitEnable() returns false and the
 * worker ends.
 */
#include "core/FileProducerThread.h"

#include "core/RTDataInputBase.h"
#include "core/RTDataMgrFacade.h"

FileProducerThread::FileProducerThread(RTDataMgrFacade* manager) : m_manager(manager)
{
    startDisabled();
}

FileProducerThread::~FileProducerThread()
{
    stop();
}

void FileProducerThread::Entry()
{
    while (waitEnable()) {
        m_manager->pollInput(INPUT_TYPE_RAWFILE);
        sleepMs(REPLAY_PAUSE_MS);
    }
}
