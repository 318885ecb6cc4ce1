/*
 * Opens the race and mixture windows on logs in a temporary folder and checks what their grids
 * show, how clicks change a race's gear and where the windows stand on the screen. The folder
 * dialog is replaced by a hook that records the question and returns the member answer. The
 * windows ask while they are constructed, so a test sets answer and writes its logs before it
 * creates one. The placement tests add a main window first and compare wx with the X server.
 */
#include "base/ConfigHelper.h"
#include "base/DirHelper.h"
#include "projects/WindowHooks.h"
#include "support/GuiTest.h"
#include "support/TempDir.h"
#include "support/XPlacement.h"
#include "tools/QUORDataLogMixtureView.h"
#include "tools/QUORMixtureViewFrame.h"
#include "tools/QUORRacesDataView.h"
#include "tools/QUORRacesFrame.h"
#include "tools/RaceLog.h"
#include "tools/RacesCache.h"

#include <wx/config.h>
#include <wx/display.h>
#include <wx/grid.h>
#include <wx/stattext.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Rows = std::vector<std::vector<double>>;

// Two races: rows 1-7 and 10-17.
Rows twoRaces()
{
    const Rows race = {{0, 1000, 30, 1, 300, 10},     {.1, 2000, 60, .95, 500, 20},  {.2, 2300, 80, .9, 550, 22},
                       {.35, 2600, 90, .88, 600, 24}, {.4, 2900, 95, .86, 650, 26},  {.5, 3200, 98, .85, 700, 28},
                       {.6, 3500, 100, .84, 720, 30}, {.7, 3800, 100, .83, 740, 31}, {.8, 1500, 40, 1.05, 600, 15},
                       {.9, 1400, 35, 1.05, 580, 15}};
    Rows rows = race;
    // Copied by value, as the time is moved on by one second. The second race thus begins at
    // 1.000, and its 1000 rpm row belongs to it, which the first row of the log does not.
    for (std::vector<double> r : race) {
        r[0] += 1;
        rows.push_back(r);
    }
    return rows;
}

template <typename T>
T* childOf(wxWindow* parent)
{
    // Looks at the direct children only and returns the first that fits, or null.
    for (wxWindow* child : parent->GetChildren()) {
        if (T* t = dynamic_cast<T*>(child)) {
            return t;
        }
    }
    return nullptr;
}

// A real mouse press and release in the middle of a cell, through the
// grid's own mouse handling.
void click(wxGrid* grid, int row, int col, bool left)
{
    grid->MakeCellVisible(row, col);
    const wxRect rect = grid->CellToRect(row, col);
    // CellToRect counts from the grid's origin, while a mouse event needs the position in the
    // scrolled window. The cell is made visible first so that this position lies inside it.
    const wxPoint at = grid->CalcScrolledPosition(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2));
    wxWindow* window = grid->GetGridWindow();
    // Press comes before release, both sent to the inner window that handles the grid's mouse
    // input.
    for (wxEventType type : {left ? wxEVT_LEFT_DOWN : wxEVT_RIGHT_DOWN, left ? wxEVT_LEFT_UP : wxEVT_RIGHT_UP}) {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(event);
    }
    gui::pumpEvents(2);
}

// The first line of the text a window shows as its only child; empty when
// it shows nothing.
wxString shownText(wxWindow* frame)
{
    if (frame->GetChildren().size() != 1u) {
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that gives a result.
        EXPECT_TRUE(frame->GetChildren().empty());
        return wxString();
    }
    auto* text = dynamic_cast<wxStaticText*>(frame->GetChildren().front());
    EXPECT_NE(text, nullptr);
    if (text == nullptr) {
        return wxString();
    }
    return text->GetLabel().BeforeFirst('\n');
}

// One question put to the folder dialog: its title and the folder it starts in.
struct Chosen
{
    wxString title;
    wxString startPath;
};

} // namespace

class RaceWindowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir.makeProgramFolder();
        ConfigHelper::openConfig(ConfigHelper::MAIN);
        // The hook reads answer at the time of the call and keeps a pointer to this fixture, so
        // TearDown must take it out again.
        WindowHooks::setDirChooserHook([this](wxWindow*, const wxString& title, const wxString& start) {
            chosen.push_back({title, start});
            return answer;
        });
    }
    void TearDown() override
    {
        // Destroy only marks a top-level window for deletion; pumping events lets it go while the
        // hook and the configuration are still there. A test that destroys its window itself sets
        // frame to null so that this does not happen twice.
        if (frame) {
            frame->Destroy();
            gui::pumpEvents(2);
        }
        WindowHooks::setDirChooserHook(nullptr);
        ConfigHelper::closeAll();
    }

    TempDir dir;
    wxString answer;
    std::vector<Chosen> chosen;
    wxFrame* frame = nullptr;
};

TEST_F(RaceWindowsTest, RacesGridShowsTenRowsPerRaceAndStepsGears)
{
    ConfigHelper::getConfig(ConfigHelper::MAIN)->Write("/sessions/default/torqueConfig/drivetrain/6", "3.5");
    // The log lies one folder below the chosen one, so subfolders must be searched too.
    const wxString log = dir.write("races/day1/run.xls",
                                   raceLogText({"Time", "RPM", "MAP", "lambda", "EGT #1", "Spark"}, twoRaces()));
    answer = dir.file("races");
    frame = new QUORRacesFrame("Races Analyzer Test", wxPoint(50, 50), wxSize(450, 340));
    frame->Show();
    gui::pumpEvents();
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].title, "Please choose the racelog directory (*.xls)");
    EXPECT_EQ(chosen[0].startPath, DirHelper::getDir(DIR_BASE, true) + "races");

    QUORRacesDataView* grid = childOf<QUORRacesDataView>(frame);
    ASSERT_NE(grid, nullptr);
    // Ten rows for each of two races. The titles are the grid's column labels, so grid row n is
    // row n + 1 of the analyser's table.
    ASSERT_EQ(grid->GetNumberRows(), 20);
    ASSERT_EQ(grid->GetNumberCols(), 14);
    EXPECT_EQ(grid->GetColLabelValue(0), "Race nums");
    EXPECT_EQ(grid->GetColLabelValue(1), "(0-1250)");
    EXPECT_EQ(grid->GetColLabelValue(13), "(6750-7250)");
    EXPECT_EQ(grid->GetCellValue(10, 0), "Race Number 1 (Start: 1.000 sec)");
    EXPECT_EQ(grid->GetCellValue(10, 1), log);
    EXPECT_EQ(grid->GetCellValue(10, 2), "Gear:");
    EXPECT_EQ(grid->GetCellValue(18, 0), "Engine torque:");

    struct Step
    {
        const char* shown; // the cell's text before the click, as if edited
        bool left;
        const char* gear;
    };
    // A null leaves the result of the click before. Left counts up and goes from 6 to 1, right
    // counts down and goes from 1 to 6. Text that is no number counts as 0, so "abc" gives 1 on a
    // left click and -1 on a right one.
    const Step steps[] = {{"5", true, "6"},  {nullptr, true, "1"},  {nullptr, true, "2"},
                          {nullptr, false, "1"}, {nullptr, false, "6"}, {nullptr, false, "5"},
                          {"abc", true, "1"}, {"abc", false, "-1"}, {"6", true, "1"}, {"6", false, "5"}};
    for (const Step& s : steps) {
        if (s.shown) {
            grid->SetCellValue(0, 3, s.shown);
        }
        click(grid, 0, 3, s.left);
        EXPECT_EQ(grid->GetCellValue(0, 3), s.gear) << (s.left ? "left " : "right ") << s.gear;
    }
    // Gear 6 has a ratio of 3.5: the race's torque row follows its gear.
    grid->SetCellValue(0, 3, "5");
    // The step from 5 to 6 selects the ratio written above. Cell (8, 3) is the torque in bin 2,
    // where the rate is 3000 rpm/s; the next click goes round to gear 1 and brings the old figure
    // back.
    click(grid, 0, 3, true);
    EXPECT_EQ(grid->GetCellValue(8, 3), "3774.320");
    click(grid, 0, 3, true);
    EXPECT_EQ(grid->GetCellValue(8, 3), "45507.264");
    EXPECT_EQ(grid->GetCellValue(18, 3), "45507.264") << "the other race keeps gear 1";

    // Other cells only select.
    for (const wxGridCellCoords& cell : {wxGridCellCoords(0, 2), wxGridCellCoords(1, 3), wxGridCellCoords(10, 4)}) {
        const wxString before = grid->GetCellValue(cell.GetRow(), cell.GetCol());
        click(grid, cell.GetRow(), cell.GetCol(), true);
        EXPECT_EQ(grid->GetGridCursorCoords(), cell);
        EXPECT_EQ(grid->GetCellValue(cell.GetRow(), cell.GetCol()), before);
    }
    // A right click on the second race's gear goes from 1 round to 6, which is looked up again
    // after the window is closed.
    click(grid, 10, 3, false);
    EXPECT_EQ(grid->GetCellValue(10, 3), "6");

    // Closing the window keeps the gears for the next analysis.
    frame->Destroy();
    frame = nullptr;
    gui::pumpEvents();
    // A new cache has nothing in memory, so the gears it finds are those that were stored. They
    // are kept by log file and by the number of the race in it.
    RacesCache cache;
    cache.load();
    EXPECT_EQ(cache.getGear(log, 0), 1);
    EXPECT_EQ(cache.getGear(log, 1), 6);
}

TEST_F(RaceWindowsTest, AFreshProgramFolderRacesWithTheShippedGearRatios)
{
    // The project has no torque settings of its own: Preferences > Torque
    // Config shows the shipped sample car, and so the analysis computes.
    dir.write("config/orvex.cfg", readFileBytes(ORVEX_TEST_SOURCE_DIR "/data/config/orvex.cfg"));
    // SetUp opened the configuration before the shipped file was copied; it is closed and opened
    // again so that the file is read.
    ConfigHelper::closeAll();
    ConfigHelper::openConfig(ConfigHelper::MAIN);
    dir.write("races/run.xls", raceLogText({"Time", "RPM", "MAP", "lambda", "EGT #1", "Spark"}, twoRaces()));
    answer = dir.file("races");
    frame = new QUORRacesFrame("Races Analyzer Test", wxPoint(50, 50), wxSize(450, 340));
    QUORRacesDataView* grid = childOf<QUORRacesDataView>(frame);
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->GetCellValue(0, 3), "1");
    ASSERT_EQ(grid->GetCellValue(2, 3), "3000.000") << "the rate the figures below follow from";
    // 0.3 m wheels, 1600 kg, first gear 3.36 * 4.06, second 2.09 * 4.06.
    EXPECT_EQ(grid->GetCellValue(8, 3), "264.326");
    click(grid, 0, 3, true);
    EXPECT_EQ(grid->GetCellValue(0, 3), "2");
    // Second gear turns the engine less for the same wheel speed, 8.49 against 13.64 turns, so the
    // same rate of 3000 takes more torque: 662 instead of 264.
    EXPECT_EQ(grid->GetCellValue(8, 3), "662.308");
    EXPECT_EQ(grid->GetCellValue(18, 3), "264.326") << "the other race stays in first gear";
}

TEST_F(RaceWindowsTest, WithoutLogsTheWindowsStayEmptyOrSaySo)
{
    // The marker line alone does not make a log: the file's ending has to fit as well.
    dir.write("races/notes.txt", "#orVEX\nTime\tRPM\tMAP\n");
    // A table of another program: no text log of this one.
    dir.write("races/results.csv", "Time,RPM,MAP\n0,1000,30\n");
    for (const wxString& choice : {wxString(), dir.file("races")}) {
        answer = choice;
        // Cancelled: nothing to say; a folder without logs: said in the window.
        const wxString said = choice.empty() ? wxString() : "No text log in " + choice + "/";
        wxFrame* races = new QUORRacesFrame("Races", wxPoint(50, 50), wxSize(450, 340));
        EXPECT_EQ(shownText(races), said);
        // These windows are not kept in frame, so the test destroys them itself.
        races->Destroy();
        wxFrame* mixture = new QUORMixtureViewFrame("Mixture", wxPoint(50, 50), wxSize(450, 340));
        EXPECT_EQ(shownText(mixture), said);
        mixture->Destroy();
        gui::pumpEvents(2);
    }
    // Two choices with two windows each. The windows ask in turn, so entry 1 is the first mixture
    // window; its start folder ends in a slash and that of the race window does not.
    ASSERT_EQ(chosen.size(), 4u);
    EXPECT_EQ(chosen[1].title, "Please choose the mixturelog directory (*.xls)");
    EXPECT_EQ(chosen[1].startPath, DirHelper::getDir(DIR_BASE, true) + "races/");
}

TEST_F(RaceWindowsTest, TheTextLogsTheWorkstationWritesAreReadToo)
{
    // The text-log control's output and a converted raw log in the logs
    // folder, a subfolder of it; beside them a raw log and a table of
    // another program.
    // One race each, each log's time from 0.
    const std::vector<std::string> names = {"Time", "RPM", "MAP", "lambda", "EGT #1", "Spark", "lambdaTarget"};
    Rows race = twoRaces();
    // Keeps the first of the two races, rows 0 to 9. The value added to each row below is the
    // lambdaTarget that the mixture table needs.
    race.resize(10);
    for (std::vector<double>& r : race) {
        r.push_back(1);
    }
    const wxString logged = dir.write("logs/datalog.log", raceLogText(names, race));
    const wxString converted = dir.write("logs/old/N3-log-1.csv", raceLogText(names, race));
    // Zero bytes under the ending of a raw log: the file must be passed over and must not add a
    // race.
    dir.write("logs/N3-log-1.quorlog", std::string(1024, '\0'));
    dir.write("logs/results.csv", "Time,RPM,MAP\n0,1000,30\n");
    answer = dir.file("logs");

    frame = new QUORRacesFrame("Races Analyzer Test", wxPoint(50, 50), wxSize(450, 340));
    QUORRacesDataView* grid = childOf<QUORRacesDataView>(frame);
    ASSERT_NE(grid, nullptr);
    // One race from each of the two text logs; the log in the folder itself comes before the one
    // in its subfolder.
    ASSERT_EQ(grid->GetNumberRows(), 20);
    EXPECT_EQ(grid->GetCellValue(0, 1), logged);
    EXPECT_EQ(grid->GetCellValue(10, 1), converted);
    frame->Destroy();

    frame = new QUORMixtureViewFrame("Mixture Table View Test", wxPoint(50, 50), wxSize(450, 340));
    QUORDataLogMixtureView* mixture = childOf<QUORDataLogMixtureView>(frame);
    // The rows at 1000 rpm with MAP 30 and at 1400 rpm with MAP 35 both fall into column 2 and row
    // 3, which makes two for each of the two logs.
    ASSERT_NE(mixture, nullptr);
    // Two rows of each run fall into the 1000 rpm, 30 kPa bin.
    EXPECT_TRUE(mixture->GetCellValue(3, 2).Contains("Collected=4")) << mixture->GetCellValue(3, 2);
}

TEST_F(RaceWindowsTest, AFolderOfLogsWithoutARunSaysSo)
{
    // The speed rises by no more than 10 rpm, far from the 1500 that a run has to exceed.
    const Rows idle = {{0, 900, 30, 1, 300, 10}, {.1, 910, 30, 1, 300, 10}, {.2, 900, 30, 1, 300, 10}};
    dir.write("logs/datalog.log", raceLogText({"Time", "RPM", "MAP", "lambda", "EGT #1", "Spark"}, idle));
    answer = dir.file("logs");
    frame = new QUORRacesFrame("Races Analyzer Test", wxPoint(50, 50), wxSize(450, 340));
    EXPECT_EQ(shownText(frame), "No acceleration run in the 1 logs of " + answer + "/");
}

TEST_F(RaceWindowsTest, MixtureGridShowsColouredMeans)
{
    const std::vector<std::string> names = {"RPM", "MAP", "lambda", "lambdaTarget"};
    dir.write("races/mix.xls", raceLogText(names, {{499.9, 9.99, .96, 1}, {100, 5, .96, 1},   // green
                                                   {1000, 50, .93, 1},                        // blue
                                                   {8000, 250, .85, 1},                       // red
                                                   {9000, 50, 1, 1}}));                       // not shown
    answer = dir.file("races");
    frame = new QUORMixtureViewFrame("Mixture Table View Test", wxPoint(50, 50), wxSize(450, 340));
    frame->Show();
    gui::pumpEvents();
    QUORDataLogMixtureView* grid = childOf<QUORDataLogMixtureView>(frame);
    ASSERT_NE(grid, nullptr);
    // Rows for 0 to 250 in steps of 10 and columns for 0 to 8000 in steps of 500. The sample at
    // 9000 would need column 18.
    ASSERT_EQ(grid->GetNumberRows(), 26);
    ASSERT_EQ(grid->GetNumberCols(), 17);
    EXPECT_EQ(grid->GetColLabelValue(16), "8000");
    EXPECT_EQ(grid->GetRowLabelValue(25), "250");
    EXPECT_FALSE(grid->IsEditable());
    EXPECT_EQ(grid->GetCellValue(0, 0), "lambda=0.96\nCollected=2\nlambda_Target=1.00");

    struct Expected
    {
        int row, col;
        gui::Rgb colour;
    };
    const Expected cells[] = {{0, 0, {0, 255, 0}}, {5, 2, {0, 0, 255}}, {25, 16, {255, 0, 0}}};
    for (const Expected& e : cells) {
        const wxColour c = grid->GetCellBackgroundColour(e.row, e.col);
        // Compared as lists, so a failure prints all three channels of both colours.
        EXPECT_EQ((std::vector<int>{c.Red(), c.Green(), c.Blue()}),
                  (std::vector<int>{e.colour.r, e.colour.g, e.colour.b}));
        // White on blue, black on the light shades.
        EXPECT_EQ(grid->GetCellTextColour(e.row, e.col), e.colour.b == 255 ? *wxWHITE : *wxBLACK);
        // Drawn: a corner of the cell, away from its centred text.
        const wxSize size = grid->CellToRect(e.row, e.col).GetSize();
        // Only the one cell is drawn, into an image of its size, so pixel (3, 3) lies near that
        // cell's own corner.
        const wxImage image = gui::renderToImage(size, [&](wxDC& dc) {
            grid->Render(dc, wxPoint(0, 0), size, wxGridCellCoords(e.row, e.col),
                         wxGridCellCoords(e.row, e.col), wxGRID_DRAW_CELL_LINES);
        });
        EXPECT_TRUE(gui::near(gui::pixel(image, 3, 3), e.colour)) << e.row << "," << e.col;
    }
    EXPECT_EQ(grid->GetCellValue(5, 3), "");
    for (int col = 0; col < 17; ++col) {
        // Row 5 holds the blue cell in column 2 and nothing else, although the sample at 9000 has
        // the same MAP of 50.
        EXPECT_EQ(grid->GetCellValue(5, col).empty(), col != 2) << col;
    }
}

TEST_F(RaceWindowsTest, MixtureGridWithoutItsColumnsIsLabelledAndEmpty)
{
    dir.write("races/mix.xls", raceLogText({"RPM", "MAP", "lambda"}, {{1000, 50, .93}}));
    answer = dir.file("races");
    frame = new QUORMixtureViewFrame("Mixture Table View Test", wxPoint(50, 50), wxSize(450, 340));
    QUORDataLogMixtureView* grid = childOf<QUORDataLogMixtureView>(frame);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetNumberRows(), 26);
    EXPECT_EQ(grid->GetColLabelValue(1), "500");
    for (int row = 0; row < 26; ++row) {
        for (int col = 0; col < 17; ++col) {
            EXPECT_EQ(grid->GetCellValue(row, col), "");
        }
    }
}

// The race and mixture windows open at their place, at least at their
// grid's size as far as the screen reaches, also under a window manager
// (scripts/test runs these once more under one); an empty window keeps the
// size it was given.
class ToolWindowPlacement : public RaceWindowsTest
{
protected:
    // Opened after the main window, as the menus open them.
    void SetUp() override
    {
        // The base class goes first, so the program folder and the configuration are ready before
        // a window opens.
        RaceWindowsTest::SetUp();
        mainWindow = gui::showFramedWindow("orVEX");
    }
    void TearDown() override
    {
        mainWindow->Destroy();
        RaceWindowsTest::TearDown();
    }

    wxFrame* mainWindow = nullptr;
};

TEST_F(ToolWindowPlacement, RaceAndMixtureWindowsOpenAtTheirPlaceWithTheirGridsSize)
{
    dir.write("races/day1/run.xls", raceLogText({"Time", "RPM", "MAP", "lambda", "EGT #1", "Spark"}, twoRaces()));
    const wxRect area = wxDisplay(0u).GetClientArea();
    // Functions and not windows, because each window must be created after answer is set and is
    // needed once for each choice.
    const std::function<wxFrame*()> windows[] = {
        [] { return new QUORRacesFrame("Races Analyzer Test", wxPoint(50, 50), wxSize(450, 340)); },
        [] { return new QUORMixtureViewFrame("Mixture Table View Test", wxPoint(50, 50), wxSize(450, 340)); },
    };
    for (const wxString& choice : {dir.file("races"), wxString()}) {
        for (const auto& make : windows) {
            answer = choice;
            frame = make();
            SCOPED_TRACE(frame->GetTitle() + (choice.empty() ? " (cancelled)" : ""));
            frame->Show();
            // Until wx and the X server agree, the sizes measured below could be those of a
            // passing state. When this fails the test returns at once and TearDown destroys the
            // window still held in frame.
            ASSERT_TRUE(gui::waitFramed(frame));
            const wxRect placed = gui::xFramed(frame).rect;
            EXPECT_EQ(placed.GetPosition(), wxPoint(50, 50));
            EXPECT_EQ(frame->GetPosition(), wxPoint(50, 50));
            if (choice.empty()) {
                // At least the size given.
                EXPECT_GE(placed.width, 450);
                EXPECT_GE(placed.height, 340);
            } else {
                wxGrid* grid = childOf<wxGrid>(frame);
                ASSERT_NE(grid, nullptr);
                // The size at which the grid would show everything without scrolling; it may be
                // larger than the screen.
                const wxSize best = grid->GetBestSize();
                const wxSize client = frame->GetClientSize();
                // The best size, or the screen's edge.
                EXPECT_TRUE(client.x >= best.x || placed.GetRight() >= area.GetRight() - 1)
                    << client.x << " < " << best.x;
                EXPECT_TRUE(client.y >= best.y || placed.GetBottom() >= area.GetBottom() - 1)
                    << client.y << " < " << best.y;
                // Within the screen, but for the window manager's frame,
                // which wx learns only once a window has been framed.
                const wxSize frameOnly = placed.GetSize() - client;
                EXPECT_LE(placed.GetRight(), area.GetRight() + frameOnly.x);
                EXPECT_LE(placed.GetBottom(), area.GetBottom() + frameOnly.y);
            }
            gui::holdForScreenshot();
            // Each window is gone before the next one opens, and the null keeps TearDown from
            // destroying it again.
            frame->Destroy();
            frame = nullptr;
            gui::pumpEvents(2);
        }
    }
}
