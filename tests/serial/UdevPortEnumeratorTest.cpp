#include <gtest/gtest.h>

#include "serial/UdevPortEnumerator.h"
#include "serial/UdevPortMonitor.h"

namespace kelsun {
namespace {

// The machine's real ports are unknown (a container may have none): only check that
// enumeration and monitoring run and give well-formed entries.
TEST(UdevPortEnumeratorTest, ListsWellFormedEntriesWithoutVirtualTerminals) {
    UdevPortEnumerator enumerator;
    const auto ports = enumerator.EnumeratePorts();
    ASSERT_TRUE(ports.has_value());
    for (const PortEntry& port : *ports) {
        EXPECT_FALSE(port.name.empty());
        EXPECT_EQ(port.path.rfind("/dev/", 0), 0u) << port.path;
        EXPECT_NE(port.name, "console");
        EXPECT_NE(port.name, "ptmx");
        EXPECT_NE(port.name, "tty0");
    }
}

TEST(UdevPortMonitorTest, ReadsPendingEventsWithoutBlocking) {
    UdevPortMonitor monitor;
    if (!monitor.Valid()) {
        GTEST_SKIP() << "udev monitoring is not available here";
    }
    EXPECT_GE(monitor.Descriptor(), 0);
    for (const PortEvent& event : monitor.ReadEvents()) {
        EXPECT_FALSE(event.name.empty());
    }
}

} // namespace
} // namespace kelsun
