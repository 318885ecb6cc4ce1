#pragma once

#include <vector>

// The arithmetic of the curve graph, apart from its window: where the
// plotting area lies for a window and label size, how values map to
// pixels, where the grid lines fall, and the curve's y at any x.
class CurveGraphLayout
{
public:
    struct Point
    {
        double x;
        double y;
    };

    // Axis ranges and division counts (grid lines, both ends included);
    // set by the owner before compute.
    double xMin = 0.0;
    double xMax = 100.0;
    double xDivisions = 11.0;
    double yMin = 0.0;
    double yMax = 100.0;
    double yDivisions = 11.0;
    double margin = 5.0;

    // Set by compute.
    double probeWidth = 0.0;
    double probeHeight = 0.0;
    int width = 0;
    int height = 0;
    double plotWidth = 0.0;
    double plotHeight = 0.0;
    double xSpan = 0.0;
    double ySpan = 0.0;
    double xScale = 0.0;
    double yScale = 0.0;
    double xOrigin = 0.0;
    double yOrigin = 0.0;
    double xStep = 0.0;
    double yStep = 0.0;

    // probeWidth/Height: the extent of the widest label text.
    void compute(int width, int height, double probeWidth, double probeHeight);
    // False when the grid cannot be drawn: fewer than two divisions, an
    // empty span, a non-finite number, or more lines than pixels. The graph
    // then draws its background only.
    bool drawable() const;
    // Pixel position of a value pair given relative to (xMin, yMin); y grows
    // upwards on the screen.
    void toScreen(double dx, double dy, double* px, double* py) const;
    // Pixel columns of the vertical grid lines and rows of the horizontal
    // ones, each on a pixel centre.
    std::vector<double> xGridLines() const;
    std::vector<double> yGridLines() const;
    // The values of the grid lines, from the minimum on; empty when the
    // grid cannot be drawn.
    std::vector<double> xLineValues() const;
    std::vector<double> yLineValues() const;

    // Digits after the point a line's label needs to show its value: as
    // few as show it exactly; for a value no digits up to MAX_LABEL_DIGITS
    // show exactly (a third), as few as keep it within a thousandth of the
    // step between lines.
    static constexpr int MAX_LABEL_DIGITS = 6;
    static int labelDigits(double value, double step);

    // The curve's y at x, the points taken in stored order: the first point
    // whose x is not below the argument and its predecessor are joined by a
    // straight line. Up to the first point its y, beyond the last the last
    // y, no points yMin, a zero-width interval the point's y.
    static double interpolate(const std::vector<Point>& points, double x, double yMin);
};
