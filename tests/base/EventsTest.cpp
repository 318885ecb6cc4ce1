/*
 * Checks the payload, copying and creation by name of eight event classes, the status text of one
 * of them, and delivery from a worker thread. One template holds the shared checks, so each class
 * needs a default constructor, a value that starts at 0 and an entry under its own name in the
 * wxWidgets class table. Copying matters because a posted event waits in the handler's queue until
 * the receiving thread processes it, by which time the sender's object may be gone.
 */
#include "base/AIMEvent.h"
#include "base/DeviceEvent.h"
#include "base/ECUCommEvent.h"
#include "base/ECUEvent.h"
#include "base/ECULogEvent.h"
#include "base/GPSCommEvent.h"
#include "base/GPSEvent.h"
#include "base/SelectInputEvent.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

template <class E>
void expectClonesCarryPayload(wxEventType type, const char* className)
{
    E e;
    EXPECT_EQ(e.GetEventType(), type);
    EXPECT_EQ(e.GetId(), 0);
    EXPECT_EQ(e.getValue(), 0);
    e.setValue(2);
    std::unique_ptr<wxEvent> copy(e.Clone());
    // A class that inherited Clone from its base without overriding it would yield the base type,
    // and this cast would give null.
    ASSERT_NE(dynamic_cast<E*>(copy.get()), nullptr) << className;
    EXPECT_EQ(static_cast<E*>(copy.get())->getValue(), 2) << className;

    // Looks the class up by its name string and returns a new object that the caller owns. It must
    // start out like a default-constructed one, not like e, whose value is now 2.
    std::unique_ptr<wxObject> made(wxCreateDynamicObject(className));
    auto* fresh = dynamic_cast<E*>(made.get());
    ASSERT_NE(fresh, nullptr) << className;
    EXPECT_EQ(fresh->GetId(), 0);
    EXPECT_EQ(fresh->GetEventType(), type);
    EXPECT_EQ(fresh->getValue(), 0);
    EXPECT_TRUE(fresh->IsKindOf(wxCLASSINFO(wxEvent)));
}

TEST(Events, ClonesAndFactoriesOfEveryClass)
{
    expectClonesCarryPayload<DeviceEvent>(wxEVT_DEVICE_EVENT, "DeviceEvent");
    expectClonesCarryPayload<ECUEvent>(wxEVT_ECU_EVENT, "ECUEvent");
    expectClonesCarryPayload<ECULogEvent>(wxEVT_ECU_LOG_EVENT, "ECULogEvent");
    expectClonesCarryPayload<ECUCommEvent>(wxEVT_ECU_COMM_EVENT, "ECUCommEvent");
    expectClonesCarryPayload<GPSCommEvent>(wxEVT_GPS_COMM_EVENT, "GPSCommEvent");
    expectClonesCarryPayload<GPSEvent>(wxEVT_GPS_EVENT, "GPSEvent");
    expectClonesCarryPayload<SelectInputEvent>(wxEVT_SELECT_INPUT_EVENT, "SelectInputEvent");
    expectClonesCarryPayload<AIMEvent>(wxEVT_AIM_EVENT, "AIMEvent");
    EXPECT_NE(wxEVT_DEVICE_EVENT, wxEVT_ECU_EVENT);
}

TEST(Events, StateTexts)
{
    struct Case
    {
        int value;
        const char* text;
    } cases[] = {{1, "ECU connected!"}, {2, "ECU in boot mode!"}, {3, "ECU in AIM mode!"},
                 {0, "ECU not connected!"}, {-1, "ECU not connected!"}, {4, "ECU not connected!"}};
    // Only 1, 2 and 3 have their own text; values on either side, such as 0, -1 and 4, fall back
    // to "not connected".
    for (const auto& c : cases) {
        ECUEvent e;
        e.setValue(c.value);
        EXPECT_EQ(e.getStateText(), c.text);
    }
}

// A worker posts; both subscribers on the controller see the queued copy
// because each handler lets the event go on.
TEST(Events, PostedFromAWorkerReachEverySubscriber)
{
    wxEvtHandler controller;
    std::vector<int> seen;
    auto subscriber = [&seen](ECUEvent& e) {
        seen.push_back(e.getValue());
        e.Skip();
    };
    controller.Bind(wxEVT_ECU_EVENT, subscriber);
    controller.Bind(wxEVT_ECU_EVENT, subscriber);
    std::thread worker([&] { ECUEvent::post(&controller, 3); });
    // Joining first makes sure the post has happened, so an empty list below means the event is
    // queued, not that it is still to come.
    worker.join();
    EXPECT_TRUE(seen.empty()) << "nothing runs before the GUI thread processes the queue";
    controller.ProcessPendingEvents();
    // One post gives two entries, as the same queued event visits both bindings.
    EXPECT_EQ(seen, (std::vector<int>{3, 3}));
}
