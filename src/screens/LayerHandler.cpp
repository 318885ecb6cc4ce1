/*
 * Keeps the layers in a map sorted by number and copies the drawable ones into m_drawOrder, the
 * list that drawLayers walks. Each change to the map ends in rebuildOrder, since the list would
 * otherwise still hold a removed or replaced layer.
 */
#include "screens/LayerHandler.h"

#include "screens/wxBitmapLayer.h"

#include <wx/dc.h>

namespace {

constexpr int FIRST_DRAWN = -125;
constexpr int LAST_DRAWN = 126;

} // namespace

bool LayerHandler::setLayer(wxBitmapLayer* layer)
{
    m_layers[static_cast<int8_t>(layer->getLayer())] = layer;
    rebuildOrder();
    return true;
}

int LayerHandler::setLayers(const std::vector<wxBitmapLayer*>& layers)
{
    int replaced = 0;
    for (wxBitmapLayer* layer : layers) {
        const auto number = static_cast<int8_t>(layer->getLayer());
        // Looked up before storing, so a repeat within the same list counts too: two layers
        // numbered 5 given to an empty handler return 1.
        if (m_layers.count(number) != 0) {
            ++replaced;
        }
        m_layers[number] = layer;
    }
    rebuildOrder();
    return replaced;
}

wxBitmapLayer* LayerHandler::getLayer(int8_t number) const
{
    const auto it = m_layers.find(number);
    return it != m_layers.end() ? it->second : nullptr;
}

bool LayerHandler::removeLayer(int8_t number)
{
    if (m_layers.erase(number) == 0) {
        return false;
    }
    rebuildOrder();
    return true;
}

bool LayerHandler::removeLayer(const wxBitmapLayer* layer)
{
    return removeLayer(static_cast<int8_t>(layer->getLayer()));
}

bool LayerHandler::drawLayers(wxDC& dc) const
{
    for (const wxBitmapLayer* layer : m_drawOrder) {
        if (layer->IsOk()) {
            dc.DrawBitmap(*layer, 0, 0, true);
        }
    }
    return true;
}

void LayerHandler::rebuildOrder()
{
    m_drawOrder.clear();
    // The map runs in ascending key order, so no sort is needed; -128 to -126 and 127 are passed
    // over.
    for (const auto& entry : m_layers) {
        if (entry.first >= FIRST_DRAWN && entry.first <= LAST_DRAWN) {
            m_drawOrder.push_back(entry.second);
        }
    }
}
