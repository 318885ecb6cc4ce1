/*
 * Reads the code from the device settings and falls back to the default, so that callers get a
 * usable code whatever was stored.
 */
#include "link/BootGuardCode.h"

#include "base/ConfigHelper.h"
#include "base/Logger.h"

bool BootGuardCode::isValid(const wxString& code)
{
    if (code.length() != static_cast<size_t>(LENGTH)) {
        return false;
    }
    for (wxUniChar c : code) {
        // Space (0x20) is refused as well, along with everything from 0x7F up.
        if (c.GetValue() < 0x21 || c.GetValue() > 0x7E) {
            return false;
        }
    }
    return true;
}

wxString BootGuardCode::get()
{
    const wxString code = ConfigHelper::readDeviceString(SETTINGS_KEY, DEFAULT_CODE);
    if (isValid(code)) {
        return code;
    }
    Logger::log(Logger::WARNING, "BootGuardCode::get() ignoring %s \"%s\": not 6 printable characters",
                wxString(SETTINGS_KEY), code);
    return DEFAULT_CODE;
}
