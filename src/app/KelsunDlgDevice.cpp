// Device operations of the main window: identification, reading and writing the configuration,
// maintenance commands and the page requests that lead to them. They run on the GUI thread and
// reach the pages only through PageAccess.
#include "app/KelsunDlg.h"

namespace kelsun {

bool CKelsunDlg::ConnectDevice() {
    return false;
}

void CKelsunDlg::RefreshReadings() {}

void CKelsunDlg::FindDevice() {}

void CKelsunDlg::ReadAll() {}

void CKelsunDlg::WriteAll() {}

void CKelsunDlg::FactoryReset() {}

void CKelsunDlg::ApplyWorkModeChange() {
    UpdatePageTabs();
}

void CKelsunDlg::OpenToolWindow() {}

void CKelsunDlg::WritePage(PageWriteCode /*code*/) {}

void CKelsunDlg::WritePollCommand(std::span<const std::uint8_t> /*image*/) {}

void CKelsunDlg::WriteJsonTemplate(std::span<const std::uint8_t> /*image*/) {}

void CKelsunDlg::WriteDeviceJson(std::span<const std::uint8_t> /*image*/) {}

void CKelsunDlg::ReadPage(PageReadCode /*code*/, int /*itemIndex*/) {}

} // namespace kelsun
