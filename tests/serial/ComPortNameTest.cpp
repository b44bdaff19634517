/*
 * Checks how a COM port name is extracted from the friendly name of a Windows device, and how that
 * name becomes a path that can be opened. Both are tested as plain text conversions, without a
 * device.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "serial/ComPortName.h"

namespace kelsun {
namespace {

// An empty port means that the name yields none.
struct FriendlyNameCase {
    const char* friendlyName;
    std::optional<std::string> port;
};

class ComPortFromFriendlyNameTest : public ::testing::TestWithParam<FriendlyNameCase> {};

TEST_P(ComPortFromFriendlyNameTest, GivesThePortTheNameEndsIn) {
    EXPECT_EQ(ComPortFromFriendlyName(GetParam().friendlyName), GetParam().port);
}

// The number is normalised, so COM007 gives COM7 and lower case becomes upper case. With two
// bracketed groups, the unusable COMx is passed over for COM4. Zero, a negative number and one too
// large are rejected rather than clipped.
INSTANTIATE_TEST_SUITE_P(Names, ComPortFromFriendlyNameTest,
                         ::testing::Values(FriendlyNameCase{"USB-SERIAL CH340 (COM7)", "COM7"},
                                           FriendlyNameCase{"Communications Port (COM1)", "COM1"},
                                           FriendlyNameCase{"usb serial (com12)", "COM12"},
                                           FriendlyNameCase{"Odd driver (COM 3)", "COM3"},
                                           FriendlyNameCase{"Leading zero (COM007)", "COM7"},
                                           FriendlyNameCase{"Serial (COMx) Adapter (COM4)", "COM4"},
                                           FriendlyNameCase{"Trailing text (COM9 virtual)", "COM9"},
                                           FriendlyNameCase{"Bluetooth link (COM256)", "COM256"},
                                           FriendlyNameCase{"No port at all", std::nullopt},
                                           FriendlyNameCase{"Unclosed (COM5", std::nullopt},
                                           FriendlyNameCase{"No number (COM)", std::nullopt},
                                           FriendlyNameCase{"Port zero (COM0)", std::nullopt},
                                           FriendlyNameCase{"Negative (COM-5)", std::nullopt},
                                           FriendlyNameCase{"Too large (COM99999999999)",
                                                            std::nullopt}));

// Windows needs this prefix to open ports from COM10 upwards, and it works for lower ones too, so
// both get it. Each backslash is doubled in the literals.
TEST(ComPortPath, PrefixesTheDeviceNamespace) {
    EXPECT_EQ(ComPortPath("COM7"), "\\\\.\\COM7");
    EXPECT_EQ(ComPortPath("COM12"), "\\\\.\\COM12");
}

} // namespace
} // namespace kelsun
