#include "app/LineTile.h"

#include <QColor>
#include <QLabel>
#include <QPalette>
#include <QStringList>
#include <QVBoxLayout>

namespace kelsun {

namespace {

// Readable from a step away on a workbench screen.
constexpr int kTitlePoints = 32;
constexpr int kBodyPoints = 14;
constexpr int kTileMinimumWidth = 260;
constexpr int kTileMinimumHeight = 180;

const char* FillOf(TileColour colour) {
    switch (colour) {
    case TileColour::Grey:
        return "#757575";
    case TileColour::Blue:
        return "#1565c0";
    case TileColour::Green:
        return "#2e7d32";
    case TileColour::Red:
        return "#c62828";
    }
    return "#757575";
}

QLabel* AddLabel(QVBoxLayout& layout, int points, bool bold, QWidget* parent) {
    auto* label = new QLabel(parent);
    QFont font = label->font();
    font.setPointSize(points);
    font.setBold(bold);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QPalette text = label->palette();
    text.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(text);
    layout.addWidget(label);
    return label;
}

} // namespace

LineTile::LineTile(const QString& port, QWidget* parent)
    : QFrame(parent), port_(port), title_(nullptr), body_(nullptr), hint_(nullptr) {
    setMinimumSize(kTileMinimumWidth, kTileMinimumHeight);
    setAutoFillBackground(true);
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    title_ = AddLabel(*layout, kTitlePoints, true, this);
    body_ = AddLabel(*layout, kBodyPoints, false, this);
    hint_ = AddLabel(*layout, kBodyPoints, true, this);
    ShowPhase(StationPhase::WaitingForDevice);
}

void LineTile::ShowPhase(StationPhase phase) {
    switch (phase) {
    case StationPhase::WaitingForDevice:
        if (holdsResult_) {
            hint_->setText(QStringLiteral("等待设备"));
        } else {
            Show(TileColour::Grey, QStringLiteral("等待设备"), port_);
        }
        return;
    case StationPhase::Working:
        holdsResult_ = false;
        Show(TileColour::Blue, QStringLiteral("正在写入"), port_);
        return;
    case StationPhase::WaitingForRemoval:
        hint_->setText(QStringLiteral("取走设备"));
        return;
    case StationPhase::Ended:
        if (holdsResult_) {
            hint_->setText(QStringLiteral("已停止"));
        } else {
            Show(TileColour::Grey, QStringLiteral("已停止"), port_);
        }
        return;
    }
}

void LineTile::ShowPassed(const DeviceResult& result) {
    QStringList lines;
    if (!result.serialNumber.empty()) {
        lines << QStringLiteral("序列号 %1").arg(QString::fromStdString(result.serialNumber));
    }
    if (!result.imei.empty()) {
        lines << QStringLiteral("IMEI %1").arg(QString::fromStdString(result.imei));
    }
    Show(TileColour::Green, QStringLiteral("合格"), lines.join(QLatin1Char('\n')));
    holdsResult_ = true;
}

void LineTile::ShowFailed(const QString& reason) {
    Show(TileColour::Red, QStringLiteral("失败"), reason);
    holdsResult_ = true;
}

void LineTile::ShowStationFailed(const QString& why) {
    Show(TileColour::Red, QStringLiteral("失败"), QStringLiteral("工位已停止：%1").arg(why));
    holdsResult_ = true;
    hint_->setText(QStringLiteral("已停止"));
}

QString LineTile::Title() const {
    return title_->text();
}
QString LineTile::Body() const {
    return body_->text();
}
QString LineTile::Hint() const {
    return hint_->text();
}

void LineTile::Show(TileColour colour, const QString& title, const QString& body) {
    colour_ = colour;
    // A palette, not a style sheet: changing a style sheet polishes the tile and its labels
    // again, too slow for eight stations reporting at once.
    QPalette fill = palette();
    fill.setColor(QPalette::Window, QColor(QLatin1String(FillOf(colour))));
    setPalette(fill);
    title_->setText(title);
    body_->setText(body);
    hint_->clear();
}

} // namespace kelsun
