// Real key presses through the X server (XTest), as a tuner types them.
#include "GridFixture.h"

#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Types key into the grid until done: with no window manager the frame
// may get the X focus late, so a lost key is typed again (a key that
// arrived is never repeated).
bool type(GridFrame<>& f, int key, const std::function<bool()>& done)
{
    wxUIActionSimulator keyboard;
    for (int attempt = 0; attempt < 5; ++attempt) {
        f.frame->Raise();
        f.grid->SetFocus();
        if (!gui::pumpUntil([&] { return wxWindow::FindFocus() == f.grid; }, 2000)) {
            continue;
        }
        keyboard.Char(key);
        if (gui::pumpUntil(done, 1500)) {
            return true;
        }
    }
    return false;
}

} // namespace

TEST(TableGridInput, RightAndWFromTheKeyboard)
{
    GridFrame<> f(3, 3);
    f.cells().setCell(0, 1, 10.0f);
    ASSERT_TRUE(type(f, WXK_RIGHT, [&] { return f.cells().getCursorCol() == 1; }));
    ASSERT_TRUE(type(f, 'w', [&] { return f.cells().getCell(0, 1) > 10.0f; }));
    EXPECT_FLOAT_EQ(f.cells().getCell(0, 1), 10.1f);
    EXPECT_EQ(f.cells().getCursorRow(), 0);
}
