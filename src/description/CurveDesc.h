#pragma once

#include <wx/string.h>

// One curve of the ini's [CurveEditor]: the constants holding the x and y
// values, the channel marking the live x position, headings and the axis
// ranges and grid-line counts of its graph. The axis numbers start as the
// curve graph's own defaults until an axis line sets them.
struct CurveDesc
{
    static constexpr double DEFAULT_AXIS_MIN = 0.0;
    static constexpr double DEFAULT_AXIS_MAX = 100.0;
    static constexpr int DEFAULT_TICK_COUNT = 11;

    wxString m_name;
    wxString m_title;
    wxString m_topicHelp;
    wxString m_xLabel;
    wxString m_xAxisText;
    wxString m_yLabel;
    wxString m_yAxisText;
    wxString m_xSTSymbol;
    wxString m_xRTSymbol;
    wxString m_ySTSymbol;
    wxString m_gauge;
    double m_xMin = DEFAULT_AXIS_MIN;
    double m_xMax = DEFAULT_AXIS_MAX;
    int m_xTickCount = DEFAULT_TICK_COUNT;
    double m_yMin = DEFAULT_AXIS_MIN;
    double m_yMax = DEFAULT_AXIS_MAX;
    int m_yTickCount = DEFAULT_TICK_COUNT;
};
