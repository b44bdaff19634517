#include "app/GuiWaiter.h"
#include "GuiTestSupport.h"
#include "serial/ReplyCollector.h"

#include <QSignalSpy>
#include <QTimer>

#include <thread>

namespace kelsun {
namespace {

class GuiWaiterTest : public test::GuiTest {
protected:
    ReplyCollector collector;
    GuiWaiter waiter;
};

TEST_F(GuiWaiterTest, AChunkFromTheReceiveThreadEndsTheWait) {
    const std::uint64_t seen = collector.BeginRequest();
    std::jthread receiver([this] {
        const std::uint8_t chunk[] = {0x01};
        collector.OnReceiveChunk(chunk);
        waiter.Wake();
    });
    const auto deadline = waiter.Now() + std::chrono::seconds(30);
    EXPECT_NE(waiter.WaitForChange(collector, seen, deadline, {}), seen);
    EXPECT_LT(waiter.Now(), deadline);
}

TEST_F(GuiWaiterTest, EventsRunDuringTheWaitAndItsEndIsAnnounced) {
    QSignalSpy ended(&waiter, &GuiWaiter::WaitEnded);
    bool sawWaiting = false;
    QTimer::singleShot(0, [&] { sawWaiting = waiter.Waiting(); });
    const std::uint64_t seen = collector.State().changeCount;
    EXPECT_EQ(
        waiter.WaitForChange(collector, seen, waiter.Now() + std::chrono::milliseconds(30), {}),
        seen);
    EXPECT_TRUE(sawWaiting);
    EXPECT_FALSE(waiter.Waiting());
    EXPECT_GE(ended.count(), 1);
}

TEST_F(GuiWaiterTest, AStopRequestedDuringTheWaitEndsIt) {
    std::stop_source stop;
    QTimer::singleShot(5, [&] { stop.request_stop(); });
    const auto deadline = waiter.Now() + std::chrono::seconds(30);

    EXPECT_FALSE(waiter.Pause(std::chrono::seconds(30), stop.get_token()));
    EXPECT_LT(waiter.Now(), deadline);
    EXPECT_EQ(
        waiter.WaitForChange(collector, collector.State().changeCount, deadline, stop.get_token()),
        collector.State().changeCount);
    EXPECT_LT(waiter.Now(), deadline);
}

} // namespace
} // namespace kelsun
