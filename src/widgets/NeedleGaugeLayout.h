#pragma once

#include "base/Math.h"

#include <array>
#include <vector>

class QUORGaugeDesc;

// The window-free geometry of the needle gauge for one client size: every
// radius, text size and position follows from R, a little less than half
// the smaller side. Angles are degrees clockwise on the screen from the x
// axis (135 lower left, 270 top, 405 lower right).
class NeedleGaugeLayout
{
public:
    struct Tick
    {
        double angle;
        bool wide;
    };

    // One row of pixels: y, the first x and the count.
    struct Span
    {
        int y;
        int x;
        int width;
    };

    static constexpr int MAX_TICKS = 2000;

    NeedleGaugeLayout() = default;
    // Squares the client area to its smaller side.
    NeedleGaugeLayout(int clientWidth, int clientHeight);

    int side() const { return m_side; }
    int centreX() const { return m_cx; }
    int centreY() const { return m_cy; }
    double radius() const { return m_r; }
    // False for a size too small to draw anything in.
    bool drawable() const { return m_r > 0; }

    double bezelInnerRadius() const { return 0.95 * m_r; }
    double dialRadius() const { return 0.9 * m_r; }
    double zoneRadius() const { return 0.8 * m_r; }
    double zoneWidth() const { return 0.1 * m_r; }
    double tickInnerRadius() const { return 0.75 * m_r; }
    double tickOuterRadius() const { return 0.85 * m_r; }
    double numberRadius() const { return 0.65 * m_r; }
    double needleTipRadius() const { return 0.85 * m_r; }
    double needleHalfWidth() const { return 0.05 * m_r; }
    double hubOuterRadius() const { return 0.2 * m_r; }
    double hubInnerRadius() const { return 0.18 * m_r; }
    int hubBitmapSize() const { return static_cast<int>(0.4 * m_r); }
    double unitsTop() const { return m_cy - 0.5 * m_r; }
    double valueCentreY() const { return m_cy + 0.3 * m_r; }
    int titleTop() const { return static_cast<int>(1.4 * m_cy); }

    // Point sizes, never below 1.
    int basePointSize() const;
    int numberPointSize() const;
    int unitsPointSize() const;
    int valuePointSize() const;
    int titlePointSize() const;

    // Whether the description's scale can place a value: max above or
    // below min, both finite.
    static bool hasScale(const QUORGaugeDesc& gd);
    // The angle of value on the scale; the start angle without a scale.
    static double angleOf(double value, const QUORGaugeDesc& gd);
    // Tip, then the two base corners.
    std::array<PointD, 3> needle(double angle) const;
    // The point at radius r and angle on the screen.
    PointD at(double angle, double r) const;
    // minor × major divisions + 1 ticks, every minor-th one wide; none
    // when either count is below 1 or there would be more than MAX_TICKS.
    static std::vector<Tick> ticks(const QUORGaugeDesc& gd);
    // Whether a zone from..to is drawn on the scale.
    static bool zoneDrawn(double from, double to, const QUORGaugeDesc& gd);
    // The pixels whose centres lie inside the circle of radius r about the
    // centre, row by row: the face is the disc of radius(), and a window
    // shaped by it shows nothing the face does not paint.
    std::vector<Span> disc(double r) const;

private:
    int m_side = 0;
    int m_cx = 0;
    int m_cy = 0;
    double m_r = 0;
};
