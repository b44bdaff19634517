#include "app/QtTranslations.h"

#include "GuiTestSupport.h"

#include <QAbstractButton>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace kelsun {
namespace {

// The window's questions name the buttons 确定 and 取消 ("确定：包含密码"), so the buttons Qt
// makes must carry exactly those texts, and Qt's file dialog must not speak English beside them.
TEST(QtTranslations, StandardButtonsAndFileDialogSpeakTheWindowsLanguage) {
    QApplication& app = test::GuiApp();
    ASSERT_TRUE(InstallQtTranslations(app));

    QMessageBox question(QMessageBox::Question, QStringLiteral("保存配置"), QStringLiteral("?"),
                         QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(question.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
    EXPECT_EQ(question.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
}

} // namespace
} // namespace kelsun
