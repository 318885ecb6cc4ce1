#pragma once

#include <wx/string.h>

#include <map>
#include <vector>

class QUORDataLogDesc;

// Mean lambda against mean target lambda per engine-speed by
// manifold-pressure cell, from the rows of text logs: engine-speed bin
// RPM / 500 and pressure bin MAP / 10, both truncated toward zero.
// Speeds bins 0..99 and pressure bins 0..249 are collected; the shown
// table is pressure bins 0..25 (rows) by speed bins 0..16 (columns).
class MixtureTable
{
public:
    static const int kShownRows = 26;
    static const int kShownColumns = 17;
    static const int kRpmBins = 100;
    static const int kMapBins = 250;

    // How close the two means of a cell are.
    enum Shade { SHADE_NONE, SHADE_GREEN, SHADE_BLUE, SHADE_RED };

    // Collects every row whose lambda and target are numbers; a log that
    // lacks "RPM", "lambda", "lambdaTarget" or "MAP" collects nothing and
    // logs the missing names.
    explicit MixtureTable(const QUORDataLogDesc& logDesc);
    virtual ~MixtureTable() = default;

    bool hasColumns() const { return m_hasColumns; }
    unsigned getCount(int rpmBin, int mapBin) const;

    // Cell (row = pressure bin, column = speed bin) of the shown table:
    // "lambda=..\nCollected=..\nlambda_Target=.." or empty without samples.
    wxString getCellText(int row, int column) const;
    Shade getCellShade(int row, int column) const;

    // The lower bound of the column's or row's bin.
    static wxString getColumnLabel(int column);
    static wxString getRowLabel(int row);

private:
    struct Bin
    {
        unsigned count = 0;
        double lambdaSum = 0;
        double targetSum = 0;
    };

    const Bin* shownBin(int row, int column) const;
    Bin& collectingBin(int rpmBin, int mapBin);

    // The shown bins (speed bin major); the others, rarely hit, are made
    // as they collect samples.
    std::vector<Bin> m_shown;
    std::map<size_t, Bin> m_hidden;
    bool m_hasColumns = false;
};
