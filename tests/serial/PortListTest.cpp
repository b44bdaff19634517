/*
 * Exercises PortList against a scripted enumerator: which entries a rebuild lists, and which one
 * is selected afterwards. The list keeps using the enumerator it was built with, so a test changes
 * `ports` to play a device being plugged, unplugged or unreadable, and then calls Rebuild or
 * OnPortEvent. That order matters, because an event carries only a kind and a name while the new
 * entries come from the enumerator.
 */
#include <gtest/gtest.h>

#include "serial/PortList.h"

#include <cstdlib>
#ifndef _WIN32
#include <unistd.h>
#endif

namespace kelsun {
namespace {

// Answers with whatever the test last put in `ports`. An empty optional plays a failed
// enumeration; an empty vector, the starting value, is a successful one that found nothing.
class FakeEnumerator final : public PortEnumerator {
public:
    std::optional<std::vector<PortEntry>> EnumeratePorts() override { return ports; }
    std::optional<std::vector<PortEntry>> ports = std::vector<PortEntry>{};
};

const PortEntry kUsb0{"ttyUSB0", "/dev/ttyUSB0"};
const PortEntry kUsb1{"ttyUSB1", "/dev/ttyUSB1"};
const PortEntry kAcm0{"ttyACM0", "/dev/ttyACM0"};

TEST(PortListTest, ListsExtraPathsFirstThenTheSystemsPortsInItsOrder) {
    FakeEnumerator enumerator;
    // The third port has another name but the path of the first extra one, so it must be dropped
    // as a duplicate: two extras and three reported ports give four entries.
    enumerator.ports = {{kUsb1, kUsb0, {"ttyS0", "/dev/pts/7"}}};
    PortList list(enumerator, {"/dev/pts/7", "/tmp/ttyV0"});
    EXPECT_TRUE(list.Rebuild());
    // An extra port's path serves as its name too and, behind `link:`, as its identity.
    EXPECT_EQ(list.Entries(),
              (std::vector<PortEntry>{{"/dev/pts/7", "/dev/pts/7", "link:/dev/pts/7"},
                                      {"/tmp/ttyV0", "/tmp/ttyV0", "link:/tmp/ttyV0"},
                                      kUsb1,
                                      kUsb0}));
    EXPECT_EQ(list.SelectedIndex(), 0);
    EXPECT_EQ(list.SelectedPath(), "/dev/pts/7");
}

TEST(PortListTest, AnEmptyListSelectsNothing) {
    FakeEnumerator enumerator;
    PortList list(enumerator);
    EXPECT_TRUE(list.Rebuild());
    EXPECT_EQ(list.SelectedIndex(), -1);
    EXPECT_EQ(list.ShownText(), "");
    EXPECT_EQ(list.SelectedPath(), "");
    // Index 0 is out of range here, and selecting it must leave -1 in place.
    list.Select(0);
    EXPECT_EQ(list.SelectedIndex(), -1);
}

TEST(PortListTest, AFailedEnumerationKeepsOnlyTheExtraPorts) {
    FakeEnumerator enumerator;
    enumerator.ports = {{kUsb0}};
    PortList list(enumerator, {"/dev/pts/3"});
    list.Rebuild();
    // From here the enumerator fails, so ttyUSB0 must go as well although the earlier rebuild
    // listed it; with no port open the selection falls to entry 0.
    enumerator.ports.reset();
    EXPECT_EQ(list.OnPortEvent({PortEvent::Kind::Arrival, "ttyUSB1"}, false),
              PortListChange::RebuildFailed);
    EXPECT_EQ(list.Entries(),
              (std::vector<PortEntry>{{"/dev/pts/3", "/dev/pts/3", "link:/dev/pts/3"}}));
    EXPECT_EQ(list.SelectedIndex(), 0);
}

// Reopening with new line settings must never open another adapter in place of the open one.
TEST(PortListTest, AnOpenPortMissingAfterARebuildLeavesNothingSelected) {
    FakeEnumerator enumerator;
    enumerator.ports = {{kUsb0}};
    PortList list(enumerator, {"/dev/pts/3"});
    list.Rebuild();
    // Entry 0 is the extra port, so 1 is ttyUSB0. With that port open, the failed rebuild must
    // give -1 and not fall back to entry 0 as it does when closed.
    list.Select(1);
    enumerator.ports.reset();
    EXPECT_EQ(list.OnPortEvent({PortEvent::Kind::Arrival, "ttyUSB1"}, true),
              PortListChange::RebuildFailed);
    EXPECT_EQ(list.SelectedIndex(), -1);
    EXPECT_EQ(list.SelectedPath(), "");
}

// The same adapter is found again by its identity, whatever node it gets.
TEST(PortListTest, FindsAPortAgainByItsIdentity) {
    FakeEnumerator enumerator;
    enumerator.ports = {{{"ttyUSB0", "/dev/ttyUSB0", "serial:FTDI_FT232R_A1"}}};
    PortList list(enumerator);
    list.Rebuild();

    EXPECT_TRUE(list.Present("serial:FTDI_FT232R_A1"));
    EXPECT_FALSE(list.Present("serial:FTDI_FT232R_B2"));
    // An empty identity must match nothing, here and in IndexOfIdentity below.
    EXPECT_FALSE(list.Present(""));

    // The adapter returns under another node, so name and path both differ and only the identity
    // ties the two entries together.
    enumerator.ports = {{{"ttyUSB3", "/dev/ttyUSB3", "serial:FTDI_FT232R_A1"}}};
    list.Rebuild();
    EXPECT_EQ(list.IndexOfIdentity("serial:FTDI_FT232R_A1"), 0);
    EXPECT_EQ(list.IndexOfIdentity(""), -1);
    list.Select(0);
    EXPECT_EQ(list.SelectedIdentity(), "serial:FTDI_FT232R_A1");
}

#ifndef _WIN32
// A port given by path (a symbolic link, as a simulator or udev rule makes) is present while
// the link leads to a device. Windows lists COM ports only.
TEST(PortListTest, APortGivenByPathIsPresentWhileItsLinkLeadsSomewhere) {
    // mkdtemp writes the final name over the X's, so this has to be a writable array.
    char folder[] = "/tmp/kelsun-portlist-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string link = std::string(folder) + "/ttyV0";
    FakeEnumerator enumerator;
    PortList list(enumerator, {link});
    list.Rebuild();

    EXPECT_FALSE(list.Present("link:" + link)); // no link yet
    // No rebuild happens between these checks, so Present must follow the link anew at each call.
    ASSERT_EQ(symlink("/dev/null", link.c_str()), 0);
    EXPECT_TRUE(list.Present("link:" + link));
    unlink(link.c_str());
    rmdir(folder);
    EXPECT_FALSE(list.Present("link:" + link));
}
#endif

struct EventCase {
    const char* what;
    PortEvent event;
    bool portOpen;
    PortListChange change;
    std::vector<PortEntry> entriesAfter;
    int selectedAfter;
};

// Before each event: ttyUSB0, ttyUSB1, ttyACM0 listed, ttyUSB1 shown; the event has
// already happened in the system, which now lists `now`.
class PortEventTest : public ::testing::TestWithParam<EventCase> {};

TEST_P(PortEventTest, FollowsTheRebuildRules) {
    const EventCase& c = GetParam();
    FakeEnumerator enumerator;
    enumerator.ports = {{kUsb0, kUsb1, kAcm0}};
    PortList list(enumerator);
    list.Rebuild();
    list.Select(1);

    // The fake must show the state after the event before OnPortEvent runs, since a rebuild reads
    // it. The match is exact, so `ttyusb1` erases nothing and all three ports stay.
    if (c.event.kind == PortEvent::Kind::Removal) {
        auto& ports = *enumerator.ports;
        std::erase_if(ports, [&](const PortEntry& e) { return e.name == c.event.name; });
    } else {
        enumerator.ports->push_back({c.event.name, "/dev/" + c.event.name});
    }

    EXPECT_EQ(list.OnPortEvent(c.event, c.portOpen), c.change) << c.what;
    EXPECT_EQ(list.Entries(), c.entriesAfter) << c.what;
    EXPECT_EQ(list.SelectedIndex(), c.selectedAfter) << c.what;
}

// Take ttyUSB1, open at index 1: its own removal gives Unchanged, and it stays listed although the
// enumerator no longer reports it. If ttyUSB0 leaves instead, the rebuild moves ttyUSB1 from 1 to
// 0 and the selection follows it. With the port closed, a rebuild selects entry 0.
INSTANTIATE_TEST_SUITE_P(
    Rules, PortEventTest,
    ::testing::Values(EventCase{"arrival while open keeps the open port selected",
                                {PortEvent::Kind::Arrival, "ttyUSB2"},
                                true,
                                PortListChange::Rebuilt,
                                {kUsb0, kUsb1, kAcm0, {"ttyUSB2", "/dev/ttyUSB2"}},
                                1},
                      EventCase{"arrival while closed selects the first entry",
                                {PortEvent::Kind::Arrival, "ttyUSB2"},
                                false,
                                PortListChange::Rebuilt,
                                {kUsb0, kUsb1, kAcm0, {"ttyUSB2", "/dev/ttyUSB2"}},
                                0},
                      EventCase{"the open port's own removal leaves its entry",
                                {PortEvent::Kind::Removal, "ttyUSB1"},
                                true,
                                PortListChange::Unchanged,
                                {kUsb0, kUsb1, kAcm0},
                                1},
                      EventCase{"the shown port's removal while closed rebuilds",
                                {PortEvent::Kind::Removal, "ttyUSB1"},
                                false,
                                PortListChange::Rebuilt,
                                {kUsb0, kAcm0},
                                0},
                      EventCase{"a port before the open one leaves: the open one stays selected",
                                {PortEvent::Kind::Removal, "ttyUSB0"},
                                true,
                                PortListChange::Rebuilt,
                                {kUsb1, kAcm0},
                                0},
                      EventCase{"another port's removal while open rebuilds",
                                {PortEvent::Kind::Removal, "ttyACM0"},
                                true,
                                PortListChange::Rebuilt,
                                {kUsb0, kUsb1},
                                1},
                      EventCase{"names are compared case-sensitively",
                                {PortEvent::Kind::Removal, "ttyusb1"},
                                true,
                                PortListChange::Rebuilt,
                                {kUsb0, kUsb1, kAcm0},
                                1}));

} // namespace
} // namespace kelsun
