#pragma once

#include "link/BootModeBase.h"

class QuorProtocol;

// The ARM unit's boot loader: Intel HEX images in 256-byte pages
// addressed by page number, checksums seeded with the page number. Only
// a power-on with "S" in the boot window leads into it.
class BootModeARM : public BootModeBase
{
public:
    explicit BootModeARM(QuorProtocol* protocol);

    void selectPage(int page);
    void verifyPage(int page) override;
    void uploadPage(int page) override;

protected:
    void beforePage(int page) override;
};
