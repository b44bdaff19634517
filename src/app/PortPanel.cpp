#include "app/PortPanel.h"

#include "app/LogPanel.h"
#include "app/Prompt.h"
#include "link/DeviceChannel.h"
#include "pages/Utf8Text.h"
#include "serial/LineSettings.h"
#include "serial/SystemSerial.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

namespace kelsun {

namespace {

constexpr std::string_view kDisconnected = "连接断开";
constexpr char kNoDeviceConnected[] = "无设备连接";

// Adds the texts in order and selects defaultIndex when there is such an item; an empty list of
// texts leaves the box as it is.
template <typename Texts> void FillComboBox(QComboBox& box, const Texts& texts, int defaultIndex) {
    if (texts.empty()) {
        return;
    }
    for (const auto& text : texts) {
        box.addItem(FromUtf8(text));
    }
    if (defaultIndex < box.count()) {
        box.setCurrentIndex(defaultIndex);
    }
}

ListSelection SelectionOf(const QComboBox& box) {
    return {box.currentIndex(), box.currentIndex() >= 0 ? box.currentText().toStdString() : ""};
}

std::unique_ptr<PortEnumerator> SystemPortsUnless(PortEnumerator* given) {
    return given != nullptr ? nullptr : MakeSystemPortEnumerator();
}

} // namespace

PortPanel::PortPanel(PortControls controls, Prompt& prompt, LogPanel& log,
                     PortEnumerator* enumerator, std::vector<std::string> extraPaths)
    : controls_(controls), prompt_(prompt), log_(log), systemPorts_(SystemPortsUnless(enumerator)),
      list_(enumerator != nullptr ? *enumerator : *systemPorts_, std::move(extraPaths)),
      serialPort_(MakeSystemSerialPort()) {
    connect(&controls_.openButton, &QPushButton::clicked, this, &PortPanel::Toggle);
    connect(&controls_.port, &QComboBox::activated, this, [this](int index) {
        list_.Select(index);
        Reopen();
    });
    for (QComboBox* box :
         {&controls_.baud, &controls_.dataBits, &controls_.stopBits, &controls_.parity}) {
        connect(box, &QComboBox::activated, this, &PortPanel::Reopen);
    }
}

PortPanel::~PortPanel() {
    StopReceiving();
}

void PortPanel::Init() {
    const bool listed = list_.Rebuild();
    FillPortList();
    if (!listed) {
        prompt_.Message(FromUtf8(kPortListFailedMessage));
    }
    FillComboBox(controls_.baud, kBaudRateItems, kBaudRateDefaultIndex);
    FillComboBox(controls_.dataBits, kDataBitsItems, kDataBitsDefaultIndex);
    FillComboBox(controls_.stopBits, kStopBitsItems, kStopBitsDefaultIndex);
    FillComboBox(controls_.parity, kParityItems, kParityDefaultIndex);
    ComboBoxOptions startup = DefaultPortSettings();
    startup.csPort = controls_.port.currentText().toStdString();
    ShowStatus(startup);
}

void PortPanel::StartReceiving(TrafficLog& log, Waiter& waiter, std::function<void()> onChunk) {
    channel_ = std::make_unique<DeviceChannel>(
        *serialPort_, log, waiter, std::move(onChunk),
        // On the receive thread: the panel takes it up on its own thread.
        [this](const SerialStatus&) {
            QMetaObject::invokeMethod(this, &PortPanel::OnPortLost, Qt::QueuedConnection);
        });
}

void PortPanel::StopReceiving() {
    channel_.reset();
}

bool PortPanel::IsOpen() const {
    return channel_ != nullptr && channel_->Session().IsOpen();
}

DeviceLink* PortPanel::Link() {
    return channel_ ? &channel_->Link() : nullptr;
}

std::string PortPanel::PathInUse() const {
    return IsOpen() ? list_.SelectedPath() : std::string();
}

void PortPanel::FillPortList() {
    QComboBox& box = controls_.port;
    box.clear();
    std::vector<std::string> names;
    for (const PortEntry& entry : list_.Entries()) {
        names.push_back(entry.name);
    }
    FillComboBox(box, names, list_.SelectedIndex());
    // What the system calls the device ("USB-SERIAL CH340 (COM7)") tells adapters apart.
    for (int i = 0; i < box.count(); ++i) {
        const std::string& description = list_.Entries()[static_cast<std::size_t>(i)].description;
        if (!description.empty()) {
            box.setItemData(i, FromUtf8(description), Qt::ToolTipRole);
        }
    }
    // Device paths can be longer than the narrow list: let the drop-down show them whole.
    QAbstractItemView* popup = box.view();
    popup->setMinimumWidth(popup->sizeHintForColumn(0) +
                           popup->verticalScrollBar()->sizeHint().width());
}

ComboBoxOptions PortPanel::ReadOptions() const {
    PortSelections selections;
    selections.port = SelectionOf(controls_.port);
    selections.portPath = list_.SelectedPath();
    selections.baud = SelectionOf(controls_.baud);
    selections.dataBits = SelectionOf(controls_.dataBits);
    selections.stopBits = SelectionOf(controls_.stopBits);
    selections.parity = SelectionOf(controls_.parity);
    return ReadComboBoxOptions(selections);
}

void PortPanel::Toggle() {
    emit Toggling();
    const ComboBoxOptions options = ReadOptions();
    SerialStatus status;
    if (IsOpen()) {
        channel_->Close();
    } else {
        status = channel_->Open(options);
    }
    if (!status.Ok()) {
        // The port stays closed; caption, status texts and log are left as they were.
        ShowFailure(status);
        SetState(false);
        return;
    }
    SetState(IsOpen());
    ShowStatus(options);
    if (IsOpen()) {
        openedIdentity_ = list_.SelectedIdentity();
        emit Opened();
    } else {
        controls_.deviceStatus.setText(QString::fromUtf8(kNoDeviceConnected));
        log_.Status(kDisconnected);
        emit Closed(false);
    }
}

void PortPanel::SetState(bool open) {
    if (!open) {
        channel_->Close();
    }
    controls_.openButton.setText(FromUtf8(PortButtonCaption(IsOpen())));
}

void PortPanel::ShowStatus(const ComboBoxOptions& options) {
    controls_.portStatus.setText(
        FromUtf8(PortStatusText(options, controls_.port.count() == 0, IsOpen())));
}

void PortPanel::Reopen() {
    if (IsOpen()) {
        Toggle(); // closes
        Toggle(); // opens with the settings now selected
    }
}

void PortPanel::ShowFailure(const SerialStatus& status) {
    // The bare code (or the failed call) as the first line; the system's words for it below, so
    // that "16" also reads as "Device or resource busy"; then who holds the port, when another
    // program does, or what to do about a port the user may not open.
    QString text = FromUtf8(status.Message());
    for (const std::string& line :
         {status.SystemErrorText(), status.HolderText(), status.AdviceText()}) {
        if (!line.empty()) {
            text += QStringLiteral("\n") + FromUtf8(line);
        }
    }
    prompt_.Message(text);
}

void PortPanel::OnPortEvents(const std::vector<PortEvent>& events) {
    bool arrived = false;
    for (const PortEvent& event : events) {
        arrived = arrived || event.kind == PortEvent::Kind::Arrival;
        const PortListChange change = list_.OnPortEvent(event, IsOpen());
        if (change == PortListChange::Unchanged) {
            continue;
        }
        FillPortList();
        if (change == PortListChange::RebuildFailed) {
            prompt_.Message(FromUtf8(kPortListFailedMessage));
        }
    }
    if (arrived) {
        emit Arrived();
    }
}

bool PortPanel::OpenAgain(const std::string& identity) {
    if (!list_.Present(identity)) {
        return false;
    }
    list_.Rebuild();
    const int index = list_.IndexOfIdentity(identity);
    if (index < 0) {
        return false;
    }
    list_.Select(index);
    FillPortList();
    const ComboBoxOptions options = ReadOptions();
    // A node that has just appeared may not be ready for us yet: no message, the next try.
    if (!channel_->Open(options).Ok()) {
        return false;
    }
    openedIdentity_ = list_.SelectedIdentity();
    SetState(true);
    ShowStatus(options);
    log_.Status("串口已自动重新连接：" + list_.ShownText());
    return true;
}

void PortPanel::OnPortLost() {
    if (!IsOpen()) {
        return;
    }
    // A running operation finds the port closed at its next transaction and ends there.
    SetState(false);
    controls_.deviceStatus.setText(QString::fromUtf8(kNoDeviceConnected));
    log_.Status(kDisconnected);
    log_.Line("串口已断开：设备被拔出或不再可用");
    emit Closed(true);
}

} // namespace kelsun
