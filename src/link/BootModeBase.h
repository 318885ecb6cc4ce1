#pragma once

#include "base/Observable.h"

#include <wx/string.h>

#include <cstdint>
#include <vector>

class FirmwareData;
class QuorProtocol;

// The common part of the three boot-loader dialects: the image type
// check, the upload and verify sequences, every page operation with its
// retries, the page select, write and checksum exchanges on the line, the
// progress and error reports to the observers, and the page loop all
// dialects follow. The unit must be in its boot loader when a flash
// operation starts.
class BootModeBase : public Observable
{
public:
    static constexpr int PAGE_ATTEMPTS = 3;
    // The loop gives up after this many failed pages.
    static constexpr int MAX_FAILED_PAGES = 15;

    // name starts the dialect's own log lines ("BootModeTirel").
    BootModeBase(int firmwareType, int device, QuorProtocol* protocol, const char* name);
    ~BootModeBase() override = default;

    // One operation on one page: PageException on failure; the port's
    // SerialException passes.
    virtual void verifyPage(int page) = 0;
    virtual void uploadPage(int page) = 0;
    // -1 for an image of the wrong type or with a page past the boot
    // loader's reach (nothing sent), or an upload that could not start,
    // else the number of failed pages (0 to MAX_FAILED_PAGES). A port that fails a page's every attempt ends the
    // operation with its SerialException. An upload reads every page's
    // checksum back after its write: a page the unit acknowledged but did
    // not keep fails as one that differs.
    int verifyFlash();
    int uploadFlash();
    // The pages that failed in the last flash operation, in its order.
    const std::vector<int>& getFailedPages() const { return m_failedPages; }
    // What the tuner should hear before an upload of this image starts,
    // empty when nothing: an upload that would leave the unit unable to
    // start.
    virtual wxString uploadWarning() const { return wxString(); }

    bool checkFirmwareType();
    // False (told to the observers) when a page of the image lies past what
    // the dialect's page addresses reach.
    bool checkPageRange();
    // The operation with up to PAGE_ATTEMPTS attempts; false when all
    // failed. When each attempt ended in a serial error, the last one is
    // thrown.
    bool runPageOp(int page, void (BootModeBase::*operation)(int));
    void observerVerifyInit();
    void observerUploadInit();

    int getFirmwareType() const { return m_firmwareType; }
    int getDevice() const { return m_device; }

    // The image to transfer; set before each flash operation, not owned.
    FirmwareData* m_firmwareData = nullptr;

protected:
    // Mask for a checksum compared whole.
    static constexpr uint32_t WHOLE_SUM = 0xFFFFFFFFu;

    wxString deviceName() const;
    // Observers' init.
    void initProgress(const wxString& title, const wxString& message, int maximum);
    void initVerifyProgress(int pages);
    // notify(value, value), also past the announced maximum.
    void notifyProgress(int value);
    // Walks the page order: progress before each page, the operation with
    // retries, stop after MAX_FAILED_PAGES; returns the failed pages.
    int pageLoop(void (BootModeBase::*operation)(int));
    // The page written, then its checksum asked back as a verify does.
    void writeAndCheckPage(int page);
    // Called before each page of the loop.
    virtual void beforePage(int /*page*/) {}
    // Called after the type check of an upload; false leaves the unit in
    // its boot loader and ends the upload.
    virtual bool prepareUpload() { return true; }
    // Called after the type check of a verify; announces it to the observers.
    virtual void startVerify() { observerVerifyInit(); }
    // "E" when no page failed; otherwise an upload tells the observers.
    void finish(int failedPages, bool upload);
    // Sends "E" to leave the boot loader.
    void leaveBootLoader();

    // The unit's single CR in m_buffer after a read of received bytes.
    bool isAck(int received) const;
    // Sends "A" and the address, then reads the unit's answer into
    // m_buffer: the count read. SELECT_FAILED when the address does not go
    // out.
    int sendPageAddress(int page, int address);
    // The select that logs its success as well as its failures.
    void selectPageLogged(int page, int address);
    // Asks for the selected page's checksum with command and compares the
    // bits in mask with the image's: CHECKSUM_MISMATCH with both sums when
    // they differ or fewer than 4 bytes came.
    void comparePageSum(int page, const char* command, uint32_t mask);
    // Sends command, the page and its checksum, then reads the unit's
    // answer (1 byte expected, up to replyMaximum) into m_buffer: the count
    // read. WRITE_FAILED when the page is not in the image or does not go
    // out whole.
    int sendPage(int page, const char* command, unsigned replyMaximum);
    // Reads the unit's answer into m_buffer by the line's rule for replies
    // of a known length: one that has not begun is waited for up to
    // MAX_REPLY_PAUSE_MS. The count read; any other count than expected
    // leaves the line out of step.
    int awaitAnswer(unsigned expected, unsigned maximum);
    // Logs the wrong reply length and throws WRITE_SYNC.
    [[noreturn]] static void failWriteSync(int page, int received);
    [[noreturn]] static void failCheckSum(int page, uint32_t fileSum, uint32_t ecuSum);

    int m_firmwareType;
    int m_device;
    QuorProtocol* m_protocol;
    const char* m_name;
    unsigned char m_buffer[256] = {};
    // Every answer since the last page attempt began came as long as
    // expected. Once not, the next attempt waits for MAX_REPLY_PAUSE_MS of
    // quiet first, so no late answer is read as the next command's.
    bool m_inStep = true;
    std::vector<int> m_failedPages;
};
