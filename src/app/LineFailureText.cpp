/*
 * Turns a device's failure code into the Chinese wording shown to the user. FailurePhrase looks
 * the code up in a fixed table, and FailureReason builds on that phrase with the models or the
 * detail text.
 */
#include "app/LineFailureText.h"

#include "pages/Utf8Text.h"

#include <array>
#include <cstddef>

namespace kelsun {

namespace {

struct FailureWords {
    DeviceFailure failure;
    const char* phrase;
};

constexpr std::array<FailureWords, 11> kFailureWords{{
    {DeviceFailure::None, "合格"},
    {DeviceFailure::NoAnswer, "无应答"},
    {DeviceFailure::WrongModel, "型号不符"},
    {DeviceFailure::AlreadyPassed, "已合格（未重写）"},
    {DeviceFailure::NoValues, "没有该设备的值"},
    {DeviceFailure::BadValue, "值不合要求"},
    {DeviceFailure::WriteFailed, "写入失败"},
    {DeviceFailure::VerifyFailed, "读回不一致"},
    {DeviceFailure::LineLost, "连接断开"},
    {DeviceFailure::RecordFailed, "记录失败"},
    {DeviceFailure::Stopped, "已停止"},
}};
// Stops the build when the row count and the enum's last value drift apart; it relies on Stopped
// staying the last enumerator, and does not notice a duplicated row.
static_assert(kFailureWords.size() == static_cast<std::size_t>(DeviceFailure::Stopped) + 1);

} // namespace

QString FailurePhrase(DeviceFailure failure) {
    for (const FailureWords& words : kFailureWords) {
        if (words.failure == failure) {
            return QString::fromUtf8(words.phrase);
        }
    }
    return QStringLiteral("未知原因");
}

QString FailureReason(const DeviceResult& result, std::string_view fileModel) {
    QString reason = FailurePhrase(result.failure);
    // Returns early, so result.detail is not shown for this failure. With file model "A" and an
    // empty device model the text is "型号不符（文件 A，设备 未知）".
    if (result.failure == DeviceFailure::WrongModel) {
        // Both models say all there is to say.
        return reason + QStringLiteral("（文件 %1，设备 %2）")
                            .arg(FromUtf8(fileModel), result.model.empty()
                                                          ? QStringLiteral("未知")
                                                          : FromUtf8(result.model));
    }
    if (!result.detail.empty()) {
        reason += QStringLiteral("：") + FromUtf8(result.detail);
    }
    return reason;
}

} // namespace kelsun
