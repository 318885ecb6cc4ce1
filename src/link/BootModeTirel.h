#pragma once

#include "link/BootModeBase.h"

class QuorProtocol;

// The Tirel display unit's boot loader: enciphered images ("C:" lines) in
// 128-byte pages, sent as the file holds them with the checksum the file
// gives per page; only the upper half of a checksum is compared.
class BootModeTirel : public BootModeBase
{
public:
    explicit BootModeTirel(QuorProtocol* protocol);

    void selectPage(int page);
    void verifyPage(int page) override;
    void uploadPage(int page) override;

protected:
    void startVerify() override;
};
