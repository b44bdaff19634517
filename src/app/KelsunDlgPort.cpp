// The PC's serial port: the port and line-setting lists, opening and closing, hot-plug, and the
// receive side that feeds the reply collector and the log.
#include "app/KelsunDlg.h"
#include "pages/Utf8Text.h"

#include "app/PortChangeWatch.h"
#include "app/Prompt.h"
#include "serial/LineSettings.h"
#include "ui_KelsunDlg.h"

#include <QAbstractItemView>
#include <QScrollBar>

namespace kelsun {

namespace {

constexpr std::string_view kDisconnected = "连接断开";
constexpr char kNoDeviceConnected[] = "无设备连接";

// Adds the texts in order and selects defaultIndex when there is such an item; an empty list of
// texts leaves the box as it is.
template <typename Texts> void FillComboBox(QComboBox* box, const Texts& texts, int defaultIndex) {
    if (texts.empty()) {
        return;
    }
    for (const auto& text : texts) {
        box->addItem(FromUtf8(text));
    }
    if (defaultIndex < box->count()) {
        box->setCurrentIndex(defaultIndex);
    }
}

ListSelection SelectionOf(const QComboBox* box) {
    return {box->currentIndex(), box->currentIndex() >= 0 ? box->currentText().toStdString() : ""};
}

} // namespace

bool CKelsunDlg::PortOpen() const {
    return channel_ != nullptr && channel_->Session().IsOpen();
}

void CKelsunDlg::InitPortControls() {
    const bool listed = portList_.Rebuild();
    FillPortList();
    if (!listed) {
        prompt_.Message(FromUtf8(kPortListFailedMessage));
    }
    FillComboBox(ui_->comboBaud, kBaudRateItems, kBaudRateDefaultIndex);
    FillComboBox(ui_->comboDataBits, kDataBitsItems, kDataBitsDefaultIndex);
    FillComboBox(ui_->comboStopBits, kStopBitsItems, kStopBitsDefaultIndex);
    FillComboBox(ui_->comboParity, kParityItems, kParityDefaultIndex);
    LoadCommandList();
}

void CKelsunDlg::FillPortList() {
    ui_->comboPort->clear();
    std::vector<std::string> names;
    for (const PortEntry& entry : portList_.Entries()) {
        names.push_back(entry.name);
    }
    FillComboBox(ui_->comboPort, names, portList_.SelectedIndex());
    // What the system calls the device ("USB-SERIAL CH340 (COM7)") tells adapters apart.
    for (int i = 0; i < ui_->comboPort->count(); ++i) {
        const std::string& description =
            portList_.Entries()[static_cast<std::size_t>(i)].description;
        if (!description.empty()) {
            ui_->comboPort->setItemData(i, FromUtf8(description), Qt::ToolTipRole);
        }
    }
    // Device paths can be longer than the narrow list: let the drop-down show them whole.
    QAbstractItemView* popup = ui_->comboPort->view();
    popup->setMinimumWidth(popup->sizeHintForColumn(0) +
                           popup->verticalScrollBar()->sizeHint().width());
}

ComboBoxOptions CKelsunDlg::ReadComboBoxOptions() const {
    PortSelections selections;
    selections.port = SelectionOf(ui_->comboPort);
    selections.portPath = portList_.SelectedPath();
    selections.baud = SelectionOf(ui_->comboBaud);
    selections.dataBits = SelectionOf(ui_->comboDataBits);
    selections.stopBits = SelectionOf(ui_->comboStopBits);
    selections.parity = SelectionOf(ui_->comboParity);
    return kelsun::ReadComboBoxOptions(selections);
}

void CKelsunDlg::TogglePort() {
    ForgetLostPort(); // the user's open or close replaces waiting for the lost adapter
    const ComboBoxOptions options = ReadComboBoxOptions();
    SerialStatus status;
    if (PortOpen()) {
        channel_->Close();
    } else {
        status = channel_->Open(options);
    }
    if (!status.Ok()) {
        // The port stays closed; caption, status texts and log are left as they were.
        ShowSerialFailure(status);
        SetPortState(false);
        return;
    }
    SetPortState(PortOpen());
    ShowPortStatus(options);
    if (PortOpen()) {
        openedIdentity_ = portList_.SelectedIdentity();
        commands_.ConnectDevice();
    } else {
        ui_->labelStatus->setText(QString::fromUtf8(kNoDeviceConnected));
        LogStatus(kDisconnected);
        emit PortClosed(false);
    }
}

void CKelsunDlg::SetPortState(bool open) {
    if (!open) {
        channel_->Close();
    }
    ui_->buttonOpenPort->setText(FromUtf8(PortButtonCaption(PortOpen())));
}

void CKelsunDlg::ShowPortStatus(const ComboBoxOptions& options) {
    ui_->labelStatusIndicator->setText(
        FromUtf8(PortStatusText(options, ui_->comboPort->count() == 0, PortOpen())));
}

void CKelsunDlg::ReopenPort() {
    if (PortOpen()) {
        TogglePort(); // closes
        TogglePort(); // opens with the settings now selected
    }
}

void CKelsunDlg::ShowSerialFailure(const SerialStatus& status) {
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

void CKelsunDlg::WatchPortChanges() {
    if (!services_.watchHotPlug) {
        return;
    }
    portWatch_ = std::make_unique<PortChangeWatch>(*this);
    if (!portWatch_->Valid()) {
        portWatch_.reset(); // the list is current as of start-up
        return;
    }
    connect(portWatch_.get(), &PortChangeWatch::Pending, this, &CKelsunDlg::OnPortChangesPending);
}

void CKelsunDlg::OnPortChangesPending() {
    if (DeviceBusy()) {
        portWatch_->SetPaused(true); // taken up again once the operation has ended
        return;
    }
    OnPortEvents(portWatch_->TakeEvents());
}

void CKelsunDlg::OnPortEvents(const std::vector<PortEvent>& events) {
    bool arrived = false;
    for (const PortEvent& event : events) {
        arrived = arrived || event.kind == PortEvent::Kind::Arrival;
        const PortListChange change = portList_.OnPortEvent(event, PortOpen());
        if (change == PortListChange::Unchanged) {
            continue;
        }
        FillPortList();
        if (change == PortListChange::RebuildFailed) {
            prompt_.Message(FromUtf8(kPortListFailedMessage));
        }
    }
    if (arrived) {
        TryReconnect();
    }
}

void CKelsunDlg::StartReceiveThread() {
    // After each chunk (on the receive thread): show it and end a transaction's wait.
    channel_ = std::make_unique<DeviceChannel>(
        *serialPort_, trafficLog_, waiter_,
        [this] {
            logView_.RequestRefresh();
            waiter_.Wake();
        },
        // On the receive thread: the window takes it up on its own thread.
        [this](const SerialStatus&) {
            QMetaObject::invokeMethod(this, &CKelsunDlg::OnPortLost, Qt::QueuedConnection);
        });
}

void CKelsunDlg::RunDeferred() {
    if (DeviceBusy()) {
        return; // another wait or the operation goes on; its end brings us back
    }
    if (portWatch_ != nullptr && portWatch_->Paused()) {
        portWatch_->SetPaused(false);
        OnPortEvents(portWatch_->TakeEvents());
    }
    if (sendTickDeferred_) {
        sendTickDeferred_ = false;
        OnSendTimer();
    }
    if (!DeviceBusy()) {
        emit DeviceFree();
    }
}

int CKelsunDlg::SendAndWait(std::span<const std::uint8_t> frame, int settleMs) {
    const LinkResult result =
        channel_->Link().SendAndWait(frame, std::chrono::milliseconds(settleMs));
    RefreshLog();
    return static_cast<int>(result.reply.size());
}

} // namespace kelsun
