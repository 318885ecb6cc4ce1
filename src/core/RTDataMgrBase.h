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
    // Hands the values map to every viewer.
    void update();
    // One cycle of the consumer: requests, the current input's decode of
    // its next record, then the viewers. The input's error, else 0. The
    // viewers hear only values an input decoded: nothing when the wait
    // ended without a record, or when the input was switched meanwhile.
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
    RTDataValueMap m_values;
    bool m_dirty = true;
    unsigned m_generation = 0;
    // Changes with every switch of the current input.
    unsigned m_inputSwitches = 0;
};
