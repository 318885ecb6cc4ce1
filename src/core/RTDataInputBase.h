#pragma once

#include "base/Observable.h"
#include "core/RTDataValueMap.h"

#include <wx/string.h>

#include <atomic>

class RTDataMgrFacade;

// Input type ids, as getType answers them.
enum InputType {
    INPUT_TYPE_HIGHLOG = 2, // reserved: no input of this type exists
    INPUT_TYPE_RAWLOG = 3,  // a raw log read directly (the converter)
    INPUT_TYPE_NONE = 5,    // idle
    INPUT_TYPE_ECU = 6,
    INPUT_TYPE_RAWFILE = 7, // a raw log replayed through a ring
    INPUT_TYPE_GPS = 9,
    INPUT_TYPE_AIM = 10,    // reserved: no input of this type exists
};

// What the real-time data manager asks of an input: fetch or produce the
// next record (readNext, on a producer thread) and decode it into the
// manager's values (updateViewerModel, on the consumer thread).
class RTDataInputBase : public Observable
{
public:
    RTDataInputBase() = default;
    ~RTDataInputBase() override = default;
    RTDataInputBase(const RTDataInputBase&) = delete;
    RTDataInputBase& operator=(const RTDataInputBase&) = delete;

    // What updateViewerModel answers when its wait ended without a record
    // (the input was switched meanwhile): nothing was decoded.
    static constexpr int NOTHING_DECODED = 1;

    // Decodes the next record into the values map: 0, NOTHING_DECODED, or
    // negative on failure.
    virtual int updateViewerModel() = 0;
    // Fetches or produces the next record; the status is the input's own.
    virtual int readNext() = 0;
    virtual double getValue(const wxString& name) = 0;
    virtual bool hasSymbol(const wxString& name) = 0;
    virtual bool isReady() = 0;
    virtual int getType() = 0;
    // File inputs go back to their first record; others do nothing.
    virtual void rewind() = 0;

    // The manager's switch: only the current input is active. Ring inputs
    // override it to empty their ring and wake the consumer.
    virtual void setActive(bool on) { m_active = on; }
    bool isActive() const { return m_active; }

    // Set by the manager's addInput.
    void setValues(RTDataValueMap* values) { m_values = values; }
    RTDataValueMap* getValues() const { return m_values; }
    void setManager(RTDataMgrFacade* manager) { m_manager = manager; }
    RTDataMgrFacade* getManager() const { return m_manager; }

protected:
    // The manager's map: written only under the manager's lock.
    RTDataValueMap* m_values = nullptr;
    RTDataMgrFacade* m_manager = nullptr;
    // Read by the producer and the consumer, written by the GUI thread.
    std::atomic<bool> m_active{false};
};
