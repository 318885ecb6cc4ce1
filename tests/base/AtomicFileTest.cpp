// A failed replacement of a file keeps the old one and leaves errno telling
// why: the callers' boxes name the system's reason.
#include "base/AtomicFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <wx/dir.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <sys/resource.h>

TEST(AtomicFile, AFailedWriteKeepsTheOldFileAndTellsWhy)
{
    TempDir dir;
    const wxString dump = dir.write("dump.txt", "old\n");
    dir.write("folder/inside.txt", "x");
    const struct
    {
        const char* name;
        wxString target;
        int error;
    } cases[] = {
        {"missing folder", dir.file("gone/dump.txt"), ENOENT},
        {"a folder", dir.file("folder"), EISDIR},
    };
    for (const auto& c : cases) {
        errno = 0;
        EXPECT_FALSE(AtomicFile::write(c.target, "new\n")) << c.name;
        EXPECT_EQ(errno, c.error) << c.name;
    }

    // The file-size limit stands in for a full disk: the bytes do not all
    // go out, and the temporary file goes again.
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    errno = 0;
    const bool written = AtomicFile::write(dump, std::string(65536, 'x'));
    const int error = errno;
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, handler);
    EXPECT_FALSE(written);
    EXPECT_EQ(error, EFBIG);
    EXPECT_EQ(readFileBytes(dump), "old\n");
    wxArrayString files;
    wxDir::GetAllFiles(dir.path(), &files, "dump.txt*", wxDIR_FILES);
    EXPECT_EQ(files.size(), 1u);
}
