/*
 * Selects, writes and checks single pages for the loop in BootModeBase. Each operation selects its
 * page itself, so it can be retried alone, and reports failure by throwing, which is what makes
 * runPageOp try again.
 */
#include "link/BootModeARM.h"

#include "base/Logger.h"
#include "base/Math.h"
#include "link/EcuIds.h"
#include "link/FirmwareData.h"
#include "link/PageException.h"

BootModeARM::BootModeARM(QuorProtocol* protocol)
    : BootModeBase(FirmwareData::TYPE_IHEX, DEVICE_ARM, protocol, "BootModeARM")
{
}

void BootModeARM::selectPage(int page)
{
    // The page number itself goes out as the address, with no scaling.
    selectPageLogged(page, page);
}

void BootModeARM::verifyPage(int page)
{
    selectPage(page);
    comparePageSum(page, "Dll", WHOLE_SUM);
}

void BootModeARM::uploadPage(int page)
{
    selectPage(page);
    const int n = sendPage(page, "Dkk", 128);
    if (isAck(n)) {
        Logger::logText(Logger::MESSAGE, "Firmware::uploadPage() after checksum read in SYNC OK!");
        return;
    }
    // One byte that is not CR: the write was answered but not acknowledged.
    if (n == 1) {
        Logger::log(Logger::ERROR, "Firmware::uploadPage() page write checksum failed! %c", static_cast<char>(m_buffer[0]));
        throw PageException(PageException::WRITE_CHECKSUM, page);
    }
    Logger::log(Logger::ERROR, "Firmware::uploadPage() page write received bytes %i", n);
    // A reply of a checksum: only one that arrived whole is compared.
    if (n >= 4) {
        const uint32_t fileSum = m_firmwareData->getPageCheckSum(page);
        const uint32_t ecuSum = Math::getBigEndian(m_buffer, 4);
        if (ecuSum != fileSum) {
            failCheckSum(page, fileSum, ecuSum);
        }
    }
    // Reached even when the sums agree: without the lone CR the write still counts as failed.
    failWriteSync(page, n);
}

void BootModeARM::beforePage(int page)
{
    Logger::log(Logger::MESSAGE, "BootModeARM::uploadPage() idx:%i", page);
}
