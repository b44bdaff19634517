/*
 * Runs the selected tool over four text inputs and shows its echo, check value and result. The run
 * button, the loop timer and a held-back tick all end in RunTool, which hands the inputs to
 * kelsun::RunTool; frames for the device go through exchange_ to the opener's sendBytes. The loop
 * gives way while running_ is set or the device is busy: its tick is kept in tickHeldBack_ until
 * the opener calls RunHeldBackTick.
 */
#include "app/ToolDialog.h"

#include "pages/DialogUnits.h"
#include "pages/GbkText.h"
#include "pages/TemplateControls.h"
#include "pages/Utf8Text.h"
#include "tools/LoopInterval.h"
#include "tools/ToolRun.h"
#include "ui_ToolDialog.h"

#include <QAbstractItemView>
#include <QPointer>
#include <QStyledItemDelegate>

namespace kelsun {

namespace {

constexpr int kToolListItemHeight = 25;
constexpr int kResultPointSize = 15;

// Gives every item of a list the same height.
class FixedHeightDelegate : public QStyledItemDelegate {
public:
    FixedHeightDelegate(int height, QObject* parent)
        : QStyledItemDelegate(parent), height_(height) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
    }

private:
    int height_;
};

// "黑体" (SimHei on Windows) where it is installed; elsewhere a CJK sans serif of the same size,
// so the result still shows Chinese text at 15 points.
QFont ResultFont() {
    QFont font;
    font.setFamilies({QStringLiteral("黑体"), QStringLiteral("SimHei"),
                      QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("Source Han Sans SC"), QStringLiteral("Microsoft YaHei")});
    font.setPointSize(kResultPointSize);
    return font;
}

// The result's own flag tells its encoding: text marked utf8 is taken as it is, other text is
// decoded from GBK.
QString ShownText(const ResultText& result) {
    return result.utf8 ? QString::fromStdString(result.text) : FromGbk(result.text);
}

} // namespace

std::vector<std::uint8_t> CToolDialog::LinkExchange::Exchange(std::span<const std::uint8_t> frame) {
    return link_.sendBytes(frame);
}

CToolDialog::CToolDialog(ToolWindowLink link, RvKeyLoad rv, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::ToolDialog>()), link_(std::move(link)),
      rv_(std::move(rv)) {
    ui_->setupUi(this);
    ApplyDialogTemplate(this);
    controls_ = TemplateControls(*this);
    connect(ui_->buttonRun, &QPushButton::clicked, this, &CToolDialog::RunTool);
    connect(ui_->checkLoop, &QCheckBox::clicked, this, &CToolDialog::OnLoopClicked);
    connect(ui_->buttonExit, &QPushButton::clicked, this, &QDialog::accept);
    connect(&loopTimer_, &QTimer::timeout, this, &CToolDialog::OnLoopTick);
    // "退出", Esc or the title bar's close button: the window is done with, and its loop must not
    // run on unseen.
    connect(this, &QDialog::finished, this, [this] {
        loopTimer_.stop();
        // Deletion waits for the event loop because finished is emitted from inside the dialog's
        // own code.
        deleteLater();
    });
    OnInitDialog();
}

CToolDialog::~CToolDialog() = default;

void CToolDialog::OnInitDialog() {
    for (const std::string_view item : kToolItems) {
        ui_->comboTool->addItem(FromUtf8(item));
    }
    ui_->comboTool->setCurrentIndex(0);
    ui_->comboTool->setItemDelegate(new FixedHeightDelegate(kToolListItemHeight, ui_->comboTool));
    ui_->comboTool->setMaxVisibleItems(static_cast<int>(kToolItems.size()));
    ui_->editInterval->setText(QStringLiteral("2"));
    ui_->editResult->setFont(ResultFont());
}

QWidget* CToolDialog::Control(int controlId) const {
    return controls_.value(controlId, nullptr);
}

void CToolDialog::RunTool() {
    if (running_) {
        return; // a test transaction of this window is waiting: never nest another run
    }
    running_ = true;
    ToolInputs inputs;
    const std::array<QPlainTextEdit*, 4> edits{ui_->editInput1, ui_->editInput2, ui_->editInput3,
                                               ui_->editInput4};
    for (std::size_t i = 0; i < edits.size(); ++i) {
        // The tools work on GBK bytes, so one Chinese character counts as two: "中" becomes D6 D0.
        inputs.texts[i] = ToGbk(edits[i]->toPlainText());
    }
    // The exchange can wait while events are handled, and the dialog may be destroyed meanwhile.
    // The guard is then null, and the return below comes before running_ or ui_ is touched.
    const QPointer<CToolDialog> self(this);
    const ToolOutcome outcome =
        kelsun::RunTool(ui_->comboTool->currentIndex(), inputs, exchange_, rv_);
    if (self == nullptr) {
        return;
    }
    running_ = false;
    ui_->editEcho->setPlainText(FromGbk(outcome.echo));
    // A run without a check value or result leaves the earlier text in that field, though the echo
    // is replaced.
    if (outcome.check) {
        ui_->editCheck->setPlainText(QString::fromStdString(*outcome.check));
    }
    if (outcome.result) {
        ui_->editResult->setPlainText(ShownText(*outcome.result));
    }
}

void CToolDialog::OnLoopClicked(bool checked) {
    if (!checked) {
        loopTimer_.stop();
        // Otherwise a tick held back before unticking could still run if the loop were ticked
        // again before the device came free.
        tickHeldBack_ = false;
        return;
    }
    // The interval is read only here, so an edit during the loop counts from the next ticking of
    // the box.
    loopTimer_.start(LoopPeriod(ui_->editInterval->text().toStdString()));
}

void CToolDialog::OnLoopTick() {
    if (running_ || link_.deviceBusy()) {
        // With a period of 2000 ms and a device busy for 7 s, about three ticks set this same
        // flag, and one run follows.
        tickHeldBack_ = true;
        return;
    }
    RunTool();
}

void CToolDialog::RunHeldBackTick() {
    if (!tickHeldBack_ || running_ || link_.deviceBusy()) {
        return;
    }
    // Cleared before the run, since a tick falling due while RunTool waits must be able to set it
    // again.
    tickHeldBack_ = false;
    if (loopTimer_.isActive()) {
        RunTool();
    }
}

} // namespace kelsun
