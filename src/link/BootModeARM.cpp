#include "link/BootModeARM.h"

#include "base/Logger.h"
#include "base/Math.h"
#include "link/EcuIds.h"
#include "link/FirmwareData.h"
#include "link/PageException.h"
#include "link/QuorProtocol.h"

namespace {
const unsigned char CR = 0x0D;
}

BootModeARM::BootModeARM(QuorProtocol* protocol)
    : BootModeBase(FirmwareData::TYPE_IHEX, DEVICE_ARM), m_protocol(protocol)
{
}

void BootModeARM::selectPage(int page)
{
    m_protocol->sendCommand("A");
    if (m_protocol->writeWord(page) != 2) {
        throw PageException(PageException::SELECT_FAILED, page);
    }
    const int n = m_protocol->read(m_buffer, 1, 128);
    if (n == 1 && m_buffer[0] == CR) {
        Logger::logText(Logger::MESSAGE, "BootModeARM::selectPage() address in SYNC OK!");
        return;
    }
    if (n != 1) {
        Logger::log(Logger::ERROR, "BootModeARM::selectPage() address in SYNC failed, received bytecount: %d", n);
    } else {
        Logger::logText(Logger::ERROR, "BootModeARM::selectPage() address in SYNC failed!");
    }
    throw PageException(PageException::SELECT_FAILED, page);
}

void BootModeARM::verifyPage(int page)
{
    selectPage(page);
    const uint32_t fileSum = m_firmwareData->getPageCheckSum(page);
    m_protocol->sendCommand("Dll");
    const int n = m_protocol->read(m_buffer, 6, 6);
    const uint32_t ecuSum = n >= 4 ? Math::getBigEndian(m_buffer, 4) : 0;
    if (n >= 4 && ecuSum == fileSum) {
        return;
    }
    PageException e(PageException::CHECKSUM_MISMATCH, page);
    e.setCheckSums(fileSum, ecuSum);
    throw e;
}

void BootModeARM::uploadPage(int page)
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
    const uint32_t fileSum = m_firmwareData->getPageCheckSum(page);
    Math::putBigEndian(static_cast<int>(fileSum), m_buffer, 4);
    if (m_protocol->write(m_buffer, 4) < 4) {
        Logger::logText(Logger::ERROR, "Firmware::uploadPage() send checksum byte: Failed");
    }
    const int n = m_protocol->read(m_buffer, 1, 128);
    if (n == 1 && m_buffer[0] == CR) {
        Logger::logText(Logger::MESSAGE, "Firmware::uploadPage() after checksum read in SYNC OK!");
        return;
    }
    if (n == 1) {
        Logger::log(Logger::ERROR, "Firmware::uploadPage() page write checksum failed! %c", static_cast<char>(m_buffer[0]));
        throw PageException(PageException::WRITE_CHECKSUM, page);
    }
    Logger::log(Logger::ERROR, "Firmware::uploadPage() page write received bytes %i", n);
    // A reply of a checksum: only one that arrived whole is compared.
    if (n >= 4) {
        const uint32_t ecuSum = Math::getBigEndian(m_buffer, 4);
        if (ecuSum != fileSum) {
            PageException e(PageException::CHECKSUM_MISMATCH, page);
            e.setCheckSums(fileSum, ecuSum);
            throw e;
        }
    }
    Logger::log(Logger::ERROR, "Firmware::uploadPage() failed, received bytecount: %d", n);
    throw PageException(PageException::WRITE_SYNC, page);
}

void BootModeARM::beforePage(int page)
{
    Logger::log(Logger::MESSAGE, "BootModeARM::uploadPage() idx:%i", page);
}

int BootModeARM::uploadFlash()
{
    if (!checkFirmwareType()) {
        return -1;
    }
    Logger::logText(Logger::MESSAGE, "BootModeARM::uploadFlash() START");
    observerUploadInit();
    const int failed = pageLoop(&BootModeBase::uploadPage);
    finish(failed, true);
    return failed;
}

int BootModeARM::verifyFlash()
{
    if (!checkFirmwareType()) {
        return -1;
    }
    observerVerifyInit();
    const int failed = pageLoop(&BootModeBase::verifyPage);
    finish(failed, false);
    return failed;
}

void BootModeARM::leaveBootLoader()
{
    m_protocol->sendCommand("E");
}

void BootModeARM::drainInput()
{
    m_protocol->flushInput();
}
