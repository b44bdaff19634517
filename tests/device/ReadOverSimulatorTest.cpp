// Connect and read all over a pseudo-terminal against the device simulator: the requests of each
// model, in order.

#include "FakeDeviceView.h"
#include "RegisterDevice.h"
#include "SimulatorLine.h"

#include "config/DeviceConfig.h"
#include "device/ConfigReader.h"
#include "device/DeviceSession.h"
#include "device/Identification.h"
#include "device/Operation.h"
#include "view/ListPageControls.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace kelsun::testing {
namespace {

using R = RowRequest;

// Lists consecutive rows of one kind: Rows(R::Port, 12, 6) gives port rows 12 to 17.
std::vector<R> Rows(R::Kind kind, std::size_t first, std::size_t count) {
    std::vector<R> rows;
    for (std::size_t row = first; row < first + count; ++row) {
        rows.push_back({kind, row});
    }
    return rows;
}

// Appends the parts in the order given and keeps duplicates, because the lists are compared with
// the received requests one by one.
std::vector<R> Join(std::initializer_list<std::vector<R>> parts) {
    std::vector<R> joined;
    for (const std::vector<R>& part : parts) {
        joined.insert(joined.end(), part.begin(), part.end());
    }
    return joined;
}

const std::vector<R> kConnect{
    {R::Broadcast, 11}, {R::Broadcast, 19}, {R::Broadcast, 5}, {R::Broadcast, 2}};
// Unlike kConnect, this sequence has a write of row 18 before row 5 and ends with row 4 instead of
// row 2.
const std::vector<R> kConnectKt310C{{R::Broadcast, 11},
                                    {R::Broadcast, 19},
                                    {R::BroadcastWrite, 18},
                                    {R::Broadcast, 5},
                                    {R::Broadcast, 4}};

// Basic and Network of device port 1 (user-defined registration content).
const std::vector<R> kCommonReads{{R::BroadcastWrite, 18},
                                  {R::Broadcast, 8},
                                  {R::Broadcast, 2},
                                  {R::Broadcast, 5},
                                  {R::Port, 0},
                                  {R::Port, 5},
                                  {R::Port, 3},
                                  {R::Port, 4},
                                  {R::Port, 6},
                                  {R::Port, 7},
                                  {R::Port, 8},
                                  {R::Port, 9},
                                  {R::Port, 10}};
// Has to stay above kGatewayReads, which copies it: constants in one source file are initialised
// in the order they are defined.
const std::vector<R> kPollReads = Rows(R::Port, 12, 6);
// The order is that of the requests, not of the register table: port rows 36 to 40 come before 34
// and 35.
const std::vector<R> kGatewayReads = Join({kCommonReads,
                                           {{R::Port, 2}},
                                           Rows(R::Port, 36, 5),
                                           {{R::Port, 34}, {R::Port, 35}},
                                           kPollReads,
                                           Rows(R::Port, 18, 8),
                                           Rows(R::Port, 26, 8)});
// The sensor port's Basic and Network rows: work mode and slave address of the sensor port.
const std::vector<R> kKt310CReads =
    Join({{{R::BroadcastWrite, 18}, {R::Broadcast, 8}, {R::Broadcast, 4}, {R::Broadcast, 7}},
          std::vector<R>(kCommonReads.begin() + 4, kCommonReads.end()),
          {{R::Port, 12}},
          Rows(R::Port, 22, 4),
          Rows(R::Port, 13, 5),
          Rows(R::Port, 26, 5),
          Rows(R::Port, 41, 3)});

// One model's expectations: type is the product code that connecting must arrive at, and port is
// the index into PortRegisterTable that turns Port rows into register addresses.
struct ModelCase {
    const char* name;
    DeviceType model;
    std::uint8_t type;
    std::size_t port;
    std::vector<R> connect;
    std::vector<R> readAll;
};

// GoogleTest finds this by argument lookup and prints the model's name for a failing case instead
// of a dump of the struct.
void PrintTo(const ModelCase& test, std::ostream* out) {
    *out << test.name;
}

class ReadOverSimulatorTest : public SimulatorLine,
                              public ::testing::WithParamInterface<ModelCase> {
protected:
    // Summaries keep only address, function and first register, so register counts and written
    // values are not compared.
    std::vector<std::string> Received() const { return Summaries(simulator_->ReceivedFrames()); }

    NoProgress progress_;
    Operation operation_{Link(), log_, waiter_, progress_, {}};
    // Starts as Kt320 in each case, so for the other models the product code check shows that
    // connecting changed it.
    DeviceState state_{.deviceType = DeviceType::Kt320};
    FakeDeviceView view_;
    DeviceSession session_{operation_, state_, view_};
};

TEST_P(ReadOverSimulatorTest, ConnectAndReadAllSendTheModelsRowsInOrder) {
    const ModelCase& test = GetParam();
    SimulatorOptions options;
    options.device.model = test.model;
    Start(options);
    view_.deviceType_ = static_cast<DeviceType>(test.type);
    view_.Page(kPageJson).SetComboIndex(DeviceJsonControl::IndexList, 0);
    view_.Page(kPageJsonTemplate).SetComboIndex(JsonTemplateControl::IndexList, 0);

    ASSERT_TRUE(ConnectDevice(session_));
    EXPECT_EQ(ProductCodeOf(state_.deviceType), test.type);
    // The connect lists hold only broadcast rows, which go to address 0xFF, so the port and the
    // slave address 0 have no effect on this comparison.
    EXPECT_EQ(Received(), Summaries(test.connect, test.port, 0));
    // Without this the requests of connecting would stand in front of those of ReadAll in the next
    // comparison.
    simulator_->ClearReceivedFrames();

    ReadAll(session_);
    // Port rows are expected at slave address 1, broadcast rows still at 0xFF.
    EXPECT_EQ(Received(), Summaries(test.readAll, test.port, 1));
    EXPECT_EQ(session_.report.steps, std::vector<FailedStep>{});
    EXPECT_TRUE(LogText().ends_with("OK"));
}

// Three models share both lists, while Rv reads only the common and polling rows. The names become
// part of the test names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Models, ReadOverSimulatorTest,
    ::testing::Values(
        ModelCase{"Kt320", DeviceType::Kt320, 0xC2, 0, kConnect, kGatewayReads},
        ModelCase{"Kt310B", DeviceType::Kt310B, 0xC1, 0, kConnect, kGatewayReads},
        ModelCase{"Rw", DeviceType::Rw, 4, 0, kConnect, kGatewayReads},
        ModelCase{"Rv", DeviceType::Rv, 2, 0, kConnect, Join({kCommonReads, kPollReads})},
        ModelCase{"Kt310C", DeviceType::Kt310C, 0xC3, 2, kConnectKt310C, kKt310CReads}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kelsun::testing
