/*
 * Builds the user's text from the error code: a fixed opening, a line for a known code, and fixed
 * advice.
 */
#include "base/SerialException.h"

wxString SerialException::getMessage() const
{
    wxString text = "It seems that there is some problems with Quor communication.\n";
    switch (m_code) {
    case WRITE_FAILED:
        text += "Cannot write to serial port!\n";
        break;
    case OPEN_FAILED:
        text += "Cannot open serial port!\n";
        break;
    case PORT_FLOODED:
        text += "Serial port flooded with junk data!\n";
        break;
    case ECU_NOT_INITIALISED:
        text += "Cannot initialize ECU!\n";
        break;
    // An unlisted code adds no line, so the text is just the opening and the advice.
    default:
        break;
    }
    text += "Check power, cables and serial port settings.";
    return text;
}
