#include "editors/CurveGraphLayout.h"

#include "base/Math.h"

#include <algorithm>
#include <cmath>

namespace {
// A grid with more lines than this is not drawn: it would be solid and
// could take minutes.
constexpr double MAX_DIVISIONS = 4096.0;
} // namespace

void CurveGraphLayout::compute(int w, int h, double probeW, double probeH)
{
    probeWidth = probeW;
    probeHeight = probeH;
    width = w;
    height = h;
    plotWidth = width - 1.5 * probeWidth - 3 * margin;
    plotHeight = height - 1.5 * probeHeight - 3 * margin;
    xSpan = xMax - xMin;
    ySpan = yMax - yMin;
    xScale = plotWidth / xSpan;
    yScale = plotHeight / ySpan;
    xOrigin = probeWidth + 2 * margin;
    yOrigin = height - 2 * margin - probeHeight;
    xStep = xSpan / (xDivisions - 1);
    yStep = ySpan / (yDivisions - 1);
}

bool CurveGraphLayout::drawable() const
{
    if (!(xDivisions >= 2 && yDivisions >= 2 && xDivisions <= MAX_DIVISIONS &&
          yDivisions <= MAX_DIVISIONS)) {
        return false;
    }
    if (!(xSpan != 0 && ySpan != 0)) {
        return false;
    }
    for (double v : {xMin, xMax, yMin, yMax, xScale, yScale, xStep, yStep, plotWidth, plotHeight}) {
        if (!std::isfinite(v)) {
            return false;
        }
    }
    return plotWidth > 0 && plotHeight > 0;
}

void CurveGraphLayout::toScreen(double dx, double dy, double* px, double* py) const
{
    *px = xScale * dx + xOrigin;
    *py = yOrigin - yScale * dy;
}

std::vector<double> CurveGraphLayout::xGridLines() const
{
    std::vector<double> lines;
    if (!drawable()) {
        return lines;
    }
    for (int i = 0; i < xDivisions; ++i) {
        double px = 0, py = 0;
        toScreen(i * xStep, 0, &px, &py);
        lines.push_back(Math::toNearest(px) + 0.5);
    }
    return lines;
}

std::vector<double> CurveGraphLayout::yGridLines() const
{
    std::vector<double> lines;
    if (!drawable()) {
        return lines;
    }
    for (int i = 0; i < yDivisions; ++i) {
        double px = 0, py = 0;
        toScreen(0, i * yStep, &px, &py);
        lines.push_back(Math::toNearest(py) + 0.5);
    }
    return lines;
}

namespace {

// The grid line values: min + i x step for each line; the same products
// as the lines' own positions, so each label sits on its line.
std::vector<double> lineValues(bool drawable, double min, double step, double divisions)
{
    std::vector<double> values;
    if (!drawable) {
        return values;
    }
    for (int i = 0; i < divisions; ++i) {
        values.push_back(i * step + min);
    }
    return values;
}

} // namespace

std::vector<double> CurveGraphLayout::xLineValues() const
{
    return lineValues(drawable(), xMin, xStep, xDivisions);
}

std::vector<double> CurveGraphLayout::yLineValues() const
{
    return lineValues(drawable(), yMin, yStep, yDivisions);
}

int CurveGraphLayout::labelDigits(double value, double step)
{
    if (!std::isfinite(value)) {
        return 0;
    }
    // The fewest digits that show the value exactly (the arithmetic of
    // min + i x step leaves an error far below this allowance); a value no
    // digits show exactly, such as a third, within a thousandth of the step.
    const double exact = 1e-9 * std::max(1.0, std::fabs(value));
    const double close = std::isfinite(step) ? std::max(exact, std::fabs(step) * 1e-3) : exact;
    for (const double tolerance : {exact, close}) {
        double scale = 1.0;
        for (int digits = 0; digits <= MAX_LABEL_DIGITS; ++digits, scale *= 10.0) {
            if (std::fabs(std::nearbyint(value * scale) / scale - value) <= tolerance) {
                return digits;
            }
        }
    }
    return MAX_LABEL_DIGITS;
}

double CurveGraphLayout::interpolate(const std::vector<Point>& points, double x, double yMin)
{
    if (points.empty()) {
        return yMin;
    }
    for (size_t i = 0; i < points.size(); ++i) {
        const Point& p = points[i];
        if (!(x <= p.x)) {
            continue;
        }
        if (i == 0) {
            return p.y;
        }
        const Point& c = points[i - 1];
        if (p.x == c.x) {
            return p.y;
        }
        return c.y + (x - c.x) * (p.y - c.y) / (p.x - c.x);
    }
    return points.back().y;
}
