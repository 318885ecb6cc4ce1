// The cell value dialog on its own: texts, what OK accepts, placement.
#include "editors/QUORCellEditorDialog.h"
#include "support/GuiTest.h"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

namespace {

struct Parent
{
    Parent()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "parent", wxPoint(100, 100), wxSize(400, 300));
        frame->Show();
        gui::pumpEvents();
    }
    ~Parent()
    {
        frame->Destroy();
        gui::pumpEvents();
    }
    wxFrame* frame;
};

// OK pressed with text; the dialog's verdict.
bool accepts(const char* text, float min = 0, float max = 200)
{
    Parent p;
    QUORCellEditorDialog d(p.frame, 1.0f, min, max, wxRect(150, 150, 50, 20), *wxNORMAL_FONT, *wxBLACK, "%3.1f",
                           wxString());
    d.getValueField()->SetValue(text);
    gui::click(d.getOkButton());
    return d.isValueValid();
}

} // namespace

TEST(CellEditorDialog, TitleAndStartingText)
{
    Parent p;
    QUORCellEditorDialog d(p.frame, 12.5f, 0, 200, wxRect(150, 150, 50, 20), *wxNORMAL_FONT, *wxBLACK, "%3.1f",
                           wxString());
    EXPECT_EQ(d.GetTitle(), "0.0 and 200.0");
    EXPECT_EQ(d.getValueField()->GetValue(), "12.5");
    EXPECT_TRUE(d.getOkButton()->IsThisEnabled());
    EXPECT_EQ(d.getOkButton()->GetId(), wxID_OK);

    QUORCellEditorDialog typed(p.frame, 12.5f, 0, 200, wxRect(150, 150, 50, 20), *wxNORMAL_FONT, *wxBLACK,
                               "%3.1f", "7");
    EXPECT_EQ(typed.getValueField()->GetValue(), "7");
    long from = 0, to = 0;
    typed.getValueField()->GetSelection(&from, &to);
    EXPECT_EQ(from, to) << "nothing selected";
}

TEST(CellEditorDialog, AcceptsOnlyWholeNumbersInTheRange)
{
    EXPECT_TRUE(accepts("0"));
    EXPECT_TRUE(accepts("200"));
    EXPECT_TRUE(accepts("46"));
    EXPECT_FALSE(accepts("200.01"));
    EXPECT_FALSE(accepts("-1"));
    EXPECT_FALSE(accepts("1e"));
    EXPECT_FALSE(accepts("12,5"));
    EXPECT_FALSE(accepts(""));
    EXPECT_TRUE(accepts("-5", -10, 10));
}

TEST(CellEditorDialog, OpensBelowTheCellInsideItsParent)
{
    Parent p;
    const wxPoint pp = p.frame->GetPosition();
    const wxSize ps = p.frame->GetSize();
    {
        const wxRect cell(pp.x + 100, pp.y + 50, 50, 20);
        QUORCellEditorDialog d(p.frame, 1, 0, 200, cell, *wxNORMAL_FONT, *wxBLACK, "%3.1f", wxString());
        const wxSize ds = d.GetSize();
        EXPECT_EQ(d.GetPosition(), wxPoint(cell.x + 25 - ds.x / 2, cell.y + 20));
    }
    {
        const wxRect cell(pp.x + ps.x - 10, pp.y + 50, 50, 20);
        QUORCellEditorDialog d(p.frame, 1, 0, 200, cell, *wxNORMAL_FONT, *wxBLACK, "%3.1f", wxString());
        EXPECT_EQ(d.GetPosition().x, pp.x + ps.x - 1 - d.GetSize().x);
    }
    {
        const wxRect cell(pp.x - 300, pp.y - 200, 50, 20);
        QUORCellEditorDialog d(p.frame, 1, 0, 200, cell, *wxNORMAL_FONT, *wxBLACK, "%3.1f", wxString());
        EXPECT_EQ(d.GetPosition(), pp);
    }
}
