#pragma once

#include "base/Observable.h"
#include "projects/FirmwareConfigItem.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <memory>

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

    // Neither is owned; the dialect must carry the observers that show its
    // progress.
    FirmwareMgr(QuorProtocol* protocol, BootModeBase* dialect);
    ~FirmwareMgr() override;
    FirmwareMgr(const FirmwareMgr&) = delete;
    FirmwareMgr& operator=(const FirmwareMgr&) = delete;

    // The failed pages (0: all written and the unit back in runtime), or
    // -1 when the image is missing, refused or the unit did not enter its
    // boot loader.
    int upload(const FirmwareConfigItemArray& items);
    // The differing pages (0: the unit holds the image), or -1 as above.
    // The unit is asked back to runtime whenever it reached its boot loader.
    int verify(const FirmwareConfigItemArray& items);

    // 0 with the base image loaded, -1 when it cannot be read or has no page.
    int loadFirmware(const FirmwareConfigItemArray& items);
    // Lays every readable active patch over the image; always 0.
    int loadPatches(const FirmwareConfigItemArray& items);
    static wxString getFirmwareFile(const FirmwareConfigItemArray& items);
    static wxArrayString getPatchFiles(const FirmwareConfigItemArray& items);

    FirmwareData* getImage() const { return m_image.get(); }

private:
    // The image in a file for the unit's device; none when unreadable.
    std::unique_ptr<FirmwareData> readImage(const wxString& path);
    // Loads the image and patches and hands them to the dialect; false
    // when there is nothing to send.
    bool prepare(const FirmwareConfigItemArray& items);
    // Asks for the boot loader and checks a fresh detection; false (told to
    // the observers) when the unit is elsewhere.
    bool enterBootLoader();
    int run(const FirmwareConfigItemArray& items, bool upload);

    std::unique_ptr<FirmwareData> m_image;
    BootModeBase* m_dialect;
    QuorProtocol* m_protocol;
};
