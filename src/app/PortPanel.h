#pragma once

#include "serial/ComboBoxOptions.h"
#include "serial/PortEnumerator.h"
#include "serial/PortList.h"

#include <QObject>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;

namespace kelsun {

class DeviceChannel;
class DeviceLink;
class LogPanel;
class Prompt;
class SerialPort;
class SerialStatus;
class TrafficLog;
class Waiter;

// The window's controls of the PC's serial port.
struct PortControls {
    QComboBox& port;
    QComboBox& baud;
    QComboBox& dataBits;
    QComboBox& stopBits;
    QComboBox& parity;
    QPushButton& openButton;
    QLabel& deviceStatus; // "无设备连接" once the port closes
    QLabel& portStatus;   // the port and its line settings
};

// The PC's serial port: the port and line-setting lists, opening and closing, the list's changes
// as ports come and go, and the channel to the device (port, session, receive thread, reply
// collector, link) whose receive side feeds the log.
class PortPanel : public QObject {
    Q_OBJECT

public:
    // `enumerator` lists the system's ports (nullptr for the system's own); `extraPaths` are
    // listed too (a simulator's or socat's link).
    PortPanel(PortControls controls, Prompt& prompt, LogPanel& log, PortEnumerator* enumerator,
              std::vector<std::string> extraPaths);
    ~PortPanel() override;
    PortPanel(const PortPanel&) = delete;
    PortPanel& operator=(const PortPanel&) = delete;

    // Lists the ports and the line settings and shows the port status; the port is closed.
    void Init();
    // Starts the channel with its receive thread; `onChunk` runs on that thread after each chunk.
    void StartReceiving(TrafficLog& log, Waiter& waiter, std::function<void()> onChunk);
    // Stops the receive thread: it must not touch the window once destruction begins.
    void StopReceiving();

    bool IsOpen() const;
    // nullptr until the channel runs.
    DeviceLink* Link();

    // The open button: opens the selected port with the chosen settings, or closes it.
    void Toggle();
    // Opens the port again with the settings now selected, when it is open.
    void Reopen();
    // Serial ports that came or went.
    void OnPortEvents(const std::vector<PortEvent>& events);

    // Identity of the port opened last (empty: none).
    const std::string& OpenedIdentity() const { return openedIdentity_; }
    // Opens the port with this identity again, with the line settings shown; false when it is not
    // there or does not open yet.
    bool OpenAgain(const std::string& identity);

    const std::vector<PortEntry>& Entries() const { return list_.Entries(); }
    // The path of the open port; empty when none is open.
    std::string PathInUse() const;

signals:
    // The technician is opening or closing the port.
    void Toggling();
    // The technician opened the port.
    void Opened();
    // The port was closed by the technician, or lost (`lost`: the adapter went away).
    void Closed(bool lost);
    // A port came (after the list took it in).
    void Arrived();

private:
    void FillPortList();
    ComboBoxOptions ReadOptions() const;
    void SetState(bool open);
    void ShowStatus(const ComboBoxOptions& options);
    void ShowFailure(const SerialStatus& status);
    void OnPortLost();

    PortControls controls_;
    Prompt& prompt_;
    LogPanel& log_;
    std::unique_ptr<PortEnumerator> systemPorts_;
    PortList list_;
    std::string openedIdentity_;
    std::unique_ptr<SerialPort> serialPort_;
    std::unique_ptr<DeviceChannel> channel_;
};

} // namespace kelsun
