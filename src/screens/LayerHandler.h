#pragma once

#include <cstdint>
#include <map>
#include <vector>

class wxBitmapLayer;
class wxDC;

// An icon's stack of pictures: at most one layer per number, drawn from
// the lowest number up. Layers numbered -125 to 126 are drawn; the others
// are kept but never drawn. The handler never deletes a layer: the icon
// that made it owns it and may set it again later.
class LayerHandler
{
public:
    LayerHandler() = default;
    virtual ~LayerHandler() = default;

    // Replaces whatever was stored under the layer's number; always true.
    bool setLayer(wxBitmapLayer* layer);
    // Stores each in order (a later one of the same number wins); counts
    // those that found a layer already stored under their number.
    int setLayers(const std::vector<wxBitmapLayer*>& layers);
    wxBitmapLayer* getLayer(int8_t number) const;
    // False when nothing is stored under the number.
    bool removeLayer(int8_t number);
    // Removes whatever is stored under the layer's number.
    bool removeLayer(const wxBitmapLayer* layer);
    // Every drawn layer at the origin, honouring masks and alpha; true.
    bool drawLayers(wxDC& dc) const;

    const std::vector<wxBitmapLayer*>& getDrawOrder() const { return m_drawOrder; }

private:
    void rebuildOrder();

    std::map<int8_t, wxBitmapLayer*> m_layers;
    std::vector<wxBitmapLayer*> m_drawOrder;
};
