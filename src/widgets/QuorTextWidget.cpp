#include "widgets/QuorTextWidget.h"

#include "core/RTDataMgrBase.h"
#include "description/QUORGaugeDesc.h"
#include "widgets/wxStaticTextEx.h"

#include <wx/dcbuffer.h>
#include <wx/sizer.h>

#include <algorithm>
#include <cmath>

int QuorTextWidget::heightOf(int width)
{
    // trunc(width × 0.3) with the stored 0.3 just below three tenths.
    return width > 0 ? (3 * width - 1) / 10 : 0;
}

wxSize QuorTextWidget::fitInto(int pw, int ph)
{
    int h = ph;
    if (10 * h >= 3 * pw) { // h > pw × 0.3
        h = heightOf(pw);
    }
    int w = pw;
    if (3 * w > 10 * h) { // w > h / 0.3
        w = 10 * h / 3;
    }
    return wxSize(w, h);
}

int QuorTextWidget::pointSizeOf(int width)
{
    return std::max(1, width / 10 - 1);
}

QuorTextWidget::QuorTextWidget(wxWindow* parent, wxWindowID id, int x, int y, int size,
                               long style, const GaugeDescList* gaugeDescs)
{
    const int height = heightOf(size);
    // The sunken border replaces whatever border the host asked for; GTK
    // takes a border only when the window is made.
    CreateWidget(parent, id, wxPoint(x, y), wxSize(size, height),
                 (style & ~wxBORDER_MASK) | wxBORDER_SUNKEN, "QuorTextWidget", gaugeDescs);

    m_titleText = new wxStaticTextEx(this, wxID_ANY, "Water Hole", wxDefaultPosition,
                                     wxSize(size, -1), wxALIGN_CENTRE_HORIZONTAL, "staticText");
    // No value before the first one comes.
    m_valueText = new wxStaticTextEx(this, wxID_ANY, "---", wxDefaultPosition, wxDefaultSize,
                                     wxALIGN_RIGHT, "staticText");
    m_unitsText = new wxStaticTextEx(this, wxID_ANY, "GHz", wxDefaultPosition, wxDefaultSize,
                                     wxALIGN_LEFT, "staticText");
    m_valueText->SetForegroundColour(wxColour(255, 204, 0));
    m_titleText->SetForegroundColour(wxColour(255, 255, 255));
    m_unitsText->SetForegroundColour(wxColour(255, 255, 255));

    m_sizer = new wxBoxSizer(wxVERTICAL);
    m_spacer = m_sizer->Add(size, height);
    SetSizer(m_sizer, false);
    // Two rows more than the spacer, for the border.
    SetInitialSize(wxSize(size, height + 2));

    setFonts(size);
    layoutTexts(size);
    Bind(wxEVT_SIZE, &QuorTextWidget::OnSize, this);
    Bind(wxEVT_PAINT, &QuorTextWidget::OnPaint, this);
}

wxSize QuorTextWidget::spacerSize() const
{
    return m_spacer->GetMinSize();
}

void QuorTextWidget::setFonts(int width)
{
    m_spacer->SetMinSize(width, heightOf(width));
    wxFont font = m_titleText->GetFont();
    font.SetPointSize(pointSizeOf(width));
    m_valueText->SetFont(font);
    m_titleText->SetFont(font);
    m_unitsText->SetFont(font);
}

namespace {

// The label's text as its own font draws it. GTK takes a new font only at
// the next pass of the event loop, so until then a label's automatic size
// is still that of its old font.
wxSize labelExtent(wxStaticTextEx* text)
{
    const wxString label = text->GetLabelText();
    wxCoord w = 0;
    wxCoord h = 0;
    // An empty label still has the height of a line.
    text->GetTextExtent(label.empty() ? wxString(" ") : label, &w, &h);
    return wxSize(label.empty() ? 0 : w, h);
}

} // namespace

void QuorTextWidget::layoutTexts(int width)
{
    // The title keeps its width; both texts take the size of their labels.
    m_unitsText->SetSize(labelExtent(m_unitsText));
    m_titleText->SetSize(m_titleText->GetSize().GetWidth(), labelExtent(m_titleText).GetHeight());
    const wxSize size = GetSize();
    const int uw = m_unitsText->GetSize().GetWidth();
    const int ux = size.GetWidth() - uw - 5;
    const int th = m_titleText->GetSize().GetHeight();
    m_unitsText->Move(ux, th);
    // -1 would mean "the default size" to wx.
    m_valueText->SetSize(std::max(0, ux - 2), std::max(0, width / 2));
    m_valueText->Move(0, th);
    m_valueText->SetWindowStyle(wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
}

void QuorTextWidget::OnSize(wxSizeEvent&)
{
    // Setting the size below raises another size event.
    if (m_inSize || GetParent() == nullptr) {
        return;
    }
    m_inSize = true;
    const wxSize host = GetParent()->GetSize();
    const wxSize fit = fitInto(host.GetWidth(), host.GetHeight());
    const int w = std::max(1, fit.GetWidth() - 2);
    const int h = std::max(1, fit.GetHeight() - 2);
    SetSize(w, h);
    setFonts(w);
    layoutTexts(w);
    m_inSize = false;
}

void QuorTextWidget::ApplyGaugeDesc()
{
    const QUORGaugeDesc* gd = m_gd.load();
    if (gd == nullptr) {
        return;
    }
    m_titleText->SetLabelText(gd->getTitle());
    m_unitsText->SetLabelText(gd->getUnits());
    // A channel the input does not know gets no reading, only a fixed value.
    m_channelKnown = m_rtDataMgr == nullptr || m_rtDataMgr->hasSymbol(gd->getSymbolName());
    if (m_rtDataMgr == nullptr || !m_channelKnown) {
        m_valueText->SetLabelText("---");
        m_lastLabel = "---";
    }
    layoutTexts(GetParent() != nullptr ? GetParent()->GetSize().GetWidth() : GetSize().GetWidth());
}

void QuorTextWidget::applyValue(double value)
{
    const QUORGaugeDesc* gd = m_gd.load();
    if (gd == nullptr || std::isnan(value)) {
        return;
    }
    m_value = clampToScale(*gd, value);
    m_hasValue = true;
    // "---" stays for an unknown channel, as on the other widgets.
    const wxString text = m_channelKnown ? formatValue(*gd, m_value) : wxString("---");
    if (text != m_lastLabel) {
        m_valueText->SetLabelText(text);
    }
    m_lastLabel = text;
}

void QuorTextWidget::showNoValue()
{
    m_value = 0;
    m_valueText->SetLabelText("---");
    m_lastLabel = "---";
}

wxRegion QuorTextWidget::GetShape()
{
    const wxSize size = GetSize();
    return wxRegion(-2, -3, size.GetWidth() + 2, size.GetHeight() + 2);
}

void QuorTextWidget::Render(wxDC& dc)
{
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
}

void QuorTextWidget::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    Render(dc);
}
