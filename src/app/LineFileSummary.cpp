#include "app/LineFileSummary.h"

#include "config/ConfigFileCheck.h"
#include "config/ConfigProfile.h"
#include "device/ConfigFile.h"
#include "line/DeviceValues.h"
#include "models/ModelTable.h"
#include "pages/GbkText.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <string>

namespace kelsun {

namespace {

constexpr std::size_t kModelKey = 0;
static_assert(kDeviceProfileKeys[kModelKey] == "Model");

// Larger than any file this program saves.
constexpr qint64 kMaxFileBytes = 1 << 20;

// The model the file names, as identification names it (a panel name counts).
const ModelDescriptor* ModelOfFile(const CConfigProfile& file) {
    if (!NamesModel(file)) {
        return nullptr;
    }
    for (const ModelDescriptor& model : Models()) {
        if (!FindModelMismatch(file, model.type)) {
            return &model;
        }
    }
    return nullptr;
}

QString TemplatesText(const std::string& text, const QString& fileName,
                      const ModelDescriptor& model) {
    const ValueTemplatesRead read =
        ReadValueTemplates(text, fileName.toStdString(), model.fileSections, {});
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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QStringLiteral("无法读取 %1：%2").arg(path, file.errorString());
    }
    if (file.size() > kMaxFileBytes) {
        return QStringLiteral("文件大于 1 MiB，不是配置文件");
    }
    const QByteArray bytes = file.readAll();
    const std::string text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    CConfigProfile profile;
    profile.UseConfigFileRules();
    profile.SetContents(text);
    const std::string modelName = profile.ReadText(ProfileSection::Device, kModelKey);
    const ModelDescriptor* model = ModelOfFile(profile);
    if (model == nullptr) {
        return modelName.empty()
                   ? QStringLiteral("型号：未注明")
                   : QStringLiteral("型号：%1（未知型号）").arg(FromGbk(modelName));
    }
    return QStringLiteral("型号：%1\n%2")
        .arg(QString::fromUtf8(model->name.data(), static_cast<qsizetype>(model->name.size())),
             TemplatesText(text, QFileInfo(path).fileName(), *model));
}

} // namespace kelsun
