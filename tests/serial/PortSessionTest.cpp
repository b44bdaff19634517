/*
 * Checks the path from combo box choices to an opened port: ReadComboBoxOptions turns the
 * selections into options, LineSettingsFrom turns those into line settings, and PortSession opens
 * the port with them and hands it to a watcher. The fake port and fake watcher write to one
 * journal, which lets a test compare the order of calls across both. The last test covers the
 * status and button texts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "serial/PortSession.h"

namespace kelsun {
namespace {

// Records the calls the session makes, in one shared journal.
class FakePort final : public SerialPort {
public:
    explicit FakePort(std::vector<std::string>& journal) : journal_(journal) {}

    SerialStatus Open(const std::string& path, const LineSettings& settings) override {
        // The call is journalled and its settings kept even when `openResult` is a failure; only
        // the open state follows the result.
        journal_.push_back("open " + path);
        opened = settings;
        open_ = openResult.Ok();
        return openResult;
    }
    void Close() override {
        journal_.push_back("close");
        open_ = false;
    }
    bool IsOpen() const override { return open_; }
    IoResult InputQueueCount() const override { return {}; }
    SerialStatus Purge(PurgeDirection) override { return {}; }
    IoResult Write(std::span<const std::uint8_t>, std::chrono::milliseconds) override { return {}; }
    IoResult Read(std::span<std::uint8_t>) override { return {}; }
    PortWait WaitForInput(const WakeupEvent& wakeup) override { return wakeup.Wait(); }

    SerialStatus openResult;
    LineSettings opened;

private:
    std::vector<std::string>& journal_;
    bool open_ = false;
};

class FakeWatcher final : public PortWatcher {
public:
    explicit FakeWatcher(std::vector<std::string>& journal) : journal_(journal) {}
    bool Watch(SerialPort&) override {
        journal_.push_back("watch");
        return true;
    }
    void Unwatch() override { journal_.push_back("unwatch"); }

private:
    std::vector<std::string>& journal_;
};

// Pairs each index with its text from the item tables. `at` throws on an index outside its table,
// so a test that needs a bad index sets it afterwards.
PortSelections Selections(int baud, int dataBits, int stopBits, int parity) {
    PortSelections s;
    s.port = {0, "ttyUSB0"};
    s.portPath = "/dev/ttyUSB0";
    s.baud = {baud, std::string(kBaudRateItems.at(static_cast<std::size_t>(baud)))};
    s.dataBits = {dataBits, std::string(kDataBitsItems.at(static_cast<std::size_t>(dataBits)))};
    s.stopBits = {stopBits, std::string(kStopBitsItems.at(static_cast<std::size_t>(stopBits)))};
    s.parity = {parity, std::string(kParityItems.at(static_cast<std::size_t>(parity)))};
    return s;
}

TEST(ComboBoxOptionsTest, TakesNumbersFromBaudAndDataBitsTextsAndCodesFromIndexes) {
    // Index 24 is the baud text 2000000 and index 2 the data bits text 7, and those texts become
    // the numbers. Stop bits and parity keep their indexes as codes, so 1.5 stop bits is stored as
    // 1.
    const ComboBoxOptions o = ReadComboBoxOptions(Selections(24, 2, 1, 2));
    EXPECT_EQ(o.PortIndex, 0);
    EXPECT_EQ(o.sPort, "/dev/ttyUSB0");
    EXPECT_EQ(o.csBaud, "2000000");
    EXPECT_EQ(o.BaudRate, 2000000);
    EXPECT_EQ(o.ByteSize, 7);
    EXPECT_EQ(o.csStopBits, "1.5");
    EXPECT_EQ(o.StopBits, 1);
    EXPECT_EQ(o.csParity, "Even");
    EXPECT_EQ(o.Parity, 2);

    const LineSettings line = LineSettingsFrom(o);
    EXPECT_EQ(line.baudRate, 2000000u);
    EXPECT_EQ(line.dataBits, 7);
    EXPECT_EQ(line.stopBits, StopBits::OneAndHalf);
    EXPECT_EQ(line.parity, Parity::Even);
}

TEST(ComboBoxOptionsTest, NoSelectionGivesNoPathAndRefusableSettings) {
    PortSelections s = Selections(6, 3, 0, 0);
    // `portPath` is still filled in, so sPort has to come out empty because nothing is selected.
    s.port = {-1, ""};
    s.stopBits.index = -1;
    s.parity.index = 7;
    const ComboBoxOptions o = ReadComboBoxOptions(s);
    EXPECT_TRUE(o.sPort.empty());
    const LineSettings line = LineSettingsFrom(o);
    // Both bad indexes, -1 and 7, must land above the last valid value, where they cannot pass for
    // a real setting.
    EXPECT_GT(static_cast<int>(line.stopBits), static_cast<int>(StopBits::Two));
    EXPECT_GT(static_cast<int>(line.parity), static_cast<int>(Parity::Space));
}

class PortSessionTest : public ::testing::Test {
protected:
    // Declaration order matters: the fakes refer to the journal and the session uses both fakes,
    // so each member is built after what it needs and destroyed before it.
    std::vector<std::string> journal_;
    FakePort port_{journal_};
    FakeWatcher watcher_{journal_};
    PortSession session_{port_, watcher_};
    ComboBoxOptions options_ = ReadComboBoxOptions(Selections(6, 3, 0, 0));
};

TEST_F(PortSessionTest, ToggleOpensThenHandsThePortBackBeforeClosingIt) {
    EXPECT_TRUE(session_.Toggle(options_).Ok());
    EXPECT_TRUE(session_.IsOpen());
    EXPECT_EQ(port_.opened.baudRate, 9600u);
    EXPECT_EQ(port_.opened.dataBits, 8);

    EXPECT_TRUE(session_.Toggle(options_).Ok());
    EXPECT_FALSE(session_.IsOpen());
    // `unwatch` must come before `close`, so that the watcher has let go of the port by the time
    // it closes.
    EXPECT_EQ(journal_,
              (std::vector<std::string>{"open /dev/ttyUSB0", "watch", "unwatch", "close"}));
}

TEST_F(PortSessionTest, AFailedOpenStaysClosedAndIsNotWatched) {
    port_.openResult = SerialStatus::Failure(SerialStep::SetLineSettings, EINVAL);
    const SerialStatus status = session_.Open(options_);
    EXPECT_EQ(status.Step(), SerialStep::SetLineSettings);
    EXPECT_FALSE(session_.IsOpen());
    session_.Close(); // nothing to close
    EXPECT_EQ(journal_, (std::vector<std::string>{"open /dev/ttyUSB0"}));
}

TEST_F(PortSessionTest, NoPortSelectedReportsAMissingPortWithoutOpening) {
    options_.sPort.clear();
    const SerialStatus status = session_.Open(options_);
    // This is the number of ENOENT, reported by the session itself: the port is never asked.
    EXPECT_EQ(status.Message(), "2");
    EXPECT_FALSE(session_.IsOpen());
    EXPECT_TRUE(journal_.empty());
}

TEST_F(PortSessionTest, OpeningWhileOpenReopensWithTheNewSettings) {
    ASSERT_TRUE(session_.Open(options_).Ok());
    options_ = ReadComboBoxOptions(Selections(12, 3, 0, 0));
    ASSERT_TRUE(session_.Open(options_).Ok());
    EXPECT_EQ(port_.opened.baudRate, 115200u);
    // The open port is unwatched and closed before the second open, which then takes 115200 in
    // place of 9600.
    EXPECT_EQ(journal_, (std::vector<std::string>{"open /dev/ttyUSB0", "watch", "unwatch", "close",
                                                  "open /dev/ttyUSB0", "watch"}));
}

TEST(PortStatusTextTest, SummarisesTheSelectionOrTheEmptyList) {
    ComboBoxOptions o = ReadComboBoxOptions(Selections(6, 3, 0, 2));
    EXPECT_EQ(PortStatusText(o, false, true),
              "ttyUSB0:已打开； 波特率:9600bps； 起始位:8； 停止位:1； 校验位:Even");
    EXPECT_EQ(PortStatusText(o, false, false),
              "ttyUSB0:已关闭； 波特率:9600bps； 起始位:8； 停止位:1； 校验位:Even");
    // An empty list wins over the options, which still name ttyUSB0.
    EXPECT_EQ(PortStatusText(o, true, false), "没有连接串口设备！");
    // The caption names what a press will do, so an open port shows the text for closing.
    EXPECT_EQ(PortButtonCaption(true), "关闭串口");
    EXPECT_EQ(PortButtonCaption(false), "打开串口");
}

} // namespace
} // namespace kelsun
