#pragma once

#include "core/RTDataInputBase.h"
#include "core/RTDataMgrFacade.h"
#include "core/RTDataViewerBase.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

// An input whose records are numbers: each decode writes the record count
// into every requested name. A negative fail value makes the next decode
// fail with it.
class CountingInput : public RTDataInputBase
{
public:
    CountingInput(int type, bool* destroyed = nullptr) : m_type(type), m_destroyed(destroyed) {}
    ~CountingInput() override
    {
        if (m_destroyed != nullptr) {
            *m_destroyed = true;
        }
    }

    int updateViewerModel() override
    {
        if (failNext < 0) {
            const int f = failNext;
            failNext = 0;
            return f;
        }
        ++decodes;
        std::lock_guard<std::mutex> lock(m_manager->getMutex());
        for (auto& entry : *m_values) {
            entry.second = decodes;
        }
        return 0;
    }
    int readNext() override { return ++reads; }
    double getValue(const wxString&) override { return 42.0; }
    bool hasSymbol(const wxString& name) override { return name == "known"; }
    bool isReady() override { return true; }
    int getType() override { return m_type; }
    void rewind() override {}

    std::atomic<int> decodes{0};
    std::atomic<int> reads{0};
    int failNext = 0;

private:
    int m_type;
    bool* m_destroyed;
};

// A viewer that asks for fixed names and records what it is given.
class RecordingViewer : public RTDataViewerBase
{
public:
    explicit RecordingViewer(std::vector<wxString> names, std::vector<std::string>* order = nullptr,
                             std::string tag = "")
        : m_names(std::move(names)), m_order(order), m_tag(std::move(tag))
    {
    }
    ~RecordingViewer() override
    {
        if (m_rtDataMgr != nullptr && isRegistered()) {
            m_rtDataMgr->removeViewer(this);
        }
    }

    void SetValue(double value) override { m_value = value; }
    void refresh(RTDataValueMap& values) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++refreshes;
        last = values;
        m_history.push_back(values);
        if (m_order != nullptr) {
            m_order->push_back(m_tag);
        }
    }
    void addRequests(RTDataValueMap& values) override
    {
        for (const auto& n : m_names) {
            if (values.find(n) == values.end()) {
                values[n] = 0.0;
            }
        }
    }
    void SetValueIdx(int) override {}
    void clearValue() override { ++clears; }

    RTDataValueMap snapshot() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return last;
    }
    // Every set of values given, in order: a test that only looked now and
    // then would miss some on a busy machine.
    std::vector<RTDataValueMap> history() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_history;
    }

    std::atomic<int> refreshes{0};
    std::atomic<int> clears{0};

private:
    std::vector<wxString> m_names;
    std::vector<std::string>* m_order;
    std::string m_tag;
    mutable std::mutex m_mutex;
    RTDataValueMap last;
    std::vector<RTDataValueMap> m_history;
};
