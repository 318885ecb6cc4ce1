/*
 * Exercises the folder registry, the reserved file names, the newest-first comparison and the
 * directory listing. DirHelper::init sets the base path that later getDir calls build on, so it
 * has to run before them. getStampedFileName also leaves a file on disk under the name it returns,
 * which is how later calls, from the same thread or another, find that name taken. A fixed time
 * makes the stamped names predictable, and each test that touches the disk works in its own
 * temporary folder.
 */
#include "base/DirHelper.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <utime.h>
#include <vector>
#include <wx/filename.h>

TEST(DirHelper, RegistryMapsIdsToFolders)
{
    DirHelper::init("/app");
    struct Case
    {
        int id;
        bool sep;
        const char* path;
    } cases[] = {
        {DIR_CONFIG, true, "/app/config/"},
        {DIR_GRAPHICS_CACHE, false, "/app/graphics/cache"},
        {DIR_ICONS, false, "/app/graphics/icons"},
        {DIR_GRAPHICS, true, "/app/graphics/"},
        {DIR_LOGS, false, "/app/logs"},
        {DIR_BASE, false, "/app"},
        {6, true, ""},
        {-1, false, ""},
    };
    // The separator is added only to a known folder: id 6 with sep true still gives an empty
    // string, not "/".
    for (const auto& c : cases) {
        EXPECT_EQ(DirHelper::getDir(c.id, c.sep), c.path) << c.id;
    }
    EXPECT_EQ(DirHelper::getSeparator(), "/");
    // A second init must take effect at once, so a folder path kept from the first base would fail
    // here.
    DirHelper::init("/other");
    EXPECT_EQ(DirHelper::getDir(DIR_CONFIG, false), "/other/config");
}

TEST(DirHelper, StampedNamesFollowTheNameRules)
{
    TempDir dir;
    const wxString d = dir.path() + "/";
    const wxDateTime t(7, wxDateTime::Mar, 2008, 9, 5, 3);
    struct Case
    {
        const char* name;
        bool time;
        bool date;
        const char* expected;
    } cases[] = {
        {"log.txt", true, false, "log-09.05.03.txt"},
        {"raw.x", true, true, "raw-2008.03.07-09.05.03.x"},
        {"noext", true, false, "noext-09.05.03"},
        {"a.b.c", false, true, "a.b-2008.03.07.c"},
        {"sub/inner.txt", false, false, "inner.txt"},
    };
    // The stamp goes before the last dot, so "a.b.c" becomes "a.b-2008.03.07.c", and a name
    // without a dot gets it at the end. Any folder in the name is dropped: "sub/inner.txt" lands
    // directly in d.
    for (const auto& c : cases) {
        EXPECT_EQ(DirHelper::getStampedFileName(c.name, d, c.time, c.date, t), d + c.expected)
            << c.name;
        EXPECT_TRUE(wxFileName::FileExists(d + c.expected)) << "the name is reserved on disk";
    }
}

TEST(DirHelper, CollisionsTakeTheNextSuffix)
{
    TempDir dir;
    const wxString d = dir.path() + "/";
    const wxDateTime t(7, wxDateTime::Mar, 2008, 9, 5, 3);
    EXPECT_EQ(DirHelper::getStampedFileName("log.txt", d, true, false, t), d + "log-09.05.03.txt");
    // The first call created log-09.05.03.txt, so the same request now moves on to a suffix,
    // counting from 0 and placed before the extension.
    EXPECT_EQ(DirHelper::getStampedFileName("log.txt", d, true, false, t), d + "log-09.05.03-0.txt");
    EXPECT_EQ(DirHelper::getStampedFileName("log.txt", d, true, false, t), d + "log-09.05.03-1.txt");
    EXPECT_EQ(DirHelper::getStampedFileName("name", d, false, false, t), d + "name");
    EXPECT_EQ(DirHelper::getStampedFileName("name", d, false, false, t), d + "name-0");
}

TEST(DirHelper, WritersInTheSameSecondNeverShareAFile)
{
    TempDir dir;
    const wxString d = dir.path() + "/";
    const wxDateTime t(7, wxDateTime::Mar, 2008, 9, 5, 3);
    // Sized before the threads start: each writer fills its own slots, w * 20 to w * 20 + 19, so
    // the vector never reallocates and needs no lock.
    std::vector<wxString> names(8 * 20);
    std::vector<std::thread> threads;
    for (int w = 0; w < 8; ++w) {
        threads.emplace_back([&, w] {
            for (int i = 0; i < 20; ++i) {
                names[w * 20 + i] = DirHelper::getStampedFileName("raw.quorlog", d, true, true, t);
            }
        });
    }
    for (auto& th : threads) {
        th.join();
    }
    std::set<wxString> unique(names.begin(), names.end());
    EXPECT_EQ(unique.size(), names.size());
}

TEST(DirHelper, SortsNewestFirstAndUnreadableLast)
{
    TempDir dir;
    auto make = [&](const char* name, time_t when) {
        const wxString p = dir.write(name, "x");
        utimbuf times{when, when};
        utime(p.fn_str(), &times);
        return new wxFileName(p);
    };
    const time_t base = 1700000000;
    std::vector<wxFileName*> files = {make("ten", base), make("twelve", base + 7200),
                                      new wxFileName(dir.file("gone")),
                                      make("eleven", base + 3600)};
    std::sort(files.begin(), files.end(), [](wxFileName* a, wxFileName* b) {
        // The comparison takes pointers to the array elements and returns a signed result;
        // std::sort wants a plain "comes before", hence the addresses and the test for below zero.
        return DirHelper::compareByModificationTime(&a, &b) < 0;
    });
    std::vector<wxString> order;
    for (auto* f : files) {
        order.push_back(f->GetFullName());
        delete f;
    }
    EXPECT_EQ(order, (std::vector<wxString>{"twelve", "eleven", "ten", "gone"}));
}

TEST(DirHelper, ListingsAreSorted)
{
    TempDir dir;
    for (const char* n : {"c.txt", "a.txt", "b.txt", "skip.bin"}) {
        dir.write(n, "x");
    }
    const wxArrayString files = DirHelper::listFiles(dir.path(), "*.txt", wxDIR_FILES);
    // Stops the test here on a wrong count, since indexing a shorter array below would be invalid.
    // The files were created out of order, and skip.bin must be filtered out.
    ASSERT_EQ(files.size(), 3u);
    EXPECT_TRUE(files[0].EndsWith("/a.txt"));
    EXPECT_TRUE(files[2].EndsWith("/c.txt"));
}
