// The pages' requests and the window's closing while a device operation runs: both go to the
// device commands.
#include "app/KelsunDlg.h"

#include "app/ToolDialog.h"
#include "device/ConfigWriter.h"

#include <QCloseEvent>

namespace kelsun {

void CKelsunDlg::closeEvent(QCloseEvent* event) {
    if (commands_.Running()) {
        // The operation ends at its next wait; the window closes once it has.
        commands_.RequestStop();
        closeAfterOperation_ = true;
        event->ignore();
        return;
    }
    for (CToolDialog* tool : findChildren<CToolDialog*>(Qt::FindDirectChildrenOnly)) {
        tool->close();
    }
    QDialog::closeEvent(event);
}

void CKelsunDlg::WritePage(PageWriteCode code) {
    commands_.WritePage(code);
}

void CKelsunDlg::WritePollCommand(std::span<const std::uint8_t> image) {
    commands_.WriteEntry(EntryList::PollCommand, image);
}

void CKelsunDlg::WriteJsonTemplate(std::span<const std::uint8_t> image) {
    commands_.WriteEntry(EntryList::JsonTemplate, image);
}

void CKelsunDlg::WriteDeviceJson(std::span<const std::uint8_t> image) {
    commands_.WriteEntry(EntryList::DeviceJson, image);
}

void CKelsunDlg::ReadPage(PageReadCode code, int itemIndex) {
    commands_.ReadPage(code, itemIndex);
}

} // namespace kelsun
