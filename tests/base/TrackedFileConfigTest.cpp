/*
 * Compares the settings store with wxFileConfig, which serves as the reference. A table of
 * scenarios gives a starting text and a series of calls; both stores read the same text, get the
 * same calls, and must then agree on current path, saved text and dumped content. Further tests
 * cover the change counter, a long run of writes, and the cases where the store must differ from
 * the toolkit, which therefore compare with literal text instead.
 */
#include "base/TrackedFileConfig.h"
#include "support/SettingsDump.h"

#include <gtest/gtest.h>

#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using settings_dump::dumpAll;
using settings_dump::saved;

struct Scenario
{
    const char* name;
    // Measured with strlen for the toolkit's stream, so a scenario cannot hold a NUL; that case
    // has a test of its own.
    const char* text; // UTF-8
    // Run once on each store, so it must do the same both times and use only the common base
    // interface.
    std::function<void(wxConfigBase&)> calls;
};

void noCalls(wxConfigBase&) {}

const std::vector<Scenario>& scenarios()
{
    static const std::vector<Scenario> all = {
        {"comments and blank lines stay where they are",
         "; top\n\n# hash\nk=v\n\n[g]\n; in g\nx=1\n\n",
         [](wxConfigBase& c) {
             c.Write("/g/y", "2");
             c.Write("/z", "3");
         }},
        {"leading and trailing spaces around keys, values and headers",
         "  k = v  \n\t[g]  \n  x\t=1\n",
         [](wxConfigBase& c) {
             c.Write("k", "w");
             c.Write("/g/y", "2");
         }},
        {"quoted values and escapes read and kept",
         "q=\" both ends \"\ne=tab\\there\\nnext \\\\ back \\\"in\\\"\nhalf=\"open\nsemi=a;b # not "
         "a comment\n",
         [](wxConfigBase& c) { c.Write("half", "closed"); }},
        {"keys and headers with escaped characters",
         "a\\=b=1\nsp\\ ace=2\n\\[x\\]=3\n[g\\]h]\nk=4\n",
         [](wxConfigBase& c) {
             // Calls take the plain name, the text holds the escaped one: "a=b" finds the line
             // that starts with a\=b.
             c.Write("a=b", "10");
             c.Write("[y]", "5");
             c.Write("/g]h/k", "40");
         }},
        {"a header with a comment or junk after it", "[g] ; note\nk=1\n[h] junk\nk=2\n",
         [](wxConfigBase& c) {
             c.Write("/g/new", "x");
             c.Write("/h/new", "y");
         }},
        {"a malformed header and a line without = stay as text", "[g\nno equals here\nk=1\n[h]\n",
         [](wxConfigBase& c) {
             // The malformed header opens no group, so k=1 belongs to the root, and n joins it
             // there.
             c.Write("n", "1");
             c.Write("/h/m", "2");
         }},
        {"a new key goes after the group's last key, before its trailing lines",
         "[g]\na=1\n\n; about h\n[h]\nb=2\n",
         [](wxConfigBase& c) {
             // The new c=3 goes directly below a=1, so the blank line and the comment about h stay
             // in front of [h].
             c.Write("/g/c", "3");
             c.Write("/h/d", "4");
             c.Write("/root", "5");
         }},
        {"a new group goes after the parent's last subgroup",
         "[p]\nk=1\n[p/a]\nx=1\n[p/a/deep]\ny=1\n[q]\ny=2\n",
         [](wxConfigBase& c) {
             // The last subgroup counts with its own subgroups: [p/b] goes below [p/a/deep] and
             // its key, ahead of [q].
             c.Write("/p/b/k", "2");
             c.Write("/r/k", "3");
         }},
        {"nested new groups write their parents' headers", "k=1\n",
         [](wxConfigBase& c) {
             c.Write("/a/b/c/k", "1");
             c.SetPath("/x/y");
             c.Write("z", "2");
             // A path that ends in a slash, with an empty value, creates the group alone without
             // any key.
             c.Write("/e/f/", "");
         }},
        {"deleting keys and groups", "[g]\na=1\nb=2\n[g/s]\nc=3\n[h]\nd=4\n[i]\ne=5\n",
         [](wxConfigBase& c) {
             // By default a delete also removes a group it leaves empty; [g] stays here because b
             // is still in it.
             c.DeleteEntry("/g/a");
             c.DeleteGroup("/g/s");
             c.DeleteGroup("/h");
             // With false the emptied group keeps its header, so [i] remains.
             c.DeleteEntry("/i/e", false);
         }},
        {"after the last key goes, a new key follows the key on the line above, else the header",
         "[g]\na=1\nb=2\n[h]\nc=1\n; note\nd=2\n",
         [](wxConfigBase& c) {
             // Above b stands the key a, so x=3 goes below a=1. Above d stands a comment, so y=4
             // goes directly below the [h] header, ahead of c=1.
             c.DeleteEntry("/g/b");
             c.Write("/g/x", "3");
             c.DeleteEntry("/h/d");
             c.Write("/h/y", "4");
         }},
        {"a group goes with its last key, and the path moves up",
         "[g]\na=1\n[g/s]\nb=1\n[h]\nc=2\n",
         [](wxConfigBase& c) {
             // Deleting b empties [g/s], which goes, and the path moves up to /g. Deleting a then
             // empties [g] as well, leaving only [h].
             c.SetPath("/g/s");
             c.DeleteEntry("b", true);
             c.DeleteEntry("/g/a", true);
         }},
        {"writing the value a key holds changes nothing", "k =  \" spaced\"\nn=007\n[g]\ne=a\\tb\n",
         [](wxConfigBase& c) {
             // The value equals what the quoted text reads as, so the line must keep its quotes
             // and odd spacing.
             c.Write("k", " spaced");
             c.Write("n", "007");
             c.Write("/g/e", "a\tb");
         }},
        {"names match in any case and keep their first spelling", "[Group]\nKey=1\n",
         [](wxConfigBase& c) {
             c.Write("/group/key", "2");
             c.Write("/GROUP/new", "3");
             // The root has no key x, so this rename fails and must leave the text alone.
             c.RenameEntry("x", "y");
             c.SetPath("/gROUP");
             c.RenameEntry("KEY", "Renamed");
         }},
        {"values that need quotes or escapes", "",
         [](wxConfigBase& c) {
             // Spaces at the ends are trimmed on reading, so they survive only inside quotes.
             c.Write("lead", " x");
             c.Write("trail", "x ");
             c.Write("quoted", "\"x\"");
             c.Write("breaks", "a\nb\rc\td");
             c.Write("slash", "a\\b");
             c.Write("key with=signs", "v");
             c.Write(wxString::FromUTF8("\xc3\xa9t\xc3\xa9"), wxString::FromUTF8("\xc3\xa9"));
         }},
        {"CRLF line ends", "a=1\r\n[g]\r\nb=2\r\n\r\n",
         [](wxConfigBase& c) { c.Write("/g/c", "3"); }},
        {"CR line ends and no final line end", "a=1\r[g]\rb=2",
         [](wxConfigBase& c) { c.Write("/a", "9"); }},
        {"renames keep the line's place", "[g]\na=1\nb=2\n[g/s]\nc=3\n",
         [](wxConfigBase& c) {
             // Renames take bare names, not paths, so the group has to be made current first.
             c.SetPath("/g");
             c.RenameEntry("a", "z");
             c.RenameGroup("s", "t");
             c.Write("t/d", "4");
         }},
        {"reads only", "[a]\nk=1\n[b]\n", noCalls},
    };
    return all;
}

TEST(TrackedFileConfigTest, SavesAndReadsAsWxFileConfigAfterTheSameCalls)
{
    // Both complain about the malformed lines.
    wxLogNull quiet;
    for (const Scenario& s : scenarios()) {
        SCOPED_TRACE(s.name);
        TrackedFileConfig ours(wxString::FromUTF8(s.text));
        wxMemoryInputStream in(s.text, std::strlen(s.text));
        wxFileConfig theirs(in, wxConvUTF8);
        for (wxConfigBase* c :
             {static_cast<wxConfigBase*>(&ours), static_cast<wxConfigBase*>(&theirs)}) {
            c->SetExpandEnvVars(false);
            s.calls(*c);
        }
        // Deleting a group can move the current path, so it is compared along with the content.
        EXPECT_EQ(ours.GetPath().utf8_string(), theirs.GetPath().utf8_string());
        EXPECT_EQ(saved(ours), saved(theirs));
        EXPECT_EQ(dumpAll(ours), dumpAll(theirs));
    }
}

TEST(TrackedFileConfigTest, CountsWritesThatChangeAValueAndDeletes)
{
    TrackedFileConfig c("q=\" v\"\n[g]\nx=1\ny=2\n");
    // Neither write counts: the quoted text already reads as " v", and 1L is stored as the text 1
    // that x holds.
    c.Write("q", " v");
    c.Write("/g/x", 1L);
    wxString value;
    c.Read("/g/y", &value);
    EXPECT_EQ(c.changes(), 0u);

    c.Write("q", "w");
    EXPECT_EQ(c.changes(), 1u);
    c.DeleteEntry("/g/x");
    EXPECT_EQ(c.changes(), 2u);
    // One call counts once: the group still holds y, yet the counter goes from 2 to 3.
    c.DeleteGroup("/g");
    EXPECT_EQ(c.changes(), 3u);
}

// Thousands of changed values leave most of the store's buffer unused,
// and it is rebuilt: what it reads and saves stays as the toolkit's.
TEST(TrackedFileConfigTest, ManyChangesReadAndSaveAsTheToolkit)
{
    const std::string text = "; kept\nport=a\n[g]\nk=1\n[g/h]\nx = \" q\"\n[other]\nname=v\n";
    TrackedFileConfig ours(wxString::FromUTF8(text));
    wxMemoryInputStream in(text.data(), text.size());
    wxFileConfig theirs(in, wxConvUTF8);
    theirs.SetExpandEnvVars(false);
    for (wxConfigBase* c : {static_cast<wxConfigBase*>(&ours), static_cast<wxConfigBase*>(&theirs)}) {
        // Odd rounds write /g/k and even ones the key with spaces. Rounds 0, 500 and so on to 2500
        // also add a group and delete and rewrite a key, so that growth and removal mix with the
        // replaced values.
        for (int i = 0; i < 3000; ++i) {
            const wxString value = wxString::Format("value number %d of many", i);
            c->Write(i % 2 ? "/g/k" : "/g/h/key with space", value);
            if (i % 500 == 0) {
                c->Write(wxString::Format("/new%d/k", i), value);
                c->DeleteEntry("/other/name", false);
                c->Write("/other/name", value);
            }
        }
        c->SetPath("/");
    }
    EXPECT_EQ(dumpAll(ours), dumpAll(theirs));
    EXPECT_EQ(saved(ours), saved(theirs));
}

// Where wxFileConfig loses what it read, the store keeps it.
TEST(TrackedFileConfigTest, KeepsWhatTheToolkitWouldLose)
{
    // The length is given because a plain C string would end at the NUL, after "x=".
    const std::string nul("x=\0y\nz=3\n", 9);
    const struct
    {
        const char* what;
        std::string text;
        std::function<void(wxConfigBase&)> calls;
        std::string expected;
    } cases[] = {
        // The toolkit's encoder refuses a character beyond U+10FFFF and
        // drops its line.
        {"beyond Unicode", "a=\xF4\x90\x80\x80\nb=2\n", [](wxConfigBase&) {}, "a=\xF4\x90\x80\x80\nb=2\n"},
        // The toolkit goes on using the line of the root's first key once
        // that key is gone, and loses the next key written.
        {"root's first key gone", "a=1\n;c\nb=2\n",
         [](wxConfigBase& c) {
             // With both keys gone only the comment is left; k must then come first in the text,
             // above it.
             c.DeleteEntry("b");
             c.DeleteEntry("a", false);
             c.Write("k", "1");
         },
         "k=1\n;c\n"},
        // The toolkit stops reading the file at a NUL.
        {"a NUL", nul, [](wxConfigBase& c) { EXPECT_EQ(c.Read("z", wxString()), "3"); }, nul},
    };
    for (const auto& c : cases) {
        // The size is passed along so that the text with the NUL arrives whole.
        TrackedFileConfig config(wxString::FromUTF8(c.text.data(), c.text.size()));
        c.calls(config);
        EXPECT_EQ(saved(config), c.expected) << c.what;
    }
}

TEST(TrackedFileConfigTest, AnEmptyStoreSavesNothing)
{
    TrackedFileConfig c;
    // Groups a path change makes hold nothing to save.
    c.SetPath("/a/b");
    EXPECT_EQ(saved(c), "");
}

} // namespace
