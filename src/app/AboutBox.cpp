/*
 * Shows a modal box with the version, the file locations and the third-party notice, reached
 * through one action shared by a shortcut and the window's context menu. AttachAboutBox stores the
 * facts callback; each trigger calls it, and ShowAboutBox lays out AboutText above
 * ThirdPartyNotice. The action belongs to the window and both connections use the window as
 * context, so they end with it.
 */
#include "app/AboutBox.h"

#include "common/Version.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <utility>

namespace kelsun {

namespace {

constexpr const char* kAboutTitle = "关于 Kelsun";

void ShowAboutBox(QWidget& window, const AboutFacts& facts) {
    // The box lives on the stack: exec blocks until it closes, and widgets given to its layout
    // become its children and are destroyed with it.
    QDialog box(&window);
    box.setWindowTitle(QString::fromUtf8(kAboutTitle));
    auto* layout = new QVBoxLayout(&box);
    auto* text = new QLabel(AboutText(facts));
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(text);
    auto* notice = new QPlainTextEdit(ThirdPartyNotice());
    notice->setReadOnly(true);
    notice->setLineWrapMode(QPlainTextEdit::NoWrap);
    notice->setMinimumSize(560, 260);
    layout->addWidget(notice);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
    layout->addWidget(buttons);
    box.exec();
}

} // namespace

QString AboutText(const AboutFacts& facts) {
    const QString profile =
        facts.profileFile.isEmpty()
            ? QStringLiteral("default.ini：未找到（依次查找 %1）")
                  .arg(QDir::toNativeSeparators(facts.profileFolders.join(QStringLiteral("、"))))
            : QStringLiteral("default.ini：%1").arg(QDir::toNativeSeparators(facts.profileFile));
    // One arg call fills the four places in a single pass, so a path that contains text such as %2
    // is shown as it is.
    return QStringLiteral("Kelsun %1\n"
                          "Apache License 2.0 (SPDX: Apache-2.0)\n\n"
                          "%2\n"
                          "设置：%3\n"
                          "数据：%4")
        .arg(QString::fromUtf8(KelsunVersion().data(),
                               static_cast<qsizetype>(KelsunVersion().size())),
             profile, QDir::toNativeSeparators(facts.settingsFile),
             QDir::toNativeSeparators(facts.dataFolder));
}

QString ThirdPartyNotice() {
    QFile file(QStringLiteral(":/about/NOTICE"));
    // If the resource cannot be opened the notice is empty and the box still appears.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void AttachAboutBox(QWidget& window, std::function<AboutFacts()> facts) {
    auto* about = new QAction(QString::fromUtf8(kAboutTitle) + QStringLiteral("…"), &window);
    about->setShortcut(QKeySequence::HelpContents);
    QObject::connect(about, &QAction::triggered, &window,
                     [&window, facts = std::move(facts)] { ShowAboutBox(window, facts()); });
    // Adding the action to the window makes its shortcut work without a menu bar.
    window.addAction(about);
    window.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&window, &QWidget::customContextMenuRequested, &window,
                     [&window, about](const QPoint& at) {
                         QMenu menu;
                         menu.addAction(about);
                         menu.exec(window.mapToGlobal(at));
                     });
}

} // namespace kelsun
