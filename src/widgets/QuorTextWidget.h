#pragma once

#include "widgets/QuorWidgetBase.h"

class wxBoxSizer;
class wxSizerItem;
class wxStaticTextEx;

// One live value as text in a sunken box three tenths as high as wide: the
// title on top, the formatted value below it on the left, the units on the
// right. It keeps that ratio inside its host when the host is resized.
class QuorTextWidget : public QuorWidgetBase
{
public:
    QuorTextWidget(wxWindow* parent, wxWindowID id, int x, int y, int size, long style,
                   const GaugeDescList* gaugeDescs);

    wxRegion GetShape() override;
    wxRegion GetBorderRegion() override { return wxRegion(); }
    void ApplyGaugeDesc() override;
    void CreateFaceBitmap(const wxSize&) override {}

    // Font sizes and minimum size for a widget width.
    void setFonts(int width);
    // Places the value and units texts for a widget width.
    void layoutTexts(int width);
    // Paints the widget's own area; the texts paint themselves.
    void Render(wxDC& dc);

    wxStaticTextEx* titleText() const { return m_titleText; }
    wxStaticTextEx* valueText() const { return m_valueText; }
    wxStaticTextEx* unitsText() const { return m_unitsText; }
    wxSize spacerSize() const;
    const wxString& lastLabel() const { return m_lastLabel; }

    // The whole-number forms of the 0.3 ratio (a hair below three tenths):
    // the height of a width, and the widget's size inside a host of pw × ph
    // before the 2-pixel inset.
    static int heightOf(int width);
    static wxSize fitInto(int pw, int ph);
    // Point size of the texts for a widget width, at least 1.
    static int pointSizeOf(int width);

protected:
    void applyValue(double value) override;
    void showNoValue() override;

private:
    void OnSize(wxSizeEvent& event);
    void OnPaint(wxPaintEvent& event);

    wxString m_lastLabel;
    double m_aspectRatio = 0.3;
    wxStaticTextEx* m_titleText = nullptr;
    wxStaticTextEx* m_valueText = nullptr;
    wxStaticTextEx* m_unitsText = nullptr;
    wxBoxSizer* m_sizer = nullptr;
    wxSizerItem* m_spacer = nullptr;
    bool m_inSize = false;
    // False while the manager's input lacks the channel: the value it
    // gives such a channel is no reading, and "---" stays. Asked when the
    // description is applied, on the GUI thread: a value may come while
    // the manager's lock is held.
    bool m_channelKnown = true;
};
