#include "base/SettingsStore.h"

#include <gtest/gtest.h>

#include <wx/debug.h>

#include <functional>
#include <memory>
#include <string>

namespace {

std::string savedAfter(const std::string& text, const std::function<void(wxConfigBase&)>& calls)
{
    const std::unique_ptr<SettingsStore> store = SettingsStore::read(text);
    calls(*store);
    return store->savedText();
}

int g_asserts = 0;

void countAssert(const wxString&, int, const wxString&, const wxString&, const wxString&)
{
    ++g_asserts;
}

} // namespace

// wxFileConfig takes only the last line of a repeated group or key along
// when it deletes it: the other lines stay in the text it saves, and the
// group or key (an old value of it) comes back at the next start, or turns
// up in the group whose lines they now follow. The store's text drops
// them, and a group or key written again after its delete holds only what
// was written.
TEST(SettingsStoreTest, ARepeatedGroupOrKeyDeletedStaysDeleted)
{
    const struct
    {
        const char* what;
        const char* text;
        std::function<void(wxConfigBase&)> calls;
        const char* saved;
    } cases[] = {
        {"a group", "[a]\nk=1\n[b]\n; b's\n[a]\nj=2\n",
         [](wxConfigBase& c) { c.DeleteGroup("/a"); }, "[b]\n; b's\n"},
        {"a group's key", "[g]\nk=1\n[h]\nx=1\n[g]\nk=2\n",
         [](wxConfigBase& c) { c.DeleteGroup("g"); }, "[h]\nx=1\n"},
        {"a group below", "[p/g]\nk=1\n[p/g]\nk=2\n[q]\n",
         [](wxConfigBase& c) { c.DeleteGroup("/p"); }, "[q]\n"},
        {"a key", "k=1\nk=2\n[g]\nx=1\n", [](wxConfigBase& c) { c.DeleteEntry("/k"); },
         "[g]\nx=1\n"},
        {"a group's last key", "[g]\nk=1\n[h]\n[g]\nk=2\n",
         [](wxConfigBase& c) { c.DeleteEntry("/g/k", true); }, "[h]\n"},
        {"a key written again", "[g]\nk=1\nk=2\n",
         [](wxConfigBase& c) {
             c.DeleteEntry("/g/k", false);
             c.Write("/g/k", "3");
         },
         "[g]\nk=3\n"},
        {"a key repeated in its group's one block", "k=1\n[g]\nn=A\nn=B\n[h]\n",
         [](wxConfigBase& c) { c.DeleteGroup("/g"); }, "k=1\n[h]\n"},
        {"a group written again", "[g]\nold=1\n[h]\n[g]\nold=2\n",
         [](wxConfigBase& c) {
             c.DeleteGroup("/g");
             c.Write("/g/k", "3");
         },
         "[g]\n[h]\n[g]\nk=3\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(savedAfter(c.text, c.calls), c.saved);
    }
}

TEST(SettingsStoreTest, AGroupReadTwiceRaisesNoAssertion)
{
    g_asserts = 0;
    const wxAssertHandler_t previous = wxSetAssertHandler(countAssert);
    const std::unique_ptr<SettingsStore> store = SettingsStore::read("[g]\nk=1\n[h]\n[g]\nk=2\n");
    EXPECT_EQ(wxSetAssertHandler(previous), countAssert);
    EXPECT_EQ(g_asserts, 0);
    EXPECT_TRUE(store->hasRepeats());
    EXPECT_EQ(store->Read("/g/k", wxString()), "2");
}

TEST(SettingsStoreTest, AnEmptyStoreSavesNothing)
{
    // Groups a path change makes hold nothing to save.
    EXPECT_EQ(savedAfter("", [](wxConfigBase& c) { c.SetPath("/a/b"); }), "");
}
