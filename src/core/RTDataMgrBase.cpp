/*
 * Runs the consumer's update cycle over the registered viewers and the map of values they asked
 * for. updateViewers first rebuilds the map if the set of requests is dirty, then lets the input
 * decode a record with the mutex released, and finally hands the map to the viewers with it held.
 * Because viewers and inputs can change during the unlocked middle part, m_joined and
 * m_inputSwitches tell the last step what has become out of date.
 */
#include "core/RTDataMgrBase.h"

#include "base/Logger.h"
#include "core/RTDataInputBase.h"
#include "core/RTDataViewerBase.h"

#include <algorithm>

void RTDataMgrBase::setDirty()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_dirty = true;
}

void RTDataMgrBase::addViewer(RTDataViewerBase* viewer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_viewers.push_back(viewer);
    // Lets updateLocked skip this viewer until rebuildRequestsLocked has collected its names.
    m_joined.push_back(viewer);
    m_dirty = true;
    if (viewer != nullptr) {
        viewer->setRegistered(true);
    }
}

void RTDataMgrBase::removeViewer(RTDataViewerBase* viewer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (viewer != nullptr) {
        viewer->setRegistered(false);
    }
    const auto it = std::find(m_viewers.begin(), m_viewers.end(), viewer);
    if (it != m_viewers.end()) {
        m_viewers.erase(it);
        m_dirty = true;
    }
    const auto joined = std::find(m_joined.begin(), m_joined.end(), viewer);
    if (joined != m_joined.end()) {
        m_joined.erase(joined);
    }
}

int RTDataMgrBase::getViewerCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_viewers.size());
}

void RTDataMgrBase::rebuildRequests()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    rebuildRequestsLocked();
}

void RTDataMgrBase::rebuildRequestsLocked()
{
    if (!m_dirty) {
        return;
    }
    // Clearing invalidates pointers that decoders keep into the map. The new generation below is
    // what tells them to plan again.
    m_values.clear();
    for (RTDataViewerBase* v : m_viewers) {
        if (v != nullptr) {
            v->addRequests(m_values);
        }
    }
    m_dirty = false;
    m_joined.clear();
    ++m_generation;
}

void RTDataMgrBase::update()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    updateLocked();
}

void RTDataMgrBase::updateLocked()
{
    for (RTDataViewerBase* v : m_viewers) {
        if (v == nullptr) {
            Logger::logTimed(Logger::MESSAGE, "RTDataMgrBase::update() Refresh viewers! NULL");
            continue;
        }
        if (!m_joined.empty() && std::find(m_joined.begin(), m_joined.end(), v) != m_joined.end()) {
            continue;
        }
        // refresh runs with the non-recursive m_mutex held, so a viewer must not call addViewer,
        // removeViewer or setDirty from it.
        v->refresh(m_values);
    }
}

void RTDataMgrBase::clearViewersLocked()
{
    for (RTDataViewerBase* v : m_viewers) {
        if (v != nullptr) {
            v->clearValue();
        }
    }
}

int RTDataMgrBase::updateViewers()
{
    unsigned switches;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        rebuildRequestsLocked();
        // Remembered before the unlocked decode: if the count goes from 4 to 5 meanwhile, the
        // decoded record is dropped below.
        switches = m_inputSwitches;
    }
    // The input waits for its record without the lock and takes it only to
    // copy the requested values.
    const int err = updateViewerModel();
    if (err < 0) {
        Logger::logText(Logger::MESSAGE, "RTDataMgrBase::updateViewers() refresh failed");
        return err;
    }
    if (err == RTDataInputBase::NO_RECORD) {
        // Nothing new: a text log gets no line, a gauge keeps its value.
        return 0;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // The record of an input no longer in use: values no input in use sent.
    if (switches != m_inputSwitches) {
        return 0;
    }
    updateLocked();
    return 0;
}
