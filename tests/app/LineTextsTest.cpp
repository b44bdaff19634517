#include "app/LineFailureText.h"
#include "app/LineRecords.h"

#include <QSet>

#include <gtest/gtest.h>

namespace kelsun {
namespace {

TEST(LineFailureText, EveryFailureHasItsOwnPhrase) {
    QSet<QString> phrases;
    for (int failure = 0; failure <= static_cast<int>(DeviceFailure::Stopped); ++failure) {
        const QString phrase = FailurePhrase(static_cast<DeviceFailure>(failure));
        EXPECT_FALSE(phrase.isEmpty()) << failure;
        phrases.insert(phrase);
    }
    EXPECT_EQ(phrases.size(), static_cast<int>(DeviceFailure::Stopped) + 1);
}

TEST(LineFailureText, ReasonIsThePhraseThenTheDetail) {
    struct Case {
        DeviceFailure failure;
        std::string model;
        std::string detail;
        const char* reason;
    };
    const Case cases[] = {
        {DeviceFailure::NoAnswer, "", "", "无应答"},
        {DeviceFailure::WriteFailed, "KT320", "MQTT 页 第 3 行：无应答",
         "写入失败：MQTT 页 第 3 行：无应答"},
        {DeviceFailure::AlreadyPassed, "KT320", "", "已合格（未重写）"},
        {DeviceFailure::WrongModel, "KT310-B", "the file is for a KT320",
         "型号不符（文件 KT320，设备 KT310-B）"},
        {DeviceFailure::WrongModel, "", "", "型号不符（文件 KT320，设备 未知）"},
    };
    for (const Case& c : cases) {
        DeviceResult result;
        result.failure = c.failure;
        result.model = c.model;
        result.detail = c.detail;
        EXPECT_EQ(FailureReason(result, "KT320"), QString::fromUtf8(c.reason));
    }
}

TEST(LineRecordPlace, PasswordsNeverShow) {
    const std::pair<const char*, const char*> cases[] = {
        {"/home/t/.local/share/Kelsun/records.sqlite",
         "/home/t/.local/share/Kelsun/records.sqlite"},
        {"postgresql://line:s3cret@db.local:5432/kelsun",
         "postgresql://line:***@db.local:5432/kelsun"},
        {"postgres://line@db.local/kelsun", "postgres://line@db.local/kelsun"},
        {"postgresql://db.local/kelsun?user=line&password=s3cret&sslmode=require",
         "postgresql://db.local/kelsun?user=line&password=***&sslmode=require"},
        {"host=db.local PASSWORD = 's3 cret' dbname=kelsun",
         "host=db.local PASSWORD = *** dbname=kelsun"},
    };
    for (const auto& [place, shown] : cases) {
        EXPECT_EQ(RecordPlaceShown(QString::fromUtf8(place)), QString::fromUtf8(shown)) << place;
    }
}

} // namespace
} // namespace kelsun
