/*
 * Answers page reads, single-byte value writes and burns from two byte images per page, one for
 * RAM and one stored. The layout comes from a built-in default or a parsed description;
 * setLayout() builds the images and registers handlers with the command table, and a page's
 * handlers find it again by its index in m_pages. Value writes touch RAM only and burn() copies
 * RAM to stored, while setPage(), seed() and writeConfiguration() set both. m_mutex guards the
 * images and counters; it is not recursive, and it is released before the command table is called.
 */
#include "SimTuningPages.h"

#include "SimCommandTable.h"
#include "SimConfigStore.h"
#include "description/MTConfigData.h"
#include "description/N3iniParser.h"
#include "link/EcuIds.h"

#include <algorithm>

namespace {

// A page reply made too long ends in this byte.
constexpr char EXTRA_BYTE = 0x5A;

} // namespace

// Builds the default images but registers no commands; addCommands() does that separately.
SimTuningPages::SimTuningPages(SimCommandTable& table) : m_table(table)
{
    setImages(defaultLayout(), "B");
}

std::vector<SimTuningPages::Page> SimTuningPages::defaultLayout()
{
    return {{1, 256, "V1", 'W'},
            {2, 256, "V2", 'X'},
            {3, 256, "V3", 'Y'},
            {4, 64, "V4", 'Z'},
            {5, 42, "V5", 'C'}};
}

bool SimTuningPages::layoutFromDescription(const MTConfigData& config, std::vector<Page>& pages,
                                           std::string& burn, std::string& error)
{
    const ControllerDescriptor& paging = config.getControllerDescriptor();
    pages.clear();
    for (int i = 0; i < paging.getNPages(); ++i) {
        Page p;
        // Only this value goes by position; the size and the commands are looked up by the page
        // number it gives.
        p.number = paging.getPageActivate(static_cast<size_t>(i));
        p.size = paging.getPageSize(p.number);
        p.readCommand = paging.getPageReadCommand(p.number).ToStdString();
        const wxString write = paging.getPageValueWrite(p.number);
        // Without a write command this stays 0, which addCommands() takes to mean a page that can
        // only be read.
        p.writeCommand = write.empty() ? 0 : static_cast<char>(write[0].GetValue() & 0xFF);
        // An incomplete page is skipped, so a page's index in pages may differ from i.
        if (p.number >= 0 && p.size > 0 && !p.readCommand.empty()) {
            pages.push_back(p);
        }
    }
    burn = paging.getBurnCommand().ToStdString();
    if (pages.empty()) {
        error = "the description's paging keys give no page to read";
        return false;
    }
    return true;
}

bool SimTuningPages::layoutFromIni(const wxString& path, std::vector<Page>& pages,
                                   std::string& burn, std::string& error)
{
    MTConfigData config;
    N3iniParser parser;
    parser.setMTConfigData(&config);
    parser.parse(path, true);
    return layoutFromDescription(config, pages, burn, error);
}

void SimTuningPages::setImages(const std::vector<Page>& pages, const std::string& burnCommand)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pages.clear();
    for (const Page& p : pages) {
        // The image is clamped but page.size keeps the given value, so bounds are checked against
        // the image: a size of 70000 gives 65536 bytes, a negative one none.
        const size_t size = static_cast<size_t>(std::clamp(p.size, 0, 65536));
        m_pages.push_back(
            {p, std::vector<unsigned char>(size, 0), std::vector<unsigned char>(size, 0)});
    }
    m_burn = burnCommand;
}

void SimTuningPages::addCommands()
{
    // A copy, so m_mutex is free while the table is called. It keeps the order of m_pages, which
    // makes i valid as the handlers' index.
    const std::vector<Page> pages = layout();
    for (size_t i = 0; i < pages.size(); ++i) {
        m_table.addCommand(STATE_RUNTIME, {pages[i].readCommand, 0, false,
                                           [this, i](SimUnit&, const std::string&) { read(i); }});
        if (pages[i].writeCommand != 0) {
            // The 2 matches the offset and value bytes that write() takes from args.
            m_table.addCommand(STATE_RUNTIME,
                               {std::string(1, pages[i].writeCommand), 2, false,
                                [this, i](SimUnit&, const std::string& args) { write(i, args); }});
        }
    }
    if (!m_burn.empty()) {
        m_table.addCommand(STATE_RUNTIME,
                           {m_burn, 0, false, [this](SimUnit&, const std::string&) { burn(); }});
    }
}

void SimTuningPages::removeCommands()
{
    for (const Page& p : layout()) {
        m_table.removeCommand(STATE_RUNTIME, p.readCommand);
        if (p.writeCommand != 0) {
            m_table.removeCommand(STATE_RUNTIME, std::string(1, p.writeCommand));
        }
    }
    if (!m_burn.empty()) {
        m_table.removeCommand(STATE_RUNTIME, m_burn);
    }
}

void SimTuningPages::setLayout(const std::vector<Page>& pages, const std::string& burnCommand)
{
    // The old commands are looked up in the current layout, so they must go before setImages()
    // replaces it.
    removeCommands();
    setImages(pages, burnCommand);
    addCommands();
}

std::vector<SimTuningPages::Page> SimTuningPages::layout() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<Page> out;
    for (const Image& i : m_pages) {
        out.push_back(i.page);
    }
    return out;
}

SimTuningPages::Image* SimTuningPages::find(int number)
{
    // Needs m_mutex held for as long as the pointer is used, since setImages() rebuilds m_pages.
    // With a duplicate number the first page wins.
    for (Image& i : m_pages) {
        if (i.page.number == number) {
            return &i;
        }
    }
    return nullptr;
}

const SimTuningPages::Image* SimTuningPages::find(int number) const
{
    return const_cast<SimTuningPages*>(this)->find(number);
}

bool SimTuningPages::setPage(int number, const std::vector<unsigned char>& bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Image* image = find(number);
    if (image == nullptr) {
        return false;
    }
    // Zeroed first, so a short input leaves no old bytes: 3 bytes into a 42-byte page give those 3
    // and 39 zeros.
    std::fill(image->ram.begin(), image->ram.end(), 0);
    std::copy_n(bytes.begin(), std::min(bytes.size(), image->ram.size()), image->ram.begin());
    image->stored = image->ram;
    return true;
}

std::vector<unsigned char> SimTuningPages::ram(int number) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Image* image = find(number);
    return image == nullptr ? std::vector<unsigned char>() : image->ram;
}

std::vector<unsigned char> SimTuningPages::stored(int number) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Image* image = find(number);
    return image == nullptr ? std::vector<unsigned char>() : image->stored;
}

const std::vector<SimTuningPages::Placement>& SimTuningPages::placements()
{
    // Offsets on page 4 must leave room for the table before: v has the 6 bytes from 48 to 53, and
    // d has 54 to 63 of the default 64-byte page. A longer table would be partly overwritten by
    // the next one.
    static const std::vector<Placement> all = {{'j', 1, 0}, {'n', 2, 0}, {'l', 3, 0}, {'r', 4, 0}, {'k', 4, 16},
                                                 {'a', 4, 32}, {'s', 4, 40}, {'v', 4, 48}, {'d', 4, 54}};
    return all;
}

void SimTuningPages::seed(const SimConfigStore& store)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (Image& i : m_pages) {
            if (i.page.number >= 1 && i.page.number <= BLOCK_PAGE) {
                std::fill(i.ram.begin(), i.ram.end(), 0);
                i.stored = i.ram;
            }
        }
    }
    // Called with the lock released, as it takes m_mutex itself.
    writeConfiguration(store);
}

void SimTuningPages::writeConfiguration(const SimConfigStore& store)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto put = [](Image& image, size_t offset, const std::vector<unsigned char>& bytes) {
        for (size_t i = 0; i < bytes.size() && offset + i < image.ram.size(); ++i) {
            image.ram[offset + i] = bytes[i];
            image.stored[offset + i] = bytes[i];
        }
    };
    for (const Placement& p : placements()) {
        const SimConfigStore::Table* t = store.table(p.table);
        if (Image* image = find(p.page); image != nullptr && t != nullptr) {
            put(*image, p.offset, t->cells);
        }
    }
    if (Image* image = find(BLOCK_PAGE)) {
        std::vector<unsigned char> block;
        for (size_t i = 0; i < store.size(); ++i) {
            block.push_back(static_cast<unsigned char>(store.byteAt(i)));
        }
        put(*image, 0, block);
    }
}

void SimTuningPages::readConfiguration(SimConfigStore& store) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const Placement& p : placements()) {
        const SimConfigStore::Table* t = store.table(p.table);
        const Image* image = find(p.page);
        if (image == nullptr || t == nullptr) {
            continue;
        }
        // Cells are addressed with a row stride of 16, as the tables hold them.
        const size_t cells = t->cells.size();
        for (size_t i = 0; i < cells && p.offset + i < image->ram.size(); ++i) {
            // With 8 columns, the byte at i = 10 is row 1, column 2 and goes to cell 1 * 16 + 2 =
            // 18.
            const int row = static_cast<int>(i) / t->columns;
            const int column = static_cast<int>(i) % t->columns;
            store.setCell(p.table, row * 16 + column, image->ram[p.offset + i]);
        }
    }
    if (const Image* image = find(BLOCK_PAGE)) {
        for (size_t i = 0; i < store.size() && i < image->ram.size(); ++i) {
            store.setByte(i, image->ram[i]);
        }
    }
}

void SimTuningPages::read(size_t index)
{
    std::string reply;
    int number = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (index >= m_pages.size()) {
            return;
        }
        // Copied out, so the lock is gone before the faults are asked for and the reply is sent.
        reply.assign(m_pages[index].ram.begin(), m_pages[index].ram.end());
        number = m_pages[index].page.number;
        ++m_reads;
    }
    const bool cut = number != 0 && m_table.faults().shortPage == number;
    // shortPage is tested first, so a page it cuts does not take a shortPageReplies fault, and
    // longPageReplies is asked only if nothing was cut. A 42-byte page goes out as 41 or 43 bytes.
    if ((cut || m_table.takeFault(&SimFaults::shortPageReplies)) && !reply.empty()) {
        reply.pop_back();
    } else if (m_table.takeFault(&SimFaults::longPageReplies)) {
        // Comes with the page's last bytes, as every reply's end does: a
        // reply too long shows as one, never as a page and a late byte.
        reply.push_back(EXTRA_BYTE);
    }
    m_table.reply(reply);
}

void SimTuningPages::write(size_t index, const std::string& args)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (index >= m_pages.size() || args.size() < 2) {
        return;
    }
    std::vector<unsigned char>& ram = m_pages[index].ram;
    // The cast keeps offsets from 0x80 up positive. One byte reaches 0 to 255, so on a 64-byte
    // page 63 is written while 64 is counted as ignored.
    const size_t offset = static_cast<unsigned char>(args[0]);
    if (offset >= ram.size()) {
        ++m_ignored;
        return;
    }
    ram[offset] = static_cast<unsigned char>(args[1]);
    ++m_writes;
}

void SimTuningPages::burn()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (Image& i : m_pages) {
        i.stored = i.ram;
    }
    // Counted even when no byte has changed since the last burn.
    ++m_burns;
}

int SimTuningPages::pageReads() const
{
    // The counters run on through setLayout() and seed(), so counting one stretch takes the
    // difference of two readings.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_reads;
}

int SimTuningPages::valueWrites() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_writes;
}

int SimTuningPages::ignoredWrites() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_ignored;
}

int SimTuningPages::burns() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_burns;
}
