#include "app/LineFileSummary.h"

#include "config/ConfigProfile.h"
#include "device/ConfigFile.h"
#include "line/DeviceValues.h"
#include "line/LinePlan.h"
#include "models/ModelTable.h"
#include "pages/GbkText.h"
#include "pages/Utf8Text.h"
#include "view/ConfigFields.h"
#include "view/ConfigFileCheck.h"

#include <QFileInfo>
#include <QStringList>

#include <string>

namespace kelsun {

namespace {

QString TemplatesText(const std::string& text, const QString& fileName,
                      const ModelDescriptor& model, std::uint8_t firmware) {
    const ValueTemplatesRead read =
        ReadValueTemplates(text, fileName.toStdString(), model.fileSections, {}, firmware);
    if (!read.problems.empty()) {
        return QStringLiteral("值模板有 %1 处问题（开始时列出）").arg(read.problems.size());
    }
    if (read.templates.templates.empty()) {
        return QStringLiteral("无值模板");
    }
    QStringList lines;
    for (const ValueTemplate& entry : read.templates.templates) {
        lines << QStringLiteral("%1 = %2").arg(QString::fromStdString(KeyText(entry.key)),
                                               FromGbk(entry.text));
    }
    QString shown = QStringLiteral("值模板：") + lines.join(QStringLiteral("；"));
    if (read.templates.UsesCounter()) {
        shown += QStringLiteral("（计数从 %1 开始）").arg(read.templates.counterStart);
    }
    return shown;
}

} // namespace

QString DescribeLineFile(const QString& path) {
    CConfigProfile profile{ProfileSections()};
    profile.UseConfigFileRules();
    std::string text;
    switch (profile.SetPath(path.toStdString(), text)) {
    case ProfileLoad::Loaded:
        break;
    case ProfileLoad::Missing:
        return QStringLiteral("无法读取 %1").arg(path);
    case ProfileLoad::TooLarge:
        return QStringLiteral("文件大于 1 MiB，不是配置文件");
    }
    const DeviceType type = ModelOfFile(profile);
    if (type == DeviceType::None) {
        const GbkText named = profile.ReadText(ProfileSection::Device, DeviceKey::Model);
        return named.Empty() ? QStringLiteral("型号：未注明")
                             : QStringLiteral("型号：%1（未知型号）").arg(FromGbk(named));
    }
    const ModelDescriptor& model = ModelOf(type);
    return QStringLiteral("型号：%1\n%2")
        .arg(FromUtf8(model.name),
             TemplatesText(text, QFileInfo(path).fileName(), model, SavedFirmware(profile)));
}

} // namespace kelsun
