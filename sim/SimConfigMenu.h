#pragma once

#include "SimConfigStore.h"

#include <mutex>
#include <string>
#include <vector>

class SimCommandTable;
class SimTuningPages;

// Switches that make the configuration dumps misbehave. Dump lines are
// numbered from 1 across every dump sent since the switches were set.
struct SimConfigFaults
{
    // "mcd" and "mct" get no answer at all.
    bool silentDumps = false;
    // An empty line (CR LF alone) follows dump line n (0: none).
    int blankAfterLine = 0;
    // The line stays quiet gapMs after dump line n before the rest follows.
    int gapAfterLine = 0;
    int gapMs = 150;
    // Dump line n ends with a byte that is not UTF-8 (0xFF).
    int badByteLine = 0;
    // Values in lower-case hex.
    bool lowerCase = false;
    // Cells of table j with four digits ("7F00").
    bool wideJCells = false;
    // Dump lines after line n are never sent (0: all are).
    int stopAfterLine = 0;
    // Dump line n breaks off after its first half, and nothing follows it
    // (0: none), as from a unit switched off while it sends.
    int cutLine = 0;
    // The table dump leaves out the sample unit's curve tables (a, s, v,
    // d), as another unit's does.
    bool noCurveTables = false;
    // Lines sent after each dump's own lines.
    std::vector<std::string> extraLines;
};

// The configuration protocol of the unit's menu, the same on every device:
// the dumps "mcd" (one "key=HH" line per position) and "mct" (one line per
// table row), answered back to back as one stream; "Manmtt" starts writing
// into a pending copy, "g" HH "c" HH writes a position and "mmttg" II
// letter HH a table cell (exactly two hex digits each, else the write is
// dropped); "mcs" commits the copy to what the dumps report, "bye" stops
// writing and forgets what was not committed (the unit stays in its menu).
// "mxw" and a byte, thirteen times, is answered with a fixed one-wire id.
//
// The unit holds one configuration: the positions and tables that lie on
// its tuning pages (SimTuningPages::seed) are those pages' bytes. The dumps
// report the pages' working copy, the one page reads answer with, and a
// commit writes the pages (and makes them permanent, as a burn does); the
// tables that lie on no page are kept here.
class SimConfigMenu
{
public:
    // The sixteen bytes the unit answers the thirteenth "mxw" with.
    static const std::string ONE_WIRE_ID;
    static constexpr int ONE_WIRE_BYTES = 13;

    // Both are the unit's and outlive the menu.
    SimConfigMenu(SimCommandTable& table, SimTuningPages& pages);

    // Adds the commands to the menu table.
    void addCommands();
    // Seeds the store from a folder (see SimConfigStore::load).
    bool load(const std::string& dir, std::string& error);

    // The committed configuration, as the dumps report it.
    SimConfigStore store() const;
    // Also onto the pages.
    void setStore(const SimConfigStore& store);
    bool isWriting() const;
    // Leaving the menu ends writing; what was not committed is lost.
    void stopWriting();
    int commits() const;
    // Writes dropped for their form, or because no writing had started.
    int droppedWrites() const;

    SimConfigFaults faults() const;
    // Also starts the line count of the dump faults afresh.
    void setFaults(const SimConfigFaults& faults);

private:
    void dump(bool tables);
    void writeScalar(const std::string& args);
    void writeCell(const std::string& args);
    void commit();
    void oneWire();
    // The store with the pages' bytes in it. Callers hold m_mutex.
    SimConfigStore current() const;

    SimCommandTable& m_table;
    SimTuningPages& m_pages;
    mutable std::mutex m_mutex;
    SimConfigStore m_store;
    SimConfigStore m_pending;
    bool m_writing = false;
    int m_commits = 0;
    int m_dropped = 0;
    int m_oneWireCount = 0;
    SimConfigFaults m_faults;
    int m_linesSent = 0;
};
