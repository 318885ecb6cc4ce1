/*
 * Gives back ends their default answers and their link to the manager; each helper also works when
 * no manager is set.
 */
#include "core/STDataIOBase.h"

#include "core/STDataMgrBase.h"
#include "core/STDataViewerBase.h"

bool STDataIOBase::canStore(const STDataViewerBase&, wxString&) const
{
    return true;
}

bool STDataIOBase::readFailed(const STDataViewerBase&) const
{
    return false;
}

std::unique_lock<FairRecursiveMutex> STDataIOBase::lockViewers()
{
    if (m_manager == nullptr) {
        // This lock owns no mutex: callers may hold and destroy it as usual, but calling unlock()
        // on it would throw.
        return std::unique_lock<FairRecursiveMutex>();
    }
    return std::unique_lock<FairRecursiveMutex>(m_manager->getMutex());
}

bool STDataIOBase::passStopped()
{
    return m_manager != nullptr && m_manager->isPassStopped(this);
}

void STDataIOBase::stored(STDataViewerBase* viewer, int32_t cell)
{
    if (m_manager != nullptr) {
        m_manager->cellStored(viewer, cell);
    } else {
        viewer->getPending().erase(cell);
    }
}
