#pragma once

#include "expr/ExpressionBase.h"

// getGpsCourse(latitude, longitude): the bearing in degrees from the last
// position at which both coordinates changed.
class ExpressionFvGetGPSCourse : public ExpressionBase
{
public:
    ExpressionFvGetGPSCourse() : ExpressionBase(FUNCTION, 0) {}
    void evaluate(RPNStack& stack) override;
    wxString toString() const override { return "getGpsCourse"; }

    // Flat approximation, 0 up to 360 degrees.
    static double bearing(double lat1, double lon1, double lat2, double lon2);

    double m_lastLat = 0.0;
    double m_lastLon = 0.0;
    double m_course = 0.0;
};
