/*
 * Stands in for a real store by answering each request without changing a byte: a read of any kind
 * only logs the pages the description lists, and a burn just reports success. writeData still
 * reports each pending cell as stored before it empties the queue, so no edit stays pending.
 */
#include "core/STDataIONone.h"

#include "base/Logger.h"
#include "core/STDataModelBase.h"
#include "core/STDataViewerBase.h"
#include "description/MTConfigData.h"

#include <cstdint>
#include <set>

STDataIONone::STDataIONone(MTConfigData* config) : m_config(config) {}

bool STDataIONone::readAll()
{
    const ControllerDescriptor& paging = m_config->getControllerDescriptor();
    for (int i = 0; i < paging.getNPages(); ++i) {
        clearPage(paging.getPageActivate(static_cast<size_t>(i)));
    }
    return true;
}

void STDataIONone::clearPage(int pageNo)
{
    const void* image = pageNo >= 0 && m_model != nullptr
                            ? m_model->getPage(static_cast<unsigned>(pageNo))
                            : nullptr;
    Logger::log(Logger::MESSAGE,
                " STDataIONone::clearPage - pageNo = %i, pageSize = %i, addres = %p", pageNo,
                m_config->getControllerDescriptor().getPageSize(pageNo), image);
}

bool STDataIONone::readData(ViewerList&)
{
    return readAll();
}

bool STDataIONone::burnData()
{
    return true;
}

bool STDataIONone::writeData(ViewerList& viewers)
{
    auto lock = lockViewers();
    // Nothing keeps them (every edit is refused before it gets here).
    for (STDataViewerBase* v : viewers) {
        // Loops over a copy, because stored() takes the cell out of the viewer's pending cells and
        // would invalidate an iterator into that set.
        const std::set<int32_t> cells = v->getPending();
        for (const int32_t cell : cells) {
            stored(v, cell);
        }
    }
    viewers.clear();
    return true;
}

bool STDataIONone::canStore(const STDataViewerBase& viewer, wxString& why) const
{
    why = viewer.getName() + " cannot be kept: no tuning store is selected";
    return false;
}
