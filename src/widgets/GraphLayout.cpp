/*
 * Turns a widget size and a gauge description into pixel positions for the history graph. The
 * constructor fixes the pixels per unit once, and labels and points both use that scale, so they
 * line up. Without a usable scale only the grid lines still make sense.
 */
#include "widgets/GraphLayout.h"

#include "base/Math.h"
#include "description/QUORGaugeDesc.h"

#include <cmath>

GraphLayout::GraphLayout(int width, int height, const QUORGaugeDesc& gd)
    : m_width(width),
      m_height(height),
      m_min(gd.getMin()),
      m_max(gd.getMax()),
      m_divisions(gd.getMajorDivisions()),
      m_hasScale(std::isfinite(m_min) && std::isfinite(m_max) && m_max != m_min &&
                 std::isfinite(m_max - m_min))
{
    if (m_hasScale) {
        // Height 240 and a range of 0 to 100 give 200 / 100 = 2 pixels per unit, so y(75) is 20 +
        // 25 * 2 = 70.
        m_scale = (m_height - 2.0 * MARGIN) / (m_max - m_min);
        // A range too narrow for a double leaves no usable scale either.
        m_hasScale = std::isfinite(m_scale);
    }
}

std::vector<double> GraphLayout::gridLines() const
{
    std::vector<double> lines;
    if (!hasDivisions()) {
        return lines;
    }
    const double plot = m_height - 2.0 * MARGIN;
    for (int i = 1; i < m_divisions; ++i) {
        lines.push_back(Math::toNearest(MARGIN + i * plot / m_divisions) + 0.5);
    }
    return lines;
}

std::vector<GraphLayout::Label> GraphLayout::scaleLabels() const
{
    std::vector<Label> labels;
    if (!hasDivisions() || !m_hasScale) {
        return labels;
    }
    const double step = (m_max - m_min) / m_divisions;
    for (int i = 0; i <= m_divisions; ++i) {
        labels.push_back(Label{m_max - i * step, MARGIN + i * step * m_scale});
    }
    return labels;
}

double GraphLayout::x(unsigned j, unsigned count) const
{
    // The newest value stays one step from the right edge: at width 200, value 9 of 10 sits at 198
    // and value 0 at 180.
    return m_width - double(count - j) * m_width / HISTORY_SIZE;
}

double GraphLayout::y(double value) const
{
    return MARGIN + (m_max - value) * m_scale;
}
