// The cell value dialog on its own: texts, what OK accepts, placement.
#include "editors/QUORCellEditorDialog.h"
#include "support/GuiTest.h"

#include <wx/button.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Declared ahead of the dialogs in each test: locals are destroyed in reverse order, so a dialog
// goes before the frame it belongs to.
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
        // Destroy puts a frame on wx's list of pending deletes; the pump after it lets the event
        // loop get to that list.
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

    // A last argument that is not empty is the starting text in place of the formatted value: 7,
    // not 12.5.
    QUORCellEditorDialog typed(p.frame, 12.5f, 0, 200, wxRect(150, 150, 50, 20), *wxNORMAL_FONT, *wxBLACK,
                               "%3.1f", "7");
    EXPECT_EQ(typed.getValueField()->GetValue(), "7");
    // A width-padded format gives no blanks before the numbers.
    QUORCellEditorDialog padded(p.frame, 12.0f, 0, 255, wxRect(150, 150, 50, 20), *wxNORMAL_FONT, *wxBLACK,
                                "%3.0f", wxString());
    EXPECT_EQ(padded.GetTitle(), "0 and 255");
    long from = 0, to = 0;
    // wx reports a bare caret as two equal ends. Were the 7 selected, the next key typed would
    // replace it.
    typed.getValueField()->GetSelection(&from, &to);
    EXPECT_EQ(from, to) << "nothing selected";
}

TEST(CellEditorDialog, AcceptsOnlyWholeNumbersInTheRange)
{
    EXPECT_TRUE(accepts("0"));
    EXPECT_TRUE(accepts("200"));
    EXPECT_TRUE(accepts("46"));
    // Compared as typed: %3.1f would show 200.01 as 200.0, which is in the range.
    EXPECT_FALSE(accepts("200.01"));
    EXPECT_FALSE(accepts("-1"));
    // The number has to take up the whole text: 1e and 12,5 both start with digits that would
    // parse.
    EXPECT_FALSE(accepts("1e"));
    EXPECT_FALSE(accepts("12,5"));
    EXPECT_FALSE(accepts(""));
    EXPECT_TRUE(accepts("-5", -10, 10));
}

// Under the cell, whatever window it belongs to; kept on the screen, and
// over the cell where the screen ends below it.
TEST(CellEditorDialog, OpensAtTheCellOnTheScreen)
{
    Parent p;
    // Read back from the frame, as a window manager may not grant the position and size asked for.
    const wxPoint pp = p.frame->GetPosition();
    const wxSize ps = p.frame->GetSize();
    const wxRect area = wxDisplay(0u).GetClientArea();
    struct Case
    {
        wxRect cell;
        const char* where;
    };
    const Case cases[] = {
        {wxRect(pp.x + 100, pp.y + 50, 50, 20), "inside the parent"},
        {wxRect(pp.x + ps.x - 10, pp.y + 50, 50, 20), "beyond the parent's right edge"},
        {wxRect(pp.x + 100, pp.y + ps.y + 200, 50, 20), "below the parent"},
        {wxRect(area.x - 300, area.y + 200, 50, 20), "left of the screen"},
        {wxRect(area.x + 300, area.GetBottom() - 10, 50, 20), "at the screen's foot"},
    };
    for (const Case& c : cases) {
        QUORCellEditorDialog d(p.frame, 1, 0, 200, c.cell, *wxNORMAL_FONT, *wxBLACK, "%3.1f", wxString());
        const wxSize ds = d.GetSize();
        // Centred below the cell: 25 is half the cells' width of 50, 20 their height.
        wxPoint expected(c.cell.x + 25 - ds.x / 2, c.cell.y + 20);
        // GetBottom is the last row inside the area, so a dialog that ends exactly on the edge
        // still stays below the cell.
        if (expected.y + ds.y > area.GetBottom() + 1) {
            expected.y = c.cell.y - ds.y;
        }
        // The left limit is applied last, so a dialog wider than the area keeps its left edge
        // visible. For the cell at area.x - 300 the centred x is left of area.x and is raised to
        // it.
        expected.x = std::max(area.x, std::min(expected.x, area.GetRight() + 1 - ds.x));
        EXPECT_EQ(d.GetPosition(), expected) << c.where;
        EXPECT_EQ(d.GetPosition(), QUORCellEditorDialog::placeAt(c.cell, ds)) << c.where;
    }
}
