// The console stays quiet while the tuner opens every window of the
// description's menus and the help: no toolkit complaint about a window of
// no width, a scroll bar or a negative content size.
#include "MainWindowFixture.h"
#include "support/GuiTest.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <wx/menu.h>

#include <cstdio>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Standard error into a file while it lives.
class StderrToFile
{
public:
    explicit StderrToFile(const std::string& path) : m_path(path)
    {
        std::fflush(stderr);
        m_saved = dup(2);
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 2);
        close(fd);
    }
    ~StderrToFile() { restore(); }
    std::string restore()
    {
        if (m_saved >= 0) {
            std::fflush(stderr);
            dup2(m_saved, 2);
            close(m_saved);
            m_saved = -1;
        }
        return readFileBytes(m_path);
    }

private:
    std::string m_path;
    int m_saved = -1;
};

} // namespace

class QuietStart : public MainWindowFixture
{
};

TEST_F(QuietStart, OpeningEveryIniWindowAndTheHelpLeavesTheConsoleQuiet)
{
    open();
    StderrToFile console(dir.file("console.txt").ToStdString());
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    int opened = 0;
    int items = 0;
    for (const char* title : {"Fuel", "Ignition", "Engine"}) {
        const int index = bar->FindMenu(title);
        ASSERT_NE(index, wxNOT_FOUND) << title;
        for (wxMenuItem* item : bar->GetMenu(static_cast<size_t>(index))->GetMenuItems()) {
            if (item->IsSeparator()) {
                continue;
            }
            ++items;
            const size_t before = wxTopLevelWindows.size();
            command(item->GetId());
            gui::pumpUntil([&] { return wxTopLevelWindows.size() > before; }, 5000);
            opened += wxTopLevelWindows.size() > before ? 1 : 0;
        }
    }
    const int help = bar->FindMenuItem("Help", "Help Topics");
    ASSERT_NE(help, wxNOT_FOUND);
    command(help);
    for (int i = 0; i < 20; ++i) {
        gui::pumpEvents();
    }
    const std::string errors = console.restore();
    EXPECT_GE(items, 10) << "the dialogs, three tables and two curves";
    EXPECT_EQ(opened, items);
    for (const char* complaint : {"-CRITICAL **", "-WARNING **", "Negative content"}) {
        EXPECT_EQ(errors.find(complaint), std::string::npos) << complaint << " in\n" << errors;
    }
}
