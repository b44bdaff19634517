/*
 * Tests the page that lists JSON devices, where an entry is two bytes: the address and a mask with
 * one bit per template box. The typed address and the boxes are stored in the record when the
 * address field is left or another entry is chosen, while a write sends them with the entry's
 * index and leaves the record alone. An address that is no hex byte blocks sending, storing and
 * switching alike. One test attaches a poll command page to the same record, to show that it finds
 * a device stored here.
 */
#include "pages/ConfigJson.h"
#include "GbkTestText.h"
#include "PageTestSupport.h"
#include "config/DeviceConfig.h"
#include "pages/ConfigPollCMD.h"
#include "view/ListPageControls.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace kelsun {
namespace {

constexpr int kIndexList = DeviceJsonControl::IndexList;
constexpr int kAddress = DeviceJsonControl::AddressEdit;
constexpr int kBox1 = DeviceJsonControl::FirstTemplateBox;

class ConfigJsonTest : public test::PageTest {
protected:
    ConfigJsonTest() {
        // Address 0x21 with only the top mask bit set, which is the eighth box. The other entries
        // stay zero.
        const std::uint8_t entry3[] = {0x21, 0x80};
        record.SetDeviceJson(3, entry3);
        page.SetRequests(&requests);
        page.SetMessage(messages.Sink());
        page.AttachRecord(record);
    }

    DeviceJson::Entry Entry(std::uint8_t i) const { return record.GetDeviceJson().GetEntry(i); }

    DeviceConfig record;
    test::RecordingRequests requests;
    test::RecordedMessages messages;
    CConfigJson page;
};

TEST_F(ConfigJsonTest, AttachShowsEntryZero) {
    EXPECT_EQ(page.ComboIndex(kIndexList), 0);
    EXPECT_EQ(page.Text(kAddress), "00"_gbk);
    for (int n = 0; n < 8; ++n) {
        EXPECT_FALSE(page.Checked(kBox1 + n));
    }
}

TEST_F(ConfigJsonTest, WriteSendsAddressMaskAndIndex) {
    test::Choose(page, kIndexList, 2);
    page.SetText(kAddress, "1A"_gbk);
    // Box n sets bit n - 1 of the mask, so boxes 1 and 3 give 0x01 + 0x04 = 0x05. The last byte of
    // the image is the entry index, 2.
    page.SetChecked(kBox1, true);
    page.SetChecked(kBox1 + 2, true);
    test::Click(page, DeviceJsonControl::WriteButton);
    ASSERT_EQ(requests.calls, std::vector<std::string>{"device json 3"});
    EXPECT_EQ(requests.images[0], (std::vector<std::uint8_t>{0x1A, 0x05, 0x02}));
    EXPECT_EQ(Entry(2), (DeviceJson::Entry{0, 0})); // the main window stores what it wrote
}

TEST_F(ConfigJsonTest, OneDigitIsThatAddress) {
    // One digit is the low half of the byte, not the high one: "5" is 0x05 and not 0x50. Lower
    // case is accepted as well.
    const struct {
        const char* text;
        std::uint8_t address;
    } cases[] = {{"5", 0x05}, {"a", 0x0A}, {"1A", 0x1A}};
    for (const auto& c : cases) {
        page.SetText(kAddress, GbkText(c.text));
        // Starts the recorder afresh, so that images[0] belongs to this round.
        requests = {};
        page.OnWritePage();
        ASSERT_EQ(requests.images.size(), 1U);
        EXPECT_EQ(requests.images[0][0], c.address) << c.text;
        // The write has stored nothing, so leaving the field is what brings the address into the
        // record. Both paths must read the text alike.
        test::LeaveField(page, kAddress);
        EXPECT_EQ(Entry(0)[0], c.address) << c.text;
    }
}

// Read leniently an empty address was 0x00 and "G1" 0x01 (a non-hex character counting 32).
TEST_F(ConfigJsonTest, AnAddressThatIsNoHexByteIsRefusedAndNothingSentOrStored) {
    // The three texts are an empty field, a character that is no hex digit, and a digit followed
    // by a space.
    for (const char* text : {"", "G1", "1 "}) {
        page.SetText(kAddress, GbkText(text));
        requests = {};
        messages.shown.clear();
        page.OnWritePage();
        EXPECT_TRUE(requests.calls.empty()) << text;
        EXPECT_FALSE(page.StoreShownEdits()) << text;
        test::Choose(page, kIndexList, 3);
        EXPECT_EQ(page.ShownIndex(), 0) << "stays on the entry until it is fixed";
        // One message for each of the three attempts: the write, the explicit store and the switch
        // to entry 3.
        ASSERT_EQ(messages.shown.size(), 3U) << text;
        EXPECT_EQ(messages.shown[0].second, QStringLiteral("JSON设备"));
        EXPECT_EQ(Entry(0), (DeviceJson::Entry{0, 0})) << text;
    }
}

// The poll command page looks a command's device up in this list by the same text: both pages
// read it alike, so the reminder and the template byte find the device the technician entered.
TEST_F(ConfigJsonTest, ThePollCommandPageFindsTheDeviceByTheSameText) {
    page.SetText(kAddress, "5"_gbk);
    page.SetChecked(kBox1 + 1, true);
    // The device has to be in the record before the other page looks it up, and leaving the field
    // is what puts it there.
    test::LeaveField(page, kAddress);

    CConfigPollCMD pollPage;
    test::RecordedMessages messages;
    pollPage.SetMessage(messages.Sink());
    pollPage.AttachRecord(record);
    pollPage.SetText(kAddress, "5"_gbk); // its builder's address edit has the same id
    // The result is the position in the device list, here entry 0, not the address 5.
    EXPECT_EQ(pollPage.Form().FindJsonDevice(), 0);
    // Byte 5 of the command image carries the template mask of the device found: box 2 alone is
    // 0x02.
    EXPECT_EQ(pollPage.Form().BuildImage().image[5], 0x02);
}

TEST_F(ConfigJsonTest, AddressTakesTwoDigitsAtMost) {
    auto* edit = page.findChild<QLineEdit*>("editDeviceAddress");
    edit->clear();
    QTest::keyClicks(edit, "1A2B");
    EXPECT_EQ(page.Text(kAddress), "1A"_gbk);
}

TEST_F(ConfigJsonTest, SwitchingStoresTheShownEntryFirst) {
    test::Choose(page, kIndexList, 3);
    EXPECT_EQ(page.Text(kAddress), "21"_gbk);
    EXPECT_TRUE(page.Checked(kBox1 + 7));
    // Typed in lower case and shown again as "7F", since the text is rebuilt from the stored byte.
    page.SetText(kAddress, "7f"_gbk);
    page.SetChecked(kBox1 + 1, true);
    test::Choose(page, kIndexList, 5);
    // Box 8 was already set, so adding box 2 gives 0x80 + 0x02 = 0x82.
    EXPECT_EQ(Entry(3), (DeviceJson::Entry{0x7F, 0x82}));
    EXPECT_EQ(page.ShownIndex(), 5);
    test::Choose(page, kIndexList, 3);
    EXPECT_EQ(page.Text(kAddress), "7F"_gbk);
    EXPECT_TRUE(page.Checked(kBox1 + 1));
}

TEST_F(ConfigJsonTest, ChoosingTheShownEntryAgainStoresAndShowsNothing) {
    test::Choose(page, kIndexList, 3);
    // The new address stays in the field while the record keeps 0x21, so neither a store nor a
    // reload has taken place.
    page.SetText(kAddress, "44"_gbk);
    test::Choose(page, kIndexList, 3);
    EXPECT_EQ(page.Text(kAddress), "44"_gbk); // not shown anew
    EXPECT_EQ(Entry(3), (DeviceJson::Entry{0x21, 0x80}));
}

TEST_F(ConfigJsonTest, LeavingTheAddressStoresTheEntry) {
    page.SetText(kAddress, "09"_gbk);
    // Leaving the address stores the boxes along with it: box 4 is bit 3, or 0x08.
    page.SetChecked(kBox1 + 3, true);
    test::LeaveField(page, kAddress);
    EXPECT_EQ(Entry(0), (DeviceJson::Entry{0x09, 0x08}));
}

TEST_F(ConfigJsonTest, ReadAsksForTheListWithTheShownIndex) {
    test::Choose(page, kIndexList, 6);
    test::Click(page, DeviceJsonControl::ReadButton);
    EXPECT_EQ(requests.calls, std::vector<std::string>{"read 22 6"}); // kReadJson
}

TEST_F(ConfigJsonTest, ProfileSetsAddressAndMaskUnlessMissingOr65535) {
    test::Choose(page, kIndexList, 2);
    // A number holds the address in its high byte and the mask in its low byte: 259 is 0x0103, so
    // address 0x01 and mask 0x03, and 513 is 0x0201. Keys count from 1, entries from 0.
    const CConfigProfile profile =
        ProfileWith("[DeviceJSON]\nDEVICE_JSON1=259\nDEVICE_JSON3=513\nDEVICE_JSON4=65535\n");
    page.LoadProfile(profile);
    EXPECT_EQ(Entry(0), (DeviceJson::Entry{0x01, 0x03}));
    EXPECT_EQ(Entry(2), (DeviceJson::Entry{0x02, 0x01}));
    // This is the entry the fixture filled, so a skipped 65535 shows as the old bytes; taken as a
    // value it would have given 0xFF twice.
    EXPECT_EQ(Entry(3), (DeviceJson::Entry{0x21, 0x80})); // 65535
    EXPECT_EQ(Entry(5), (DeviceJson::Entry{0, 0}));       // missing
    EXPECT_EQ(page.Text(kAddress), "02"_gbk);             // the selected entry shown again
    EXPECT_TRUE(page.Checked(kBox1));
}

} // namespace
} // namespace kelsun
