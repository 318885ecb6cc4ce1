/*
 * Collects the rows of a data log into a grid of RPM steps of 500 by MAP steps of 10, and gives a
 * cell's mean lambda, mean target and sample count as text and shade. The constructor does all the
 * collecting; the getters only read. Shown cells sit in a vector of fixed size, the others in a
 * map that gains an entry only when a sample falls there. If one of the four columns is missing,
 * the grid stays empty.
 */
#include "tools/MixtureTable.h"

#include "base/Logger.h"
#include "expr/QUORDataLogDesc.h"
#include "tools/FigureText.h"

#include <cmath>

MixtureTable::MixtureTable(const QUORDataLogDesc& logDesc) : m_shown(kShownColumns * kShownRows)
{
    const char* const names[] = {"RPM", "lambda", "lambdaTarget", "MAP"};
    int columns[4];
    m_hasColumns = true;
    // The loop goes on after a miss, so that each missing column gets its own log line.
    for (int i = 0; i < 4; ++i) {
        columns[i] = logDesc.findColumn(names[i]);
        if (columns[i] < 0) {
            Logger::log(Logger::WARNING, "MixtureTable::MixtureTable() no column %s", names[i]);
            m_hasColumns = false;
        }
    }
    if (!m_hasColumns) {
        return;
    }
    const ArrayOfDoubleRows& rows = logDesc.getRows();
    for (size_t i = 0; i < rows.size(); ++i) {
        const DoubleRow row = rows[i];
        // Truncated toward zero; compared as doubles so that no value (NaN,
        // huge) is cast out of an int's range.
        const double r = std::trunc(row[columns[0]] / 500);
        const double m = std::trunc(row[columns[3]] / 10);
        // Negating the whole range test also drops NaN, which fails every comparison. RPM 3250 and
        // MAP 47 give bins 6 and 4; RPM -499 truncates to minus zero and still counts in bin 0.
        if (!(r >= 0 && r < kRpmBins && m >= 0 && m < kMapBins)) {
            continue;
        }
        // One sample that is no number would make its cell's means none.
        const double lambda = row[columns[1]];
        const double target = row[columns[2]];
        if (!std::isfinite(lambda) || !std::isfinite(target)) {
            continue;
        }
        Bin& bin = collectingBin(static_cast<int>(r), static_cast<int>(m));
        ++bin.count;
        bin.lambdaSum += lambda;
        bin.targetSum += target;
    }
}

MixtureTable::Bin& MixtureTable::collectingBin(int rpmBin, int mapBin)
{
    // Both bins must already be in range. The vector steps by kShownRows and the map key by
    // kMapBins, and getCount has to use the same two formulas.
    if (rpmBin < kShownColumns && mapBin < kShownRows) {
        return m_shown[static_cast<size_t>(rpmBin) * kShownRows + mapBin];
    }
    return m_hidden[static_cast<size_t>(rpmBin) * kMapBins + mapBin];
}

unsigned MixtureTable::getCount(int rpmBin, int mapBin) const
{
    if (rpmBin < 0 || rpmBin >= kRpmBins || mapBin < 0 || mapBin >= kMapBins) {
        return 0;
    }
    if (rpmBin < kShownColumns && mapBin < kShownRows) {
        return m_shown[static_cast<size_t>(rpmBin) * kShownRows + mapBin].count;
    }
    // Uses find because operator[] would add a bin; a cell without samples counts 0.
    const auto it = m_hidden.find(static_cast<size_t>(rpmBin) * kMapBins + mapBin);
    return it == m_hidden.end() ? 0 : it->second.count;
}

const MixtureTable::Bin* MixtureTable::shownBin(int row, int column) const
{
    if (row < 0 || row >= kShownRows || column < 0 || column >= kShownColumns) {
        return nullptr;
    }
    // The row is the MAP bin and the column the RPM bin, so the column takes the stride.
    const Bin& bin = m_shown[static_cast<size_t>(column) * kShownRows + row];
    // Null for an empty cell keeps the callers from dividing by a count of 0.
    return bin.count > 0 ? &bin : nullptr;
}

wxString MixtureTable::getCellText(int row, int column) const
{
    const Bin* bin = shownBin(row, column);
    if (!bin) {
        return wxString();
    }
    const float lambda = static_cast<float>(bin->lambdaSum / bin->count);
    const float target = static_cast<float>(bin->targetSum / bin->count);
    // Built in place: the table asks for every shown cell on each paint.
    wxString text;
    text.reserve(64);
    text << L"lambda=" << FigureText::fixed(lambda, 2) << L"\nCollected=" << FigureText::integer(bin->count)
         << L"\nlambda_Target=" << FigureText::fixed(target, 2);
    return text;
}

MixtureTable::Shade MixtureTable::getCellShade(int row, int column) const
{
    const Bin* bin = shownBin(row, column);
    if (!bin) {
        return SHADE_NONE;
    }
    // Single precision throughout, bounds included: 0.95 against 1.00 is
    // just outside the green band.
    const float d = static_cast<float>(bin->lambdaSum / bin->count) -
                    static_cast<float>(bin->targetSum / bin->count);
    // The narrow band is tested first: a difference of 0.07 falls through to blue, and 0.2 to red.
    if (d > -0.05f && d < 0.05f) {
        return SHADE_GREEN;
    }
    if (d > -0.1f && d < 0.1f) {
        return SHADE_BLUE;
    }
    return SHADE_RED;
}

wxString MixtureTable::getColumnLabel(int column)
{
    // The label is the bin's lower edge: column 3 gives 1500.
    return wxString::Format("%u", static_cast<unsigned>(column) * 500u);
}

wxString MixtureTable::getRowLabel(int row)
{
    return wxString::Format("%u", static_cast<unsigned>(row) * 10u);
}
