// The project store through the program's start-up: the application
// object sets the start directory and takes the project from its first
// argument, then the main window loads the stored project.
#include "projects/FirmwareConfigItem.h"
#include "StoreFixture.h"
#include "projects/ProjectFileList.h"
#include "projects/ProjectStore.h"
#include "projects/WorkingDirectory.h"

#include <memory>
#include <vector>

namespace {

const char* const TYPES[] = {"base", "header", "config", "config_download", "firmware", "firmware_patch"};

// Owns the items it loads, so it must not be copied. Pointers from named() end with it.
struct Loaded
{
    FirmwareConfigItemArray items;
    ~Loaded()
    {
        for (FirmwareConfigItem* item : items) {
            delete item;
        }
    }
    explicit Loaded(const wxString& session)
    {
        for (const char* type : TYPES) {
            ProjectFileList::loadConfigItemArray(session, type, items);
        }
    }
    // One line per item with texts, the four flags as 0 or 1 and the resolved path. Two equal
    // results therefore mean the same items in the same order, pointing at the same files.
    std::vector<wxString> described() const
    {
        std::vector<wxString> lines;
        for (const FirmwareConfigItem* item : items) {
            lines.push_back(wxString::Format("%s|%s|%s|%s|%d%d%d%d|%s", item->m_type, item->m_name,
                                             item->m_value, item->m_parentName, item->m_mandatory,
                                             item->m_isFile, item->m_active, item->m_validate,
                                             item->getAbsolutePath()));
        }
        return lines;
    }
    // Gives the first item of that name, or null if there is none.
    const FirmwareConfigItem* named(const wxString& name) const
    {
        for (const FirmwareConfigItem* item : items) {
            if (item->m_name == name) {
                return item;
            }
        }
        return nullptr;
    }
};

} // namespace

class ProjectStartUpTest : public StoreTest
{
protected:
    // What MyApp and the main window do with the store at start-up.
    void startProgram(const wxString& argument)
    {
        restart();
        WorkingDirectory::initCwd(dir.path());
        if (!argument.empty()) {
            ProjectStore::setSessionFromPath(argument, "/home/tuner");
        }
        // Comes after the argument is applied: a project taken from the command line stays, and
        // the stored one is used just when there was none.
        ProjectStore::loadCurrentSession();
    }
};

TEST_F(ProjectStartUpTest, ProjectFromTheCommandLineIsKeptAfterARestart)
{
    dir.write("config/orvex.cfg", "currSession=polo\n[sessions/polo/params]\nA=1\n");
    startProgram("/cars/golf/config.txt");
    ASSERT_EQ(ProjectStore::getCurrentSession(), "golf");

    std::vector<wxString> before;
    {
        Loaded first("golf");
        // golf has no stored items yet, so these are the nine defaults.
        ASSERT_EQ(first.items.size(), 9u);
        EXPECT_EQ(first.named("Base")->m_value, "/cars/golf");
        EXPECT_EQ(first.named("Tables")->getAbsolutePath(), "/cars/golf/config/tables.txt");
        // An empty value without a parent resolves to the start directory plus "/".
        EXPECT_EQ(first.named("Air patch file")->getAbsolutePath(), dir.path() + "/");
        before = first.described();
        ASSERT_TRUE(ProjectFileList::saveConfigItemArray("golf", first.items));
    }

    startProgram("");
    // Checked before Loaded is built again, because loading items makes their project current by
    // itself.
    EXPECT_EQ(ProjectStore::getCurrentSession(), "golf");
    // The directory from the command line is not stored. The paths still match because Base was
    // saved with /cars/golf as its value.
    EXPECT_EQ(ProjectStore::getSessionDir(), "");
    EXPECT_EQ(Loaded("golf").described(), before);

    wxArrayString projects;
    ProjectStore::getGroupArray("/sessions", projects);
    EXPECT_EQ(projects, wxArrayString(2, std::vector<wxString>{"golf", "polo"}.data()));
}
