/*
 * Keeps the viewer list under the manager's lock; registration passes on the model held at that
 * moment, so setModel() has to run first.
 */
#include "core/STDataMgrBase.h"

#include "core/STDataViewerBase.h"

#include <algorithm>

void STDataMgrBase::removeViewer(STDataViewerBase* viewer)
{
    std::lock_guard<FairRecursiveMutex> lock(m_mutex);
    m_viewers.erase(std::remove(m_viewers.begin(), m_viewers.end(), viewer), m_viewers.end());
}

void STDataMgrBase::registerViewer(STDataViewerBase* viewer)
{
    std::lock_guard<FairRecursiveMutex> lock(m_mutex);
    m_viewers.push_back(viewer);
    viewer->setManager(this);
    viewer->setModel(m_model);
}
