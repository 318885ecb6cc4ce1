#pragma once

#include "base/Observable.h"
#include "projects/FirmwareConfigItem.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <functional>
#include <memory>
#include <utility>

class BootModeBase;
class FirmwareData;
class QuorProtocol;

// One firmware upload or verify: reads the file set's base image, lays the
// active patch files over it page by page, brings the unit into its boot
// loader and lets the device's dialect write or check every page. Reports
// through its observers and its result; owns no window. One instance
// serves one run, with the controller offline.
class FirmwareMgr : public Observable
{
public:
    // Told to the observers when the unit did not reach its boot loader.
    static const wxString NOT_IN_BOOT_LOADER;

    // Asked with the dialect's warning before an upload that needs one;
    // true goes on. Without it (or on false) nothing is sent.
    using Confirm = std::function<bool(const wxString& question)>;

    // Neither is owned; the dialect must carry the observers that show its
    // progress.
    FirmwareMgr(QuorProtocol* protocol, BootModeBase* dialect);
    ~FirmwareMgr() override;
    FirmwareMgr(const FirmwareMgr&) = delete;
    FirmwareMgr& operator=(const FirmwareMgr&) = delete;

    // The failed pages (0: all written, read back equal and the unit back
    // in runtime), or -1 when the image is missing, refused, the tuner
    // declined its warning or the unit did not enter its boot loader. An
    // image that cannot be trusted (a rejected line, no end-of-file record,
    // the wrong form for the unit) is refused before the boot loader is
    // asked for. The observers hear how the upload ended.
    int upload(const FirmwareConfigItemArray& items);
    void setConfirm(Confirm confirm) { m_confirm = std::move(confirm); }
    // Whether the last upload stopped at its warning, nothing sent.
    bool wasDeclined() const { return m_declined; }
    // The differing pages (0: the unit holds the image), or -1 as above.
    // The unit is asked back to runtime whenever it reached its boot loader.
    int verify(const FirmwareConfigItemArray& items);

    // 0 with the base image loaded, -1 when it cannot be read, is refused
    // or has no page.
    int loadFirmware(const FirmwareConfigItemArray& items);
    // Lays every readable active patch over the image: 0, or -1 when a
    // patch is refused (a missing one is only warned about).
    int loadPatches(const FirmwareConfigItemArray& items);
    static wxString getFirmwareFile(const FirmwareConfigItemArray& items);
    static wxArrayString getPatchFiles(const FirmwareConfigItemArray& items);

    FirmwareData* getImage() const { return m_image.get(); }
    // Why the last run ended before any traffic with the unit: a file that
    // cannot be read, an image with no page, or one refused. Empty when
    // the run reached the line.
    const wxString& getImageError() const { return m_imageError; }

private:
    enum class Read { OK, MISSING, REFUSED };
    // Reads a file ("firmware" or "patch" as what) for the dialect's
    // device; REFUSED, told to the observers, for an image that cannot be
    // trusted or is of the wrong form for the unit.
    Read readImage(const wxString& path, const wxString& what, std::unique_ptr<FirmwareData>& image);
    // Keeps the cause for the caller, logs it and tells the observers.
    void refuse(const wxString& cause);
    // Loads the image and patches and hands them to the dialect; false
    // when there is nothing to send.
    bool prepare(const FirmwareConfigItemArray& items);
    // Asks for the boot loader and checks a fresh detection; false (told to
    // the observers) when the unit is elsewhere.
    bool enterBootLoader();
    int run(const FirmwareConfigItemArray& items, bool upload);
    // The dialect's warning asked; false when the upload must not start.
    bool confirmUpload();
    // Tells the observers how the page loop ended.
    void tellOutcome(bool upload, int failed);

    std::unique_ptr<FirmwareData> m_image;
    wxString m_imageError;
    Confirm m_confirm;
    bool m_declined = false;
    BootModeBase* m_dialect;
    QuorProtocol* m_protocol;
};
