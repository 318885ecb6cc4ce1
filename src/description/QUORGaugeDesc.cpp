/*
 * Collects a gauge's coloured zones and turns its range, divisions and scale factor into label
 * texts. buildLabels uses the settings as they stand when it is called, so it has to run after
 * they are set, and a later change needs another call. The zones share one list in the order they
 * were added, and getInfo prints them in that order.
 */
#include "description/QUORGaugeDesc.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

void QUORGaugeDesc::setScaleFactor(int factor)
{
    // buildLabels divides by the factor, so it must stay positive; zero or less leaves the old
    // one.
    if (factor > 0) {
        m_scaleFactor = factor;
    }
}

void QUORGaugeDesc::addLowDangerZone(double from, double to)
{
    // Low and high zones of one severity are stored alike; only their bounds differ.
    m_zones.emplace_back(from, to, GaugeZone::dangerColour());
}

void QUORGaugeDesc::addLowWarningZone(double from, double to)
{
    m_zones.emplace_back(from, to, GaugeZone::warningColour());
}

void QUORGaugeDesc::addHighWarningZone(double from, double to)
{
    m_zones.emplace_back(from, to, GaugeZone::warningColour());
}

void QUORGaugeDesc::addHighDangerZone(double from, double to)
{
    m_zones.emplace_back(from, to, GaugeZone::dangerColour());
}

wxString QUORGaugeDesc::defaultFormat() const
{
    const double range = m_max - m_min;
    // The first match wins, so the limits run from wide to narrow. A range of exactly 1000 is not
    // above 1000 and gets one decimal.
    if (range > 1000) {
        return L"%.0f";
    }
    if (range > 100) {
        return L"%3.1f";
    }
    if (range > 10) {
        return L"%2.2f";
    }
    if (range > 0.1) {
        return L"%1.2f";
    }
    return L"%.0f";
}

void QUORGaugeDesc::buildLabels()
{
    m_labels.Clear();
    const double factor = m_scaleFactor;
    const double start = m_min / factor;
    const double end = m_max / factor;
    const double step = m_majorDivisions == 0
                            ? std::nan("")
                            : ((m_max - m_min) / factor) / m_majorDivisions;
    // A negative precision would make printf fall back to six decimals, so -1 becomes 0.
    const int decimals = std::clamp(m_labelDecimals, 0, MAX_LABEL_DECIMALS);

    // Written as a negation so that NaN, the step for zero divisions, also ends up here.
    if (!(step > 0.0) || !std::isfinite(step)) {
        // Adding such a step would never pass the end.
        if (end >= start) {
            m_labels.Add(label(start, decimals));
        }
        return;
    }
    // With 0 to 1000, factor 1 and 10 divisions the step is 100, giving 11 labels from 0 to 1000.
    // The count limit also ends the loop when the step is too small to change value.
    for (double value = start; end >= value && m_labels.size() < MAX_LABELS; value += step) {
        m_labels.Add(label(value, decimals));
    }
}

wxString QUORGaugeDesc::label(double value, int decimals)
{
    // "%.Nf" as the toolkit's format gives it (the C library's, in the
    // current locale), printed straight into a buffer: a scale has up to a
    // thousand labels, and a format pass per label cost most of a read.
    wchar_t text[512];
    const int n = std::swprintf(text, sizeof text / sizeof text[0], L"%.*f", decimals, value);
    // Unlike snprintf, swprintf returns a negative number when the text does not fit. For 2
    // decimals the inner Format builds "%.2f".
    if (n < 0) {
        return wxString::Format(wxString::Format(L"%%.%df", decimals), value);
    }
    return wxString(text, static_cast<size_t>(n));
}

wxString QUORGaugeDesc::getInfo() const
{
    wxString info = wxString::Format("Name : %s \nSymbol Name : %s \nMin Value : %f \nMax Value : "
                                     "%f \nScale factor: %i \nMajor divisions: %i \n",
                                     m_name, m_symbolName, m_min, m_max, m_scaleFactor,
                                     m_majorDivisions);
    for (const GaugeZone& zone : m_zones) {
        info += wxString::Format("min value : %f; max value : %f; ", zone.from, zone.to);
        info += "\n";
    }
    return info;
}
