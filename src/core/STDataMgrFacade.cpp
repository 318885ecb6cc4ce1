#include "core/STDataMgrFacade.h"

#include "base/Logger.h"
#include "base/QuorExceptionBase.h"
#include "core/QuorControlEvent.h"
#include "core/STDataViewerBase.h"

#include <algorithm>
#include <exception>

namespace {

void eraseAll(STDataIOBase::ViewerList& list, STDataViewerBase* viewer)
{
    list.erase(std::remove(list.begin(), list.end(), viewer), list.end());
}

// What a stopped step did not do goes back in front of what was queued
// since, in its order.
void requeue(STDataIOBase::ViewerList& from, STDataIOBase::ViewerList& to)
{
    to.insert(to.begin(), from.begin(), from.end());
    from.clear();
}

} // namespace

STDataMgrFacade::STDataMgrFacade()
{
    Bind(wxEVT_QUOR_CONTROL, &STDataMgrFacade::OnControlEvent, this);
}

STDataMgrFacade::~STDataMgrFacade() = default;

void STDataMgrFacade::removeViewer(STDataViewerBase* viewer)
{
    std::lock_guard<FairRecursiveMutex> lock(m_mutex);
    STDataMgrBase::removeViewer(viewer);
    for (auto* list : {&m_readRequests, &m_reading, &m_updated, &m_writeRequests, &m_writing}) {
        eraseAll(*list, viewer);
    }
}

void STDataMgrFacade::requestReadAll()
{
    std::lock_guard<FairRecursiveMutex> lock(m_mutex);
    m_readAll = true;
    ++m_readAllRequests;
    scheduleOfflinePass();
}

void STDataMgrFacade::requestRead(STDataViewerBase* viewer)
{
    std::lock_guard<FairRecursiveMutex> lock(m_mutex);
    m_readRequests.push_back(viewer);
    scheduleOfflinePass();
}

void STDataMgrFacade::requestWrite(STDataViewerBase* viewer)
{
    std::lock_guard<FairRecursiveMutex> lock(m_mutex);
    m_writeRequests.push_back(viewer);
    scheduleOfflinePass();
}

void STDataMgrFacade::requestBurn()
{
    std::lock_guard<FairRecursiveMutex> lock(m_mutex);
    m_burn = true;
    scheduleOfflinePass();
}

void STDataMgrFacade::selectIO(unsigned id)
{
    std::lock_guard<FairRecursiveMutex> lock(m_mutex);
    const auto it = m_ios.find(id);
    m_current = it == m_ios.end() ? nullptr : it->second;
    m_currentId = m_current == nullptr ? -1 : static_cast<int>(id);
    if (m_current == nullptr) {
        Logger::log(Logger::WARNING, "STDataMgrFacade::selectIO() no back end %u, requests wait",
                    id);
    }
    requestReadAll();
}

void STDataMgrFacade::addIO(unsigned id, STDataIOBase* io)
{
    std::lock_guard<FairRecursiveMutex> lock(m_mutex);
    io->setModel(m_model);
    io->setManager(this);
    m_ios[id] = io;
    if (m_currentId == static_cast<int>(id)) {
        m_current = io;
    }
}

int STDataMgrFacade::getCurrentIO()
{
    std::lock_guard<FairRecursiveMutex> lock(m_mutex);
    return m_currentId;
}

bool STDataMgrFacade::canStore(const STDataViewerBase& viewer, wxString& why)
{
    std::lock_guard<FairRecursiveMutex> lock(m_mutex);
    return m_current == nullptr || m_current->canStore(viewer, why);
}

bool STDataMgrFacade::isPassStopped(const STDataIOBase* io)
{
    {
        std::lock_guard<FairRecursiveMutex> lock(m_mutex);
        if (m_current != io) {
            return true;
        }
    }
    return io->needsUnit() && m_stopCheck && m_stopCheck();
}

void STDataMgrFacade::scheduleOfflinePass()
{
    if (m_current == nullptr || m_current->needsUnit() || m_offlinePassQueued) {
        return;
    }
    m_offlinePassQueued = true;
    CallAfter(&STDataMgrFacade::runOfflinePass);
}

void STDataMgrFacade::runOfflinePass()
{
    {
        std::lock_guard<FairRecursiveMutex> lock(m_mutex);
        m_offlinePassQueued = false;
        if (m_current == nullptr || m_current->needsUnit()) {
            return;
        }
    }
    process();
    // A read-all leaves the read requests for the pass after it.
    std::lock_guard<FairRecursiveMutex> lock(m_mutex);
    if (hasWork()) {
        scheduleOfflinePass();
    }
}

bool STDataMgrFacade::hasWork() const
{
    return m_readAll || m_burn || !m_readRequests.empty() || !m_writeRequests.empty();
}

void STDataMgrFacade::process()
{
    std::lock_guard<std::mutex> pass(m_passMutex);
    STDataIOBase* io = nullptr;
    {
        std::lock_guard<FairRecursiveMutex> lock(m_mutex);
        io = m_current;
    }
    if (io == nullptr) {
        return;
    }
    try {
        if (processWrites() && burnStep(io)) {
            readStep(io);
        }
        return;
    } catch (const QuorExceptionBase& e) {
        Logger::log(Logger::ERROR, "STDataMgrFacade::process() %s", e.getMessage());
    } catch (const std::exception& e) {
        Logger::log(Logger::ERROR, "STDataMgrFacade::process() %s", wxString(e.what()));
    } catch (...) {
        Logger::logText(Logger::ERROR, "STDataMgrFacade::process() unknown error");
    }
    // Whatever the failed step held waits for the next pass.
    std::lock_guard<FairRecursiveMutex> lock(m_mutex);
    requeue(m_writing, m_writeRequests);
    requeue(m_reading, m_readRequests);
}

bool STDataMgrFacade::processWrites()
{
    STDataIOBase* io = nullptr;
    {
        std::lock_guard<FairRecursiveMutex> lock(m_mutex);
        if (m_writeRequests.empty()) {
            return true;
        }
        io = m_current;
        if (io == nullptr) {
            return false;
        }
        m_writing.insert(m_writing.end(), m_writeRequests.begin(), m_writeRequests.end());
        m_writeRequests.clear();
    }
    const bool done = io->writeData(m_writing);
    std::lock_guard<FairRecursiveMutex> lock(m_mutex);
    if (!m_writing.empty()) {
        requeue(m_writing, m_writeRequests);
        return false;
    }
    return done;
}

bool STDataMgrFacade::burnStep(STDataIOBase* io)
{
    std::lock_guard<FairRecursiveMutex> lock(m_mutex);
    if (!m_burn) {
        return true;
    }
    if (isPassStopped(io) || !io->burnData()) {
        return false;
    }
    m_burn = false;
    return true;
}

void STDataMgrFacade::readStep(STDataIOBase* io)
{
    bool all = false;
    unsigned requests = 0;
    {
        std::lock_guard<FairRecursiveMutex> lock(m_mutex);
        all = m_readAll;
        requests = m_readAllRequests;
        if (!all) {
            if (m_readRequests.empty()) {
                return;
            }
            m_reading.insert(m_reading.end(), m_readRequests.begin(), m_readRequests.end());
            m_readRequests.clear();
        }
    }
    if (all) {
        if (!io->readAll()) {
            return;
        }
        std::lock_guard<FairRecursiveMutex> lock(m_mutex);
        if (requests == m_readAllRequests) {
            m_readAll = false;
        }
        markUpdated(m_viewers, io);
        return;
    }
    const bool done = io->readData(m_reading);
    std::lock_guard<FairRecursiveMutex> lock(m_mutex);
    if (!done) {
        requeue(m_reading, m_readRequests);
        return;
    }
    markUpdated(std::vector<STDataViewerBase*>(m_reading.begin(), m_reading.end()), io);
    m_reading.clear();
}

void STDataMgrFacade::markUpdated(const std::vector<STDataViewerBase*>& viewers, STDataIOBase* io)
{
    bool any = false;
    for (STDataViewerBase* v : viewers) {
        // A viewer whose page did not arrive whole keeps showing what it showed.
        if (!io->readFailed(*v)) {
            m_updated.push_back(v);
            any = true;
        }
    }
    if (any) {
        QueueEvent(new QuorControlEvent(0));
    }
}

void STDataMgrFacade::OnControlEvent(QuorControlEvent&)
{
    std::lock_guard<FairRecursiveMutex> lock(m_mutex);
    while (!m_updated.empty()) {
        // Off the list first: a refresh may remove viewers, its own included.
        STDataViewerBase* v = m_updated.front();
        m_updated.pop_front();
        v->refresh();
    }
}
