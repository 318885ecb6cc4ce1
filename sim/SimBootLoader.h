#pragma once

#include "SimDeviceProfile.h"

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class SimCommandTable;

// The boot loader of a simulated unit: a flash memory that starts erased
// (0xFF) and outlives state changes, page select ("A" and two address
// bytes), page checksum, page write checked against the checksum sent with
// it, the N3's erase, and the short window after power-on in which an "S"
// holds the unit in its boot loader. Enciphered (Tirel) pages are stored
// as sent; their checksum is computed over those bytes.
class SimBootLoader
{
public:
    using Clock = std::chrono::steady_clock;

    // How long the boot loader waits for an "S" after power-on.
    static constexpr std::chrono::milliseconds BOOT_WINDOW{300};

    // flashSize 0: the device's own size. The table is the unit's and
    // outlives the boot loader.
    SimBootLoader(SimCommandTable& table, const SimDeviceProfile& profile, size_t flashSize);

    // Adds the page commands to the boot-loader table (and replaces its
    // "S" with one that also holds the power-on window).
    void addCommands();

    static size_t defaultFlashSize(int device);
    size_t pageSize() const { return m_pageSize; }
    size_t flashSize() const { return m_flash.size(); }
    int pageCount() const { return static_cast<int>(m_flash.size() / m_pageSize); }

    std::vector<unsigned char> flash() const;
    // One page's bytes; empty outside the flash.
    std::vector<unsigned char> page(int page) const;
    void setPage(int page, const std::vector<unsigned char>& bytes);
    // The checksum the unit reports for a page.
    uint32_t pageCheckSum(int page) const;
    // The page address the unit sends after "A" for a page, and back.
    uint16_t addressOf(int page) const;

    int pagesWritten() const;
    int erases() const;

    // Power-on: the window opens until deadline.
    void openWindow(Clock::time_point deadline);
    void closeWindow();
    // True once when the window ran out without an "S".
    bool windowExpired(Clock::time_point now);
    // The window's end, or time_point::max() when none is open.
    Clock::time_point windowEnd() const;

private:
    int pageOfAddress(uint16_t address) const;
    uint32_t checkSumLocked(int page) const;
    void select(const std::string& args);
    void readCheckSum();
    void writePage(const std::string& args);
    void erase();

    SimCommandTable& m_table;
    SimDeviceProfile m_profile;
    size_t m_pageSize;
    mutable std::mutex m_mutex;
    std::vector<unsigned char> m_flash;
    int m_selected = 0;
    int m_pagesWritten = 0;
    int m_erases = 0;
    bool m_windowOpen = false;
    Clock::time_point m_windowEnd{};
};
