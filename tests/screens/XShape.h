#pragma once

#include <wx/window.h>

#include "support/XPlacement.h"

#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include <vector>

// What the X server knows of a top-level window's outline: the rectangles
// of its bounding shape, asked over a connection of our own.
class XShape
{
public:
    XShape() : m_display(XOpenDisplay(nullptr)) {}
    ~XShape()
    {
        if (m_display != nullptr) {
            XCloseDisplay(m_display);
        }
    }
    XShape(const XShape&) = delete;
    XShape& operator=(const XShape&) = delete;

    bool ok() const { return m_display != nullptr; }

    // The bounding shape's rectangles in window coordinates; one rectangle
    // of the whole window when it has no shape.
    std::vector<XRectangle> bounding(wxWindow* window) const
    {
        std::vector<XRectangle> out;
        const unsigned long xid = gui::xWindowOf(window);
        if (m_display == nullptr || xid == 0) {
            return out;
        }
        int count = 0;
        int ordering = 0;
        XRectangle* rects = XShapeGetRectangles(m_display, xid, ShapeBounding, &count, &ordering);
        out.assign(rects, rects + count);
        if (rects != nullptr) {
            XFree(rects);
        }
        return out;
    }

    // Whether the shape holds the point.
    static bool contains(const std::vector<XRectangle>& rects, int x, int y)
    {
        for (const XRectangle& r : rects) {
            if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) {
                return true;
            }
        }
        return false;
    }

    // Width of the shape along row y.
    static int rowWidth(const std::vector<XRectangle>& rects, int y)
    {
        int width = 0;
        for (const XRectangle& r : rects) {
            if (y >= r.y && y < r.y + r.height) {
                width += r.width;
            }
        }
        return width;
    }

private:
    Display* m_display;
};
