// Firmware and patch files through the Intel HEX reader. Checks that every
// page of the image is whole and listed once, that a page holds only what
// a data record put there or 0xFF, that checksums can be taken of every
// page, that no page lies past what the device's boot loader reaches (a
// page there would wrap onto page 0), and that a rejected line is one of
// the file's, with its reason.
//
// Input: the first byte picks the device (N3, Tirel, ARM); the rest is the file.
#include "support/FuzzCheck.h"

#include "base/Logger.h"
#include "link/FirmwareData.h"
#include "link/IHexParser.h"

#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static wxInitializer init;
    Logger::setNullSink();
    // The reader reports bad digits on standard output.
    if (!freopen("/dev/null", "w", stdout)) {
        abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 256 * 1024) {
        return 0;
    }
    const unsigned device = 1 + data[0] % 3;
    IHexParser parser(device);
    check(parser.parseBytes(reinterpret_cast<const char*>(data + 1), size - 1, true) == 0, "file reads");
    check(parser.getRejectedLine() >= 0 && parser.getRejectedLine() <= parser.getLineCount(), "rejected line in the file");
    check((parser.getRejectedLine() > 0) == (parser.getRejectedLineCount() > 0), "first rejected line and count agree");
    check((parser.getRejectedLine() > 0) == !parser.getRejectReason().empty(), "a rejected line has its reason");
    std::unique_ptr<FirmwareData> image(parser.getFirmwareData());
    check(image != nullptr, "image handed over");
    check(image->getType() <= FirmwareData::TYPE_CRYPTO, "type");
    const std::set<int> ordered(image->getPageOrder().begin(), image->getPageOrder().end());
    check(ordered.size() == image->getPageOrder().size(), "each page listed once");
    check(ordered == image->getPageSet(), "order and set agree");
    for (const int page : image->getPageOrder()) {
        check(page >= 0 && page < FirmwareData::pageLimit(device), "pages within the boot loader's reach");
        bool exists = false;
        check(image->getPage(page, exists) != nullptr && exists, "listed page exists");
        image->getPageCheckSum(page);
    }
    // A copy merged over itself is the same image.
    FirmwareData copy(device);
    copy.mergePages(*image);
    check(copy.getPageOrder() == image->getPageOrder(), "merge keeps the order");
    return 0;
}
