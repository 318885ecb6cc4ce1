/*
 * Evaluates floor, sum and the two GPS functions on the RPN stack. Each pops its arguments, last
 * one first, and pushes one result; if an argument is not a number, the arguments are gone and
 * nothing is pushed. The sum and GPS functions keep members between calls, so their results depend
 * on earlier evaluations of the same token.
 */
#include "expr/ExpressionFunctions.h"

#include "expr/RPNStack.h"

#include <cmath>

namespace {
const double kPi = 3.141592653589793;
} // namespace

void ExpressionFvFloor::evaluate(RPNStack& stack)
{
    const RPNStackItem o = stack.pop();
    if (o.isNumber()) {
        stack.pushNumber(std::floor(o.m_number));
    }
}

void ExpressionFvSum::evaluate(RPNStack& stack)
{
    const RPNStackItem o = stack.pop();
    if (o.isNumber()) {
        m_total += o.m_number;
        stack.pushNumber(m_total);
    }
}

double ExpressionFvGetGPSCourse::bearing(double lat1, double lon1, double lat2, double lon2)
{
    lat1 = lat1 * kPi / 180;
    lon1 = lon1 * kPi / 180;
    lat2 = lat2 * kPi / 180;
    lon2 = lon2 * kPi / 180;
    // With the eastward part first and the northward part second, atan2 gives 0 for north and a
    // quarter turn for east. The cosine shrinks longitude steps with latitude.
    double angle = std::fmod(std::atan2(std::cos(lat1) * (lon2 - lon1), lat2 - lat1),
                             6.283185307179586);
    angle = angle * 180 / kPi;
    // Westward angles come out negative: -90 becomes 270.
    if (angle < 0) {
        angle += 360;
    }
    return angle;
}

void ExpressionFvGetGPSCourse::evaluate(RPNStack& stack)
{
    const RPNStackItem lon = stack.pop();
    const RPNStackItem lat = stack.pop();
    if (!lat.isNumber() || !lon.isNumber()) {
        return;
    }
    const double a = lat.m_number;
    const double b = lon.m_number;
    // A NaN compares unequal, so it counts as a change.
    if (a != m_lastLat && b != m_lastLon) {
        // A stored 0.0 counts as no earlier position, so the first call only stores its
        // coordinates.
        if (m_lastLat != 0.0 && m_lastLon != 0.0) {
            m_course = bearing(m_lastLat, m_lastLon, a, b);
        }
        m_lastLat = a;
        m_lastLon = b;
    }
    stack.pushNumber(m_course);
}

double ExpressionFvGetGPSDistance::haversine(double lat1, double lon1, double lat2, double lon2)
{
    const double k = 0.017453292519943295;
    const double h = std::pow(std::sin((lat2 * k - lat1 * k) * 0.5), 2) +
                     std::cos(lat1 * k) * std::cos(lat2 * k) *
                         std::pow(std::sin((lon2 * k - lon1 * k) * 0.5), 2);
    const double angle = 2 * std::atan2(std::sqrt(h), std::sqrt(1 - h));
    return angle * 6376.5 * 1000;
}

void ExpressionFvGetGPSDistance::evaluate(RPNStack& stack)
{
    // Latitude is the last argument here, so it comes off first; the course function takes its two
    // the other way round.
    const RPNStackItem latItem = stack.pop();
    const RPNStackItem lonItem = stack.pop();
    if (!latItem.isNumber() || !lonItem.isNumber()) {
        return;
    }
    const double lat = latItem.m_number;
    const double lon = lonItem.m_number;
    double distance = 0.0;
    // If only one coordinate differs, the result is 0 and the old position stays the reference for
    // the next call.
    if (lat != m_lastLat && lon != m_lastLon) {
        if (m_lastLat != 0.0 && m_lastLon != 0.0) {
            distance = haversine(m_lastLat, m_lastLon, lat, lon);
        }
        m_lastLat = lat;
        m_lastLon = lon;
    }
    stack.pushNumber(distance);
}
