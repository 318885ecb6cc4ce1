#pragma once

#include "expr/ExpressionBase.h"

// The built-in functions besides table(). sum and the two GPS functions
// keep state in their token, so per expression text and per parser.

class ExpressionFvFloor : public ExpressionBase
{
public:
    ExpressionFvFloor() : ExpressionBase(FUNCTION, 0) {}
    void evaluate(RPNStack& stack) override;
    wxString toString() const override { return "floor"; }
};

// Running total of every operand it was given.
class ExpressionFvSum : public ExpressionBase
{
public:
    ExpressionFvSum() : ExpressionBase(FUNCTION, 0) {}
    void evaluate(RPNStack& stack) override;
    wxString toString() const override { return "sum"; }

    double m_total = 0.0;
};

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

// getGpsDistance(longitude, latitude): metres moved since the last position
// at which both coordinates changed.
class ExpressionFvGetGPSDistance : public ExpressionBase
{
public:
    ExpressionFvGetGPSDistance() : ExpressionBase(FUNCTION, 0) {}
    void evaluate(RPNStack& stack) override;
    wxString toString() const override { return "getGpsDistance"; }

    // Haversine over an earth radius of 6376.5 km.
    static double haversine(double lat1, double lon1, double lat2, double lon2);

    double m_lastLat = 0.0;
    double m_lastLon = 0.0;
};
