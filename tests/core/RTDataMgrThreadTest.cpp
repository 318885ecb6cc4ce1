// The manager between a producer, the consumer thread and the GUI thread.
#include "FakeInputs.h"

#include "core/RingBuffer.h"
#include "core/SyncObj.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace {

// Records are numbers in ring slots; a decode writes the record's number
// into every requested name.
class RingInput : public RTDataInputBase
{
public:
    RingInput(int type, RingBuffer& ring, SyncObj& sync) : m_type(type), m_ring(ring), m_sync(sync) {}

    int updateViewerModel() override
    {
        if (!m_sync.waitData(m_ring, m_active)) {
            return NO_RECORD;
        }
        const int index = m_ring.getReadIndex();
        double n;
        std::memcpy(&n, m_ring.slot(index), sizeof n);
        {
            std::lock_guard<std::mutex> lock(m_manager->getMutex());
            for (auto& entry : *m_values) {
                entry.second = n;
            }
        }
        m_sync.release(m_ring, index);
        return 0;
    }
    // Produces the record "number".
    int put(double number)
    {
        std::memcpy(m_ring.getWriteSlot(), &number, sizeof number);
        return m_sync.commit(m_ring, m_active) ? 1 : 0;
    }
    int readNext() override { return 0; }
    double getValue(const wxString&) override { return 0; }
    bool hasSymbol(const wxString&) override { return true; }
    bool isReady() override { return !m_ring.isFull(); }
    int getType() override { return m_type; }
    void rewind() override {}
    void setActive(bool on) override { m_sync.setActive(m_ring, m_active, on); }

private:
    int m_type;
    RingBuffer& m_ring;
    SyncObj& m_sync;
};

class Consumer
{
public:
    explicit Consumer(RTDataMgrFacade& mgr) : m_mgr(mgr), m_thread([this] { loop(); }) {}
    ~Consumer() { m_thread.join(); }

private:
    void loop()
    {
        while (!stop) {
            m_mgr.updateViewers();
        }
    }

public:
    std::atomic<bool> stop{false};

private:
    RTDataMgrFacade& m_mgr;
    std::thread m_thread;
};

// Two ring inputs of the given types on one manager, sharing one SyncObj.
struct TwoInputs
{
    TwoInputs(int typeA, int typeB) : a(new RingInput(typeA, ringA, sync)), b(new RingInput(typeB, ringB, sync))
    {
        mgr.addInput(a);
        mgr.addInput(b);
    }

    RingBuffer ringA{4, 256};
    RingBuffer ringB{4, 256};
    SyncObj sync;
    RTDataMgrFacade mgr;
    RingInput* a;
    RingInput* b;
};

void waitFor(RecordingViewer& v, const wxString& name, double value)
{
    for (;;) {
        const RTDataValueMap m = v.snapshot();
        const auto it = m.find(name);
        if (it != m.end() && it->second == value) {
            return;
        }
        std::this_thread::yield();
    }
}

} // namespace

TEST(RTDataMgrThreadTest, TheGuiThreadIsNeverBlockedByAnEmptyRing)
{
    LogCapture quiet;
    RingBuffer ring(4, 256);
    SyncObj sync;
    RTDataMgrFacade mgr;
    auto* input = new RingInput(INPUT_TYPE_ECU, ring, sync);
    mgr.addInput(input);
    mgr.selectInput(INPUT_TYPE_ECU);
    RecordingViewer v({"RPM"});
    {
        Consumer consumer(mgr);
        // The consumer waits on the empty ring; registration goes through.
        for (int i = 0; i < 100; ++i) {
            mgr.addViewer(&v);
            v.setRTDataMgr(&mgr);
            mgr.setDirty();
            mgr.removeViewer(&v);
        }
        mgr.addViewer(&v);
        for (double n = 1; n <= 500; ++n) {
            while (input->put(n) == 0) {
                std::this_thread::yield();
            }
        }
        waitFor(v, "RPM", 500);
        consumer.stop = true;
        sync.stopWaits();
    }
    mgr.removeViewer(&v);
}

TEST(RTDataMgrThreadTest, SwitchingInputsWakesTheConsumerAndShowsNoStaleRecord)
{
    LogCapture quiet;
    TwoInputs inputs(INPUT_TYPE_NONE, INPUT_TYPE_RAWFILE);
    RTDataMgrFacade& mgr = inputs.mgr;
    RingInput* a = inputs.a;
    RingInput* b = inputs.b;
    SyncObj& sync = inputs.sync;
    // B queues a record, then A becomes current before it is shown.
    mgr.selectInput(INPUT_TYPE_RAWFILE);
    ASSERT_EQ(b->put(-1), 1);
    mgr.selectInput(INPUT_TYPE_NONE);
    RecordingViewer v({"RPM"});
    mgr.addViewer(&v);
    v.setRTDataMgr(&mgr);
    {
        Consumer consumer(mgr);
        ASSERT_EQ(a->put(1), 1);
        waitFor(v, "RPM", 1);
        // The consumer now waits in A; switching to B wakes it there.
        mgr.selectInput(INPUT_TYPE_RAWFILE);
        EXPECT_TRUE(inputs.ringB.isEmpty()) << "B's old record is gone";
        ASSERT_EQ(b->put(2), 1);
        waitFor(v, "RPM", 2);
        consumer.stop = true;
        sync.stopWaits();
    }
    for (const auto& entry : v.snapshot()) {
        EXPECT_NE(entry.second, -1.0);
    }
    mgr.removeViewer(&v);
}

// The viewers hear only what the input in use decoded: the consumer woken
// by a switch hands nothing on (neither the last record of the input left
// nor the placeholders of new requests), and the idle input tells every
// viewer that no value comes.
TEST(RTDataMgrThreadTest, ViewersHearOnlyWhatTheInputInUseDecoded)
{
    LogCapture quiet;
    TwoInputs inputs(INPUT_TYPE_ECU, INPUT_TYPE_NONE);
    RTDataMgrFacade& mgr = inputs.mgr;
    RingInput* unit = inputs.a;
    RingInput* idle = inputs.b;
    SyncObj& sync = inputs.sync;
    mgr.selectInput(INPUT_TYPE_ECU);
    RecordingViewer v({"RPM"});
    RecordingViewer later({"MAP"});
    mgr.addViewer(&v);
    v.setRTDataMgr(&mgr);
    {
        Consumer consumer(mgr);
        ASSERT_EQ(unit->put(7), 1);
        waitFor(v, "RPM", 7);
        // A viewer comes while the consumer waits on the unit; then the
        // unit's input is left.
        mgr.addViewer(&later);
        later.setRTDataMgr(&mgr);
        mgr.selectInput(INPUT_TYPE_NONE);
        EXPECT_EQ(v.clears, 1);
        EXPECT_EQ(later.clears, 1);
        // The first record that reaches them is the idle ring's own.
        ASSERT_EQ(idle->put(8), 1);
        waitFor(later, "MAP", 8);
        consumer.stop = true;
        sync.stopWaits();
    }
    const std::vector<RTDataValueMap> seen = later.history();
    ASSERT_FALSE(seen.empty());
    for (const RTDataValueMap& values : seen) {
        for (const auto& entry : values) {
            EXPECT_EQ(entry.second, 8.0) << entry.first;
        }
    }
    const std::vector<RTDataValueMap> first = v.history();
    ASSERT_GE(first.size(), 2u);
    EXPECT_EQ(first[first.size() - 2].find("RPM")->second, 7.0);
    EXPECT_EQ(first.back().find("RPM")->second, 8.0) << "no refresh between the two records";

    mgr.selectInput(INPUT_TYPE_ECU);
    EXPECT_EQ(v.clears, 1);
    mgr.removeViewer(&v);
    mgr.removeViewer(&later);
}
