#pragma once

#include <QObject>

#include <memory>

class QWidget;

namespace kelsun {

class DeviceLine;
class PortChangeWatch;
class PortPanel;

// Hands the system's notices of serial ports coming and going to the port panel. While the line
// is busy they are held back, and taken up once it is free.
class PortHotPlug : public QObject {
    Q_OBJECT

public:
    PortHotPlug(PortPanel& ports, const DeviceLine& line);
    ~PortHotPlug() override;
    PortHotPlug(const PortHotPlug&) = delete;
    PortHotPlug& operator=(const PortHotPlug&) = delete;

    // Follows the notices the system sends to `window`; where it sends none, the port list is
    // current as of start-up.
    void Start(QWidget& window);
    // The line is free: the notices held back meanwhile go to the panel.
    void TakeUpHeldBack();

private:
    void OnPending();

    PortPanel& ports_;
    const DeviceLine& line_;
    std::unique_ptr<PortChangeWatch> watch_;
};

} // namespace kelsun
