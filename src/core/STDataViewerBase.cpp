/*
 * Carries one constant's values between a control's cell map and the page model and tracks the
 * cells still to be stored. refresh goes from model to control. pushToModel goes the other way: it
 * asks the manager whether the edit can be stored, writes the model, has the change recorded and
 * queues the viewer. Cells and pending cells are used under the manager's lock, which is taken
 * before the model locks its own mutex.
 */
#include "core/STDataViewerBase.h"

#include "base/Logger.h"
#include "core/STDataMgrBase.h"
#include "core/STDataModelBase.h"
#include "description/ValueRules.h"

std::unique_lock<FairRecursiveMutex> STDataViewerBase::lockCells()
{
    if (m_manager == nullptr) {
        // An empty lock owns nothing, so callers are written the same way with or without a
        // manager.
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

bool STDataViewerBase::hasPending()
{
    auto lock = lockCells();
    return !m_pending.empty();
}

bool STDataViewerBase::pushToModel()
{
    auto lock = lockCells();
    if (m_model == nullptr) {
        return false;
    }
    // Nothing to store (a table without changed cells, an axis): nothing
    // for the store to refuse.
    if (m_cells.empty()) {
        return true;
    }
    wxString why;
    if (storeRefuses(why)) {
        Logger::log(Logger::WARNING, "STDataViewerBase::pushToModel() %s not stored: %s", m_name,
                    why);
        // A copy is passed because the default showStored refills m_cells, which would change the
        // argument while an override still reads it.
        showStored(STDataCellMap(m_cells));
        // Assigning an empty lock releases the one taken above, so onRefused does not run under
        // it.
        lock = std::unique_lock<FairRecursiveMutex>();
        onRefused(why);
        return false;
    }
    // What the model stored is what the store is sent; a scalar or bit
    // field sends its byte.
    const size_t cells = ValueRules::cellCount(m_symbol);
    const bool array = !m_symbol.isBitField() && (m_symbol.getOrder() == 1 || m_symbol.getOrder() == 2);
    std::set<int32_t> pushed;
    for (const auto& cell : m_cells) {
        // A scalar or bit field counts as cell 0 whatever key is present. For an array of 16
        // cells, keys -1 and 16 are left out and 15 is kept.
        if (!array) {
            pushed.insert(0);
            break;
        }
        if (cell.first >= 0 && static_cast<size_t>(cell.first) < cells) {
            pushed.insert(cell.first);
        }
    }
    std::map<int32_t, int> before;
    for (const int32_t cell : pushed) {
        // The old bytes must be read before setArray overwrites them, or keepEdit would have
        // nothing to compare with.
        before[cell] = m_model->getRawCell(m_name, static_cast<size_t>(cell));
    }
    m_model->setArray(m_name, m_cells);
    // Only what changed is pending: a Write of a window stores nothing for
    // the fields the tuner left alone.
    if (m_manager != nullptr) {
        m_manager->keepEdit(*this, before);
    } else {
        // Without a manager nothing is compared: the cells pushed become pending even if their
        // bytes did not change.
        m_pending.insert(pushed.begin(), pushed.end());
    }
    // Cells still pending from an earlier edit queue the viewer too, even when this edit changed
    // nothing.
    if (m_manager != nullptr && !m_pending.empty()) {
        m_manager->requestWrite(this);
    }
    pendingChanged();
    return true;
}

wxArrayString STDataViewerBase::describePending()
{
    auto lock = lockCells();
    wxArrayString lines;
    if (m_pending.empty()) {
        return lines;
    }
    STDataCellMap values;
    if (m_model != nullptr) {
        m_model->getArray(m_name, values);
    }
    const bool array = !m_symbol.isBitField() && (m_symbol.getOrder() == 1 || m_symbol.getOrder() == 2);
    for (const int32_t cell : m_pending) {
        const auto it = values.find(cell);
        // The values come from the model, not from m_cells; a pending cell the model does not fill
        // is shown as "?".
        const wxString value = it == values.end() ? wxString("?") : wxString::FromCDouble(it->second);
        lines.Add(array ? wxString::Format("%s cell %d = %s", m_name, cell, value)
                        : wxString::Format("%s = %s", m_name, value));
    }
    return lines;
}

void STDataViewerBase::showStored(const STDataCellMap&)
{
    if (m_model != nullptr) {
        m_model->getArray(m_name, m_cells);
    }
    updateGUI();
}

void STDataViewerBase::storeRefused(const wxString& why, const std::set<int32_t>& cells)
{
    {
        auto lock = lockCells();
        STDataCellMap refused;
        for (const int32_t cell : cells) {
            // The set carries only cell numbers, so 0.0 just fills the map; the default showStored
            // reads the real values from the model.
            refused[cell] = 0.0;
        }
        showStored(refused);
    }
    // The block above has ended, so its lock is released before these two calls.
    pendingChanged();
    onRefused(why);
}

void STDataViewerBase::storeFailed(const wxString& why)
{
    // The cells and the pending set are left untouched, so the control keeps showing the edit.
    pendingChanged();
    onRefused(why);
}

void STDataViewerBase::requestRead()
{
    if (m_manager != nullptr) {
        m_manager->requestRead(this);
    }
}

void STDataViewerBase::requestWrite()
{
    if (m_manager != nullptr) {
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
