/*
 * Builds a panel with two columns of fields and a graph, then keeps the graph in step with its
 * inputs. Field changes go through updateGraph, which sets the points. Live data comes in through
 * addRequests and refresh on the consumer thread and reaches showLive by way of m_live, while the
 * wheel sets the marker directly. init must succeed before live data or the wheel can show
 * anything, since the members they test start out null or empty.
 */
#include "editors/CurveEditor.h"

#include "base/Logger.h"
#include "core/RTDataMgrFacade.h"
#include "core/STDataMgrFacade.h"
#include "description/CurveDesc.h"
#include "description/MTConfigData.h"
#include "description/MTConfigHelper.h"
#include "description/Symbol.h"
#include "editors/AggGraphControl.h"
#include "editors/STArrayViewerTextCtrl.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include <cmath>

CurveEditor::CurveEditor(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER),
      m_live([this](const double& v) { showLive(v); })
{
    Bind(wxEVT_MOUSEWHEEL, &CurveEditor::OnMouseWheel, this);
}

CurveEditor::~CurveEditor()
{
    if (isRegistered() && m_rtDataMgr != nullptr) {
        m_rtDataMgr->removeViewer(this);
    }
}

bool CurveEditor::init(const wxString& curveName, STDataMgrFacade* stManager, RTDataMgrFacade* rtManager)
{
    MTConfigData* description = MTConfigHelper::getMTConfigData();
    const CurveDesc* desc = description != nullptr ? description->getCurve(curveName) : nullptr;
    if (desc == nullptr) {
        Logger::log(Logger::ERROR, " CurveEditor::init() - dialog not found : %s", curveName);
        return false;
    }
    // Set before the symbols are looked up, so after a failed init it can be non-null while
    // m_graph is still null; OnMouseWheel tests both.
    m_desc = desc;
    for (auto [name, slot] : {std::make_pair(desc->m_xSTSymbol, &m_xSymbol),
                              std::make_pair(desc->m_ySTSymbol, &m_ySymbol),
                              std::make_pair(desc->m_xRTSymbol, &m_xChannel)}) {
        *slot = description->getSymbol(name);
        if (*slot == nullptr) {
            Logger::log(Logger::ERROR, " CurveEditor::init() - dialog symbol not found : %s", name);
            return false;
        }
    }
    m_xChannelName = m_xChannel->getName();
    m_xMin = desc->m_xMin;
    m_xMax = desc->m_xMax;

    auto* xColumn = new wxBoxSizer(wxVERTICAL);
    buildColumn(xColumn, desc->m_xLabel, *m_xSymbol, stManager, m_xFields);
    auto* yColumn = new wxBoxSizer(wxVERTICAL);
    buildColumn(yColumn, desc->m_yLabel, *m_ySymbol, stManager, m_yFields);

    m_graph = new AggGraphControl(this);
    m_graph->SetInitialSize(wxSize(400, 400));
    m_graph->setXRange(desc->m_xMin, desc->m_xMax, desc->m_xTickCount);
    m_graph->setYRange(desc->m_yMin, desc->m_yMax, desc->m_yTickCount);
    m_graph->setMarker(desc->m_xMin, desc->m_yMin);
    // The wheel turned over the graph moves the marker too.
    m_graph->Bind(wxEVT_MOUSEWHEEL, &CurveEditor::OnMouseWheel, this);

    // Joined only once the graph, the channel name and the limits are set: from here on refresh
    // can run on another thread, and it reads them.
    if (rtManager != nullptr) {
        setRTDataMgr(rtManager);
        rtManager->addViewer(this);
        rtManager->setDirty();
    }

    auto* main = new wxBoxSizer(wxHORIZONTAL);
    main->Add(xColumn, 0, wxALL, 5);
    main->Add(yColumn, 0, wxALL, 5);
    main->Add(m_graph, 1, wxEXPAND, 0);
    SetSizer(main);
    SetLabel(desc->m_title);
    return true;
}

void CurveEditor::buildColumn(wxSizer* column, const wxString& label, const Symbol& symbol,
                              STDataMgrFacade* stManager, std::vector<STArrayViewerTextCtrl*>& fields)
{
    // SetLabelText shows an ampersand in the description's text as it stands, where a label given
    // to the constructor would take it as a mnemonic mark.
    auto* heading = new wxStaticText(this, wxID_ANY, wxEmptyString);
    heading->SetLabelText(label);
    heading->SetFont(GetFont().Bold());
    column->Add(heading, 0, wxLEFT, 5);
    auto* units = new wxStaticText(this, wxID_ANY, wxEmptyString);
    units->SetLabelText("[" + symbol.getUnits() + "]");
    column->Add(units, 0, wxLEFT | wxTOP | wxBOTTOM, 5);
    // A second size of 0 counts as 1, so a shape of 8 by 0 makes 8 fields, not none.
    const int count = symbol.getShape(0) * std::max(1, symbol.getShape(1));
    for (int i = 0; i < count; ++i) {
        auto* field = new STArrayViewerTextCtrl(this, wxID_ANY);
        field->setIndex(i, 0);
        field->setDigits(symbol.getDigits());
        field->SetName(symbol.getName());
        field->setName(symbol.getName());
        field->bindSymbol(symbol);
        column->Add(field, 0, wxALL, 1);
        if (stManager != nullptr) {
            stManager->registerViewer(field);
        }
        field->onShownChanged([this] { updateGraph(); });
        fields.push_back(field);
    }
}

void CurveEditor::updateGraph()
{
    // While init fills the columns there is no graph yet, so a change reported by a field at that
    // time must be ignored.
    if (m_graph == nullptr || m_held) {
        return;
    }
    std::vector<CurveGraphLayout::Point> points;
    // Stops at the shorter column: 8 x fields and 6 y fields give 6 points.
    for (size_t i = 0; i < m_xFields.size() && i < m_yFields.size(); ++i) {
        points.push_back({m_xFields[i]->plotValue(), m_yFields[i]->plotValue()});
    }
    m_graph->setPoints(points);
}

void CurveEditor::holdGraph(bool hold)
{
    m_held = hold;
    if (!hold) {
        updateGraph();
    }
}

void CurveEditor::addRequests(RTDataValueMap& values)
{
    // A value already in the map is kept; only a missing key gets the 0.0 placeholder.
    if (!m_xChannelName.empty() && values.find(m_xChannelName) == values.end()) {
        values[m_xChannelName] = 0.0;
    }
}

void CurveEditor::refresh(RTDataValueMap& values)
{
    if (m_xChannelName.empty()) {
        return;
    }
    const auto it = values.find(m_xChannelName);
    // A NaN would pass both limit tests below unchanged, so it is stopped here and the marker
    // stays where it was.
    if (it == values.end() || !std::isfinite(it->second)) {
        return;
    }
    double v = it->second;
    if (v > m_xMax) {
        v = m_xMax;
    }
    if (v < m_xMin) {
        v = m_xMin;
    }
    // Windows may be touched on the GUI thread only, so the value is handed over instead of moving
    // the marker here.
    m_live.hand(*this, v);
}

void CurveEditor::showLive(double value)
{
    if (m_graph != nullptr) {
        m_graph->setMarker(value, m_graph->interpolate(value));
    }
}

void CurveEditor::OnMouseWheel(wxMouseEvent& event)
{
    if (m_desc == nullptr) {
        return;
    }
    // One wheel event moves the marker by a hundredth of the x range, however far the wheel
    // turned: 80 on an axis from 0 to 8000.
    const double step = (m_xMax - m_xMin) / 100;
    m_value += event.GetWheelRotation() <= 0 ? -step : step;
    if (m_graph != nullptr) {
        m_graph->setMarker(m_value, m_graph->interpolate(m_value));
    }
}
