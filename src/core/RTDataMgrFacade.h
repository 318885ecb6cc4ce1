#pragma once

#include "base/Observable.h"
#include "core/RTDataMgrBase.h"

#include <wx/event.h>

#include <memory>
#include <unordered_map>
#include <vector>

class RTDataInputBase;
class RTDataInputRawLog;
class RTDataInputSourceEvent;

// The real-time data manager: the registered inputs by type, the current
// one, and the viewer side of RTDataMgrBase. It owns its inputs. Observers
// hear of every added input (notify with its type and 0).
class RTDataMgrFacade : public RTDataMgrBase, public Observable, public wxEvtHandler
{
public:
    RTDataMgrFacade();
    ~RTDataMgrFacade() override;

    // Registers the input under its type (replacing, and switching off, an
    // earlier one of that type) and makes it current, still inactive:
    // callers follow with selectInput. Null leaves no current input.
    void addInput(RTDataInputBase* input);
    // Makes the input of that type current and active; 0, or a type with
    // nothing registered, leaves no current input.
    void selectInput(int type);
    // The input of that type gets no records for now (its link went
    // offline): when it is the current one, what it queued is dropped and
    // the viewers show no value until its next record.
    void dropRecords(int type);
    // addInput, then selectInput with its type (0 for null).
    void setRawLogInput(RTDataInputRawLog* input);
    // readNext of the input of that type, current or not; 0 when none.
    // The producers call it, outside the manager's lock.
    int pollInput(int type);
    // 0 with no current input.
    int getCurrInputType() const;

    // Forwarded to the current input; with none they give 0, false, 0.0
    // and 0. getValue and updateViewerModel belong to the decoding thread.
    int readNext() override;
    bool hasSymbol(const wxString& name) override;
    double getValue(const wxString& name) override;
    int updateViewerModel() override;

    // Queues an RTDataInputSourceEvent to this manager; any thread.
    void postInputSourceEvent(int type, int status) override;

private:
    void OnInputSourceEvent(RTDataInputSourceEvent& event);
    RTDataInputBase* current() const;
    RTDataInputBase* find(int type) const;

    std::unordered_map<int, RTDataInputBase*> m_inputs;
    RTDataInputBase* m_currInput = nullptr;
    // Inputs replaced by another of their type. They are freed with the
    // manager, not at once, since the consumer may still be inside one.
    std::vector<std::unique_ptr<RTDataInputBase>> m_replaced;
};
