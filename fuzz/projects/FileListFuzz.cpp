// orvex.cfg as a tuner may have edited it, through a project's file list:
// every item type loaded into one list, the paths of every item, and the
// list put in place of the stored one in one save and read again at the
// next start. Checks that resolved paths stay bounded when parents loop,
// and that the saved list is the list.
#include "ProjectsFuzz.h"

#include "base/ConfigHelper.h"
#include "projects/ProjectFileList.h"
#include "projects/ProjectStore.h"

#include <wx/config.h>

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

using namespace projects_fuzz;

wchar_t flag(bool on)
{
    return on ? L'1' : L'0';
}

struct Items
{
    FirmwareConfigItemArray items;
    bool typesMatch = true; // every item sits in the group of its own type, or has none
    bool stored = false;    // some type's items come from the file, not the defaults
    ~Items()
    {
        for (FirmwareConfigItem* item : items) {
            delete item;
        }
    }
    // With whether the items are stored only when asked.
    Items(const wxString& session, bool askStored)
    {
        // Whether a type's items come from the file, asked only until one
        // does, and not at all when the project has no group: each look
        // splits the whole path, and the load looks again.
        const wxString project = L"/sessions/" + session;
        bool unknown = askStored && ConfigHelper::getConfig(ConfigHelper::MAIN)->HasGroup(project);
        for (const wxString& type : types()) {
            if (unknown) {
                wxArrayString numbers;
                ProjectStore::getGroupArray(project + L"/" + type, numbers);
                stored = !numbers.empty();
                unknown = !stored;
            }
            const size_t first = items.size();
            ProjectFileList::loadConfigItemArray(session, type, items);
            for (size_t i = first; i < items.size(); ++i) {
                // One read without a type stays in its group.
                typesMatch = typesMatch && (items[i]->m_type == type || items[i]->m_type.empty());
            }
        }
    }
    // Field by field: the text below is only for a report.
    bool sameAs(const Items& other) const
    {
        return std::equal(items.begin(), items.end(), other.items.begin(), other.items.end(),
                          [](const FirmwareConfigItem* a, const FirmwareConfigItem* b) {
                              // One read without a type is saved into its group.
                              const auto group = [](const FirmwareConfigItem* i) {
                                  return i->m_type.empty() ? i->m_storedType : i->m_type;
                              };
                              return a->m_type == b->m_type && group(a) == group(b) && a->m_name == b->m_name &&
                                     a->m_value == b->m_value && a->m_parentName == b->m_parentName &&
                                     a->m_mandatory == b->m_mandatory && a->m_isFile == b->m_isFile &&
                                     a->m_active == b->m_active && a->m_validate == b->m_validate;
                          });
    }
    wxString describe() const
    {
        wxString out;
        for (const FirmwareConfigItem* item : items) {
            out << item->m_type << L'|' << item->m_storedType << L'|' << item->m_name << L'|' << item->m_value << L'|' << item->m_parentName
                << L'|' << flag(item->m_mandatory) << flag(item->m_isFile) << flag(item->m_active)
                << flag(item->m_validate) << L'\n';
        }
        return out;
    }
};

void fileListPass(const wxString& session, size_t inputSize)
{
    Items first(session, true);
    size_t valueLengths = 0;
    for (const FirmwareConfigItem* item : first.items) {
        valueLengths += item->m_value.length() + 1;
    }
    check(first.items.size() <= inputSize + 9, "items bounded by the file");
    for (const FirmwareConfigItem* item : first.items) {
        check(item->getFullPath().length() <= valueLengths, "full path bounded");
        item->getAbsolutePath();
        item->getDirectory();
        item->getParentPath();
    }
    // A list of defaults alone goes into groups the save makes afresh, as
    // in the project tests; the file around them adds nothing to that
    // round trip, which cost most inputs nearly all of their time.
    if (!first.typesMatch || !first.stored) {
        return;
    }
    // The old lists replaced in one save, as the file-set dialog's Save does;
    // a file the settings cannot hold whole (a NUL in it) is never saved over.
    static const wxArrayString all(types().size(), types().data());
    const bool saved = ProjectFileList::replaceConfigItems(session, all, first.items);
    if (!ConfigHelper::isReadable(ConfigHelper::MAIN)) {
        check(!saved, "a file that cannot be kept whole is not saved over");
        return;
    }
    check(saved, "file list saved");
    // What was written is what the next start reads.
    ConfigHelper::closeAll();
    ConfigHelper::openConfig(ConfigHelper::MAIN);
    Items again(session, false);
    if (!again.sameAs(first)) {
        fprintf(stderr, "saved:\n%s\nloaded:\n%s\n", static_cast<const char*>(first.describe().utf8_str()),
                static_cast<const char*>(again.describe().utf8_str()));
        check(false, "file list round trip");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!start(data, size)) {
        return 0;
    }
    for (const wxString& session : sessions()) {
        if (ProjectStore::isValidSessionName(session)) {
            fileListPass(session, size);
            break;
        }
    }
    // What the run read goes with it, so that libFuzzer sees no growth
    // to check for a leak.
    ConfigHelper::closeAll();
    return 0;
}
