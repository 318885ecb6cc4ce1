/*
 * Checks the static calls through which project code reaches the user interface, with and without
 * hooks installed. The fixture clears the hooks before each test, so the first calls in a test
 * show the behaviour without a window: messages go to the log and dialogs return a fixed answer.
 * The tests then install lambdas that record what arrives and supply the replies.
 */
#include "projects/WindowHooks.h"
#include "StoreFixture.h"
#include "support/LogCapture.h"

#include <vector>

using WindowHooksTest = StoreTest;

TEST_F(WindowHooksTest, LogWindowHooks)
{
    LogCapture log;
    WindowHooks::clearLog();
    WindowHooks::Message(wxArrayString(1, std::vector<wxString>{"x"}.data()));
    WindowHooks::Message("50% done");
    // An empty text logs nothing, so the count below stays at 1. The percent sign in the message
    // before it must come through unchanged.
    WindowHooks::Message("");
    EXPECT_TRUE(log.contains("WindowHooks::clearLog() Listbox is NULL"));
    EXPECT_TRUE(log.contains("WindowHooks::Message() Listbox is NULL"));
    EXPECT_TRUE(log.contains("WindowHooks::Message:\"50% done\""));
    EXPECT_EQ(log.count("WindowHooks::Message:"), 1);

    // The hooks hold references to this test's locals, so they must not outlive it in use;
    // TearDown replaces them before another test runs.
    wxString window = "old";
    WindowHooks::setLogWindowHooks(
        {[&](const wxString& text) { window += text; }, [&] { window.clear(); }});
    WindowHooks::clearLog();
    WindowHooks::Message(wxArrayString(2, std::vector<wxString>{"a", "b"}.data()));
    WindowHooks::dumpLines("config.txt", wxArrayString(1, std::vector<wxString>{"k=1"}.data()),
                           "Keys");
    // An empty list adds neither heading nor end line, so "x" is absent from the expected text.
    // Each line that is added brings its own leading newline.
    WindowHooks::dumpLines("x", wxArrayString(), "Keys");
    EXPECT_EQ(window, "\na\nb\n--- Keys of 'config.txt' ---\nk=1\n--- End of keys ---");
}

TEST_F(WindowHooksTest, DirectoryChooserAndMessageBoxGoThroughTheirHooks)
{
    // Without hooks a question counts as answered No and a directory choice as cancelled.
    EXPECT_EQ(WindowHooks::messageBox("Sure?", "Question", wxYES_NO), wxID_NO);
    EXPECT_EQ(WindowHooks::selectDirectory(nullptr, "Directory select:", "/cars", "/cars", false),
              "");

    wxString answer = "/cars/golf/etc";
    std::vector<wxString> asked;
    WindowHooks::setDirChooserHook([&](wxWindow*, const wxString& title, const wxString& start) {
        asked.push_back(title + "@" + start);
        return answer;
    });
    int reply = wxID_YES;
    WindowHooks::setMessageBoxHook(
        [&](const wxString& message, const wxString& caption, long style, wxWindow*, int x, int y) {
            asked.push_back(caption + ": " + message);
            EXPECT_EQ(style, wxYES_NO | wxICON_QUESTION);
            EXPECT_EQ(x, -1);
            EXPECT_EQ(y, -1);
            return reply;
        });
    EXPECT_EQ(WindowHooks::selectDirectory(nullptr, "Directory select:", "/cars", "/cars", false),
              "/cars/golf/etc/");
    // Answering Yes removes the base folder: "/cars/golf/etc" under "/cars/golf/" becomes "etc/".
    // Answering No keeps the full path, and both results end in a slash.
    EXPECT_EQ(WindowHooks::selectDirectory(nullptr, "t", "/cars", "/cars/golf/", true), "etc/");
    reply = wxID_NO;
    EXPECT_EQ(WindowHooks::selectDirectory(nullptr, "t", "/cars", "/cars/golf/", true),
              "/cars/golf/etc/");
    EXPECT_EQ(asked.front(), "Directory select:@/cars");
    EXPECT_EQ(asked[2], "Question: Keep this as a relative path?");
    // The first selection asks only for the directory, as its last argument is false; the other
    // two also ask about the relative path: 1 + 2 + 2 = 5.
    EXPECT_EQ(asked.size(), 5u);
    // An empty choice stays empty and gets no trailing slash.
    answer.clear();
    EXPECT_EQ(WindowHooks::selectDirectory(nullptr, "t", "/cars", "/cars", true), "");
}

TEST_F(WindowHooksTest, JoinedStringsEachEndInTheSeparator)
{
    EXPECT_EQ(
        WindowHooks::joinStrings(wxArrayString(2, std::vector<wxString>{"a", "b"}.data()), ";"),
        "a;b;");
}
