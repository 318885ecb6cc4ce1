#pragma once

class SerialPortHandler;

// The two process-wide port handlers, made on first use from the settings
// and kept until the process ends.
class SerialHelper
{
public:
    SerialHelper() = delete;

    static SerialPortHandler* getEcuPortHandler();
    static SerialPortHandler* getGpsPortHandler();
};
