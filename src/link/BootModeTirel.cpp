/*
 * Supplies the page addressing, commands and checksum mask with which BootModeBase writes and
 * verifies enciphered pages. Failures are thrown, so that runPageOp can retry the page.
 */
#include "link/BootModeTirel.h"

#include "base/Logger.h"
#include "link/EcuIds.h"
#include "link/FirmwareData.h"
#include "link/PageException.h"

BootModeTirel::BootModeTirel(QuorProtocol* protocol)
    : BootModeBase(FirmwareData::TYPE_CRYPTO, DEVICE_TIREL, protocol, "BootModeTirel")
{
}

void BootModeTirel::selectPage(int page)
{
    // Half the byte address: page 3 starts at byte 384 and is sent as 192.
    selectPageLogged(page, static_cast<int>((static_cast<uint32_t>(page) * 128u) >> 1));
}

void BootModeTirel::verifyPage(int page)
{
    selectPage(page);
    // The unit's lower half is not comparable with the file's.
    comparePageSum(page, "DCC", 0xFFFF0000u);
}

void BootModeTirel::uploadPage(int page)
{
    selectPage(page);
    const int n = sendPage(page, "Dcc", 4);
    if (isAck(n)) {
        return;
    }
    if (n != 1) {
        failWriteSync(page, n);
    }
    Logger::logText(Logger::ERROR, "Firmware::uploadPage() page write checksum failed!");
    throw PageException(PageException::WRITE_CHECKSUM, page);
}

void BootModeTirel::startVerify()
{
    // The image is not null here: verifyFlash has already passed checkFirmwareType.
    const int pages = static_cast<int>(m_firmwareData->getPageCount());
    Logger::log(Logger::MESSAGE, "BootModeTirel::verifyFlash(): pages:%d", pages);
    initVerifyProgress(pages);
}
