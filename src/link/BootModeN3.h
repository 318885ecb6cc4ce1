#pragma once

#include "link/BootModeBase.h"

#include <wx/string.h>

#include <cstdint>

class QuorProtocol;

// The N3 unit's boot loader: Intel HEX images in 256-byte pages addressed
// by word address, the whole flash erased before an upload, the
// thermistor-table scan before a verify.
class BootModeN3 : public BootModeBase
{
public:
    static constexpr int ERASE_POLLS = 30;
    static constexpr int ERASE_POLL_MS = 100;
    static constexpr int ERASE_PROGRESS_MAXIMUM = 20;

    explicit BootModeN3(QuorProtocol* protocol);

    void selectPage(int page);
    void verifyPage(int page) override;
    void uploadPage(int page) override;
    // 0 when the unit confirmed the erase, -1 otherwise.
    int eraseFlash();
    // The erase takes the whole program: an image without page 0 leaves
    // no reset vector behind it.
    wxString uploadWarning() const override;

protected:
    bool prepareUpload() override;
    void startVerify() override;

private:
    uint16_t wordAddress(int page) const;
};
