/*
 * Turns log rows into figures per race and engine-speed bin. print() splits the rows into runs,
 * kept as row indices, and binRaces() sorts these indices into bins. getRacesTable() computes the
 * figures from the rows on each call and notes the file name for each race's header row.
 * setGearNo() looks the name up there, so a table must have been built before it is called. The
 * gears live in the cache, from which each new table reads them.
 */
#include "tools/RaceLogAnalyser.h"

#include "base/AtomicFile.h"
#include "base/DirHelper.h"
#include "base/Logger.h"
#include "base/Math.h"
#include "expr/QUORDataLogDesc.h"
#include "projects/CarParameters.h"
#include "projects/VehicleSettings.h"
#include "tools/FigureText.h"
#include "tools/RacesCache.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

// A race must rise by more than this (rpm, first to last row).
const int kMinRaceSpan = 1500;
// One fall of at most this much per row is tolerated inside a race.
const double kFallTolerance = -50.0;

// Shown for an empty bin and for a column the log lacks.
const wxString kNoFigure = "--";

} // namespace

// The fourteen bounds enclose thirteen bins and must stay in step with kBinCount.
RaceLogAnalyser::RaceLogAnalyser()
    : m_rpmBins{0, 1250, 1750, 2250, 2750, 3250, 3750, 4250, 4750, 5250, 5750, 6250, 6750, 7250},
      m_carParameters(VehicleSettings::getCarParameters()), m_racesCache(std::make_unique<RacesCache>())
{
    // These titles must keep the order and number of the texts that getRacesTable() fills in for
    // each bin.
    for (const char* title : {"Sample count:", "(filtered) drmp/dt:", "avg map:", "drmp/dt/avgmap:",
                              "lambda:", "EGT:", "Spark:", "Engine torque:", "raw drmp/dt:"}) {
        m_rowTitles.Add(title);
    }
    m_racesCache->load();
}

RaceLogAnalyser::~RaceLogAnalyser()
{
    m_racesCache->save();
}

// Races and bins found earlier hold row indices of the previous log, so print() and binRaces()
// must run again after a change of log.
void RaceLogAnalyser::setLogDesc(QUORDataLogDesc* logDesc)
{
    m_logDesc = logDesc;
    m_timeColumn = logDesc ? logDesc->findColumn("Time") : -1;
    m_rpmColumn = logDesc ? logDesc->findColumn("RPM") : -1;
}

// Nothing is checked here: the log must be set, and the caller must rule out a column of -1.
double RaceLogAnalyser::cell(int row, int column) const
{
    return m_logDesc->getRows()[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

// Goes through the rows once, gathering indices in the open race until the speed falls too far.
// The closed race is kept only if its span is large enough.
void RaceLogAnalyser::print()
{
    m_races.clear();
    m_fileStarts.clear();
    if (!m_logDesc) {
        return;
    }
    for (const wxString& name : m_logDesc->getColumnNames()) {
        if (Logger::isDiscarding()) {
            break;
        }
        Logger::logText(Logger::MESSAGE, "ColumnName: " + name);
    }
    const int time = m_timeColumn;
    const int rpm = m_rpmColumn;
    const int map = m_logDesc->findColumn("MAP");
    // With one of these columns missing no race is found, so the race loop in getRacesTable() can
    // use all three without a check.
    if (time < 0 || rpm < 0 || map < 0) {
        return;
    }
    Logger::log(Logger::MESSAGE, "%d,%d,%d", time, rpm, map);

    const ArrayOfDoubleRows& rows = m_logDesc->getRows();
    Race open;
    double threshold = kFallTolerance;
    double previousTime = 0;
    double previousRpm = 0;
    for (size_t j = 0; j < rows.size(); ++j) {
        const DoubleRow row = rows[j];
        if (row.size() == 0) {
            Logger::logText(Logger::MESSAGE, "size == 0");
            continue;
        }
        const double t = row[time];
        const double r = row[rpm];
        const bool first = j == 0;
        // Time running backwards marks the next file among the joined rows, such as 42.5 followed
        // by 0.1.
        const bool backwards = !first && t - previousTime < 0;
        const double d = r - previousRpm;
        // Stored before the branches below, so that the row after a file change is compared with
        // the new file's first row and not with the old file's last one.
        previousTime = t;
        previousRpm = r;
        if (first) {
            m_fileStarts.push_back(0);
            continue;
        }
        if (backwards) {
            // A new file: the row takes no part, but a race open here goes
            // on with the next rows.
            Logger::logText(Logger::MESSAGE, "New LOG FILE:--------------");
            m_fileStarts.push_back(static_cast<int>(j));
            continue;
        }
        // From 3000 rpm, a row at 2970 falls by 30: it is kept, but the threshold becomes 0. A
        // later fall to 2960 then closes the race, even if the speed rose in between. A first fall
        // of more than 50 closes it at once.
        if (d < threshold) {
            if (getRpmSpan(open) > kMinRaceSpan) {
                m_races.push_back(open);
            }
            open.clear();
            threshold = kFallTolerance;
        } else if (d < 0) {
            threshold = 0;
        }
        // The row that closed a race also becomes the first row of the next one.
        open.push_back(static_cast<int>(j));
    }
    // A race still open at the end is never closed by a fall: dropped.
    Logger::logText(Logger::MESSAGE, "RaceLogAnalyser::print() final result:");
    for (size_t k = 0; k < m_races.size(); ++k) {
        Logger::log(Logger::MESSAGE, "RaceNumber: %d, recordCount %d", static_cast<int>(k),
                    static_cast<int>(m_races[k].size()));
    }
}

int RaceLogAnalyser::getRpmSpan(const Race& race) const
{
    // Fewer than three rows make no race: this value lies far below kMinRaceSpan.
    if (race.size() < 3) {
        return -9999;
    }
    // Subtracted in 64 bits because the difference of two 32-bit values may not fit into an int.
    const std::int64_t span = std::int64_t(Math::toInt32(cell(race.back(), m_rpmColumn))) -
                              Math::toInt32(cell(race.front(), m_rpmColumn));
    return static_cast<int>(std::clamp<std::int64_t>(span, INT32_MIN, INT32_MAX));
}

// Both bounds are exclusive: 1251 gives bin 1, while 1250 itself, 0 and anything from 7250 up give
// -1 and stay out of the bins.
int RaceLogAnalyser::getBinIndex(int rpm) const
{
    for (size_t k = 0; k + 1 < m_rpmBins.size(); ++k) {
        if (m_rpmBins[k] < rpm && rpm < m_rpmBins[k + 1]) {
            return static_cast<int>(k);
        }
    }
    return -1;
}

int RaceLogAnalyser::getRowBinIndex(int row) const
{
    return getBinIndex(Math::toInt32(cell(row, m_rpmColumn)));
}

// Keeps m_raceBins parallel to m_races: the same index means the same race.
void RaceLogAnalyser::binRaces()
{
    m_raceBins.clear();
    for (size_t r = 0; r < m_races.size(); ++r) {
        binRace(static_cast<int>(r), m_races[r]);
    }
}

// Rows are added in log order, so the front and back of a bin are its earliest and latest rows.
// The slope, the raw rate and the start time rely on this.
void RaceLogAnalyser::binRace(int, const Race& race)
{
    RaceBins bins;
    for (int row : race) {
        const int k = getRowBinIndex(row);
        if (k >= 0) {
            bins[static_cast<size_t>(k)].push_back(row);
        }
    }
    m_raceBins.push_back(std::move(bins));
}

// An index outside the bins gives false, so callers may ask for the neighbours of the first and
// last bin.
bool RaceLogAnalyser::hasRows(const RaceBins& bins, int index, size_t minCount)
{
    return index >= 0 && index < kBinCount && bins[static_cast<size_t>(index)].size() >= minCount;
}

void RaceLogAnalyser::addTitleRows(RacesTable& table) const
{
    for (const wxString& title : m_rowTitles) {
        // Room for the title and a figure per bin, taken in one step.
        RacesTableRow row;
        row.reserve(1 + kBinCount);
        row.push_back(title);
        table.push_back(std::move(row));
    }
}

// Cells are appended bin by bin, so an empty bin must add one to each statistic row too, or later
// figures would slip under the wrong speed range.
void RaceLogAnalyser::addEmptyBinCells(RacesTable& table, size_t firstRow)
{
    for (size_t i = 0; i < kStatisticRows; ++i) {
        table[firstRow + i].push_back(kNoFigure);
    }
}

// Least-squares slope of a column over time. The fit takes in all log rows between the two ends,
// including any that binRows leaves out.
double RaceLogAnalyser::getSlope(int column, const std::vector<int>& binRows, bool widenBefore,
                                 bool widenAfter) const
{
    const int lastRow = static_cast<int>(m_logDesc->getRows().size()) - 1;
    // Bin rows 10 to 12 widened on both sides give rows 9 to 13; the limits keep the range inside
    // the log.
    const int a = std::max(widenBefore ? binRows.front() - 1 : binRows.front(), 0);
    const int b = std::min(widenAfter ? binRows.back() + 1 : binRows.back(), lastRow);
    const int time = m_timeColumn;
    // Times spaced evenly between the two end rows smooth out jittery
    // sample times.
    const double t0 = cell(a, time);
    // Rows 10 to 14 at times 2.0 and 2.4 give a step of 0.1.
    const double step = (cell(b, time) - t0) / (b - a);
    const double n = b - a + 1;
    double st = 0, sy = 0, sty = 0, stt = 0;
    for (int i = 0; i <= b - a; ++i) {
        const double t = t0 + step * i;
        const double y = cell(a + i, column);
        st += t;
        sy += y;
        sty += t * y;
        stt += t * t;
    }
    // Times 0, 1, 2 with speeds 1000, 1100, 1200 give (3 * 3500 - 3 * 3300) / (3 * 5 - 3 * 3) =
    // 600 / 6 = 100.
    return (n * sty - st * sy) / (n * stt - st * st);
}

// Needs at least one row, as it divides by their number; getRacesTable() skips empty bins before
// calling it.
double RaceLogAnalyser::getAverage(int column, const std::vector<int>& binRows) const
{
    double sum = 0;
    for (int row : binRows) {
        sum += cell(row, column);
    }
    return sum / binRows.size();
}

// Each race gets its own clone on first use, because the gear is selected in the object itself and
// races may differ in gear.
CarParameters* RaceLogAnalyser::raceParameters(int raceNo)
{
    std::unique_ptr<CarParameters>& parameters = m_raceParameters[raceNo];
    if (!parameters) {
        parameters.reset(m_carParameters->clone());
    }
    return parameters.get();
}

CarParameters* RaceLogAnalyser::selectRaceGear(int raceNo, int gear)
{
    CarParameters* parameters = raceParameters(raceNo);
    parameters->selectGear(wxString::Format("%d", gear));
    return parameters;
}

wxString RaceLogAnalyser::getFileName(int row) const
{
    // Finds the last file start at or before the row: with starts 0, 500 and 900, row 620 gives
    // index 2, less one, so file 1.
    const auto after = std::upper_bound(m_fileStarts.begin(), m_fileStarts.end(), row);
    const wxArrayString* names = m_logDesc ? m_logDesc->getFileNames() : nullptr;
    if (after == m_fileStarts.begin() || !names) {
        return "-NA-";
    }
    const size_t file = static_cast<size_t>(after - m_fileStarts.begin()) - 1;
    return file < names->size() ? (*names)[file] : wxString("-NA-");
}

// Builds a title row, then ten rows per race; without a log the title row stands alone. It also
// renews m_rowFileNames and selects each race's gear, so it is not a mere read.
std::unique_ptr<RacesTable> RaceLogAnalyser::getRacesTable()
{
    Logger::logText(Logger::MESSAGE, "RaceLogAnalyser::getRacesTable()");
    auto table = std::make_unique<RacesTable>();
    RacesTableRow titles{"Race nums"};
    titles.reserve(m_rpmBins.size());
    for (size_t k = 0; k + 1 < m_rpmBins.size(); ++k) {
        wxString title;
        title.reserve(16);
        title << '(' << FigureText::integer(m_rpmBins[k]) << '-' << FigureText::integer(m_rpmBins[k + 1])
              << ')';
        titles.push_back(std::move(title));
    }
    table->push_back(std::move(titles));
    m_rowFileNames.clear();
    if (!m_logDesc) {
        return table;
    }

    const int time = m_timeColumn;
    const int rpm = m_rpmColumn;
    const int map = m_logDesc->findColumn("MAP");
    // A log may lack these; their rows then show no figures.
    const int averaged[] = {m_logDesc->findColumn("lambda"), m_logDesc->findColumn("EGT #1"),
                            m_logDesc->findColumn("Spark")};
    const RaceBins noBins;
    for (size_t r = 0; r < m_races.size(); ++r) {
        const int raceNo = static_cast<int>(r);
        // A race that has not been binned counts as having empty bins and shows no figures.
        const RaceBins& bins = r < m_raceBins.size() ? m_raceBins[r] : noBins;
        int lowest = -1;
        int highest = -1;
        int total = 0;
        wxString counts;
        for (int k = 0; k < kBinCount; ++k) {
            const size_t size = bins[static_cast<size_t>(k)].size();
            if (size > 0) {
                lowest = lowest < 0 ? k : lowest;
                highest = k;
                total += static_cast<int>(size);
                if (!Logger::isDiscarding()) {
                    counts << L" " << FigureText::integer(static_cast<int>(size)) << L" ";
                }
            }
        }
        // The start is the time of the first row in the lowest filled bin, or -1 if all bins are
        // empty.
        const double start = lowest >= 0 ? cell(bins[static_cast<size_t>(lowest)].front(), time) : -1;
        // A race across two files goes under the file that holds the first row of its highest
        // filled bin.
        const wxString fileName =
            getFileName(highest >= 0 ? bins[static_cast<size_t>(highest)].front() : 0);
        // Headers come at table rows 1, 11, 21 and so on.
        const size_t header = table->size();
        m_rowFileNames[static_cast<int>(header)] = fileName;
        Logger::log(Logger::MESSAGE, "------------------------------temprow = %d", static_cast<int>(header));
        // The gear is the race's: every bin's torque takes it from the file
        // the header shows, also when the race runs across two files.
        const int gear = m_racesCache->getGear(fileName, raceNo);
        const CarParameters* parameters = selectRaceGear(raceNo, gear);
        // The gear number must stay in column 3, where QUORRacesDataView reads it and accepts
        // clicks.
        table->push_back(RacesTableRow{
            "Race Number " + FigureText::integer(raceNo) + " (Start: " + FigureText::fixed(start, 3) + " sec)",
            fileName, "Gear:", FigureText::integer(gear)});
        addTitleRows(*table);
        (*table)[header + 1][0] << " " << FigureText::integer(total);

        for (int k = 0; k < kBinCount; ++k) {
            const std::vector<int>& rows = bins[static_cast<size_t>(k)];
            if (rows.empty()) {
                addEmptyBinCells(*table, header + 1);
                continue;
            }
            const int f = rows.front();
            const int l = rows.back();
            // Widening only toward filled neighbours means that the lowest filled bin takes no
            // earlier row and the highest no later one.
            const double rate = getSlope(rpm, rows, hasRows(bins, k - 1, 1), hasRows(bins, k + 1, 1));
            const double avgMap = getAverage(map, rows);
            const double torque = parameters->getTorque(rate);
            // Uses the end rows alone: 2300 to 2700 rpm within 0.5 gives 800.
            const double rawRate = (cell(l, rpm) - cell(f, rpm)) / (cell(l, time) - cell(f, time));
            wxString texts[kStatisticRows];
            texts[0] = FigureText::integer(static_cast<int>(rows.size()));
            texts[1] = FigureText::fixed(rate, 3);
            texts[2] = FigureText::fixed(avgMap, 3);
            texts[3] = FigureText::fixed(rate / avgMap, 3);
            // Texts 4 to 6 are lambda, EGT and spark, in the order of averaged.
            for (int i = 0; i < 3; ++i) {
                texts[4 + i] = averaged[i] < 0 ? kNoFigure : FigureText::fixed(getAverage(averaged[i], rows), 3);
            }
            texts[7] = FigureText::fixed(torque, 3);
            texts[8] = FigureText::fixed(rawRate, 3);
            for (int i = 0; i < kStatisticRows; ++i) {
                // Swapped in: a string has no move, and a copy allocates.
                RacesTableRow& row = (*table)[header + 1 + static_cast<size_t>(i)];
                row.emplace_back();
                row.back().swap(texts[i]);
            }
        }
        Logger::log(Logger::MESSAGE, "Race Number %d: (%d) %s", raceNo, total, counts);
    }
    return table;
}

void RaceLogAnalyser::setGearNo(int gridRow, unsigned raceNo, int gear)
{
    Logger::logText(Logger::MESSAGE, wxString('!', 37) + "RaceLogAnalyser::setGearNo");
    Logger::log(Logger::MESSAGE, "rowIndex=%d", gridRow + 1);
    // The grid has no title row, so grid row 10 is table row 11, the key stored for race 1.
    const auto it = m_rowFileNames.find(gridRow + 1);
    const wxString fileName = it != m_rowFileNames.end() ? it->second : wxString();
    Logger::logText(Logger::MESSAGE, "fileName" + fileName);
    // The next getRacesTable() asks the cache for the gear under the same file name and race
    // number.
    m_racesCache->setGear(fileName, static_cast<int>(raceNo), gear);
    selectRaceGear(static_cast<int>(raceNo), gear);
}

bool RaceLogAnalyser::writeCsv()
{
    const std::unique_ptr<RacesTable> table = getRacesTable();
    std::string bytes;
    for (const RacesTableRow& row : *table) {
        // The last cell of a line is followed by a semicolon as well.
        for (const wxString& text : row) {
            bytes += text.utf8_string();
            bytes += ';';
        }
        bytes += '\n';
    }
    const wxString path = DirHelper::getDir(DIR_LOGS, true) + "races.csv";
    // A failed write is logged and reported to the caller through the result.
    const bool ok = AtomicFile::write(path, bytes);
    if (!ok) {
        Logger::log(Logger::WARNING, "RaceLogAnalyser::writeCsv() cannot write %s", path);
    }
    return ok;
}
