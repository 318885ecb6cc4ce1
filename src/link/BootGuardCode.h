#pragma once

#include <wx/string.h>

// The six characters the unit's firmware wants after "Man" before it
// enters its boot loader. The program and the simulated unit share the
// default; a device's settings may give another code.
class BootGuardCode
{
public:
    BootGuardCode() = delete;

    static constexpr const char* DEFAULT_CODE = "qrBOOT";
    static constexpr const char* SETTINGS_KEY = "bootGuardCode";
    static constexpr int LENGTH = 6;

    // The device setting, or the default when it is unset or not six
    // printable ASCII characters (logged).
    static wxString get();
    static bool isValid(const wxString& code);
};
