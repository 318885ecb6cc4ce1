#pragma once

#include "tools/RacesTable.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <array>
#include <map>
#include <memory>
#include <vector>

class CarParameters;
class QUORDataLogDesc;
class RacesCache;

// Finds acceleration runs ("races") in the rows of text logs, sorts each
// race's rows into engine-speed bins and turns every bin into figures:
// sample count, smoothed and raw rate of rise, mean MAP, their ratio, mean
// lambda, EGT and spark, and the engine torque for the race's gear. Use:
// setLogDesc, print (detection), binRaces, then getRacesTable for every
// view and setGearNo for every gear change. GUI thread only.
class RaceLogAnalyser
{
public:
    static const int kBinCount = 13;
    static const int kStatisticRows = 9;
    // Rows a race takes in the races table: its header and the statistics.
    static const int kRowsPerRace = 1 + kStatisticRows;

    using Race = std::vector<int>;
    using RaceBins = std::array<std::vector<int>, kBinCount>;

    // Takes the current project's car parameters and loads the gear cache.
    RaceLogAnalyser();
    // Writes the gear cache.
    virtual ~RaceLogAnalyser();
    RaceLogAnalyser(const RaceLogAnalyser&) = delete;
    RaceLogAnalyser& operator=(const RaceLogAnalyser&) = delete;

    // Not owned; must outlive the analyser.
    void setLogDesc(QUORDataLogDesc* logDesc);
    // Race detection: fills the races and the file starts.
    void print();
    void binRaces();
    std::unique_ptr<RacesTable> getRacesTable();
    // gridRow is the race's header row in the grid (the table row less one).
    void setGearNo(int gridRow, unsigned raceNo, int gear);
    // Writes the races table to "races.csv" in the logs folder.
    bool writeCsv();

    const std::vector<int>& getRpmBins() const { return m_rpmBins; }
    const std::vector<Race>& getRaces() const { return m_races; }
    const std::vector<int>& getFileStarts() const { return m_fileStarts; }

private:
    int getRpmSpan(const Race& race) const;
    int getBinIndex(int rpm) const;
    int getRowBinIndex(int row) const;
    void binRace(int raceNo, const Race& race);
    static bool hasRows(const RaceBins& bins, int index, size_t minCount);
    void addTitleRows(RacesTable& table) const;
    static void addEmptyBinCells(RacesTable& table, size_t firstRow);
    double getSlope(int column, const std::vector<int>& binRows, bool widenBefore,
                    bool widenAfter) const;
    double getAverage(int column, const std::vector<int>& binRows) const;
    // The race's own parameters with the gear selected by its number.
    CarParameters* selectRaceGear(int raceNo, int gear);
    wxString getFileName(int row) const;
    CarParameters* raceParameters(int raceNo);
    double cell(int row, int column) const;

    QUORDataLogDesc* m_logDesc = nullptr;
    // Looked up once per log: "Time" and "RPM" are read for every row.
    int m_timeColumn = -1;
    int m_rpmColumn = -1;
    std::vector<Race> m_races;
    std::vector<int> m_rpmBins;
    wxArrayString m_rowTitles;
    std::vector<int> m_fileStarts;
    std::unique_ptr<CarParameters> m_carParameters;
    std::map<int, std::unique_ptr<CarParameters>> m_raceParameters;
    std::unique_ptr<RacesCache> m_racesCache;
    std::map<int, wxString> m_rowFileNames;
    std::vector<RaceBins> m_raceBins;
};
