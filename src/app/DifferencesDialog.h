#pragma once

#include "device/ConfigCompare.h"

#include <QDialog>

#include <vector>

class QTableWidget;

namespace kelsun {

// Where the pages and a device differ, field by field: page, field, on screen, in the device, in a
// table whose rows the technician can select and copy (Ctrl+C, or the copy button for all).
// Modeless, so the pages can be looked at beside it.
class DifferencesDialog : public QDialog {
    Q_OBJECT

public:
    DifferencesDialog(const QString& title, const std::vector<ConfigDifference>& differences,
                      QWidget* parent);

    QTableWidget& Table() const { return *table_; }
    // The selected rows (all rows when none is selected) as tab-separated lines with the heading.
    QString CopiedText() const;

private:
    void CopyToClipboard() const;

    QTableWidget* table_;
};

} // namespace kelsun
