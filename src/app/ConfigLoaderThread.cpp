/*
 * Waits out the start delay, parses the description on the loader thread and queues the outcome to
 * the event target. A stop during the delay ends the thread without any event.
 */
#include "app/ConfigLoaderThread.h"

#include "base/Logger.h"
#include "core/QuorControlEvent.h"
#include "description/MTConfigHelper.h"
#include "expr/ParserException.h"

#include <exception>

ConfigLoaderThread::ConfigLoaderThread() = default;

ConfigLoaderThread::~ConfigLoaderThread()
{
    // Before the members go.
    stop();
}

void ConfigLoaderThread::Entry()
{
    if (!sleepMs(m_startDelayMs)) {
        return; // the owner goes before the parse began
    }
    Logger::logText(Logger::MESSAGE, "ConfigLoaderThread::Entry() START");
    // Stays false when the parse throws, so a caught exception reports FAILED just like a parse
    // that returned false.
    bool loaded = false;
    try {
        loaded = MTConfigHelper::parseMTConfigData(nullptr, m_progressObserver);
    } catch (const ParserException& e) {
        Logger::log(Logger::ERROR, "ConfigLoaderThread::Entry() %s", e.getMessage());
    } catch (const std::exception& e) {
        Logger::log(Logger::ERROR, "ConfigLoaderThread::Entry() %s", e.what());
    }
    if (m_eventTarget != nullptr) {
        // wxQueueEvent takes ownership of the event and may be called from this thread.
        wxQueueEvent(m_eventTarget, new QuorControlEvent(loaded ? LOADED : FAILED));
    }
    Logger::log(Logger::MESSAGE, "ConfigLoaderThread::Entry() END loaded=%d", loaded ? 1 : 0);
}
