/*
 * Checks the firmware image as a store of pages: bytes are laid into pages by page number and
 * offset, and checksums, page order and merged images are read back. The image type decides where
 * a checksum comes from: plain images compute it from the bytes, while the DEVICE_TIREL enciphered
 * images return the one stored beside the page. The messages of the page write exception are
 * checked at the end.
 */
#include "HexImageGenerator.h"
#include "link/EcuIds.h"
#include "link/FirmwareData.h"
#include "link/PageException.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

using hexgen::pageBytes;

} // namespace

// The high half is the sum of the 16-bit words plus a start value, modulo 0x10000; the low half is
// the start value. That is the word address on DEVICE_N3 (page 1: 128 = 0x80) and the page number
// on DEVICE_ARM. 128 words of 0xFFFF sum to 0xFF80, so page 1 wraps to 0x0000 and page 3 of
// DEVICE_ARM gives 0xFF83.
TEST(FirmwareData, PageChecksumsOfTheWorkedValues)
{
    // Erased bytes cannot show the byte order, the ramp can: its words sum to 0x3F80 with the low
    // byte first, but would give 0xC000 with the high byte first.
    std::vector<unsigned char> ramp(256);
    std::iota(ramp.begin(), ramp.end(), 0);
    const std::vector<unsigned char> erased(256, 0xFF);
    const struct
    {
        int device;
        int page;
        const std::vector<unsigned char>* content;
        uint32_t checkSum;
    } cases[] = {
        {DEVICE_N3, 0, &erased, 0xFF800000u},  {DEVICE_N3, 1, &erased, 0x00000080u},
        {DEVICE_ARM, 3, &erased, 0xFF830003u}, {DEVICE_N3, 0, &ramp, 0x3F800000u},
        {DEVICE_N3, 2, &ramp, 0x40800100u},    {DEVICE_ARM, 2, &ramp, 0x3F820002u},
    };
    for (const auto& c : cases) {
        FirmwareData image(c.device);
        image.setType(FirmwareData::TYPE_IHEX);
        image.setPageData(c.page, 0, c.content->data(), 256);
        EXPECT_EQ(image.getPageCheckSum(c.page), c.checkSum) << "device " << c.device << " page " << c.page;
    }
}

TEST(FirmwareData, PageSizesTypesAndOrder)
{
    EXPECT_EQ(FirmwareData(DEVICE_TIREL).getPageSize(), 128u);
    EXPECT_EQ(FirmwareData(DEVICE_N3).getPageSize(), 256u);
    EXPECT_EQ(FirmwareData(DEVICE_ARM).getPageSize(), 256u);

    FirmwareData image(DEVICE_N3);
    EXPECT_EQ(image.getTypeName(), "Unknown");
    image.setType(FirmwareData::TYPE_IHEX);
    EXPECT_EQ(image.getTypeName(), "Intel HEX");
    image.setType(FirmwareData::TYPE_CRYPTO);
    EXPECT_EQ(image.getTypeName(), "Crypto CHEX");
    image.setType(7);
    EXPECT_EQ(image.getTypeName(), "Unknown");

    const unsigned char two[] = {0x12, 0x34};
    image.setPageData(5, 10, two, 2);
    image.setPageData(2, 0, two, 2);
    image.setPageData(5, 0, two, 2);
    // The order is that of first writing, so the second write to page 5 does not move it; the set
    // is sorted.
    EXPECT_EQ(image.getPageOrder(), (std::vector<int>{5, 2}));
    EXPECT_EQ(image.getPageSet(), (std::set<int>{2, 5}));

    // A page written in part reads 0xFF everywhere else.
    std::vector<unsigned char> expected(256, 0xFF);
    expected[0] = 0x12;
    expected[1] = 0x34;
    expected[10] = 0x12;
    expected[11] = 0x34;
    EXPECT_EQ(pageBytes(image, 5), expected);
    // Starts as true so that the false below can only come from the call.
    bool exists = true;
    EXPECT_EQ(image.getPage(3, exists), nullptr);
    EXPECT_FALSE(exists);
}

TEST(FirmwareData, WritesPastThePageEndAreClippedOrIgnored)
{
    LogCapture log;
    FirmwareData image(DEVICE_N3);
    const std::vector<unsigned char> sixteen(16, 0x5A);
    // 250 + 16 runs to 266, so only the 6 bytes up to 256 are kept.
    image.setPageData(0, 250, sixteen.data(), 16);
    EXPECT_TRUE(log.contains("FirmwareData::setPageData() Warning: using len= 6 Out of Bounds (256 < 250 + 16)!"));
    std::vector<unsigned char> expected(256, 0xFF);
    std::fill(expected.begin() + 250, expected.end(), 0x5A);
    EXPECT_EQ(pageBytes(image, 0), expected);
    EXPECT_EQ(image.getPageOrder(), std::vector<int>{0});

    // An offset at or past the end writes nothing and makes no page.
    log.clear();
    // 0xFFFFFFF0 + 16 wraps to 0 in 32 bits, so a check of offset plus length alone would let it
    // through.
    for (unsigned offset : {256u, 300u, 0xFFFFFFF0u}) {
        image.setPageData(4, offset, sixteen.data(), 16);
    }
    EXPECT_EQ(log.count("past the page end"), 3);
    EXPECT_EQ(image.getPageOrder(), std::vector<int>{0});
}

TEST(FirmwareData, EncipheredImagesGiveTheStoredChecksum)
{
    FirmwareData image(DEVICE_TIREL);
    image.setType(FirmwareData::TYPE_CRYPTO);
    const std::vector<unsigned char> page(128, 0x11);
    image.setPageData(0, 0, page.data(), 128);
    image.setPageData(1, 0, page.data(), 128);
    image.setPageCheckSum(1, 0xDEADBEEF);
    // Page 0 was never given a checksum and reads 0. Its bytes would sum to a nonzero value, so
    // nothing is computed here.
    EXPECT_EQ(image.getPageCheckSum(0), 0u);
    EXPECT_EQ(image.getPageCheckSum(1), 0xDEADBEEFu);
    image.setPageCheckSum(1, 0x01020304);
    EXPECT_EQ(image.getPageCheckSum(1), 0x01020304u);
}

TEST(FirmwareData, MergeLaysWholePagesOver)
{
    FirmwareData base(DEVICE_N3);
    base.setType(FirmwareData::TYPE_IHEX);
    const std::vector<unsigned char> zeros(256, 0x00);
    base.setPageData(3, 0, zeros.data(), 256);
    base.setPageData(1, 0, zeros.data(), 256);

    FirmwareData patch(DEVICE_N3);
    patch.setType(FirmwareData::TYPE_CRYPTO);
    // A checksum may be set before its page has any bytes.
    patch.setPageCheckSum(7, 0x1234);
    const unsigned char one = 0xAB;
    patch.setPageData(7, 5, &one, 1);
    patch.setPageData(3, 0, &one, 1);
    base.mergePages(patch);

    // Page 3 keeps its place although it is replaced, and the new page 7 goes to the end.
    EXPECT_EQ(base.getPageOrder(), (std::vector<int>{3, 1, 7}));
    EXPECT_EQ(pageBytes(base, 3), pageBytes(patch, 3)); // all 256 bytes, 0xFF included
    EXPECT_EQ(pageBytes(base, 7), pageBytes(patch, 7));
    EXPECT_EQ(base.getType(), unsigned(FirmwareData::TYPE_IHEX));
    // The base stays a plain image, so the sum is computed from the merged bytes, with word
    // address 7 * 128 = 896 as start value, and the patch's 0x1234 is not used.
    EXPECT_EQ(base.getPageCheckSum(7), FirmwareData::computeCheckSum(pageBytes(patch, 7).data(), 256, 7 * 128));

    // Enciphered pages keep the checksum their file gave, the only one
    // their bytes pass with.
    FirmwareData tirel(DEVICE_TIREL);
    tirel.setType(FirmwareData::TYPE_CRYPTO);
    tirel.setPageData(3, 0, zeros.data(), 128);
    tirel.setPageCheckSum(3, 0x1111);
    tirel.mergePages(patch);
    EXPECT_EQ(tirel.getPageCheckSum(7), 0x1234u);
    // The patch replaced page 3 without giving a checksum, so the old 0x1111 must not survive
    // beside the new bytes.
    EXPECT_EQ(tirel.getPageCheckSum(3), 0u);
}

TEST(PageException, MessagesByKind)
{
    const struct
    {
        int kind;
        const char* text;
    } cases[] = {
        {1, "Fatal error: OUT OF SYNC unable to send address at page: 12"},
        {2, "CheckSum error at page: 12 (file: 0x00000080 ecu: 0xFF800000)"},
        {3, "Page write error at page: 12!"},
        {4, "Page write sync error at page: 12!"},
        {5, "Page write checksum error at page: 12!"},
        {0, "Page write OK!"},
        {6, "Page write OK!"},
    };
    for (const auto& c : cases) {
        PageException e(c.kind, 12);
        // Only this kind prints checksums; the file's value goes first, then the ECU's, each
        // padded to eight digits. Kinds outside 1 to 5 read as success.
        if (c.kind == 2) {
            e.setCheckSums(0x80, 0xFF800000u);
        }
        EXPECT_EQ(e.getMessage(), c.text);
        EXPECT_EQ(e.getPage(), 12);
    }
}
