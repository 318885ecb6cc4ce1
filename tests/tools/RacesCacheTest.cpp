#include "base/DirHelper.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "tools/RacesCache.h"

#include <wx/filename.h>

#include <gtest/gtest.h>

class RacesCacheTest : public ::testing::Test
{
protected:
    void SetUp() override { dir.makeProgramFolder(); }

    TempDir dir;
};

TEST_F(RacesCacheTest, AMissingFileIsCreatedEmptyAndEveryGearIsOne)
{
    RacesCache cache;
    cache.load();
    EXPECT_EQ(readFileBytes(dir.file("config/racesCache.cfg")), "");
    EXPECT_EQ(cache.getGear("/logs/a.xls", 0), 1);
    EXPECT_EQ(cache.getGear("/logs/a.xls", 7), 1);
}

TEST_F(RacesCacheTest, GearsAreWrittenAtOnceAndFoundAgain)
{
    const wxString key = RacesCache::getChecksum("/logs/a.xls");
    {
        RacesCache cache;
        cache.load();
        cache.setGear("/logs/a.xls", 2, 4);
        // Written by setGear itself, under the file's group.
        EXPECT_EQ(readFileBytes(dir.file("config/racesCache.cfg")), "[" + key.ToStdString() + "]\n2=4\n");
    }
    // A second window loads the file; the first keeps working on the object
    // loaded last, and neither drops the other's gears.
    RacesCache first;
    RacesCache second;
    second.load();
    EXPECT_EQ(first.getGear("/logs/a.xls", 2), 4);
    first.setGear("/logs/a.xls", 3, 5);
    second.setGear("/logs/b.xls", 0, 2);
    RacesCache reopened;
    reopened.load();
    EXPECT_EQ(reopened.getGear("/logs/a.xls", 2), 4);
    EXPECT_EQ(reopened.getGear("/logs/a.xls", 3), 5);
    EXPECT_EQ(reopened.getGear("/logs/b.xls", 0), 2);
    EXPECT_EQ(reopened.getGear("/logs/a.xls", 1), 1) << "a group without the race's entry";
}

TEST_F(RacesCacheTest, StoredGearsAreReturnedAsTheyAre)
{
    const std::string key = RacesCache::getChecksum("a.xls").ToStdString();
    dir.write("config/racesCache.cfg", "[" + key + "]\n0=9\n1=-1\n2=0\n");
    RacesCache cache;
    cache.load();
    EXPECT_EQ(cache.getGear("a.xls", 0), 9);
    EXPECT_EQ(cache.getGear("a.xls", 1), -1);
    EXPECT_EQ(cache.getGear("a.xls", 2), 0);
}

TEST_F(RacesCacheTest, KeysAreFixedHexOfTheNarrowedName)
{
    // FNV-1a 64 of the bytes: the empty text gives the offset basis.
    EXPECT_EQ(RacesCache::getChecksum(""), "cbf29ce484222325");
    EXPECT_EQ(RacesCache::getChecksum("a"), "af63dc4c8601ec8c");
    // Characters are cut to their low byte before hashing.
    EXPECT_EQ(RacesCache::toStdString(wxString::FromUTF8("/r\xC3\xA9/\xE2\x82\xAC")), "/r\xE9/\xAC");
    EXPECT_EQ(RacesCache::getChecksum(wxString::FromUTF8("\xC3\xA9")), RacesCache::getChecksum(wxString(wxUniChar(0xE9))));
    EXPECT_NE(RacesCache::getChecksum("/logs/a.xls"), RacesCache::getChecksum("/logs/b.xls"));
}

TEST_F(RacesCacheTest, AConfigFolderThatCannotBeWrittenLogsAWarning)
{
    // A file where the folder should be: no one, root included, can write
    // below it.
    wxFileName::Rmdir(dir.file("config"), wxPATH_RMDIR_RECURSIVE);
    dir.write("config", "");
    LogCapture log;
    RacesCache cache;
    cache.load();
    cache.setGear("a.xls", 0, 3);
    EXPECT_TRUE(log.contains("Warning: RacesCache::save() cannot write " + RacesCache::getCacheFileName()));
    EXPECT_EQ(cache.getGear("a.xls", 0), 3) << "kept for the rest of the session";
}
