/*
 * Checks how NTCFinder indexes patch files by page number and by page checksum. The finder is
 * given only a kind, not a path, and looks for coolantfactor and matfactor below the working
 * directory, so the fixture moves the process into a temporary folder for each test. patch()
 * writes a file there and returns the checksums that getFileName() should map back to the file;
 * patches have to exist before scan() is called.
 */
#include "HexImageGenerator.h"
#include "link/NTCFinder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <wx/filefn.h>
#include <wx/filename.h>

#include <set>
#include <string>

namespace {

// Runs in a temporary working directory and goes back afterwards.
class NTCFinderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = wxGetCwd();
        // A failed ASSERT in SetUp() keeps the test body from running, so no test scans the folder
        // the process was started in.
        ASSERT_TRUE(wxSetWorkingDirectory(m_dir.path()));
    }
    // Runs before the fixture's members are destroyed, so the process has left the folder by the
    // time m_dir goes.
    void TearDown() override { wxSetWorkingDirectory(m_previous); }

    // A patch file holding whole pattern pages; returns each page's checksum.
    std::vector<uint32_t> patch(const wxString& relative, const std::vector<int>& pages, unsigned seed = 0)
    {
        std::vector<hexgen::Segment> segments;
        std::vector<uint32_t> sums;
        // The bytes depend only on page number and seed, so two files with the same page number
        // and seed hold identical pages. The third checksum argument is p * 128, 1280 for page 10;
        // it fits 16 bits up to page 511.
        for (const int p : pages) {
            const hexgen::Bytes bytes = hexgen::pattern(256, static_cast<unsigned>(p) + seed);
            segments.push_back({static_cast<uint32_t>(p) * 256, bytes});
            sums.push_back(FirmwareData::computeCheckSum(bytes.data(), 256, static_cast<uint16_t>(p * 128)));
        }
        const wxFileName fn(m_dir.path() + "/" + relative);
        // The FULL flag creates parents as needed, such as coolantfactor/sub, and accepts a folder
        // that is already there from an earlier call.
        wxFileName::Mkdir(fn.GetPath(), 0777, wxPATH_MKDIR_FULL);
        m_dir.write(relative, hexgen::image(segments));
        return sums;
    }

    TempDir m_dir;
    wxString m_previous;
};

} // namespace

TEST_F(NTCFinderTest, IndexesPagesAndChecksumsOfBothKinds)
{
    const auto a = patch("coolantfactor/a.clt", {10, 11});
    const auto b = patch("matfactor/b.air", {12});
    // Below a subfolder, hidden, and in capitals: all read.
    const auto deep = patch("coolantfactor/sub/deep.clt", {20});
    const auto hidden = patch("coolantfactor/.hidden.clt", {21});
    const auto upper = patch("matfactor/COLD.AIR", {22});
    // Other extensions are not.
    patch("coolantfactor/other.hex", {30});
    // The extension belongs to the folder: .clt is read below coolantfactor but passed over in
    // matfactor.
    patch("matfactor/c.clt", {31});

    NTCFinder finder;
    finder.scan(NTCFinder::COOLANT);
    EXPECT_TRUE(finder.isScanned());
    // The second scan adds to the index; pages and checksums of the coolant files are still found
    // afterwards.
    finder.scan(NTCFinder::AIR);
    EXPECT_TRUE(finder.isScanned());
    finder.report();

    EXPECT_EQ(finder.getPages("a"), (std::set<int>{10, 11}));
    EXPECT_EQ(finder.getPages("b"), std::set<int>{12});
    EXPECT_EQ(finder.getPages("deep"), std::set<int>{20});
    EXPECT_EQ(finder.getPages(".hidden"), std::set<int>{21});
    EXPECT_EQ(finder.getPages("COLD"), std::set<int>{22});
    EXPECT_TRUE(finder.getPages("other").empty());
    EXPECT_TRUE(finder.getPages("c").empty());
    EXPECT_EQ(finder.getFileName(a[0]), "a");
    EXPECT_EQ(finder.getFileName(a[1]), "a");
    EXPECT_EQ(finder.getFileName(b[0]), "b");
    EXPECT_EQ(finder.getFileName(deep[0]), "deep");
    EXPECT_EQ(finder.getFileName(hidden[0]), ".hidden");
    EXPECT_EQ(finder.getFileName(upper[0]), "COLD");
    // A checksum no file has gives an empty name, not an error.
    EXPECT_EQ(finder.getFileName(0x12345678), "");
}

TEST_F(NTCFinderTest, AnIdenticalPageBelongsToTheFileReadLast)
{
    const auto first = patch("coolantfactor/a1.clt", {10});
    const auto second = patch("coolantfactor/a2.clt", {10});
    // Guards the test itself: only with equal checksums do the two files compete for one entry.
    ASSERT_EQ(first, second);
    NTCFinder finder;
    finder.scan(NTCFinder::COOLANT);
    EXPECT_EQ(finder.getFileName(first[0]), "a2");
    // Only the way from checksum to name is overwritten; a1 keeps its own page list.
    EXPECT_EQ(finder.getPages("a1"), std::set<int>{10});
}

// isScanned() tells about the latest scan alone, not about whether the index holds anything.
TEST_F(NTCFinderTest, ScanWithoutFilesClearsTheFlagAndKeepsTheIndex)
{
    const auto a = patch("coolantfactor/a.clt", {10});
    NTCFinder finder;
    finder.scan(NTCFinder::COOLANT);
    ASSERT_TRUE(finder.isScanned());
    // No air folder: the flag ends clear, so a verify scans again.
    finder.scan(NTCFinder::AIR);
    EXPECT_FALSE(finder.isScanned());
    EXPECT_EQ(finder.getFileName(a[0]), "a");
    // An empty air folder does the same.
    wxFileName::Mkdir(m_dir.path() + "/matfactor", 0777, wxPATH_MKDIR_FULL);
    finder.scan(NTCFinder::AIR);
    EXPECT_FALSE(finder.isScanned());
}
