#pragma once

#include "core/GuiHandOff.h"
#include "core/RTDataViewerBase.h"

#include <wx/panel.h>

#include <vector>

class AggGraphControl;
struct CurveDesc;
class RTDataMgrFacade;
class STArrayViewerTextCtrl;
class STDataMgrFacade;
class Symbol;

// The content of a curve dialog: the x and y values of one curve of the
// description as two columns of fields beside its graph, whose marker
// follows the curve's live channel or the mouse wheel.
class CurveEditor : public wxPanel, public RTDataViewerBase
{
public:
    explicit CurveEditor(wxWindow* parent);
    // Leaves the live-data manager before any window goes.
    ~CurveEditor() override;

    // False, with an empty panel and a log line, when the description lacks
    // the curve or one of its constants or its channel.
    bool init(const wxString& curveName, STDataMgrFacade* stManager, RTDataMgrFacade* rtManager);

    const std::vector<STArrayViewerTextCtrl*>& getXFields() const { return m_xFields; }
    const std::vector<STArrayViewerTextCtrl*>& getYFields() const { return m_yFields; }
    AggGraphControl* getGraph() const { return m_graph; }

    // The graph's points from the fields (a text that does not count plots
    // the stored value).
    void updateGraph();
    // While held, field changes do not rebuild the points; releasing
    // rebuilds them once.
    void holdGraph(bool hold);

    // Consumer thread.
    void SetValue(double) override {}
    void refresh(RTDataValueMap& values) override;
    void addRequests(RTDataValueMap& values) override;
    void SetValueIdx(int) override {}

    // The marker at a live channel value (GUI thread).
    void showLive(double value);

private:
    void buildColumn(wxSizer* column, const wxString& label, const Symbol& symbol,
                     STDataMgrFacade* stManager, std::vector<STArrayViewerTextCtrl*>& fields);
    void OnMouseWheel(wxMouseEvent& event);

    AggGraphControl* m_graph = nullptr;
    const CurveDesc* m_desc = nullptr;
    std::vector<STArrayViewerTextCtrl*> m_xFields;
    std::vector<STArrayViewerTextCtrl*> m_yFields;
    Symbol* m_xSymbol = nullptr;
    Symbol* m_ySymbol = nullptr;
    Symbol* m_xChannel = nullptr;
    wxString m_xChannelName;
    double m_xMin = 0.0;
    double m_xMax = 0.0;
    bool m_held = false;
    GuiHandOff<double> m_live;
};
