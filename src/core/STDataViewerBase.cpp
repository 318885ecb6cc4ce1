#include "core/STDataViewerBase.h"

#include "base/Logger.h"
#include "core/STDataMgrBase.h"
#include "core/STDataModelBase.h"

std::unique_lock<FairRecursiveMutex> STDataViewerBase::lockCells()
{
    if (m_manager == nullptr) {
        return std::unique_lock<FairRecursiveMutex>();
    }
    return std::unique_lock<FairRecursiveMutex>(m_manager->getMutex());
}

void STDataViewerBase::refresh()
{
    auto lock = lockCells();
    if (m_model != nullptr) {
        m_model->getArray(m_name, m_cells);
    }
    updateGUI();
}

bool STDataViewerBase::storeRefuses(wxString& why) const
{
    return m_manager != nullptr && !m_manager->canStore(*this, why);
}

bool STDataViewerBase::pushToModel()
{
    auto lock = lockCells();
    if (m_model == nullptr) {
        return false;
    }
    wxString why;
    if (storeRefuses(why)) {
        Logger::log(Logger::WARNING, "STDataViewerBase::pushToModel() %s not stored: %s", m_name,
                    why);
        m_model->getArray(m_name, m_cells);
        updateGUI();
        lock = std::unique_lock<FairRecursiveMutex>();
        onRefused(why);
        return false;
    }
    m_model->setArray(m_name, m_cells);
    return true;
}

void STDataViewerBase::requestRead()
{
    if (m_manager != nullptr) {
        m_manager->requestRead(this);
    }
}

void STDataViewerBase::requestWrite()
{
    wxString why;
    if (m_manager != nullptr && !storeRefuses(why)) {
        m_manager->requestWrite(this);
    }
}

void STDataViewerBase::unregister()
{
    if (m_manager != nullptr) {
        m_manager->removeViewer(this);
    }
}

void STDataViewerBase::onRefused(const wxString&) {}
