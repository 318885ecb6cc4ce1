/*
 * Draws a toolbar-like icon control from a stack of bitmap layers and sizes the control to its
 * base layer. Subclasses load layers with loadLayer(), may burn labels into them, and install the
 * first through setLayer(), which falls back to a file when the layer is unusable. Later changes
 * go through showLayer(), which only swaps and repaints. Painting clears to black and draws the
 * layers into a buffer.
 */
#include "screens/QuorToolIconBase.h"

#include "base/DirHelper.h"
#include "base/Logger.h"
#include "core/QuorDeskController.h"
#include "screens/LayerHandler.h"
#include "screens/wxBitmapLayer.h"
#include "widgets/DrawHelper.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/menu.h>

namespace {

QuorToolIconBase::MenuChooser& menuChooser()
{
    // One chooser shared by all icons; while it is empty, popUpMenu() shows the real menu.
    static QuorToolIconBase::MenuChooser chooser;
    return chooser;
}

} // namespace

wxBEGIN_EVENT_TABLE(QuorToolIconBase, wxControl)
    EVT_PAINT(QuorToolIconBase::OnPaint)
wxEND_EVENT_TABLE()

QuorToolIconBase::QuorToolIconBase(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxString& fileName,
                                   const wxSize& size, long style, const wxString&)
{
    // The screen finds its icons by this name, whatever the creator says.
    Create(parent, id, pos, size, style, wxDefaultValidator, "QuorToolIconBase");
    Show(false);
    // wxBufferedPaintDC needs this style: the paint handler covers the whole area itself, with no
    // separate background erase.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_defaultLayer = std::make_unique<wxBitmapLayer>(0);
    m_fileName = fileName;
    m_layers = std::make_unique<LayerHandler>();
}

QuorToolIconBase::~QuorToolIconBase() = default;

wxString QuorToolIconBase::iconPath(const wxString& fileName)
{
    return DirHelper::getDir(DIR_ICONS, true) + fileName;
}

void QuorToolIconBase::setLayer(wxBitmapLayer* layer)
{
    if (layer != nullptr && layer->IsOk()) {
        m_layers->setLayer(layer);
    } else {
        wxString path = iconPath(m_fileName);
        if (!wxFileName::FileExists(path)) {
            path = iconPath("default.png");
            if (!wxFileName::FileExists(path)) {
                // With neither the icon's own file nor default.png present, the layers and the
                // control's size stay as they were.
                return;
            }
        }
        wxLogNull quiet;
        if (!m_defaultLayer->LoadFile(path, wxBITMAP_TYPE_PNG)) {
            Logger::log(Logger::WARNING, "QuorToolIconBase: cannot read picture %s", path);
        }
        m_layers->setLayer(m_defaultLayer.get());
    }
    const wxBitmapLayer* base = m_layers->getLayer(0);
    if (base != nullptr) {
        // An unreadable picture still becomes the layer, so the control shrinks to 0 by 0. The -1
        // coordinates with wxSIZE_USE_EXISTING keep the position.
        const wxSize size = base->IsOk() ? base->GetSize() : wxSize(0, 0);
        SetSize(-1, -1, size.GetWidth(), size.GetHeight(), wxSIZE_USE_EXISTING);
    }
}

void QuorToolIconBase::showLayer(wxBitmapLayer* layer)
{
    // Unlike setLayer(), this neither resizes the control nor falls back to a file, so swapped
    // pictures should match in size.
    m_layers->setLayer(layer);
    Refresh(false);
}

wxRegion QuorToolIconBase::getRegion() const
{
    const wxSize size = GetSize();
    return wxRegion(0, 0, size.GetWidth(), size.GetHeight());
}

void QuorToolIconBase::drawLabel(wxMemoryDC& dc, wxBitmapLayer* layer, const wxPoint& offset)
{
    const wxSize text = DrawHelper::getPixelTextWidth(layer->m_name);
    const wxSize size = layer->IsOk() ? layer->GetSize() : wxSize(0, 0);
    if (!layer->IsOk()) {
        // Nothing to burn the label into.
        return;
    }
    // Centres the text, then shifts it: a 40-pixel text on a 100-pixel layer starts at x = 30, or
    // 31 with the pressed offset of 1.
    const int x = (size.GetWidth() - text.GetWidth()) / 2 + offset.x;
    const int y = (size.GetHeight() - text.GetHeight()) / 2 + offset.y;
    dc.SelectObject(*layer);
    DrawHelper::drawPixelText(dc, layer->m_name, wxPoint(x, y));
    // Releases the layer's bitmap, which cannot be selected into another DC while this one holds
    // it.
    dc.SelectObject(wxNullBitmap);
}

std::unique_ptr<wxBitmapLayer> QuorToolIconBase::loadLayer(int8_t layer, const wxString& fileName,
                                                           const wxString& name)
{
    return std::make_unique<wxBitmapLayer>(layer, iconPath(fileName), name, wxBITMAP_TYPE_PNG);
}

void QuorToolIconBase::burnLabels(const std::vector<wxBitmapLayer*>& normal, const std::vector<wxBitmapLayer*>& pressed)
{
    wxMemoryDC dc;
    dc.SetPen(wxPen(wxColour(255, 255, 255), 1, wxPENSTYLE_SOLID));
    for (wxBitmapLayer* layer : normal) {
        drawLabel(dc, layer, wxPoint(0, 0));
    }
    // The one-pixel shift right and down makes the label move with the press. Labels are drawn
    // into the pictures themselves, so a second call draws over the first.
    for (wxBitmapLayer* layer : pressed) {
        drawLabel(dc, layer, wxPoint(1, 1));
    }
}

void QuorToolIconBase::toggleEcuLink(QuorDeskController* controller)
{
    if (controller == nullptr) {
        return;
    }
    if (controller->isECUOnline()) {
        controller->setECUOnline(false, true);
    } else {
        controller->setECUOnline(true, false);
    }
}

int QuorToolIconBase::popUpMenu(wxMenu& menu)
{
    if (menuChooser()) {
        return menuChooser()(*this, menu);
    }
    return GetPopupMenuSelectionFromUser(menu);
}

void QuorToolIconBase::setMenuChooser(MenuChooser chooser)
{
    // Passing an empty chooser brings the real popup menu back.
    menuChooser() = std::move(chooser);
}

void QuorToolIconBase::paintOn(wxDC& dc) const
{
    dc.SetBackground(*wxBLACK_BRUSH);
    // Black shows wherever no layer covers the control.
    dc.Clear();
    m_layers->drawLayers(dc);
}

void QuorToolIconBase::OnPaint(wxPaintEvent&)
{
    wxBufferedPaintDC dc(this);
    paintOn(dc);
}
