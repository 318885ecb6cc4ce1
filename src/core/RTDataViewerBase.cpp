/*
 * Takes a dying viewer off its manager, which would otherwise keep its pointer.
 */
#include "core/RTDataViewerBase.h"

#include "core/RTDataMgrBase.h"

RTDataViewerBase::~RTDataViewerBase()
{
    if (m_rtDataMgr != nullptr && m_registered) {
        m_rtDataMgr->removeViewer(this);
    }
}
