#pragma once

#include <vector>

class QUORGaugeDesc;

// The window-free geometry of the value-history graph for one widget size
// and description: two axis lines a margin from the top and the bottom,
// grid lines between them at the major divisions, and the history's points
// from the left edge to one step short of the right edge.
class GraphLayout
{
public:
    static constexpr int MARGIN = 20;
    static constexpr unsigned HISTORY_SIZE = 100;
    // More lines than a widget has rows would only stall the paint.
    static constexpr int MAX_DIVISIONS = 1000;

    GraphLayout(int width, int height, const QUORGaugeDesc& gd);

    double topAxis() const { return MARGIN; }
    double bottomAxis() const { return m_height - MARGIN; }
    // Whether values can be placed: a finite range of some width.
    bool hasScale() const { return m_hasScale; }
    // Whether the scale has divisions to draw (at least one, at most
    // MAX_DIVISIONS).
    bool hasDivisions() const { return m_divisions >= 1 && m_divisions <= MAX_DIVISIONS; }
    // y of the grid lines between the axes, each on a pixel's middle.
    std::vector<double> gridLines() const;
    // Bottom of each scale label (the label sits just above it), top to
    // bottom, with the value it shows (before the scale factor).
    struct Label
    {
        double value;
        double y;
    };
    std::vector<Label> scaleLabels() const;
    // Where kept value j of count sits.
    double x(unsigned j, unsigned count) const;
    double y(double value) const;

private:
    int m_width;
    int m_height;
    double m_min;
    double m_max;
    int m_divisions;
    bool m_hasScale;
    double m_scale = 0; // pixels per unit
};
