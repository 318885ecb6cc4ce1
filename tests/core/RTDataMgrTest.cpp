/*
 * Checks how the manager takes records from one current input to its viewers. An input is added,
 * then selected by type; updateViewers has it decode a record into one map that holds the names
 * the viewers asked for, and then refreshes the viewers in the order they were added. The fake
 * inputs count reads and decodes and put the record number into the names, so a test can tell
 * which input worked and how often. All of it runs on the test's own thread, except for one event
 * posted from a second thread.
 */
#include "FakeInputs.h"

#include "base/ObserverBase.h"
#include "core/RTDataInputSourceEvent.h"

#include "support/LogCapture.h"

#include <wx/app.h>

#include <gtest/gtest.h>

#include <thread>
#include <utility>

namespace {

// Keeps the notify pairs in order of arrival, so that a missing, extra or misplaced notification
// fails the comparison.
class NotifyLog : public ObserverBase
{
public:
    void update(int) override {}
    void notify(int a, int b) override { calls.emplace_back(a, b); }
    void message(const wxString&) override {}
    void init(const wxString&, const wxString&, int) override {}
    std::vector<std::pair<int, int>> calls;
};

// Three inputs of different types on one manager, with the idle one selected at the start. The raw
// pointers are for looking at the inputs; the tests do not delete them.
struct ThreeInputs
{
    RTDataMgrFacade mgr;
    CountingInput* ecu = new CountingInput(INPUT_TYPE_ECU);
    CountingInput* raw = new CountingInput(INPUT_TYPE_RAWFILE);
    CountingInput* idle = new CountingInput(INPUT_TYPE_NONE);

    ThreeInputs()
    {
        mgr.addInput(ecu);
        mgr.addInput(raw);
        mgr.addInput(idle);
        mgr.selectInput(INPUT_TYPE_NONE);
    }
};

} // namespace

TEST(RTDataMgrTest, OnlyTheSelectedInputIsCurrentAndActive)
{
    ThreeInputs t;
    EXPECT_EQ(t.mgr.getCurrInputType(), INPUT_TYPE_NONE);
    EXPECT_TRUE(t.idle->isActive());
    EXPECT_FALSE(t.ecu->isActive());

    t.mgr.selectInput(INPUT_TYPE_ECU);
    EXPECT_EQ(t.mgr.getCurrInputType(), INPUT_TYPE_ECU);
    EXPECT_TRUE(t.ecu->isActive());
    EXPECT_FALSE(t.idle->isActive());

    // No input is registered under either number. Selecting one must switch the previous input off
    // and leave no current input, and the calls that would go to it then answer with 0 or false.
    for (int none : {0, 4}) {
        t.mgr.selectInput(none);
        EXPECT_EQ(t.mgr.getCurrInputType(), 0) << none;
        EXPECT_FALSE(t.ecu->isActive());
        EXPECT_EQ(t.mgr.readNext(), 0);
        EXPECT_FALSE(t.mgr.hasSymbol("known"));
        EXPECT_EQ(t.mgr.getValue("known"), 0.0);
    }
}

TEST(RTDataMgrTest, PollingReachesAnyRegisteredInput)
{
    ThreeInputs t;
    EXPECT_EQ(t.mgr.pollInput(INPUT_TYPE_ECU), 1) << "not current, still polled";
    EXPECT_EQ(t.mgr.pollInput(INPUT_TYPE_ECU), 2);
    EXPECT_EQ(t.mgr.pollInput(INPUT_TYPE_GPS), 0) << "nothing registered";
    // Polling goes by type, so the current input is not read in place of the one asked for.
    EXPECT_EQ(t.idle->reads, 0);
    EXPECT_TRUE(t.mgr.hasSymbol("known"));
    EXPECT_EQ(t.mgr.getValue("x"), 42.0);
}

// The old input is still read after its replacement, so the manager must not delete it on the
// spot; the flag is checked once the manager is gone. The new input takes over as the current one
// but has to be selected to become active.
TEST(RTDataMgrTest, AddingAnInputOfATakenTypeReplacesIt)
{
    NotifyLog observer;
    bool firstGone = false;
    {
        RTDataMgrFacade mgr;
        mgr.addObserver(&observer);
        auto* first = new CountingInput(INPUT_TYPE_RAWFILE, &firstGone);
        mgr.addInput(first);
        mgr.selectInput(INPUT_TYPE_RAWFILE);
        auto* second = new CountingInput(INPUT_TYPE_RAWFILE);
        mgr.addInput(second);
        EXPECT_FALSE(first->isActive());
        EXPECT_FALSE(second->isActive()) << "current but inactive until selected";
        EXPECT_EQ(mgr.getCurrInputType(), INPUT_TYPE_RAWFILE);
        EXPECT_EQ(mgr.pollInput(INPUT_TYPE_RAWFILE), 1);
        EXPECT_EQ(first->reads, 0);
        // Adding null leaves the manager without a current input, and the last notification
        // carries type 0.
        mgr.addInput(nullptr);
        EXPECT_EQ(mgr.getCurrInputType(), 0);
    }
    EXPECT_TRUE(firstGone);
    // Four calls, three notifications: adding, selecting, replacing and adding null do not each
    // bring one.
    const std::vector<std::pair<int, int>> expected{{7, 0}, {7, 0}, {0, 0}};
    EXPECT_EQ(observer.calls, expected);
}

TEST(RTDataMgrTest, ViewersGetExactlyTheNamesTheyAskedForInOrder)
{
    ThreeInputs t;
    std::vector<std::string> order;
    RecordingViewer a({"RPM", "MAP"}, &order, "a");
    RecordingViewer b({"MAP", "TPS"}, &order, "b");
    for (RecordingViewer* v : {&a, &b}) {
        t.mgr.addViewer(v);
        v->setRTDataMgr(&t.mgr);
        EXPECT_TRUE(v->isRegistered());
    }
    EXPECT_EQ(t.mgr.getViewerCount(), 2);
    ASSERT_EQ(t.mgr.updateViewers(), 0);
    const RTDataValueMap seen = a.snapshot();
    // "MAP" is asked for twice but held once, so the map has 3 names and not 4. Viewer a sees
    // "TPS" too, since the viewers share one map.
    EXPECT_EQ(seen.size(), 3u);
    for (const char* n : {"RPM", "MAP", "TPS"}) {
        ASSERT_TRUE(seen.find(n) != seen.end()) << n;
        EXPECT_EQ(seen.find(n)->second, 1.0) << n;
    }
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));

    // Removing a viewer drops its names at the next cycle.
    t.mgr.removeViewer(&b);
    EXPECT_FALSE(b.isRegistered());
    t.mgr.removeViewer(&b); // not in the list: only the flag
    ASSERT_EQ(t.mgr.updateViewers(), 0);
    // "TPS" was asked for by b alone and goes with it; "MAP" stays because a still wants it.
    EXPECT_EQ(a.snapshot().size(), 2u);
    EXPECT_EQ(b.refreshes, 1);
}

TEST(RTDataMgrTest, WithoutViewersEveryRecordIsStillDecoded)
{
    ThreeInputs t;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(t.mgr.updateViewers(), 0);
    }
    // An update that skipped the decode for want of viewers would leave this at 0, and the input's
    // records would pile up.
    EXPECT_EQ(t.idle->decodes, 3);
}

TEST(RTDataMgrTest, AFailedDecodeLeavesTheViewersAlone)
{
    ThreeInputs t;
    RecordingViewer v({"RPM"});
    t.mgr.addViewer(&v);
    v.setRTDataMgr(&t.mgr);
    LogCapture log;
    // The failure lasts for one decode. Its code comes back from updateViewers unchanged, and the
    // next update shows that the manager holds on to no error state.
    t.idle->failNext = -2;
    EXPECT_EQ(t.mgr.updateViewers(), -2);
    EXPECT_EQ(v.refreshes, 0);
    EXPECT_TRUE(log.contains("RTDataMgrBase::updateViewers() refresh failed"));
    EXPECT_EQ(t.mgr.updateViewers(), 0);
    EXPECT_EQ(v.refreshes, 1);
}

TEST(RTDataMgrTest, NoCurrentInputAndNullViewersAreLoggedNotFatal)
{
    RTDataMgrFacade mgr;
    RecordingViewer v({"RPM"});
    // The null goes in ahead of v, so the later refresh of v shows that a null entry is passed
    // over and does not end the round.
    mgr.addViewer(nullptr);
    mgr.addViewer(&v);
    LogCapture log;
    EXPECT_EQ(mgr.updateViewers(), 0);
    EXPECT_TRUE(log.contains("RTDataMgrFacade::updateViewerModel() ERROR: m_currInput == NULL"));
    EXPECT_EQ(v.refreshes, 0) << "no record: the viewers keep what they show";
    mgr.addInput(new CountingInput(INPUT_TYPE_RAWLOG));
    mgr.selectInput(INPUT_TYPE_RAWLOG);
    EXPECT_EQ(mgr.updateViewers(), 0);
    EXPECT_TRUE(log.contains("RTDataMgrBase::update() Refresh viewers! NULL"));
    EXPECT_EQ(v.refreshes, 1);
    mgr.removeViewer(&v);
}

TEST(RTDataMgrTest, InputSourceEventsReachTheManagersHandler)
{
    RTDataMgrFacade mgr;
    LogCapture log;
    std::thread producer([&] { mgr.postInputSourceEvent(INPUT_TYPE_ECU, 2); });
    // Joining first makes the next check certain: the event has been posted by then, so an empty
    // log means it is waiting in the queue and has not merely come late.
    producer.join();
    EXPECT_FALSE(log.contains("OnInputSourceEvent")) << "handled on the GUI thread only";
    wxAppConsole::GetInstance()->ProcessPendingEvents();
    EXPECT_TRUE(log.contains("RTDataMgrFacade::OnInputSourceEvent(): event type:6,ID:2"));

    // Creation by name works through the wxWidgets class table, so it needs the event class to be
    // registered there with a default constructor.
    wxObject* made = wxCreateDynamicObject("RTDataInputSourceEvent");
    ASSERT_NE(made, nullptr);
    delete made;
    RTDataInputSourceEvent e(0, 7, -2);
    // wxWidgets clones an event that is added to a pending queue, so a field left out of the copy
    // would be lost on its way to the handler.
    std::unique_ptr<wxEvent> copy(e.Clone());
    const auto& c = static_cast<RTDataInputSourceEvent&>(*copy);
    EXPECT_EQ(c.getInputType(), 7);
    EXPECT_EQ(c.getStatus(), -2);
    EXPECT_EQ(c.GetEventType(), wxEVT_RTDATA_INPUT_SOURCE);
}
