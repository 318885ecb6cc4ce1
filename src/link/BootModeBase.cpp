#include "link/BootModeBase.h"

#include "base/Logger.h"
#include "base/Math.h"
#include "base/SerialException.h"
#include "link/CommunicationBase.h"
#include "link/ECUState.h"
#include "link/FirmwareData.h"
#include "link/PageException.h"
#include "link/QuorProtocol.h"

#include <optional>
#include <vector>

namespace {
const unsigned char CR = 0x0D;
}

BootModeBase::BootModeBase(int firmwareType, int device, QuorProtocol* protocol, const char* name)
    : m_firmwareType(firmwareType), m_device(device), m_protocol(protocol), m_name(name)
{
}

wxString BootModeBase::deviceName() const
{
    return ECUState::getDeviceName(m_device);
}

bool BootModeBase::checkFirmwareType()
{
    if (m_firmwareData == nullptr) {
        Logger::logText(Logger::ERROR, "BootModeBase::checkFirmwareType() invalid firmware type: no image");
        return false;
    }
    if (static_cast<int>(m_firmwareData->getType()) == m_firmwareType) {
        return true;
    }
    Logger::log(Logger::ERROR, "BootModeBase::checkFirmwareType() invalid firmware type: %s",
                m_firmwareData->getTypeName());
    return false;
}

bool BootModeBase::checkPageRange()
{
    // A page past the reach would wrap onto page 0, address and checksum seed.
    const int limit = FirmwareData::pageLimit(static_cast<unsigned>(m_device));
    for (const int page : m_firmwareData->getPageOrder()) {
        if (page < 0 || page >= limit) {
            Logger::log(Logger::ERROR, "%s: page %d is past the boot loader's %d pages, nothing sent", m_name, page,
                        limit);
            messageObservers(wxString::Format("Error: page %d is past what the %s boot loader can address!", page,
                                              deviceName()));
            return false;
        }
    }
    return true;
}

bool BootModeBase::runPageOp(int page, void (BootModeBase::*operation)(int))
{
    wxString lastError;
    std::optional<SerialException> serialError;
    int serialErrors = 0;
    for (int attempt = 0; attempt < PAGE_ATTEMPTS; ++attempt) {
        try {
            if (!m_inStep) {
                // An answer that came late, short or long may still be on
                // its way: read as the next command's, it would take that
                // page on another's word.
                m_protocol->drainInput(CommunicationBase::MAX_REPLY_PAUSE_MS);
            } else if (attempt > 0) {
                m_protocol->flushInput();
            }
            m_inStep = true;
            (this->*operation)(page);
            return true;
        } catch (const PageException& e) {
            lastError = e.getMessage();
        } catch (const SerialException& e) {
            Logger::log(Logger::ERROR, "SERIAL EXCEPTION: %s", e.getMessage());
            serialError = e;
            ++serialErrors;
            m_inStep = false;
        } catch (...) {
            Logger::logText(Logger::ERROR, "UNKNOWN EXCEPTION occured-----------------------------");
        }
    }
    // A port that failed every attempt is gone (an adapter pulled out):
    // the run ends as a communication failure, not as a page that differs.
    if (serialErrors == PAGE_ATTEMPTS) {
        throw *serialError;
    }
    messageObservers(lastError);
    return false;
}

void BootModeBase::initProgress(const wxString& title, const wxString& message, int maximum)
{
    initObservers(title, message, maximum);
}

void BootModeBase::notifyProgress(int value)
{
    // Passed on as counted: a progress display holds it to its own maximum.
    notifyObservers(value, value);
}

void BootModeBase::initVerifyProgress(int pages)
{
    initProgress("ECU (" + deviceName() + ") flash Verify Progress", "Page index:", pages);
}

void BootModeBase::observerVerifyInit()
{
    const int pages = m_firmwareData ? static_cast<int>(m_firmwareData->getPageCount()) : 0;
    Logger::log(Logger::MESSAGE, "BootModeBase::observerVerifyInit(): pages:%d", pages);
    initVerifyProgress(pages);
}

void BootModeBase::observerUploadInit()
{
    const int pages = m_firmwareData ? static_cast<int>(m_firmwareData->getPageCount()) : 0;
    initProgress("ECU (" + deviceName() + ") flash Upload Progress", "Page index:", pages);
}

int BootModeBase::pageLoop(void (BootModeBase::*operation)(int))
{
    // A copy: the order cannot change under the loop.
    const std::vector<int> order = m_firmwareData->getPageOrder();
    m_failedPages.clear();
    int failed = 0;
    for (size_t j = 0; j < order.size() && failed < MAX_FAILED_PAGES; ++j) {
        notifyProgress(static_cast<int>(j));
        beforePage(order[j]);
        if (!runPageOp(order[j], operation)) {
            m_failedPages.push_back(order[j]);
            ++failed;
        }
    }
    notifyProgress(static_cast<int>(order.size()));
    return failed;
}

void BootModeBase::finish(int failedPages, bool upload)
{
    if (failedPages == 0) {
        leaveBootLoader();
    } else if (upload) {
        messageObservers("Error detected ECU left in BOOT Mode!");
    }
}

void BootModeBase::leaveBootLoader()
{
    m_protocol->sendCommand("E");
}

int BootModeBase::uploadFlash()
{
    m_failedPages.clear();
    if (!checkFirmwareType() || !checkPageRange()) {
        return -1;
    }
    Logger::log(Logger::MESSAGE, "%s::uploadFlash() START", m_name);
    if (!prepareUpload()) {
        messageObservers("Error detected ECU left in BOOT Mode!");
        return -1;
    }
    observerUploadInit();
    const int failed = pageLoop(&BootModeBase::writeAndCheckPage);
    finish(failed, true);
    return failed;
}

int BootModeBase::verifyFlash()
{
    m_failedPages.clear();
    if (!checkFirmwareType() || !checkPageRange()) {
        return -1;
    }
    startVerify();
    const int failed = pageLoop(&BootModeBase::verifyPage);
    finish(failed, false);
    return failed;
}

void BootModeBase::writeAndCheckPage(int page)
{
    // An acknowledged write says the page arrived, not that the flash kept
    // it: only its checksum read back tells.
    uploadPage(page);
    verifyPage(page);
}

bool BootModeBase::isAck(int received) const
{
    return received == 1 && m_buffer[0] == CR;
}

int BootModeBase::sendPageAddress(int page, int address)
{
    m_protocol->sendCommand("A");
    if (m_protocol->writeWord(address) != 2) {
        throw PageException(PageException::SELECT_FAILED, page);
    }
    // The unit answers a single CR; waiting for more costs the full time-out.
    return awaitAnswer(1, 128);
}

void BootModeBase::selectPageLogged(int page, int address)
{
    const int n = sendPageAddress(page, address);
    if (isAck(n)) {
        Logger::log(Logger::MESSAGE, "%s::selectPage() address in SYNC OK!", m_name);
        return;
    }
    if (n != 1) {
        Logger::log(Logger::ERROR, "%s::selectPage() address in SYNC failed, received bytecount: %d", m_name, n);
    } else {
        Logger::log(Logger::ERROR, "%s::selectPage() address in SYNC failed!", m_name);
    }
    throw PageException(PageException::SELECT_FAILED, page);
}

void BootModeBase::comparePageSum(int page, const char* command, uint32_t mask)
{
    const uint32_t fileSum = m_firmwareData->getPageCheckSum(page);
    m_protocol->sendCommand(command);
    const int n = awaitAnswer(6, 6);
    // Fewer than 4 bytes leave no checksum to compare: never the stale buffer.
    const uint32_t ecuSum = n >= 4 ? Math::getBigEndian(m_buffer, 4) : 0;
    if (n >= 4 && (ecuSum & mask) == (fileSum & mask)) {
        return;
    }
    failCheckSum(page, fileSum, ecuSum);
}

int BootModeBase::sendPage(int page, const char* command, unsigned replyMaximum)
{
    bool exists = false;
    const unsigned char* bytes = m_firmwareData->getPage(page, exists);
    const unsigned size = m_firmwareData->getPageSize();
    if (!exists) {
        throw PageException(PageException::WRITE_FAILED, page);
    }
    m_protocol->sendCommand(command);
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
    return awaitAnswer(1, replyMaximum);
}

int BootModeBase::awaitAnswer(unsigned expected, unsigned maximum)
{
    // An answer is waited for as long as a pause inside one: a late
    // acknowledgement is no lost one.
    const int n = m_protocol->awaitReply(m_buffer, expected, maximum, CommunicationBase::MAX_REPLY_PAUSE_MS);
    if (n != static_cast<int>(expected)) {
        m_inStep = false;
    }
    return n;
}

void BootModeBase::failWriteSync(int page, int received)
{
    Logger::log(Logger::ERROR, "Firmware::uploadPage() failed, received bytecount: %d", received);
    throw PageException(PageException::WRITE_SYNC, page);
}

void BootModeBase::failCheckSum(int page, uint32_t fileSum, uint32_t ecuSum)
{
    PageException e(PageException::CHECKSUM_MISMATCH, page);
    e.setCheckSums(fileSum, ecuSum);
    throw e;
}
