// The pages' requests and the window's closing while a device operation runs: both go to the
// device commands.
#include "app/KelsunDlg.h"

#include "app/ToolDialog.h"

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

void CKelsunDlg::WritePrepared(int pageIndex, const PageWrite& write) {
    commands_.WritePrepared(pageIndex, write);
}

void CKelsunDlg::ReadPage(PageReadCode code, int itemIndex) {
    commands_.ReadPage(code, itemIndex);
}

} // namespace kelsun
