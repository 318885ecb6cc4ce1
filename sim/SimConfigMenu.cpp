/*
 * Answers the configuration commands of the simulated unit's menu; the handlers share their state
 * under m_mutex. An upload runs from Manmtt, which copies the current configuration into
 * m_pending, through g and mmttg writes into that copy, to mcs, which makes it the store and puts
 * it on the tuning pages. The dumps read the store and the pages, so a pending write shows up only
 * after mcs. The fault switches change what a dump sends, not the configuration itself.
 */
#include "SimConfigMenu.h"

#include "SimCommandTable.h"
#include "SimTuningPages.h"
#include "link/EcuIds.h"

#include <algorithm>
#include <chrono>

// A DS18B20-style ROM code and scratchpad.
const std::string SimConfigMenu::ONE_WIRE_ID("\x28\xFF\x4B\x1C\x62\x16\x03\xA5\x50\x05\x4B\x46\x7F\xFF\x0C\x10", 16);

namespace {

// readByte also accepts a single digit, so the length check is what demands two. It has to come
// first, because substr throws when at lies past the end of the text.
bool twoHexDigits(const std::string& text, size_t at, unsigned char& out)
{
    return text.size() >= at + 2 && SimConfigStore::readByte(text.substr(at, 2), out);
}

} // namespace

SimConfigMenu::SimConfigMenu(SimCommandTable& table, SimTuningPages& pages) : m_table(table), m_pages(pages)
{
}

// The handlers capture this, so the menu has to stay alive for as long as the table may run them.
void SimConfigMenu::addCommands()
{
    auto act = [this](void (SimConfigMenu::*f)(const std::string&)) {
        return [this, f](SimUnit&, const std::string& args) { (this->*f)(args); };
    };
    m_table.addCommand(STATE_MENU, {"mcd", 0, false, [this](SimUnit&, const std::string&) { dump(false); }});
    m_table.addCommand(STATE_MENU, {"mct", 0, false, [this](SimUnit&, const std::string&) { dump(true); }});
    m_table.addCommand(STATE_MENU, {"Manmtt", 0, false, [this](SimUnit&, const std::string&) {
                                        std::lock_guard<std::mutex> lock(m_mutex);
                                        // A second Manmtt starts again from the current
                                        // configuration and discards writes not yet committed.
                                        m_pending = current();
                                        m_writing = true;
                                    }});
    // The 5 is the length of the arguments: two digits, the letter c and two digits here, and
    // index, table letter and value for mmttg.
    m_table.addCommand(STATE_MENU, {"g", 5, false, act(&SimConfigMenu::writeScalar)});
    m_table.addCommand(STATE_MENU, {"mmttg", 5, false, act(&SimConfigMenu::writeCell)});
    m_table.addCommand(STATE_MENU, {"mcs", 0, false, [this](SimUnit&, const std::string&) { commit(); }});
    m_table.addCommand(STATE_MENU, {"bye", 0, false, [this](SimUnit&, const std::string&) { stopWriting(); }});
    m_table.addCommand(STATE_MENU, {"mxw", 1, false, [this](SimUnit&, const std::string&) { oneWire(); }});
}

bool SimConfigMenu::load(const std::string& dir, std::string& error)
{
    // The files are read into a local store without the lock, so a failed load leaves both the
    // menu and the pages as they were.
    SimConfigStore store;
    if (!store.load(dir, error)) {
        return false;
    }
    setStore(store);
    return true;
}

SimConfigStore SimConfigMenu::current() const
{
    // The copy comes first and the pages then overwrite their share of it, so page bytes win over
    // those in m_store. Taking m_mutex here would deadlock, since the callers already hold it and
    // it is not recursive.
    SimConfigStore out = m_store;
    m_pages.readConfiguration(out);
    return out;
}

SimConfigStore SimConfigMenu::store() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return current();
}

void SimConfigMenu::setStore(const SimConfigStore& store)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_store = store;
    m_pages.writeConfiguration(m_store);
    // Ending the upload keeps an older pending copy from being committed over the new store: mcs
    // does nothing until the next Manmtt.
    m_writing = false;
}

bool SimConfigMenu::isWriting() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_writing;
}

void SimConfigMenu::stopWriting()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_writing = false;
}

int SimConfigMenu::commits() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_commits;
}

int SimConfigMenu::droppedWrites() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_dropped;
}

SimConfigFaults SimConfigMenu::faults() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_faults;
}

void SimConfigMenu::setFaults(const SimConfigFaults& faults)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_faults = faults;
    m_linesSent = 0;
}

// Builds the whole answer under the lock, in two parts when a gap is asked for, and sends it after
// the lock is released. Text before the gap collects in now and the rest in later.
void SimConfigMenu::dump(bool tables)
{
    std::string now;
    std::string later;
    int gapMs = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const SimConfigFaults& f = m_faults;
        if (f.silentDumps) {
            return;
        }
        const SimConfigStore configuration = current();
        std::vector<std::string> lines = tables ? configuration.tableLines(f.lowerCase, f.wideJCells)
                                                : configuration.scalarLines(f.lowerCase);
        // Erased before the numbering below, so the curve rows take no line numbers.
        if (tables && f.noCurveTables) {
            lines.erase(std::remove_if(lines.begin(), lines.end(),
                                       [](const std::string& l) { return std::string("asvd").find(l[0]) != std::string::npos; }),
                        lines.end());
        }
        bool gap = false;
        for (const std::string& line : lines) {
            const int n = ++m_linesSent;
            if ((f.stopAfterLine > 0 && n > f.stopAfterLine) || (f.cutLine > 0 && n > f.cutLine)) {
                continue;
            }
            std::string& out = gap ? later : now;
            if (n == f.cutLine) {
                // Half the length rounded down and no line end: a line of six characters such as
                // "abc=1F" goes out as "abc".
                out += line.substr(0, line.size() / 2);
                continue;
            }
            out += line;
            if (n == f.badByteLine) {
                out += '\xFF';
            }
            out += "\r\n";
            if (n == f.blankAfterLine) {
                out += "\r\n";
            }
            // Set only after the line is written, so line n itself still belongs to the part
            // before the gap.
            gap = gap || n == f.gapAfterLine;
        }
        // Nothing follows a line that broke off.
        const bool cut = f.cutLine > 0 && m_linesSent >= f.cutLine;
        for (const std::string& extra : cut ? std::vector<std::string>() : f.extraLines) {
            (gap ? later : now) += extra + "\r\n";
        }
        // Copied out because f refers to m_faults, which may only be read under the lock.
        gapMs = f.gapMs;
    }
    m_table.reply(now);
    if (!later.empty()) {
        m_table.reply(later, std::chrono::milliseconds(gapMs));
    }
}

void SimConfigMenu::writeScalar(const std::string& args)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    unsigned char position = 0;
    unsigned char value = 0;
    // The checks run left to right. Once two digits are found at 0, args[2] is at worst the
    // terminating null, which is not 'c'. For example, "0Ac1F" sets position 10 to 31.
    if (!m_writing || !twoHexDigits(args, 0, position) || args[2] != 'c' || !twoHexDigits(args, 3, value)
        || !m_pending.setByte(position, value)) {
        ++m_dropped;
    }
}

void SimConfigMenu::writeCell(const std::string& args)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    unsigned char index = 0;
    unsigned char value = 0;
    // Both digit pairs are checked before args[2] is read, so the text has at least five
    // characters by then. "15h7F" sets row 1, column 5 of table h to 0x7F.
    if (!m_writing || !twoHexDigits(args, 0, index) || !twoHexDigits(args, 3, value)
        || !m_pending.setCell(args[2], index, value)) {
        ++m_dropped;
    }
}

void SimConfigMenu::commit()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_writing) {
        return;
    }
    // Writing stays on and m_pending is kept, so further writes build on this commit and another
    // mcs commits them too.
    m_store = m_pending;
    m_pages.writeConfiguration(m_store);
    ++m_commits;
}

void SimConfigMenu::oneWire()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Calls 1 to 12 only count. The thirteenth resets the count and gets the reply, so the
        // next round needs thirteen again.
        if (++m_oneWireCount < ONE_WIRE_BYTES) {
            return;
        }
        m_oneWireCount = 0;
    }
    m_table.reply(ONE_WIRE_ID);
}
