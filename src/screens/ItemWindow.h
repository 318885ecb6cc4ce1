#pragma once

// What a placement of the gauge-group file needs of the window that shows
// it: the window's current place on the screen and its width. The gauge
// window implements it; the file model stays free of windows.
class ItemWindow
{
public:
    virtual ~ItemWindow() = default;

    virtual void getItemGeometry(int& x, int& y, int& width) const = 0;
};
