#pragma once

#include "core/RTDataInputBase.h"
#include "core/RTDataMgrFacade.h"
#include "description/QUORGaugeDesc.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

// Gauge descriptions made in code, owned by the list.
struct GaugeList
{
    std::vector<std::unique_ptr<QUORGaugeDesc>> owned;
    std::vector<QUORGaugeDesc*> list;

    QUORGaugeDesc& add(const wxString& symbol, double min, double max, int major = 8,
                       int minor = 5, const wxString& title = "Engine Speed")
    {
        owned.push_back(std::make_unique<QUORGaugeDesc>());
        QUORGaugeDesc& g = *owned.back();
        g.setName(symbol + "Gauge");
        g.setSymbolName(symbol);
        g.setTitle(title);
        g.setUnits("RPM");
        g.setMin(min);
        g.setMax(max);
        g.setMajorDivisions(major);
        g.setMinorDivisions(minor);
        g.setFormat("%.0f");
        list.push_back(&g);
        return g;
    }
};

// An input that knows a fixed set of names and writes value(n) for record
// n into every requested name it knows.
class ValueInput : public RTDataInputBase
{
public:
    explicit ValueInput(std::set<wxString> names, int type = INPUT_TYPE_NONE)
        : m_names(std::move(names)), m_type(type)
    {
    }

    int updateViewerModel() override
    {
        const double v = next();
        std::lock_guard<std::mutex> lock(m_manager->getMutex());
        for (auto& entry : *m_values) {
            if (m_names.count(entry.first) != 0) {
                entry.second = v;
            }
        }
        return 0;
    }
    int readNext() override { return 0; }
    double getValue(const wxString&) override { return 0; }
    bool hasSymbol(const wxString& name) override { return m_names.count(name) != 0; }
    bool isReady() override { return true; }
    int getType() override { return m_type; }
    void rewind() override {}

    // The value of the next record: a ramp by default.
    virtual double next() { return ++records; }

    std::atomic<int> records{0};

private:
    std::set<wxString> m_names;
    int m_type;
};

// Registers a widget as a gauge window does: description by symbol, the
// manager, the menu, the layout.
template <class Widget>
void hostWidget(Widget* widget, RTDataMgrFacade& mgr, const wxString& symbol)
{
    widget->selectGaugeDescBySymbol(symbol);
    widget->setRTDataMgr(&mgr);
    mgr.addViewer(widget);
    mgr.setDirty();
    widget->updateGaugeMenu();
    widget->ApplyGaugeDesc();
}

// A manager with one input selected.
inline std::unique_ptr<RTDataMgrFacade> managerWith(ValueInput* input)
{
    auto mgr = std::make_unique<RTDataMgrFacade>();
    mgr->addInput(input);
    mgr->selectInput(input->getType());
    return mgr;
}
