// DES through Nettle against published vectors, the RV keystream and the encryption tool's rules.
#include "FakeExchange.h"

#include "common/HexText.h"
#include "tools/DesBlockCipher.h"
#include "tools/RvConfigCipher.h"
#include "tools/RvKeySettings.h"
#include "tools/ToolRun.h"

#include <gtest/gtest.h>

#include <string>

namespace kelsun {
namespace {

// Converts a hex constant into an array of exactly N bytes. HexTextToBytes gets only a pointer and
// no size, so the text must hold exactly 2 * N digits. The count is checked with EXPECT because
// ASSERT would need a void function; a wrong constant fails the test but still returns the array.
template <std::size_t N> std::array<std::uint8_t, N> Hex(std::string_view text) {
    std::array<std::uint8_t, N> bytes{};
    EXPECT_EQ(HexTextToBytes(text, bytes.data()), N) << text;
    return bytes;
}

// Key and blocks are 16 hex digits each. The cipher text must be in upper case, since it is
// compared as text with what BytesToHexText prints.
struct DesVector {
    const char* key;
    const char* plain;
    const char* cipher;
};

class DesVectorTest : public ::testing::TestWithParam<DesVector> {};

TEST_P(DesVectorTest, EncryptsAsPublished) {
    const DesBlockCipher des(Hex<8>(GetParam().key));
    EXPECT_EQ(BytesToHexText(des.Encrypt(Hex<8>(GetParam().plain))), GetParam().cipher);
}

INSTANTIATE_TEST_SUITE_P(
    Fips46, DesVectorTest,
    ::testing::Values(
        // The worked example of the standard's key schedule.
        DesVector{"133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
        // The same key with every parity bit flipped: parity is ignored.
        DesVector{"123556789ABDDEF0", "0123456789ABCDEF", "85E813540F0AB405"},
        // NIST SP 800-17 variable-plaintext test under the weak key 01..01: weak keys work.
        DesVector{"0101010101010101", "8000000000000000", "95F8A5E5DD31D900"},
        DesVector{"0101010101010101", "0000000000000001", "166B40B44ABA4BD6"},
        // NIST SP 800-17 variable-key test.
        DesVector{"8001010101010101", "0000000000000000", "95A8D72813DAA94D"},
        DesVector{"0E329232EA6D0D73", "8787878787878787", "0000000000000000"}));

// The same key and constant as TestKeys, but built without the text reader. Both must change
// together, because the block boundary test computes its expectation from this one and runs the
// tool with the other.
const RvKeySettings kTestSettings{Hex<8>("133457799BBCDFF1"), 0x5A};

// Pins the layout of the block fed to DES: four ID bytes, the first parameter, the block number,
// the second parameter, then the sum byte. The block number sits between the two parameters, not
// at the end.
TEST(RvConfigCipherTest, CounterBlockCarriesTheBlockNumberAndItsSum) {
    const RvConfigCipher cipher(kTestSettings);
    const RvCounterInputs inputs{{0x01, 0x02, 0x03, 0x04}, 0x05, 0x06};
    // 01+02+03+04+05+01+06 = 0x16, + 0x5A
    EXPECT_EQ(BytesToHexText(cipher.CounterBlock(inputs, 1)), "0102030405010670");
    // 0x15 + 0xFF + 0x5A = 0x16E: modulo 256
    EXPECT_EQ(BytesToHexText(cipher.CounterBlock(inputs, 0xFF)), "0102030405FF066E");
}

// Goes through ReadRvKeySettings, so the tool tests receive the RvKeyLoad that real settings text
// produces.
RvKeyLoad TestKeys() {
    return ReadRvKeySettings({"133457799BBCDFF1", "5A"});
}

// The cipher bytes of a result text "01 02 03 04 05 06 c1 c2 ...".
std::vector<std::uint8_t> CipherOf(const std::string& result) {
    // Callers must run the tool with ID 01020304 and parameters 05 and 06, since the tool repeats
    // these in front of the cipher bytes. A different prefix is reported, but parsing goes on.
    const std::string prefix = "01 02 03 04 05 06";
    EXPECT_EQ(result.substr(0, prefix.size()), prefix);
    std::string hex;
    for (const char c : result.substr(prefix.size())) {
        // Blanks are dropped so that the digits form plain pairs: " c1 c2" becomes "c1c2", which
        // gives two bytes.
        if (c != ' ') {
            hex.push_back(c);
        }
    }
    std::vector<std::uint8_t> bytes(hex.size() / 2);
    HexTextToBytes(hex, bytes.data());
    return bytes;
}

class RvBlockBoundaryTest : public ::testing::TestWithParam<std::size_t> {};

// Recomputes the keystream from DesBlockCipher and RvConfigCipher and compares it with the tool's
// output byte by byte. The parameter is the number of data bytes, without the checksum.
TEST_P(RvBlockBoundaryTest, EachByteIsXoredWithItsBlocksKeystream) {
    const std::size_t dataBytes = GetParam();
    std::string data;
    std::vector<std::uint8_t> plain;
    for (std::size_t i = 0; i < dataBytes; ++i) {
        // Gives 11, 22, 33 and so on up to 88 for eight bytes. All differ, so a byte taken from
        // the wrong position shows up.
        plain.push_back(static_cast<std::uint8_t>(0x11 * (i + 1)));
    }
    // Must be taken before the checksum is appended below, because the tool adds that byte itself.
    data = BytesToHexText(plain);
    unsigned sum = 0;
    for (const std::uint8_t byte : plain) {
        sum += byte;
    }
    // The checksum brings the byte sum to 0 modulo 256. Seven bytes add up to 0x1DC, so it is
    // 0x100 - 0xDC = 0x24. When the sum is already a multiple of 256, the cast turns 0x100 into 0.
    plain.push_back(static_cast<std::uint8_t>(0x100 - sum % 256));

    test::FakeExchange exchange;
    const ToolOutcome outcome = RunTool(7, {{"01020304", "05", "06", data}}, exchange, TestKeys());
    ASSERT_TRUE(outcome.result);
    const std::vector<std::uint8_t> cipher = CipherOf(outcome.result->text);
    // The checksum is encrypted along with the data, hence one byte more than was typed.
    ASSERT_EQ(cipher.size(), dataBytes + 1);

    const DesBlockCipher des(kTestSettings.key);
    const RvConfigCipher counters(kTestSettings);
    const RvCounterInputs inputs{{0x01, 0x02, 0x03, 0x04}, 0x05, 0x06};
    for (std::size_t j = 0; j < cipher.size(); ++j) {
        // Block numbers start at 1: bytes 0 to 7 use block 1 and byte 8 uses block 2.
        const auto block = static_cast<std::uint8_t>(j / 8 + 1);
        const auto keystream = des.Encrypt(counters.CounterBlock(inputs, block));
        EXPECT_EQ(cipher[j], plain[j] ^ keystream[j % 8]) << "byte " << j;
    }
    // Tool 7 only calculates, so nothing may go out through the exchange.
    EXPECT_TRUE(exchange.sent.empty());
}

// 2 output bytes (block 1 only), 8 (exactly one block), 9 (block 2 supplies the ninth).
INSTANTIATE_TEST_SUITE_P(DataBytes, RvBlockBoundaryTest, ::testing::Values(1, 7, 8));

// The check text has no leading zero, unlike the two-digit bytes of the result: data F6 leaves
// 0x100 - 0xF6 = 0x0A and shows "a".
TEST(RvEncryptionToolTest, ShowsTheChecksumAndGroupsTheResult) {
    test::FakeExchange exchange;
    // 0x01 + 0x09 = 0x0A: the checksum 0xF6 in lower case; 0x00 gives "0".
    const ToolOutcome outcome =
        RunTool(7, {{"01020304", "05", "06", "0109"}}, exchange, TestKeys());
    EXPECT_EQ(outcome.check, "f6");
    ASSERT_TRUE(outcome.result);
    EXPECT_FALSE(outcome.result->utf8);
    // Only the length is compared: six parameter bytes, two data bytes and the checksum make nine
    // pairs with eight blanks, 26 characters.
    EXPECT_EQ(outcome.result->text.size(), std::string("01 02 03 04 05 06 c1 c2 c3").size());
    EXPECT_EQ(RunTool(7, {{"01020304", "05", "06", "00"}}, exchange, TestKeys()).check, "0");
    EXPECT_EQ(RunTool(7, {{"01020304", "05", "06", "0A00"}}, exchange, TestKeys()).check, "f6");
    EXPECT_EQ(RunTool(7, {{"01020304", "05", "06", "F6"}}, exchange, TestKeys()).check, "a");
}

// XOR with the same keystream undoes itself, so decryption needs no mode of its own as long as ID
// and parameters stay the same. Each run appends a checksum: 12 bytes become 13, then 14. The data
// reaches into block 2, so the block count is covered too.
TEST(RvEncryptionToolTest, RunningOverItsOwnOutputGivesThePlainDataBack) {
    test::FakeExchange exchange;
    const std::string plain = "00112233445566778899AABB";
    const ToolOutcome encrypted =
        RunTool(7, {{"01020304", "05", "06", plain}}, exchange, TestKeys());
    ASSERT_TRUE(encrypted.result);
    const std::vector<std::uint8_t> cipher = CipherOf(encrypted.result->text);

    const ToolOutcome decrypted =
        RunTool(7, {{"01020304", "05", "06", BytesToHexText(cipher)}}, exchange, TestKeys());
    ASSERT_TRUE(decrypted.result);
    const std::vector<std::uint8_t> back = CipherOf(decrypted.result->text);
    ASSERT_EQ(back.size(), cipher.size() + 1);
    // The plain data, then its checksum, then the checksum the second run appended.
    EXPECT_EQ(BytesToHexText(std::span(back).first(plain.size() / 2)), plain);
    // The bytes add up to 0x462, so the recovered checksum is 0x100 - 0x62 = 0x9E.
    EXPECT_EQ(back[plain.size() / 2], 0x100 - (0x00 + 0x11 + 0x22 + 0x33 + 0x44 + 0x55 + 0x66 +
                                               0x77 + 0x88 + 0x99 + 0xAA + 0xBB) %
                                                  256);
}

// A parameter typed too long counts by its first two digits, so "4E9" acts as 4E. The result shows
// the bytes in upper case, whatever case was typed.
TEST(RvEncryptionToolTest, ShowsTheParameterBytesItUsedNotTheTypedText) {
    test::FakeExchange exchange;
    const ToolOutcome typedLonger =
        RunTool(7, {{"01020304", "4E9", "b2", "0000"}}, exchange, TestKeys());
    const ToolOutcome bytes = RunTool(7, {{"01020304", "4E", "B2", "0000"}}, exchange, TestKeys());
    ASSERT_TRUE(typedLonger.result && bytes.result);
    // Six bytes with a blank after each take 18 characters.
    EXPECT_EQ(typedLonger.result->text.substr(0, 18), "01 02 03 04 4E B2 ");
    EXPECT_EQ(typedLonger.result->text, bytes.result->text);
}

TEST(RvEncryptionToolTest, OtherInputsGiveAnotherKeystream) {
    test::FakeExchange exchange;
    const auto cipherFor = [&](const ToolInputs& inputs) {
        // Cuts off the repeated ID and parameters. They differ between the runs anyway and would
        // make the texts unequal even with the same keystream.
        return RunTool(7, inputs, exchange, TestKeys()).result->text.substr(18);
    };
    // Zero data has a zero checksum, so the cipher bytes shown are the keystream itself.
    const std::string base = cipherFor({{"01020304", "05", "06", "0000"}});
    EXPECT_NE(base, cipherFor({{"01020305", "05", "06", "0000"}}));
    EXPECT_NE(base, cipherFor({{"01020304", "07", "06", "0000"}}));
    EXPECT_NE(base, cipherFor({{"01020304", "05", "07", "0000"}}));
    // Only the counter constant changes here, which alters just the sum byte of the counter block;
    // that must be enough for another keystream.
    EXPECT_NE(base, RunTool(7, {{"01020304", "05", "06", "0000"}}, exchange,
                            ReadRvKeySettings({"133457799BBCDFF1", "5B"}))
                        .result->text.substr(18));
}

struct RefusedCase {
    const char* name;
    ToolInputs inputs;
    const char* says; // a piece of the explanation
};

class RvEncryptionRefusedTest : public ::testing::TestWithParam<RefusedCase> {};

// A refusal fills the result with a message, marked by utf8, and leaves the check value unset.
// Silent stops, by contrast, give no result at all.
TEST_P(RvEncryptionRefusedTest, ExplainsAndComputesNothing) {
    test::FakeExchange exchange;
    const ToolOutcome outcome = RunTool(7, GetParam().inputs, exchange, TestKeys());
    ASSERT_TRUE(outcome.result);
    EXPECT_TRUE(outcome.result->utf8);
    EXPECT_NE(outcome.result->text.find(GetParam().says), std::string::npos)
        << outcome.result->text;
    EXPECT_FALSE(outcome.check);
}

// "0102 304" has the right length of eight, so only the check of its characters can refuse it. A
// one-digit parameter is refused although a three-digit one is cut. 4080 digits are 2040 bytes,
// and the checksum makes 2041, one too many.
INSTANTIATE_TEST_SUITE_P(
    Inputs, RvEncryptionRefusedTest,
    ::testing::Values(
        RefusedCase{"ShortDevId", {{"0102030", "05", "06", "00"}}, "设备ID"},
        RefusedCase{"LongDevId", {{"010203040", "05", "06", "00"}}, "设备ID"},
        RefusedCase{"DevIdWithBlank", {{"0102 304", "05", "06", "00"}}, "设备ID"},
        RefusedCase{"DevIdNotHex", {{"0102030G", "05", "06", "00"}}, "设备ID"},
        RefusedCase{"ShortFirstParameter", {{"01020304", "5", "06", "00"}}, "参数"},
        RefusedCase{"NoSecondParameter", {{"01020304", "05", "", "00"}}, "参数"},
        // 2040 bytes with the checksum are 255 keystream blocks, the most a block number holds.
        RefusedCase{
            "MoreThan255Blocks", {{"01020304", "05", "06", std::string(4080, '0')}}, "2040"}),
    [](const auto& info) { return std::string(info.param.name); });

// The largest input accepted: 4078 digits are 2039 bytes, and the checksum fills the 2040th, the
// last byte of block 255.
TEST(RvEncryptionToolTest, LongestDataUsesBlock255) {
    test::FakeExchange exchange;
    const ToolOutcome outcome =
        RunTool(7, {{"01020304", "05", "06", std::string(4078, '0')}}, exchange, TestKeys());
    ASSERT_TRUE(outcome.result);
    EXPECT_FALSE(outcome.result->utf8);
}

// Incomplete data is not treated as an error: neither box gets a new text and no message appears.
TEST(RvEncryptionToolTest, EmptyOrOddDataStopsSilently) {
    test::FakeExchange exchange;
    for (const char* data : {"", "012"}) {
        const ToolOutcome outcome =
            RunTool(7, {{"01020304", "05", "06", data}}, exchange, TestKeys());
        EXPECT_FALSE(outcome.result) << data;
        EXPECT_FALSE(outcome.check) << data;
    }
}

struct SettingsCase {
    const char* name;
    const char* key;
    const char* constant;
    // Every piece must occur in the problem text; their order is not checked.
    std::vector<std::string> says; // empty: the settings are sound
};

class RvKeySettingsTest : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(RvKeySettingsTest, ReadsBothValuesOrSaysWhatIsMissingAndWhere) {
    const SettingsCase& c = GetParam();
    const RvKeyLoad load = ReadRvKeySettings({c.key, c.constant});
    // Settings exist exactly when no problem is expected, so one bad value withholds both.
    EXPECT_EQ(load.settings.has_value(), c.says.empty());
    for (const std::string& piece : c.says) {
        EXPECT_NE(load.problem.find(piece), std::string::npos) << load.problem;
    }
    if (!c.says.empty()) {
        EXPECT_NE(load.problem.find("default.ini"), std::string::npos);
        EXPECT_NE(load.problem.find("[Tools]"), std::string::npos);
        // The tool says what is wrong without running.
        test::FakeExchange exchange;
        // The tool inputs are valid here, so the message can only come from the settings.
        const ToolOutcome outcome = RunTool(7, {{"01020304", "05", "06", "00"}}, exchange, load);
        ASSERT_TRUE(outcome.result);
        EXPECT_EQ(outcome.result->text, load.problem);
        EXPECT_FALSE(outcome.check);
    }
}

// An empty value is reported as not set, a wrong length or a non-hex digit as a format error. The
// constant "5A0" is refused, not cut like a tool parameter. The bracket in the KeyMissing piece
// requires it to follow RvKey directly.
INSTANTIATE_TEST_SUITE_P(
    Profile, RvKeySettingsTest,
    ::testing::Values(
        SettingsCase{"Sound", "133457799BBCDFF1", "5A", {}},
        SettingsCase{"LowerCase", "133457799bbcdff1", "5a", {}},
        SettingsCase{"BothMissing", "", "", {"未设置RvKey", "未设置RvCounterConstant"}},
        SettingsCase{"KeyMissing", "", "5A", {"未设置RvKey（"}},
        SettingsCase{"KeyShort", "133457799BBCDFF", "5A", {"格式错误：RvKey"}},
        SettingsCase{"KeyNotHex", "133457799BBCDFFZ", "5A", {"格式错误：RvKey"}},
        SettingsCase{"ConstantMissing", "133457799BBCDFF1", "", {"未设置RvCounterConstant"}},
        SettingsCase{"ConstantLong", "133457799BBCDFF1", "5A0", {"格式错误：RvCounterConstant"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The key may be typed in lower case. 0xA5 has its top bit set, so the comparison also fails if
// the constant were held as a signed byte.
TEST(RvKeySettingsTest, KeepsTheValues) {
    const RvKeyLoad load = ReadRvKeySettings({"133457799bbcdff1", "a5"});
    ASSERT_TRUE(load.settings);
    EXPECT_EQ(BytesToHexText(load.settings->key), "133457799BBCDFF1");
    EXPECT_EQ(load.settings->counterConstant, 0xA5);
}

} // namespace
} // namespace kelsun
