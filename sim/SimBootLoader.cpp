/*
 * Plays a unit's boot loader on a flash image in memory. The constructor sizes the image,
 * addCommands() hangs the handlers on the state table, and from then on a select picks the page
 * that later checksum reads and page writes work on. The flash, the selection, the counters and
 * the power-on window share m_mutex, which the handlers let go before they call the command table,
 * so replies and fault switches run without it held. The flash keeps its size after construction,
 * which is why pageCount() can read it without the lock.
 */
#include "SimBootLoader.h"

#include "SimCommandTable.h"
#include "base/Math.h"
#include "link/EcuIds.h"
#include "link/FirmwareData.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace {

// The answers that are not CR: a failed write, and a refused select.
const std::string WRITE_REFUSED = "!";
const std::string SELECT_REFUSED = "?";

} // namespace

SimBootLoader::SimBootLoader(SimCommandTable& table, const SimDeviceProfile& profile, size_t flashSize)
    : m_table(table), m_profile(profile), m_pageSize(FirmwareData::pageSizeFor(static_cast<unsigned>(profile.device)))
{
    if (flashSize == 0) {
        flashSize = defaultFlashSize(profile.device);
    }
    // Whole pages keep each page's copy and checksum inside m_flash, and as zero was replaced
    // above, page 0, the initial selection, exists.
    if (flashSize % m_pageSize != 0 || flashSize > (16u << 20)) {
        throw std::invalid_argument("a flash size must be whole pages of " + std::to_string(m_pageSize)
                                    + " bytes, at most 16 MiB");
    }
    m_flash.assign(flashSize, 0xFF);
}

size_t SimBootLoader::defaultFlashSize(int device)
{
    switch (device) {
    case DEVICE_TIREL:
        return 32 * 1024;
    case DEVICE_ARM:
        return 256 * 1024;
    default:
        return 128 * 1024;
    }
}

// The actions capture this, so none may run after the boot loader is gone.
void SimBootLoader::addCommands()
{
    const bool tirel = m_profile.device == DEVICE_TIREL;
    const std::string signature = m_profile.bootSignature + "\r\n";
    m_table.addCommand(STATE_BOOT, {"S", 0, false, [this, signature](SimUnit&, const std::string&) {
                                        closeWindow();
                                        m_table.reply(signature);
                                    }});
    m_table.addCommand(STATE_BOOT, {"A", 2, false, [this](SimUnit&, const std::string& args) { select(args); }});
    m_table.addCommand(STATE_BOOT,
                       {tirel ? "DCC" : "Dll", 0, false, [this](SimUnit&, const std::string&) { readCheckSum(); }});
    // The arguments are one page followed by its 4-byte checksum; a 256-byte page would make 260.
    m_table.addCommand(STATE_BOOT, {tirel ? "Dcc" : "Dkk", static_cast<int>(m_pageSize) + 4, false,
                                    [this](SimUnit&, const std::string& args) { writePage(args); }});
    if (m_profile.device == DEVICE_N3) {
        m_table.addCommand(STATE_BOOT, {"e", 0, false, [this](SimUnit&, const std::string&) { erase(); }});
    }
}

// ARM addresses are plain page numbers; the others are the byte offset halved. With 256-byte
// pages, page 3 starts at 768 and becomes 384. Halving lets 16 bits reach 128 KiB.
uint16_t SimBootLoader::addressOf(int page) const
{
    if (m_profile.device == DEVICE_ARM) {
        return static_cast<uint16_t>(page);
    }
    return static_cast<uint16_t>((static_cast<uint32_t>(page) * m_pageSize) >> 1);
}

// Rounds down to the page holding the address: with 256-byte pages and halved addresses, 384 and
// 400 both give 3.
int SimBootLoader::pageOfAddress(uint16_t address) const
{
    if (m_profile.device == DEVICE_ARM) {
        return address;
    }
    return static_cast<int>(static_cast<uint32_t>(address) * 2 / m_pageSize);
}

std::vector<unsigned char> SimBootLoader::flash() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_flash;
}

std::vector<unsigned char> SimBootLoader::page(int page) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (page < 0 || page >= pageCount()) {
        return {};
    }
    const auto start = m_flash.begin() + static_cast<long>(page * m_pageSize);
    return std::vector<unsigned char>(start, start + static_cast<long>(m_pageSize));
}

// A short vector leaves the rest of the page as it was, a long one is cut at the page end, and
// pagesWritten() does not count the change.
void SimBootLoader::setPage(int page, const std::vector<unsigned char>& bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (page < 0 || page >= pageCount()) {
        throw std::out_of_range("no page " + std::to_string(page) + " in the flash");
    }
    std::copy_n(bytes.begin(), std::min(bytes.size(), m_pageSize), m_flash.begin() + static_cast<long>(page * m_pageSize));
}

// The caller holds m_mutex, which one thread cannot lock twice, and passes a page inside the
// flash, as no range is checked here.
uint32_t SimBootLoader::checkSumLocked(int page) const
{
    // The seed is the page's address as the program sends it.
    return FirmwareData::computeCheckSum(m_flash.data() + page * m_pageSize, static_cast<unsigned>(m_pageSize),
                                         addressOf(page));
}

uint32_t SimBootLoader::pageCheckSum(int page) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return page >= 0 && page < pageCount() ? checkSumLocked(page) : 0;
}

int SimBootLoader::pagesWritten() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pagesWritten;
}

int SimBootLoader::erases() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_erases;
}

void SimBootLoader::openWindow(Clock::time_point deadline)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_windowOpen = true;
    m_windowEnd = deadline;
}

void SimBootLoader::closeWindow()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_windowOpen = false;
}

// Closes the window as it reports it, so a second call gives false; a time equal to the deadline
// counts as expired.
bool SimBootLoader::windowExpired(Clock::time_point now)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_windowOpen || now < m_windowEnd) {
        return false;
    }
    m_windowOpen = false;
    return true;
}

SimBootLoader::Clock::time_point SimBootLoader::windowEnd() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_windowOpen ? m_windowEnd : Clock::time_point::max();
}

void SimBootLoader::select(const std::string& args)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(args.data());
    const auto address = static_cast<uint16_t>(Math::getBigEndian(bytes, 2));
    // Refused before the selection changes, so later commands still work on the page chosen
    // earlier.
    if (m_table.takeFault(&SimFaults::wrongSelectReplies)) {
        m_table.reply(SELECT_REFUSED);
        return;
    }
    const int page = pageOfAddress(address);
    bool inFlash = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        inFlash = page < pageCount();
        if (inFlash) {
            m_selected = page;
        }
    }
    // Past the end of the flash the unit cannot take the address.
    m_table.reply(inFlash ? "\r" : SELECT_REFUSED);
}

void SimBootLoader::readCheckSum()
{
    uint32_t sum = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        sum = checkSumLocked(m_selected);
    }
    if (m_table.takeFault(&SimFaults::corruptChecksums)) {
        // Upper half off by one: every dialect's comparison sees it.
        sum ^= 0x00010000u;
    }
    unsigned char bytes[4];
    Math::putBigEndian(static_cast<int>(sum), bytes, 4);
    // The length is given because checksum bytes may be zero, which would end a C string early.
    m_table.reply(std::string(reinterpret_cast<const char*>(bytes), 4) + "\r\n");
}

void SimBootLoader::writePage(const std::string& args)
{
    if (m_table.takeFault(&SimFaults::wrongWriteReplies)) {
        m_table.reply(WRITE_REFUSED);
        return;
    }
    const auto* data = reinterpret_cast<const unsigned char*>(args.data());
    const uint32_t sent = Math::getBigEndian(data + m_pageSize, 4);
    int selected = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        selected = m_selected;
    }
    // The page is compared first, so writes to other pages do not use up the unkeptWrites count.
    const bool unkept = selected == m_table.faults().unkeptPage && m_table.takeFault(&SimFaults::unkeptWrites);
    bool written = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const uint32_t computed
            = FirmwareData::computeCheckSum(data, static_cast<unsigned>(m_pageSize), addressOf(m_selected));
        if (computed == sent) {
            if (!unkept) {
                std::copy_n(data, m_pageSize, m_flash.begin() + static_cast<long>(m_selected * m_pageSize));
                ++m_pagesWritten;
            }
            // Set for an unkept write too: the unit answers CR although the flash is unchanged,
            // and a later checksum read still covers the old bytes.
            written = true;
        }
    }
    const int lateMs = m_table.faults().lateWriteMs;
    if (m_table.takeFault(&SimFaults::lateWriteReplies)) {
        m_table.reply(written ? "\r" : WRITE_REFUSED, std::chrono::milliseconds(lateMs));
    } else {
        m_table.reply(written ? "\r" : WRITE_REFUSED);
    }
    // Fetched after the takeFault() calls, since the whole set is handed back below and an older
    // copy would carry counts already spent. From 2, this page leaves 1 and the unit goes on; the
    // next leaves 0 and sets silent.
    SimFaults faults = m_table.faults();
    if (written && faults.silentAfterPages > 0) {
        // At zero the unit dies in the middle of the upload, right after this page.
        faults.silent = --faults.silentAfterPages == 0;
        m_table.setFaults(faults);
    }
}

void SimBootLoader::erase()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::fill(m_flash.begin(), m_flash.end(), 0xFF);
        ++m_erases;
    }
    // The flash is erased either way; the fault holds back only the reply.
    if (!m_table.faults().eraseNeverConfirms) {
        m_table.reply("\r");
    }
}
