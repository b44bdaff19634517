#pragma once

#include "line/LineEngine.h"

#include <QFrame>
#include <QString>

#include <cstdint>

class QLabel;

namespace kelsun {

enum class TileColour : std::uint8_t { Grey, Blue, Green, Red };

// One station's tile on the production line: large words on a colour fill, to be read from a
// step away. Grey "等待设备" with the port until a device comes, blue "正在写入" while it is
// worked on, then green "合格" with its serial number and IMEI or red "失败" with the reason. A
// result stays until the next device is being written; meanwhile the line below it tells the
// technician to take the device away, then that the station waits for the next one.
class LineTile : public QFrame {
    Q_OBJECT

public:
    LineTile(const QString& port, QWidget* parent);

    void ShowPhase(StationPhase phase);
    void ShowPassed(const DeviceResult& result);
    void ShowFailed(const QString& reason);
    // The station ended for good before being stopped.
    void ShowStationFailed(const QString& why);

    QString Title() const;
    QString Body() const;
    QString Hint() const;
    TileColour Colour() const { return colour_; }

private:
    void Show(TileColour colour, const QString& title, const QString& body);

    QString port_;
    QLabel* title_;
    QLabel* body_;
    QLabel* hint_;
    TileColour colour_ = TileColour::Grey;
    bool holdsResult_ = false;
};

} // namespace kelsun
