#pragma once

#include "expr/ExpressionBase.h"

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
