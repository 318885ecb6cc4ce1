/*
 * Composes the identity text and shows it through the message box hook, all inside the
 * constructor, so the object keeps no state and info is read only during construction.
 */
#include "firmware/FirmwareInfoDialog.h"

#include "base/Logger.h"
#include "core/RawLogHelper.h"
#include "link/FirmwareInfo.h"
#include "projects/WindowHooks.h"

FirmwareInfoDialog::FirmwareInfoDialog(wxWindow* parent, const FirmwareInfo* info, const wxString& message,
                                       const wxString& caption, long style, const wxPoint& position)
{
    Logger::logText(Logger::MESSAGE, "FirmwareInfoDialog::CTOR()");
    WindowHooks::messageBox(text(info, message), caption, style, parent, position.x, position.y);
}

wxString FirmwareInfoDialog::text(const FirmwareInfo* info, const wxString& message)
{
    // Nothing is put between message and what follows, so message must bring its own line break or
    // space.
    wxString out = message;
    if (info == nullptr) {
        return out + "Not Found FWI";
    }
    // The keys the raw log's header uses.
    out << RawLogHelper::FIRMWARE_VERSION << ": " << info->getVersion() << "\n";
    out << RawLogHelper::FIRMWARE_COMPILATION_TIME << ": " << info->getCompilationTime() << "\n";
    out << RawLogHelper::FIRMWARE_SERIAL_NUMBER << ": " << info->getSerialNumber();
    return out;
}
