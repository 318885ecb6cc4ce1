// The step keys of a table window walk a cell through every value its
// byte holds, one value a press when the step is smaller than the
// table's, in both directions, and ring at the limits; Write puts the
// value reached into tables.txt.
#include "DialogRig.h"

#include "description/Symbol.h"
#include "editors/STViewerTable.h"
#include "editors/TableCells.h"
#include "editors/TableEditor.h"
#include "editors/ValueSteps.h"

#include <wx/event.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

using dialogrig::DialogRig;

namespace {

// The description with the definition of one line replaced: the first
// line from "from" on that starts with what.
std::string replaceLine(std::string ini, const std::string& what, const std::string& with, size_t from = 0)
{
    const size_t at = ini.find("\n" + what, from);
    EXPECT_NE(at, std::string::npos) << what;
    if (at == std::string::npos) {
        return ini;
    }
    const size_t end = ini.find('\n', at + 1);
    return ini.replace(at + 1, end - at - 1, with);
}

// The three tables with odd scalings and steps below their own.
std::string oddTables()
{
    std::string ini = dialogrig::fixtureIni();
    // Fahrenheit, shown without digits, stepped by 1 and 10.
    ini = replaceLine(ini, "   veTable ", "   veTable = array, U08, 0, [16x16], \"F\", 1.8, -22.2222, -40, 419, 0");
    // 1/3, stepped by 0.1 and 1.
    ini = replaceLine(ini, "   sparkTable ", "   sparkTable = array, U08, 0, [16x16], \"deg\", 0.333333, 0, 0, 85, 2");
    const size_t spark = ini.find("table = sparkTableTbl");
    ini = replaceLine(ini, "      largeCellStep", "      largeCellStep = 1", spark);
    ini = replaceLine(ini, "      smallCellStep", "      smallCellStep = 0.1", spark);
    // 1/60 with a limit a hair above the last step, stepped by 0.01 and 0.1.
    ini = replaceLine(ini, "   lambdaTable ", "   lambdaTable = array, U08, 0, [16x16], \"ms\", 0.0166667, 0, 0, 4.25, 3");
    return ini;
}

// Cell col of row of a table in tables.txt, -1 when absent.
int fileCell(const std::string& tables, const std::string& key, int row, int col)
{
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "\n%s[%X]=", key.c_str(), row);
    const size_t at = tables.find(prefix);
    if (at == std::string::npos) {
        return -1;
    }
    std::istringstream cells(tables.substr(at + std::strlen(prefix), 3 * 16));
    std::string cell;
    for (int i = 0; i <= col && cells >> cell; ++i) {
        if (i == col) {
            return static_cast<int>(std::stoul(cell, nullptr, 16));
        }
    }
    return -1;
}

struct Walk
{
    int presses = 0;
    int bells = 0;
    // Presses that moved by other than one raw value, or not at all.
    std::vector<std::string> wrong;
};

} // namespace

TEST(TableSteps, EveryPressMovesToTheNextValueAndRingsAtTheLimits)
{
    DialogRig rig(oddTables());
    struct Table
    {
        const char* name;
        const char* key;
        int top; // the last byte inside the limits
    };
    for (const Table& t : {Table{"veTableTbl", "j", 255}, Table{"sparkTableTbl", "n", 255},
                           Table{"lambdaTableTbl", "l", 255}}) {
        SCOPED_TRACE(t.name);
        UserDialogTemplate* d = rig.manager->createTableDialog(t.name, nullptr);
        ASSERT_NE(d, nullptr);
        TableEditor* grid = d->getTableEditor();
        int bells = 0;
        grid->setBell([&bells] { ++bells; });
        const Symbol& z = grid->tableViewer()->getSymbol();
        const ValueSteps steps(z);
        TableCells& cells = grid->model().cells();
        cells.setCursor(15, 3); // the model's row 0
        const auto raw = [&] { return steps.raw(cells.getCell(15, 3)); };
        const auto press = [&](int key) {
            wxKeyEvent e(wxEVT_KEY_DOWN);
            e.m_keyCode = key;
            e.SetEventObject(grid);
            grid->GetEventHandler()->ProcessEvent(e);
        };
        // Small steps, one raw value a press, down to 0 and up to the top.
        const auto walk = [&](int key, int direction) {
            Walk w;
            const int firstBells = bells;
            while (bells == firstBells && w.presses < 300) {
                const int before = raw();
                press(key);
                ++w.presses;
                if (bells == firstBells && raw() != before + direction) {
                    w.wrong.push_back(std::to_string(before) + " -> " + std::to_string(raw()));
                }
            }
            w.bells = bells - firstBells;
            return w;
        };
        const int start = raw();
        Walk down = walk('Q', -1);
        EXPECT_EQ(raw(), 0);
        EXPECT_EQ(down.presses, start + 1) << "a press for each value, and the bell";
        EXPECT_TRUE(down.wrong.empty()) << down.wrong.size() << " wrong, first " << down.wrong.front();
        Walk up = walk('W', 1);
        EXPECT_EQ(raw(), t.top);
        EXPECT_EQ(up.presses, t.top + 1);
        EXPECT_TRUE(up.wrong.empty()) << up.wrong.size() << " wrong, first " << up.wrong.front();
        gui::click(gui::findByLabel(d, "&Write"));
        gui::pumpEvents();
        EXPECT_EQ(fileCell(rig.file("tables.txt"), t.key, 0, 3), t.top);

        // Large steps reach the bottom too, never standing still.
        int presses = 0;
        for (const int firstBells = bells; bells == firstBells && presses < 300; ++presses) {
            const int before = raw();
            press('E');
            if (bells == firstBells) {
                EXPECT_LT(raw(), before);
            }
        }
        EXPECT_EQ(raw(), 0);
        EXPECT_LT(presses, 128) << "more than one value a press";
        gui::click(gui::findByLabel(d, "&Write"));
        gui::pumpEvents();
        EXPECT_EQ(fileCell(rig.file("tables.txt"), t.key, 0, 3), 0);
        d->Close(true);
        gui::pumpEvents();
    }
}

// Steps on the cells alone, for scalings no sample table has: a negative
// scale and a signed byte.
TEST(TableSteps, NegativeScalesAndSignedBytesStepValueByValue)
{
    struct Case
    {
        double scale, translate;
        bool isSigned;
        double lo, hi;
        float small;
        int first, last; // the raw values of the lowest and highest value
    };
    const Case cases[] = {
        {-0.5, -255, false, 0, 127.5, 0.1f, 255, 0},
        {1.0, 0, true, -128, 127, 0.5f, -128, 127},
        {0.001, 0, false, 0.0105, 0.2, 0.0001f, 11, 200}, // limits between steps
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        const ValueSteps steps(c.scale, c.translate, c.isSigned);
        TableCells cells;
        cells.setDimensions(1, 1);
        cells.setNumberFormat(4, steps.digits(0));
        cells.setValueSteps(steps);
        cells.setMin(static_cast<float>(c.lo));
        cells.setMax(static_cast<float>(c.hi));
        ASSERT_TRUE(cells.setSmallStep(c.small));
        cells.setCursor(0, 0);
        ASSERT_TRUE(cells.setCell(0, 0, static_cast<float>(c.lo)));
        const int direction = c.last > c.first ? 1 : -1;
        EXPECT_EQ(steps.raw(cells.getCell(0, 0)), c.first);
        EXPECT_EQ(cells.decreaseBySmallStep(), TableCells::Outcome::BELL);
        for (int expected = c.first + direction; expected != c.last + direction; expected += direction) {
            ASSERT_EQ(cells.increaseBySmallStep(), TableCells::Outcome::CHANGED) << expected;
            ASSERT_EQ(steps.raw(cells.getCell(0, 0)), expected);
        }
        EXPECT_EQ(cells.increaseBySmallStep(), TableCells::Outcome::BELL);
        for (int expected = c.last - direction; expected != c.first - direction; expected -= direction) {
            ASSERT_EQ(cells.decreaseBySmallStep(), TableCells::Outcome::CHANGED) << expected;
            ASSERT_EQ(steps.raw(cells.getCell(0, 0)), expected);
        }
        EXPECT_EQ(cells.decreaseBySmallStep(), TableCells::Outcome::BELL);
    }
}
