/*
 * Remembers the model's bytes for a viewer's symbol and tells which have changed since. take
 * records them all; changes returns pairs of cell index and new byte and updates the record, so a
 * change is reported once.
 */
#include "editors/StoreSnapshot.h"

#include "core/STDataModelBase.h"
#include "core/STDataViewerBase.h"
#include "description/ValueRules.h"

#include <cstddef>

namespace {

std::vector<int> bytesOf(STDataViewerBase& viewer)
{
    std::vector<int> bytes;
    STDataModelBase* model = viewer.getModel();
    if (model == nullptr) {
        return bytes;
    }
    const size_t n = ValueRules::cellCount(viewer.getSymbol());
    bytes.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        bytes.push_back(model->getRawCell(viewer.getName(), i));
    }
    return bytes;
}

} // namespace

void StoreSnapshot::take(STDataViewerBase& viewer)
{
    m_bytes = bytesOf(viewer);
}

std::vector<std::pair<int, int>> StoreSnapshot::changes(STDataViewerBase& viewer)
{
    std::vector<std::pair<int, int>> changed;
    // Nothing was recorded yet, or there was no model then.
    if (m_bytes.empty()) {
        return changed;
    }
    const std::vector<int> now = bytesOf(viewer);
    // Also the case when the model is gone; the record is kept.
    if (now.size() != m_bytes.size()) {
        return changed;
    }
    for (size_t i = 0; i < now.size(); ++i) {
        // A negative value stands for no byte and leaves the recorded one in place.
        if (now[i] >= 0 && now[i] != m_bytes[i]) {
            changed.emplace_back(static_cast<int>(i), now[i]);
            m_bytes[i] = now[i];
        }
    }
    return changed;
}
