#include "firmware/FirmwareMgr.h"

#include "base/Logger.h"
#include "firmware/Firmware.h"
#include "link/BootModeBase.h"
#include "link/ECUState.h"
#include "link/EcuIds.h"
#include "link/FirmwareData.h"
#include "link/IHexParser.h"
#include "link/QuorProtocol.h"

#include <vector>

const wxString FirmwareMgr::NOT_IN_BOOT_LOADER = "Error: ECU did not enter its boot loader!";

FirmwareMgr::FirmwareMgr(QuorProtocol* protocol, BootModeBase* dialect) : m_dialect(dialect), m_protocol(protocol)
{
}

FirmwareMgr::~FirmwareMgr()
{
    // The dialect only borrowed the image.
    if (m_dialect && m_dialect->m_firmwareData == m_image.get()) {
        m_dialect->m_firmwareData = nullptr;
    }
}

wxString FirmwareMgr::getFirmwareFile(const FirmwareConfigItemArray& items)
{
    return Firmware::getFirmwareFile(items);
}

wxArrayString FirmwareMgr::getPatchFiles(const FirmwareConfigItemArray& items)
{
    return Firmware::getPatchFiles(items);
}

void FirmwareMgr::refuse(const wxString& cause)
{
    m_imageError = cause;
    Logger::logText(Logger::ERROR, "FirmwareMgr: " + cause);
    messageObservers("Error: " + cause);
}

FirmwareMgr::Read FirmwareMgr::readImage(const wxString& path, const wxString& what,
                                         std::unique_ptr<FirmwareData>& image)
{
    // Read for the device whose boot loader gets the pages: the line's own
    // device is unknown whenever the unit missed its last detection, and
    // pages read without it carry checksums no unit accepts.
    const unsigned device = static_cast<unsigned>(m_dialect->getDevice());
    IHexParser parser(device);
    if (parser.parse(path, true) != 0) {
        if (!parser.wasTooLarge()) {
            return Read::MISSING;
        }
        // Not read at all: no image for the unit is that large.
        refuse(wxString::Format("The %s file %s is too large to be an image for the %s (more than %llu bytes).", what,
                                path, ECUState::getDeviceName(static_cast<int>(device)),
                                static_cast<unsigned long long>(IHexParser::maxFileSize(device))));
        return Read::REFUSED;
    }
    image.reset(parser.getFirmwareData());
    // A refused line is a hole in the flash or data the file places where
    // the unit has none, a missing end a cut-off file: each would be
    // erased and written as it stands.
    wxString cause;
    if (parser.getRejectedLine() > 0) {
        cause = wxString::Format(parser.isRejectedForPlace() ? "The %s file %s has data the unit cannot take at line %d: %s."
                                                             : "The %s file %s is damaged at line %d: %s.",
                                 what, path, parser.getRejectedLine(), parser.getRejectReason());
        if (parser.getRejectedLineCount() > 1) {
            cause += wxString::Format(" %d lines are refused.", parser.getRejectedLineCount());
        }
    } else if (parser.getRecordCount() == 0) {
        cause = wxString::Format("The %s file %s holds no record.", what, path);
    } else if (!parser.hasEndRecord()) {
        cause = wxString::Format("The %s file %s has no end-of-file record after line %d: it may be cut short.", what,
                                 path, parser.getLineCount());
    } else if (image->getPageCount() > 0 && static_cast<int>(image->getType()) != m_dialect->getFirmwareType()) {
        // The boot loader would take the pages of another form as they stand.
        cause = wxString::Format("The %s file %s is an image of the form %s; the %s takes only %s images.", what, path,
                                 image->getTypeName(), ECUState::getDeviceName(m_dialect->getDevice()),
                                 FirmwareData::typeName(static_cast<unsigned>(m_dialect->getFirmwareType())));
    }
    if (!cause.empty()) {
        image.reset();
        refuse(cause);
        return Read::REFUSED;
    }
    return Read::OK;
}

int FirmwareMgr::loadFirmware(const FirmwareConfigItemArray& items)
{
    const wxString path = getFirmwareFile(items);
    const Read read = readImage(path, "firmware", m_image);
    if (read == Read::MISSING) {
        m_image.reset();
        m_imageError = Firmware::readFailure("firmware", path);
        Logger::logText(Logger::ERROR, "FirmwareMgr: " + m_imageError);
        messageObservers("Error: hex File does not exist!");
        return -1;
    }
    if (read == Read::REFUSED) {
        return -1;
    }
    // An upload would erase the flash and write nothing back.
    if (m_image->getPageCount() == 0) {
        m_imageError = "The firmware file " + path + " holds no firmware page.";
        Logger::logText(Logger::ERROR, "FirmwareMgr::loadFirmware() no page in " + path);
        messageObservers("Error: hex File holds no firmware page!");
        m_image.reset();
        return -1;
    }
    return 0;
}

int FirmwareMgr::loadPatches(const FirmwareConfigItemArray& items)
{
    for (const wxString& path : getPatchFiles(items)) {
        std::unique_ptr<FirmwareData> patch;
        const Read read = readImage(path, "patch", patch);
        if (read == Read::MISSING) {
            messageObservers("Warning: Patch File not found:" + path + "!");
            continue;
        }
        if (read == Read::REFUSED) {
            return -1;
        }
        m_image->mergePages(*patch);
    }
    return 0;
}

bool FirmwareMgr::prepare(const FirmwareConfigItemArray& items)
{
    m_imageError.clear();
    // The image of an earlier run goes now.
    if (m_dialect->m_firmwareData == m_image.get()) {
        m_dialect->m_firmwareData = nullptr;
    }
    if (loadFirmware(items) == -1 || loadPatches(items) == -1) {
        m_image.reset();
        return false;
    }
    m_dialect->m_firmwareData = m_image.get();
    return true;
}

bool FirmwareMgr::enterBootLoader()
{
    m_protocol->setState(STATE_BOOT);
    // Pages sent to a unit outside its boot loader would be read as
    // commands of its runtime or menu.
    const int state = m_protocol->getState();
    if (state == STATE_BOOT) {
        return true;
    }
    Logger::log(Logger::ERROR, "FirmwareMgr: boot loader not entered, state %d", state);
    messageObservers(NOT_IN_BOOT_LOADER);
    return false;
}

int FirmwareMgr::upload(const FirmwareConfigItemArray& items)
{
    return run(items, true);
}

int FirmwareMgr::verify(const FirmwareConfigItemArray& items)
{
    return run(items, false);
}

bool FirmwareMgr::confirmUpload()
{
    const wxString warning = m_dialect->uploadWarning();
    if (warning.empty()) {
        return true;
    }
    Logger::logText(Logger::WARNING, "FirmwareMgr::upload() " + warning.BeforeFirst('\n'));
    messageObservers("Warning: " + warning.BeforeFirst('\n'));
    if (m_confirm && m_confirm(warning)) {
        return true;
    }
    m_declined = true;
    messageObservers("Upload cancelled: nothing was sent to the unit.");
    return false;
}

namespace {

wxString pageList(const std::vector<int>& pages)
{
    wxString out;
    for (const int p : pages) {
        out += (out.empty() ? "" : ", ") + wxString::Format("%d", p);
    }
    return out;
}

} // namespace

void FirmwareMgr::tellOutcome(bool upload, int failed)
{
    const int pages = static_cast<int>(m_image->getPageCount());
    if (failed == 0) {
        const wxString count = wxString::Format(pages == 1 ? "%d page" : "%d pages", pages);
        messageObservers(upload ? "Upload OK: " + count + " written and read back equal."
                                : "Verify OK: " + count + " equal.");
    } else if (failed > 0) {
        const wxString list = (failed == 1 ? "page " : "pages ") + pageList(m_dialect->getFailedPages());
        messageObservers(upload ? wxString::Format("Upload FAILED: %d of %d pages not as the image holds them (%s).",
                                                   failed, pages, list)
                                : wxString::Format("Verify: %d of %d pages differ (%s).", failed, pages, list));
    }
}

int FirmwareMgr::run(const FirmwareConfigItemArray& items, bool upload)
{
    const wxString name = upload ? "FirmwareMgr::upload() " : "FirmwareMgr::verify(): ";
    Logger::logText(Logger::MESSAGE, name + "START");
    m_declined = false;
    if (!prepare(items)) {
        return -1;
    }
    // Asked before the boot loader: a No leaves the unit as it was.
    if (upload && !confirmUpload()) {
        return -1;
    }
    Logger::logText(Logger::MESSAGE, name + (upload ? "START 1" : "1"));
    if (!enterBootLoader()) {
        return -1;
    }
    if (upload) {
        Logger::logText(Logger::MESSAGE, name + "START 2");
    }
    const int pages = upload ? m_dialect->uploadFlash() : m_dialect->verifyFlash();
    Logger::logText(Logger::MESSAGE, name + (upload ? "START 3" : "3"));
    // A failed upload leaves the unit in its boot loader for another try.
    if (!upload || pages == 0) {
        m_protocol->setState(STATE_RUNTIME);
    }
    tellOutcome(upload, pages);
    return pages;
}
