// The line of advice beside the system's text: only an open refused for lack of permission
// gets one, since only that is the user's to fix (group membership and a new login).
#include "serial/SerialStatus.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace kelsun {
namespace {

TEST(SerialStatusAdviceTest, OnlyAPermissionRefusedOpenSaysWhatToDo) {
    const SerialStatus denied = SerialStatus::Failure(SerialStep::Open, EACCES);
    EXPECT_EQ(denied.Message(), std::to_string(EACCES));
    EXPECT_EQ(denied.SystemErrorText(), "Permission denied");
    EXPECT_EQ(denied.AdviceText(), "没有打开串口的权限：请将用户加入 dialout 组（sudo usermod -aG "
                                   "dialout $USER），重新登录后生效");

    struct Case {
        SerialStatus status;
        const char* what;
    };
    for (const Case& c : {Case{SerialStatus(), "success"},
                          Case{SerialStatus::Failure(SerialStep::Open, ENOENT), "missing port"},
                          Case{SerialStatus::Failure(SerialStep::Open, EBUSY), "busy port"},
                          Case{SerialStatus::HeldBy("minicom", 42), "held port"},
                          Case{SerialStatus::Failure(SerialStep::Write, EACCES), "later step"}}) {
        EXPECT_EQ(c.status.AdviceText(), "") << c.what;
    }
}

} // namespace
} // namespace kelsun
