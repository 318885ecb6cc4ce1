/*
 * Computes the metres between the stored position and the current one. evaluate() pops latitude,
 * then longitude, and calls haversine() when both differ from the stored pair, which it then
 * replaces. Nothing is carried over from the last result: an unchanged position gives 0.
 */
#include "expr/ExpressionFvGetGPSDistance.h"

#include "expr/RPNStack.h"

#include <cmath>

double ExpressionFvGetGPSDistance::haversine(double lat1, double lon1, double lat2, double lon2)
{
    const double k = 0.017453292519943295;
    const double h = std::pow(std::sin((lat2 * k - lat1 * k) * 0.5), 2) +
                     std::cos(lat1 * k) * std::cos(lat2 * k) *
                         std::pow(std::sin((lon2 * k - lon1 * k) * 0.5), 2);
    const double angle = 2 * std::atan2(std::sqrt(h), std::sqrt(1 - h));
    // The angle is in radians, so one degree of latitude gives about 111291 m.
    return angle * 6376.5 * 1000;
}

void ExpressionFvGetGPSDistance::evaluate(RPNStack& stack)
{
    const RPNStackItem latItem = stack.pop();
    const RPNStackItem lonItem = stack.pop();
    if (!latItem.isNumber() || !lonItem.isNumber()) {
        return;
    }
    const double lat = latItem.m_number;
    const double lon = lonItem.m_number;
    double distance = 0.0;
    if (lat != m_lastLat && lon != m_lastLon) {
        if (m_lastLat != 0.0 && m_lastLon != 0.0) {
            distance = haversine(m_lastLat, m_lastLon, lat, lon);
        }
        m_lastLat = lat;
        m_lastLon = lon;
    }
    stack.pushNumber(distance);
}
