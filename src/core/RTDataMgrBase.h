#pragma once

#include "core/RTDataValueMap.h"

#include <wx/string.h>

#include <mutex>
#include <vector>

class RTDataViewerBase;

// The viewer side of the real-time data manager: the registered viewers,
// the values they asked for, and the update cycle that the GUI consumer
// thread runs. One mutex guards the viewers, the dirty flag and the values
// map (and, in the facade, the inputs); it is never held while an input
// waits for a record, so the GUI thread is never blocked by an empty ring.
class RTDataMgrBase
{
public:
    RTDataMgrBase() = default;
    virtual ~RTDataMgrBase() = default;
    RTDataMgrBase(const RTDataMgrBase&) = delete;
    RTDataMgrBase& operator=(const RTDataMgrBase&) = delete;

    virtual int readNext() = 0;
    virtual void postInputSourceEvent(int type, int status) = 0;
    virtual bool hasSymbol(const wxString& name) = 0;
    // 0 when a record was decoded, RTDataInputBase::NO_RECORD when none
    // came, negative on failure.
    virtual int updateViewerModel() = 0;
    virtual double getValue(const wxString& name) = 0;

    // The requests are collected again before the next update.
    void setDirty();
    // Appends the viewer (no duplicate test) and sets its registered flag.
    // The owner sets the viewer's manager itself.
    void addViewer(RTDataViewerBase* viewer);
    // Clears the viewer's registered flag and removes its first entry. Waits
    // at most for the update in progress.
    void removeViewer(RTDataViewerBase* viewer);
    int getViewerCount() const;

    // When dirty: empties the values map and asks every viewer for its
    // names again.
    void rebuildRequests();
    // Hands the values map to every viewer whose requests it holds.
    void update();
    // One cycle of the consumer: requests, the current input's decode of
    // its next record, then the viewers; without a record the viewers keep
    // what they show. The input's error, else 0. The viewers hear only
    // values the input in use decoded: nothing when its wait ended without a
    // record, or when the input was switched meanwhile.
    int updateViewers();

    // For the inputs: the lock over the values map, and a number that
    // changes each time the map is rebuilt (read under the lock), so that a
    // decoder rebuilds its plan only when the requested names change.
    std::mutex& getMutex() { return m_mutex; }
    unsigned getRequestGeneration() const { return m_generation; }

protected:
    // Callers hold m_mutex.
    void rebuildRequestsLocked();
    void updateLocked();
    // Every viewer shows that no value comes (no input feeds them).
    void clearViewersLocked();

    mutable std::mutex m_mutex;
    std::vector<RTDataViewerBase*> m_viewers;
    // Added since the values map was built: the record decoded meanwhile
    // holds none of their names, so they wait for the next one.
    std::vector<RTDataViewerBase*> m_joined;
    RTDataValueMap m_values;
    bool m_dirty = true;
    unsigned m_generation = 0;
    // Changes with every switch of the current input.
    unsigned m_inputSwitches = 0;
};
