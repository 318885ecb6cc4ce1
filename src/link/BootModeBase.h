#pragma once

#include "base/Observable.h"

#include <wx/string.h>

class FirmwareData;

// The common part of the three boot-loader dialects: the image type
// check, every page operation with its retries, the progress and error
// reports to the observers, and the page loop all dialects follow. The
// unit must be in its boot loader when a flash operation starts.
class BootModeBase : public Observable
{
public:
    static constexpr int PAGE_ATTEMPTS = 3;
    // The loop gives up after this many failed pages.
    static constexpr int MAX_FAILED_PAGES = 15;

    BootModeBase(int firmwareType, int device);
    ~BootModeBase() override = default;

    // One operation on one page: PageException on failure; the port's
    // SerialException passes.
    virtual void verifyPage(int page) = 0;
    // -1 for an image of the wrong type (nothing sent), else the number of
    // failed pages (0 to MAX_FAILED_PAGES).
    virtual int verifyFlash() = 0;
    virtual void uploadPage(int page) = 0;
    virtual int uploadFlash() = 0;

    bool checkFirmwareType();
    // The operation with up to PAGE_ATTEMPTS attempts; false when all failed.
    bool runPageOp(int page, void (BootModeBase::*operation)(int));
    void observerVerifyInit();
    void observerUploadInit();

    int getFirmwareType() const { return m_firmwareType; }
    int getDevice() const { return m_device; }

    // The image to transfer; set before each flash operation, not owned.
    FirmwareData* m_firmwareData = nullptr;

protected:
    wxString deviceName() const;
    // Observers' init, remembering the maximum that progress is held to.
    void initProgress(const wxString& title, const wxString& message, int maximum);
    // notify(value, value), never above the announced maximum.
    void notifyProgress(int value);
    // Walks the page order: progress before each page, the operation with
    // retries, stop after MAX_FAILED_PAGES; returns the failed pages.
    int pageLoop(void (BootModeBase::*operation)(int));
    // Called before each page of the loop.
    virtual void beforePage(int /*page*/) {}
    // "E" when no page failed; otherwise an upload tells the observers.
    void finish(int failedPages, bool upload);
    // Sends "E" to leave the boot loader.
    virtual void leaveBootLoader() = 0;
    // Discards what is waiting on the line (a late reply of a failed attempt).
    virtual void drainInput() = 0;

    int m_firmwareType;
    int m_device;

private:
    int m_progressMaximum = 0;
};
