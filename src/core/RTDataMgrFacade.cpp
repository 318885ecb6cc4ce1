/*
 * Keeps one input per type and routes the manager's calls to the current one. addInput registers
 * an input and makes it current, and selectInput must follow to activate it. Every switch raises
 * m_inputSwitches, so that an update cycle already under way discards its record. Reads and
 * decodes fetch the input pointer under the mutex and use it after releasing it, which works
 * because replaced inputs stay allocated until the manager goes.
 */
#include "core/RTDataMgrFacade.h"

#include "base/Logger.h"
#include "base/ObserverBase.h"
#include "core/RTDataInputBase.h"
#include "core/RTDataInputRawLog.h"
#include "core/RTDataInputSourceEvent.h"

RTDataMgrFacade::RTDataMgrFacade()
{
    Bind(wxEVT_RTDATA_INPUT_SOURCE, &RTDataMgrFacade::OnInputSourceEvent, this);
}

RTDataMgrFacade::~RTDataMgrFacade()
{
    // Only the map holds raw owning pointers; the replaced inputs are freed by their unique_ptr.
    for (auto& entry : m_inputs) {
        delete entry.second;
    }
}

RTDataInputBase* RTDataMgrFacade::current() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_currInput;
}

// Takes no lock itself, so callers hold m_mutex.
RTDataInputBase* RTDataMgrFacade::find(int type) const
{
    const auto it = m_inputs.find(type);
    return it == m_inputs.end() ? nullptr : it->second;
}

void RTDataMgrFacade::addInput(RTDataInputBase* input)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const int type = input != nullptr ? input->getType() : 0;
    if (input != nullptr) {
        RTDataInputBase* old = find(type);
        if (old != nullptr && old != input) {
            old->setActive(false);
            m_replaced.emplace_back(old);
        }
        m_inputs[type] = input;
        input->setManager(this);
    }
    // Observers are told while m_mutex is held and before the input becomes current, so notify
    // must not call back into a method that locks.
    for (ObserverBase* o : m_observers) {
        o->notify(type, 0);
    }
    // Only the current input may be active.
    if (m_currInput != nullptr && m_currInput != input) {
        m_currInput->setActive(false);
    }
    m_currInput = input;
    ++m_inputSwitches;
    // The values belong to the previous input. Emptying the map leaves a decoder's copy targets
    // dangling, so the generation has to change under the same lock.
    m_values.clear();
    ++m_generation;
    if (input != nullptr) {
        input->setValues(&m_values);
    }
    // The map is empty now, so the next cycle must ask the viewers for their names again.
    m_dirty = true;
}

void RTDataMgrFacade::selectInput(int type)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_currInput != nullptr) {
        m_currInput->setActive(false);
    }
    m_currInput = type == 0 ? nullptr : find(type);
    // Counted even when the same input is selected again, so a record decoded across the call is
    // not shown.
    ++m_inputSwitches;
    if (m_currInput != nullptr) {
        m_currInput->setActive(true);
    }
    if (m_currInput == nullptr || m_currInput->getType() == INPUT_TYPE_NONE) {
        // What the viewers show stands for no input now.
        clearViewersLocked();
    }
}

void RTDataMgrFacade::dropRecords(int type)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // An input that is not current has nothing on show, so there is nothing to clear for it.
    if (m_currInput == nullptr || m_currInput->getType() != type) {
        return;
    }
    // A record being decoded now is not handed on, and switching the input
    // on again empties its ring.
    ++m_inputSwitches;
    m_currInput->setActive(true);
    clearViewersLocked();
}

void RTDataMgrFacade::setRawLogInput(RTDataInputRawLog* input)
{
    // For null, addInput leaves no current input and selectInput(0) then clears what the viewers
    // show.
    addInput(input);
    selectInput(input != nullptr ? INPUT_TYPE_RAWLOG : 0);
}

int RTDataMgrFacade::pollInput(int type)
{
    RTDataInputBase* input;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        input = find(type);
    }
    // Read after the lock is released, so that a slow read does not hold up the viewers or a
    // switch of input.
    return input != nullptr ? input->readNext() : 0;
}

int RTDataMgrFacade::getCurrInputType() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_currInput != nullptr ? m_currInput->getType() : 0;
}

int RTDataMgrFacade::readNext()
{
    RTDataInputBase* input = current();
    return input != nullptr ? input->readNext() : 0;
}

bool RTDataMgrFacade::hasSymbol(const wxString& name)
{
    RTDataInputBase* input = current();
    return input != nullptr && input->hasSymbol(name);
}

double RTDataMgrFacade::getValue(const wxString& name)
{
    RTDataInputBase* input = current();
    return input != nullptr ? input->getValue(name) : 0.0;
}

int RTDataMgrFacade::updateViewerModel()
{
    // current() locks m_mutex itself, so this must be called without it, as updateViewers does.
    RTDataInputBase* input = current();
    if (input == nullptr) {
        Logger::logText(Logger::MESSAGE,
                        "RTDataMgrFacade::updateViewerModel() ERROR: m_currInput == NULL");
        // Reported as no record rather than as an error, so updateViewers returns 0 and leaves the
        // viewers as they are.
        return RTDataInputBase::NO_RECORD;
    }
    return input->updateViewerModel();
}

void RTDataMgrFacade::postInputSourceEvent(int type, int status)
{
    RTDataInputSourceEvent event(0, type, status);
    event.SetEventObject(this);
    // The queue takes ownership of the clone, and the local event can end with this call.
    wxQueueEvent(this, event.Clone());
}

void RTDataMgrFacade::OnInputSourceEvent(RTDataInputSourceEvent& event)
{
    Logger::log(Logger::MESSAGE, "RTDataMgrFacade::OnInputSourceEvent(): event type:%d,ID:%d",
                event.getInputType(), event.getStatus());
}
