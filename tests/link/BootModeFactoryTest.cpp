/*
 * Checks, for each of the three devices, that the factory picks the dialect class from the device
 * the protocol has detected, and that this dialect refuses an unsuitable image. Detection has to
 * come first, since the factory returns null without it. A refusal must return -1 before a byte
 * goes out or the observer is called.
 */
#include "BootRig.h"
#include "link/BootModeARM.h"
#include "link/BootModeN3.h"
#include "link/BootModeTirel.h"
#include "link/EcuIds.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

TEST(BootModeFactory, DialectOfTheDetectedDeviceRefusesAForeignImage)
{
    const struct
    {
        int device;
        int firmwareType;
        bool crypto; // the wrong type: the other form
        const char* typeName;
    } cases[] = {
        {DEVICE_N3, FirmwareData::TYPE_IHEX, true, "Crypto CHEX"},
        {DEVICE_TIREL, FirmwareData::TYPE_CRYPTO, false, "Intel HEX"},
        {DEVICE_ARM, FirmwareData::TYPE_IHEX, true, "Crypto CHEX"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        BootRig rig(c.device, STATE_BOOT, 19200);
        // Before any detection there is no device and no dialect.
        EXPECT_EQ(BootModeFactory().create(&rig.protocol), nullptr);
        // This call runs the detection that the factory depends on.
        ASSERT_EQ(rig.protocol.getState(), STATE_BOOT);
        auto dialect = rig.dialect();
        ASSERT_TRUE(dialect);
        EXPECT_EQ(dialect->getDevice(), c.device);
        EXPECT_EQ(dialect->getFirmwareType(), c.firmwareType);
        const bool rightClass = c.device == DEVICE_N3      ? dynamic_cast<BootModeN3*>(dialect.get()) != nullptr
                                : c.device == DEVICE_TIREL ? dynamic_cast<BootModeTirel*>(dialect.get()) != nullptr
                                                           : dynamic_cast<BootModeARM*>(dialect.get()) != nullptr;
        EXPECT_TRUE(rightClass);

        LogCapture log;
        // Detection has already sent probes to the unit; clearing them lets the check at the end
        // count only what the dialect sends.
        rig.line.unit.transcript().clear();
        dialect->m_firmwareData = rig.loadPages({0, 1}, c.crypto);
        EXPECT_EQ(dialect->uploadFlash(), -1);
        EXPECT_EQ(dialect->verifyFlash(), -1);
        // One line from the upload and one from the verify, naming the type of the refused image.
        EXPECT_EQ(log.count(wxString("BootModeBase::checkFirmwareType() invalid firmware type: ") + c.typeName), 2);
        dialect->m_firmwareData = nullptr;
        EXPECT_EQ(dialect->uploadFlash(), -1);
        // Without this wait, a byte still on its way could arrive after the check and go
        // unnoticed.
        BootRig::settle();
        EXPECT_TRUE(rig.line.unit.transcript().entries(SimTranscript::RECEIVED).empty());
        EXPECT_TRUE(rig.observer.calls.empty());
    }
}
