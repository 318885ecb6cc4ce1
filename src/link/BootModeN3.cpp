/*
 * Erases the flash once, then lets the page loop of BootModeBase select, write and check each
 * page. Page failures leave as exceptions, which runPageOp turns into retries, while a failed
 * erase ends the upload before any page is sent. A verify first makes sure the thermistor scan has
 * been done.
 */
#include "link/BootModeN3.h"

#include "base/Logger.h"
#include "link/EcuIds.h"
#include "link/FirmwareData.h"
#include "link/NTCFinder.h"
#include "link/PageException.h"
#include "link/QuorProtocol.h"

#include <chrono>
#include <thread>

BootModeN3::BootModeN3(QuorProtocol* protocol)
    : BootModeBase(FirmwareData::TYPE_IHEX, DEVICE_N3, protocol, "BootModeN3")
{
}

uint16_t BootModeN3::wordAddress(int page) const
{
    // Halving the byte address gives words: page 3 starts at byte 768, so 384 is sent. Page 511
    // gives 0xFF80; page 512 would wrap to 0.
    return static_cast<uint16_t>((static_cast<uint32_t>(page) * 256u) >> 1);
}

void BootModeN3::selectPage(int page)
{
    const int n = sendPageAddress(page, wordAddress(page));
    if (isAck(n)) {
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
    try {
        comparePageSum(page, "Dll", WHOLE_SUM);
    } catch (const PageException& e) {
        Logger::log(Logger::ERROR, "BootModeN3::verifyPage() different checksum! idx: %i,%08X,%08X", page,
                    static_cast<unsigned>(e.getFileCheckSum()), static_cast<unsigned>(e.getEcuCheckSum()));
        // Caught only to log both sums; it must go on to runPageOp, or the page would pass as
        // good.
        throw;
    }
}

void BootModeN3::uploadPage(int page)
{
    selectPage(page);
    const int n = sendPage(page, "Dkk", 4);
    if (isAck(n)) {
        return;
    }
    if (n != 1) {
        // Does not return, so the code below handles exactly one byte that is not CR.
        failWriteSync(page, n);
    }
    Logger::log(Logger::ERROR, "Firmware::uploadPage() page write checksum failed! Received Byte: %c",
                static_cast<char>(m_buffer[0]));
    throw PageException(PageException::WRITE_CHECKSUM, page);
}

int BootModeN3::eraseFlash()
{
    initProgress("Erasing all pages", wxString(), ERASE_PROGRESS_MAXIMUM);
    messageObservers("Erasing all pages...(be patient)");
    // A CR left over from earlier would otherwise be taken for the end of the erase.
    m_protocol->flushInput();
    m_protocol->sendCommand("e");
    int polls = 0;
    // Waits at least 3 s in all (30 polls of 100 ms, plus the reads) before giving up.
    while (polls < ERASE_POLLS) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ERASE_POLL_MS));
        const int n = m_protocol->read(m_buffer, 1, 10);
        if (isAck(n)) {
            // 31 ends the loop and stays distinct from 30, which means that every poll went by
            // without a CR.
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

wxString BootModeN3::uploadWarning() const
{
    // Without an image there is nothing to warn about; checkFirmwareType refuses that case when
    // the upload starts.
    if (m_firmwareData == nullptr || m_firmwareData->getPageSet().count(0) > 0) {
        return wxString();
    }
    return "The image holds no page 0, so no reset vector: it looks like a patch, not a whole firmware.\n"
           "The upload erases the whole program first, and the N3 will not start from this image.\n\n"
           "Erase and upload it all the same?";
}

bool BootModeN3::prepareUpload()
{
    // False stops uploadFlash before its page loop.
    return eraseFlash() != -1;
}

void BootModeN3::startVerify()
{
    NTCFinder& finder = NTCFinder::instance();
    // The finder is shared, so a scan already made is not repeated.
    if (!finder.isScanned()) {
        finder.scan(NTCFinder::COOLANT);
        finder.scan(NTCFinder::AIR);
        finder.report();
    }
    observerVerifyInit();
}
