#include "link/BootModeTirel.h"

#include "base/Logger.h"
#include "base/Math.h"
#include "link/EcuIds.h"
#include "link/FirmwareData.h"
#include "link/PageException.h"
#include "link/QuorProtocol.h"

namespace {
const unsigned char CR = 0x0D;
}

BootModeTirel::BootModeTirel(QuorProtocol* protocol)
    : BootModeBase(FirmwareData::TYPE_CRYPTO, DEVICE_TIREL), m_protocol(protocol)
{
}

void BootModeTirel::selectPage(int page)
{
    m_protocol->sendCommand("A");
    if (m_protocol->writeWord(static_cast<int>((static_cast<uint32_t>(page) * 128u) >> 1)) != 2) {
        throw PageException(PageException::SELECT_FAILED, page);
    }
    const int n = m_protocol->read(m_buffer, 1, 128);
    if (n == 1 && m_buffer[0] == CR) {
        Logger::logText(Logger::MESSAGE, "BootModeTirel::selectPage() address in SYNC OK!");
        return;
    }
    if (n != 1) {
        Logger::log(Logger::ERROR, "BootModeTirel::selectPage() address in SYNC failed, received bytecount: %d", n);
    } else {
        Logger::logText(Logger::ERROR, "BootModeTirel::selectPage() address in SYNC failed!");
    }
    throw PageException(PageException::SELECT_FAILED, page);
}

void BootModeTirel::verifyPage(int page)
{
    selectPage(page);
    const uint32_t fileSum = m_firmwareData->getPageCheckSum(page);
    m_protocol->sendCommand("DCC");
    const int n = m_protocol->read(m_buffer, 6, 6);
    const uint32_t ecuSum = n >= 4 ? Math::getBigEndian(m_buffer, 4) : 0;
    // The unit's lower half is not comparable with the file's.
    if (n >= 4 && (ecuSum >> 16) == (fileSum >> 16)) {
        return;
    }
    PageException e(PageException::CHECKSUM_MISMATCH, page);
    e.setCheckSums(fileSum, ecuSum);
    throw e;
}

void BootModeTirel::uploadPage(int page)
{
    selectPage(page);
    bool exists = false;
    const unsigned char* bytes = m_firmwareData->getPage(page, exists);
    const unsigned size = m_firmwareData->getPageSize();
    if (!exists) {
        throw PageException(PageException::WRITE_FAILED, page);
    }
    m_protocol->sendCommand("Dcc");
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
        Logger::logText(Logger::ERROR, "Firmware::uploadPage() page write checksum failed!");
        throw PageException(PageException::WRITE_CHECKSUM, page);
    }
    Logger::log(Logger::ERROR, "Firmware::uploadPage() failed, received bytecount: %d", n);
    throw PageException(PageException::WRITE_SYNC, page);
}

int BootModeTirel::uploadFlash()
{
    if (!checkFirmwareType()) {
        return -1;
    }
    Logger::logText(Logger::MESSAGE, "BootModeTirel::uploadFlash() START");
    observerUploadInit();
    const int failed = pageLoop(&BootModeBase::uploadPage);
    finish(failed, true);
    return failed;
}

int BootModeTirel::verifyFlash()
{
    if (!checkFirmwareType()) {
        return -1;
    }
    const int pages = static_cast<int>(m_firmwareData->getPageCount());
    Logger::log(Logger::MESSAGE, "BootModeTirel::verifyFlash(): pages:%d", pages);
    initProgress("ECU (" + deviceName() + ") flash Verify Progress", "Page index:", pages);
    const int failed = pageLoop(&BootModeBase::verifyPage);
    finish(failed, false);
    return failed;
}

void BootModeTirel::leaveBootLoader()
{
    m_protocol->sendCommand("E");
}

void BootModeTirel::drainInput()
{
    m_protocol->flushInput();
}
