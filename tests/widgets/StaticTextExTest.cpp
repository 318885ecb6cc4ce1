/*
 * Sends mouse events to the label and checks that its panel receives them in order, in panel
 * coordinates.
 */
#include "StaticTextExFixture.h"

#include <gtest/gtest.h>

TEST_F(StaticTextExTest, EventsReachTheParentShiftedByTheLabelsPosition)
{
    inject(wxEVT_LEFT_DOWN, 3, 4);
    // The shift follows the current position: (3, 4) becomes (13, 14) before the move, (53, 4)
    // after.
    label->Move(50, 0);
    inject(wxEVT_LEFT_DOWN, 3, 4);
    inject(wxEVT_ENTER_WINDOW, 1, 1);
    inject(wxEVT_LEAVE_WINDOW, 2, 2);
    inject(wxEVT_MOUSEWHEEL, 5, 5, 120);
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].at, wxPoint(13, 14));
    EXPECT_EQ(seen[1].at, wxPoint(53, 4));
    EXPECT_EQ(seen[2].type, wxEVT_ENTER_WINDOW);
    EXPECT_EQ(seen[2].at, wxPoint(51, 1));
    EXPECT_EQ(seen[3].type, wxEVT_LEAVE_WINDOW);
    EXPECT_EQ(seen[4].type, wxEVT_MOUSEWHEEL);
    EXPECT_EQ(seen[4].rotation, 120);
}
