#pragma once

#include "description/GaugeZone.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <vector>

// One gauge of the ini's [GaugeConfigurations]: the channel it shows, its
// scale, coloured zones, divisions and value format. The widgets read it;
// only buildLabels changes it after the ini has been read.
class QUORGaugeDesc
{
public:
    using ZoneList = std::vector<GaugeZone>;

    // A bound on the scale labels, whatever the line says.
    static constexpr size_t MAX_LABELS = 1000;
    static constexpr int MAX_LABEL_DECIMALS = 10;

    QUORGaugeDesc() = default;
    virtual ~QUORGaugeDesc() = default;

    const wxString& getName() const { return m_name; }
    const wxString& getSymbolName() const { return m_symbolName; }
    const wxString& getTitle() const { return m_title; }
    const wxString& getUnits() const { return m_units; }
    const wxString& getFormat() const { return m_format; }
    double getMin() const { return m_min; }
    double getMax() const { return m_max; }
    int getScaleFactor() const { return m_scaleFactor; }
    int getMajorDivisions() const { return m_majorDivisions; }
    int getMinorDivisions() const { return m_minorDivisions; }
    int getStartAngle() const { return m_startAngle; }
    int getSweepAngle() const { return m_sweepAngle; }
    int getEndAngle() const { return m_startAngle + m_sweepAngle; }
    int getValueDecimals() const { return m_valueDecimals; }
    int getLabelDecimals() const { return m_labelDecimals; }
    int getMinorTickCount() const { return m_minorDivisions * m_majorDivisions; }
    const wxArrayString& getLabels() const { return m_labels; }
    const ZoneList& getZones() const { return m_zones; }

    void setName(const wxString& name) { m_name = name; }
    void setSymbolName(const wxString& name) { m_symbolName = name; }
    void setTitle(const wxString& title) { m_title = title; }
    void setUnits(const wxString& units) { m_units = units; }
    void setFormat(const wxString& format) { m_format = format; }
    void setMin(double min) { m_min = min; }
    void setMax(double max) { m_max = max; }
    void setMinorDivisions(int n) { m_minorDivisions = n; }
    void setMajorDivisions(int n) { m_majorDivisions = n; }
    void setValueDecimals(int n) { m_valueDecimals = n; }
    void setLabelDecimals(int n) { m_labelDecimals = n; }
    // Values below 1 are ignored.
    void setScaleFactor(int factor);
    void setStartAngle(int degrees) { m_startAngle = degrees; }
    void setSweepAngle(int degrees) { m_sweepAngle = degrees; }

    void addLowDangerZone(double from, double to);
    void addLowWarningZone(double from, double to);
    void addHighWarningZone(double from, double to);
    void addHighDangerZone(double from, double to);

    // A format that suits the width of the scale range.
    wxString defaultFormat() const;
    // Scale labels from min to max in steps of one major division, each
    // divided by the scale factor. A step that is not positive or not
    // finite gives at most the first label; there are never more than
    // MAX_LABELS.
    void buildLabels();
    wxString getInfo() const;

private:
    static wxString label(double value, int decimals);

    wxArrayString m_labels;
    ZoneList m_zones;
    wxString m_name;
    wxString m_symbolName;
    wxString m_title = L"QUOR";
    wxString m_units;
    wxString m_format = L"%.0f";
    double m_min = 0.0;
    double m_max = 1000.0;
    int m_scaleFactor = 1;
    int m_majorDivisions = 10;
    int m_minorDivisions = 5;
    int m_startAngle = 135;
    int m_sweepAngle = 270;
    // Every gauge line sets both.
    int m_valueDecimals = 0;
    int m_labelDecimals = 0;
};
