#pragma once

#include "core/RTDataValueMap.h"

#include <atomic>

class RTDataMgrBase;

// What the real-time data manager asks of a viewer. refresh and addRequests
// run on the thread that updates the viewers (the GUI consumer), with the
// manager's lock held: a viewer that is a window touches no window there
// and never waits for the GUI thread, and no viewer calls back into the
// manager from them.
class RTDataViewerBase
{
public:
    RTDataViewerBase() = default;
    // Leaves the manager when still registered. A derived viewer leaves it
    // in its own destructor already, before its members go.
    virtual ~RTDataViewerBase();
    RTDataViewerBase(const RTDataViewerBase&) = delete;
    RTDataViewerBase& operator=(const RTDataViewerBase&) = delete;

    // Shows one value.
    virtual void SetValue(double value) = 0;
    // Takes the new values; names it asked for may be absent once, right
    // after it was registered.
    virtual void refresh(RTDataValueMap& values) = 0;
    // Inserts every name the viewer needs, each with 0.0.
    virtual void addRequests(RTDataValueMap& values) = 0;
    // Chooses which value or gauge description the viewer shows.
    virtual void SetValueIdx(int index) = 0;
    // No input feeds the viewer any more: it shows what it shows before its
    // first value. Called like refresh; by default nothing changes.
    virtual void clearValue() {}

    // The owner sets the manager it registers the viewer with.
    RTDataMgrBase* getRTDataMgr() const { return m_rtDataMgr; }
    void setRTDataMgr(RTDataMgrBase* manager) { m_rtDataMgr = manager; }
    // Kept by the manager's addViewer and removeViewer.
    bool isRegistered() const { return m_registered; }
    void setRegistered(bool registered) { m_registered = registered; }

    double getViewerValue() const { return m_value; }

protected:
    // The value the viewer shows.
    double m_value = 0.0;
    RTDataMgrBase* m_rtDataMgr = nullptr;

private:
    std::atomic<bool> m_registered{false};
};
