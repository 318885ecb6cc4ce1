/*
 * Computes the bearing from the stored position to the current one. evaluate() pops longitude,
 * then latitude, calls bearing() when both differ from the stored pair, and then stores the new
 * pair. The course is kept between calls, so an unchanged position repeats the last result, which
 * is 0 until one has been computed.
 */
#include "expr/ExpressionFvGetGPSCourse.h"

#include "expr/RPNStack.h"

#include <cmath>

namespace {
const double kPi = 3.141592653589793;
} // namespace

double ExpressionFvGetGPSCourse::bearing(double lat1, double lon1, double lat2, double lon2)
{
    lat1 = lat1 * kPi / 180;
    lon1 = lon1 * kPi / 180;
    lat2 = lat2 * kPi / 180;
    lon2 = lon2 * kPi / 180;
    double angle = std::fmod(std::atan2(std::cos(lat1) * (lon2 - lon1), lat2 - lat1),
                             6.283185307179586);
    angle = angle * 180 / kPi;
    // Due west is -90 from atan2 and becomes 270.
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
        if (m_lastLat != 0.0 && m_lastLon != 0.0) {
            m_course = bearing(m_lastLat, m_lastLon, a, b);
        }
        m_lastLat = a;
        m_lastLon = b;
    }
    stack.pushNumber(m_course);
}
