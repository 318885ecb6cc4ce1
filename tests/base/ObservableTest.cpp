/*
 * Checks the order and number of calls a subject makes to its observers. Recorders append one line
 * per call to a log they share, so comparing the whole log shows order, repeats and missing calls
 * at once.
 */
#include "base/Observable.h"
#include "base/ObserverBase.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Recorder : ObserverBase
{
    explicit Recorder(std::vector<wxString>& log, const char* name) : log(log), name(name) {}
    void update(int n) override { log.push_back(wxString::Format("%s update %d", name, n)); }
    void notify(int t, int p) override
    {
        log.push_back(wxString::Format("%s notify %d %d", name, t, p));
    }
    void message(const wxString& text) override { log.push_back(name + " message " + text); }
    void init(const wxString& title, const wxString& msg, int max) override
    {
        log.push_back(wxString::Format("%s init %s %s %d", name, title, msg, max));
    }
    // Held by reference, so the vector must outlive the recorder; sharing it is what makes the
    // order between observers visible.
    std::vector<wxString>& log;
    wxString name;
};

} // namespace

TEST(Observable, ReportsInOrderAndTwiceWhenAddedTwice)
{
    std::vector<wxString> log;
    Recorder a(log, "a");
    Recorder b(log, "b");
    Observable subject;
    subject.addObserver(&a);
    subject.addObserver(&b);
    subject.addObserver(&a);
    subject.notifyObservers(5, 5);
    EXPECT_EQ(log, (std::vector<wxString>{"a notify 5 5", "b notify 5 5", "a notify 5 5"}));

    log.clear();
    // One removal takes out one registration, the earliest: a, b, a becomes b, a.
    subject.removeObserver(&a);
    subject.messageObservers("hi");
    EXPECT_EQ(log, (std::vector<wxString>{"b message hi", "a message hi"}));

    log.clear();
    Recorder stranger(log, "s");
    // Removing an observer that was not added leaves b, a in place.
    subject.removeObserver(&stranger);
    subject.initObservers("T", "M", 3);
    subject.updateObservers(0);
    EXPECT_EQ(log, (std::vector<wxString>{"b init T M 3", "a init T M 3", "b update 0",
                                          "a update 0"}));
    EXPECT_NE(a.getId(), b.getId());
}
