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
        for (const wxRect& r : gui::xOutline(window)) {
            out.push_back(XRectangle{static_cast<short>(r.x), static_cast<short>(r.y),
                                     static_cast<unsigned short>(r.width), static_cast<unsigned short>(r.height)});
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
