/*
 * Fills a read-only table from the list of differences once, at construction, and afterwards reads
 * only the table, so the list need not outlive the constructor. The copy button and the copy
 * shortcut take the same path: CopiedText turns the chosen rows into tab-separated text, which
 * CopyToClipboard hands to the clipboard.
 */
#include "app/DifferencesDialog.h"

#include "pages/GbkText.h"
#include "pages/Utf8Text.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

#include <set>

namespace kelsun {

namespace {

// The header labels, the resize modes and the cells of a row are all laid out for this number of
// columns; change them together.
constexpr int kColumns = 4;

} // namespace

DifferencesDialog::DifferencesDialog(const QString& title,
                                     const std::vector<ConfigDifference>& differences,
                                     QWidget* parent)
    : QDialog(parent), table_(new QTableWidget(static_cast<int>(differences.size()), kColumns)) {
    setObjectName(QStringLiteral("differencesDialog"));
    setWindowTitle(title);
    // Closing deletes the dialog, so it has to be created with new, and a plain pointer to it
    // dangles after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    table_->setHorizontalHeaderLabels({QStringLiteral("页面"), QStringLiteral("项目"),
                                       QStringLiteral("界面"), QStringLiteral("设备")});
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Page and field are short; the two values can be long (topics, contents) and share what is
    // left, so the device's column is never pushed out of view. A cut value shows whole as a tip.
    QHeaderView* header = table_->horizontalHeader();
    header->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(2, QHeaderView::Stretch);
    header->setSectionResizeMode(3, QHeaderView::Stretch);
    for (int row = 0; row < static_cast<int>(differences.size()); ++row) {
        const ConfigDifference& d = differences[static_cast<std::size_t>(row)];
        // Two encodings meet here: the page and field names are UTF-8, while the compared values
        // are GBK bytes. Swapping the converters would garble Chinese text.
        const QString cells[kColumns] = {FromUtf8(d.page), FromUtf8(d.field), FromGbk(d.onScreen),
                                         FromGbk(d.inDevice)};
        for (int column = 0; column < kColumns; ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            item->setToolTip(cells[column]);
            // The table takes ownership of the item.
            table_->setItem(row, column, item);
        }
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    QPushButton* copy = buttons->addButton(QStringLiteral("复制"), QDialogButtonBox::ActionRole);
    connect(copy, &QPushButton::clicked, this, &DifferencesDialog::CopyToClipboard);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    // The shortcut gets the key before the table's own handling, which would copy just the current
    // cell.
    auto* shortcut = new QShortcut(QKeySequence::Copy, table_);
    connect(shortcut, &QShortcut::activated, this, &DifferencesDialog::CopyToClipboard);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_);
    layout->addWidget(buttons);
    resize(720, 360);
}

QString DifferencesDialog::CopiedText() const {
    // The selection comes as cells, not rows, and in no promised order. The set folds them: with
    // rows 3 and 1 selected, eight items become {1, 3}, so each row is copied once, from top to
    // bottom.
    std::set<int> rows;
    for (const QTableWidgetItem* item : table_->selectedItems()) {
        rows.insert(item->row());
    }
    if (rows.empty()) {
        for (int row = 0; row < table_->rowCount(); ++row) {
            rows.insert(row);
        }
    }
    QStringList lines;
    QStringList heading;
    for (int column = 0; column < kColumns; ++column) {
        heading << table_->horizontalHeaderItem(column)->text();
    }
    lines << heading.join(u'\t');
    for (const int row : rows) {
        QStringList cells;
        for (int column = 0; column < kColumns; ++column) {
            cells << table_->item(row, column)->text();
        }
        lines << cells.join(u'\t');
    }
    // The last line ends with a newline too: two rows give three lines, and a table without rows
    // gives the heading alone.
    return lines.join(u'\n') + u'\n';
}

void DifferencesDialog::CopyToClipboard() const {
    QApplication::clipboard()->setText(CopiedText());
}

} // namespace kelsun
