#include "link/BootModeN3.h"

#include "base/Logger.h"
#include "base/Math.h"
#include "link/EcuIds.h"
#include "link/FirmwareData.h"
#include "link/NTCFinder.h"
#include "link/PageException.h"
#include "link/QuorProtocol.h"

#include <chrono>
#include <thread>

namespace {
const unsigned char CR = 0x0D;
}

BootModeN3::BootModeN3(QuorProtocol* protocol)
    : BootModeBase(FirmwareData::TYPE_IHEX, DEVICE_N3), m_protocol(protocol)
{
}

uint16_t BootModeN3::wordAddress(int page) const
{
    return static_cast<uint16_t>((static_cast<uint32_t>(page) * 256u) >> 1);
}

void BootModeN3::selectPage(int page)
{
    m_protocol->sendCommand("A");
    if (m_protocol->writeWord(wordAddress(page)) != 2) {
        throw PageException(PageException::SELECT_FAILED, page);
    }
    // The unit answers a single CR; waiting for more costs the full time-out.
    const int n = m_protocol->read(m_buffer, 1, 128);
    if (n == 1 && m_buffer[0] == CR) {
        return;
    }
    if (n != 1) {
        Logger::log(Logger::ERROR, "BootModeN3::selectPage() address in SYNC failed, received bytecount: %d, idx: %i", n,
                    page);
    } else {
        Logger::log(Logger::ERROR, "BootModeN3::selectPage() address in SYNC failed! idx: %i", page);
    }
    throw PageException(PageException::SELECT_FAILED, page);
}

void BootModeN3::verifyPage(int page)
{
    selectPage(page);
    const uint32_t fileSum = m_firmwareData->getPageCheckSum(page);
    m_protocol->sendCommand("Dll");
    const int n = m_protocol->read(m_buffer, 6, 6);
    // Fewer than 4 bytes leave no checksum to compare: never the stale buffer.
    const uint32_t ecuSum = n >= 4 ? Math::getBigEndian(m_buffer, 4) : 0;
    if (n >= 4 && ecuSum == fileSum) {
        return;
    }
    Logger::log(Logger::ERROR, "BootModeN3::verifyPage() different checksum! idx: %i,%08X,%08X", page,
                static_cast<unsigned>(fileSum), static_cast<unsigned>(ecuSum));
    PageException e(PageException::CHECKSUM_MISMATCH, page);
    e.setCheckSums(fileSum, ecuSum);
    throw e;
}

void BootModeN3::uploadPage(int page)
{
    selectPage(page);
    bool exists = false;
    const unsigned char* bytes = m_firmwareData->getPage(page, exists);
    const unsigned size = m_firmwareData->getPageSize();
    if (!exists) {
        throw PageException(PageException::WRITE_FAILED, page);
    }
    m_protocol->sendCommand("Dkk");
    // One write for the page: the bytes follow each other on the line just
    // as they would with a write per byte, without the port's wait for the
    // line after each of them.
    if (m_protocol->sendChunked(bytes, size, size) != static_cast<int>(size)) {
        throw PageException(PageException::WRITE_FAILED, page);
    }
    Math::putBigEndian(static_cast<int>(m_firmwareData->getPageCheckSum(page)), m_buffer, 4);
    if (m_protocol->write(m_buffer, 4) < 4) {
        Logger::logText(Logger::ERROR, "Firmware::uploadPage() send checksum byte: Failed");
    }
    const int n = m_protocol->read(m_buffer, 1, 4);
    if (n == 1 && m_buffer[0] == CR) {
        return;
    }
    if (n == 1) {
        Logger::log(Logger::ERROR, "Firmware::uploadPage() page write checksum failed! Received Byte: %c",
                    static_cast<char>(m_buffer[0]));
        throw PageException(PageException::WRITE_CHECKSUM, page);
    }
    Logger::log(Logger::ERROR, "Firmware::uploadPage() failed, received bytecount: %d", n);
    throw PageException(PageException::WRITE_SYNC, page);
}

int BootModeN3::eraseFlash()
{
    initProgress("Erasing all pages", wxString(), ERASE_PROGRESS_MAXIMUM);
    messageObservers("Erasing all pages...(be patient)");
    m_protocol->flushInput();
    m_protocol->sendCommand("e");
    int polls = 0;
    while (polls < ERASE_POLLS) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ERASE_POLL_MS));
        const int n = m_protocol->read(m_buffer, 1, 10);
        if (n == 1 && m_buffer[0] == CR) {
            polls = ERASE_POLLS + 1;
        } else {
            Logger::log(Logger::MESSAGE, "FirmwareMgr::eraseFlash() throw PageException res size=%i", n);
            ++polls;
        }
        notifyProgress(polls);
    }
    notifyProgress(ERASE_PROGRESS_MAXIMUM);
    if (polls == ERASE_POLLS) {
        messageObservers("Erase FAILED!");
        return -1;
    }
    messageObservers("Erase OK!");
    return 0;
}

int BootModeN3::uploadFlash()
{
    if (!checkFirmwareType()) {
        return -1;
    }
    Logger::logText(Logger::MESSAGE, "BootModeN3::uploadFlash() START");
    if (eraseFlash() == -1) {
        messageObservers("Error detected ECU left in BOOT Mode!");
        return -1;
    }
    observerUploadInit();
    const int failed = pageLoop(&BootModeBase::uploadPage);
    finish(failed, true);
    return failed;
}

int BootModeN3::verifyFlash()
{
    if (!checkFirmwareType()) {
        return -1;
    }
    NTCFinder& finder = NTCFinder::instance();
    if (!finder.isScanned()) {
        finder.scan(NTCFinder::COOLANT);
        finder.scan(NTCFinder::AIR);
        finder.report();
    }
    observerVerifyInit();
    const int failed = pageLoop(&BootModeBase::verifyPage);
    finish(failed, false);
    return failed;
}

void BootModeN3::leaveBootLoader()
{
    m_protocol->sendCommand("E");
}

void BootModeN3::drainInput()
{
    m_protocol->flushInput();
}
