#include "link/BootModeBase.h"

#include "base/Logger.h"
#include "base/SerialException.h"
#include "link/ECUState.h"
#include "link/FirmwareData.h"
#include "link/PageException.h"

#include <algorithm>
#include <vector>

BootModeBase::BootModeBase(int firmwareType, int device) : m_firmwareType(firmwareType), m_device(device)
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

bool BootModeBase::runPageOp(int page, void (BootModeBase::*operation)(int))
{
    wxString lastError;
    for (int attempt = 0; attempt < PAGE_ATTEMPTS; ++attempt) {
        try {
            if (attempt > 0) {
                // A late answer to the failed attempt would be read as the
                // answer to this one, and so on to the last attempt.
                drainInput();
            }
            (this->*operation)(page);
            return true;
        } catch (const PageException& e) {
            lastError = e.getMessage();
        } catch (const SerialException& e) {
            Logger::log(Logger::ERROR, "SERIAL EXCEPTION: %s", e.getMessage());
        } catch (...) {
            Logger::logText(Logger::ERROR, "UNKNOWN EXCEPTION occured-----------------------------");
        }
    }
    messageObservers(lastError);
    return false;
}

void BootModeBase::initProgress(const wxString& title, const wxString& message, int maximum)
{
    m_progressMaximum = maximum;
    initObservers(title, message, maximum);
}

void BootModeBase::notifyProgress(int value)
{
    value = std::min(value, m_progressMaximum);
    notifyObservers(value, value);
}

void BootModeBase::observerVerifyInit()
{
    const int pages = m_firmwareData ? static_cast<int>(m_firmwareData->getPageCount()) : 0;
    Logger::log(Logger::MESSAGE, "BootModeBase::observerVerifyInit(): pages:%d", pages);
    initProgress("ECU (" + deviceName() + ") flash Verify Progress", "Page index:", pages);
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
    int failed = 0;
    for (size_t j = 0; j < order.size() && failed < MAX_FAILED_PAGES; ++j) {
        notifyProgress(static_cast<int>(j));
        beforePage(order[j]);
        if (!runPageOp(order[j], operation)) {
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
