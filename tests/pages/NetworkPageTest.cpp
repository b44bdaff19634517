// The Network page's two content fields: converting between plain and hex form on a box click,
// and keeping the hex form to hex digits whatever way the user brings text in.
#include "GbkTestText.h"
#include "PageTestSupport.h"
#include "pages/ConfigNetwork.h"
#include "view/NetworkControls.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QtTest/QTest>

namespace kelsun {
namespace {

constexpr int kHeartbeatEdit = NetworkControl::HeartbeatContentEdit;
constexpr int kHeartbeatBox = NetworkControl::HeartbeatHexBox;
constexpr int kRegistrationEdit = NetworkControl::RegistrationContentEdit;
constexpr int kRegistrationBox = NetworkControl::RegistrationHexBox;

class NetworkPageTest : public test::PageTest {
protected:
    QLineEdit& Edit(int id) { return *test::ControlOf<QLineEdit>(page, id); }
    QCheckBox& Box(int id) { return *test::ControlOf<QCheckBox>(page, id); }

    CConfigNetwork page;
};

struct ConversionCase {
    const char* name;
    std::string plain; // code page 936 bytes
    std::string hex;
};

void PrintTo(const ConversionCase& c, std::ostream* os) {
    *os << c.name;
}

class NetworkConversionTest : public NetworkPageTest,
                              public ::testing::WithParamInterface<ConversionCase> {};

// Plain to hex and back, through a click on the box, on both content fields.
TEST_P(NetworkConversionTest, BoxClickConvertsBothWays) {
    const ConversionCase& c = GetParam();
    for (const auto& [editId, boxId] : {std::pair{kHeartbeatEdit, kHeartbeatBox},
                                        std::pair{kRegistrationEdit, kRegistrationBox}}) {
        Box(boxId).click(); // to plain form
        ASSERT_FALSE(page.Checked(boxId));
        page.SetText(editId, GbkText(c.plain));
        Box(boxId).click();
        EXPECT_TRUE(page.Checked(boxId));
        EXPECT_EQ(page.Text(editId), GbkText(c.hex));
        Box(boxId).click();
        EXPECT_FALSE(page.Checked(boxId));
        EXPECT_EQ(page.Text(editId), GbkText(c.plain));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Contents, NetworkConversionTest,
    ::testing::Values(ConversionCase{"Letters", "AB", "4142"},
                      ConversionCase{"CarriageReturnIsBlankAndOneDigit", "\r", " d"},
                      ConversionCase{"GbkCharacterIsTwoBytes", "\xD6\xD0", "d6d0"},
                      ConversionCase{"Empty", "", ""},
                      ConversionCase{"ZeroByteIsKept", std::string("A\0B", 3), "41 042"}));

TEST_F(NetworkPageTest, OddLengthConvertsItsLastDigitAlone) {
    page.SetText(kHeartbeatEdit, "414"_gbk);
    Box(kHeartbeatBox).click();
    EXPECT_EQ(page.Text(kHeartbeatEdit), "A\x04"_gbk);
}

TEST_F(NetworkPageTest, BytesThatAreNoTextStayInHexForm) {
    // A lead byte without its second byte is no code-page-936 character: as plain text it would
    // come back as another byte.
    for (const char* hex : {"4181", "817F41"}) {
        page.SetChecked(kHeartbeatBox, true);
        page.SetText(kHeartbeatEdit, GbkText(hex));
        Box(kHeartbeatBox).click();
        EXPECT_TRUE(page.Checked(kHeartbeatBox)) << hex;
        EXPECT_EQ(page.Text(kHeartbeatEdit), GbkText(hex));
    }
}

TEST_F(NetworkPageTest, HexFormKeepsTypedTextToHexDigits) {
    QLineEdit& edit = Edit(kHeartbeatEdit);
    QTest::keyClicks(&edit, QStringLiteral("0a G.fZ9"));
    EXPECT_EQ(edit.text(), QStringLiteral("0af9"));
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), QStringLiteral("0af"));

    // A refused key typed over a selection does not delete it.
    edit.setSelection(1, 2);
    QTest::keyClicks(&edit, QStringLiteral("x"));
    EXPECT_EQ(edit.text(), QStringLiteral("0af"));
    EXPECT_EQ(edit.cursorPosition(), 1);
}

TEST_F(NetworkPageTest, HexFormPasteKeepsOnlyHexDigits) {
    QLineEdit& edit = Edit(kRegistrationEdit);
    page.SetText(kRegistrationEdit, "AA"_gbk);
    QApplication::clipboard()->setText(QStringLiteral("12 34-zz\r\n\xE4\xB8\xAD"
                                                      "Ab"));
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), QStringLiteral("AA1234Ab"));
    // The context menu's paste is the same slot.
    edit.setCursorPosition(1);
    edit.paste();
    EXPECT_EQ(edit.text(), QStringLiteral("A1234AbA1234Ab"));
    // Nothing allowed in it: nothing changes.
    QApplication::clipboard()->setText(QStringLiteral("-- zz --"));
    edit.paste();
    EXPECT_EQ(edit.text(), QStringLiteral("A1234AbA1234Ab"));
}

TEST_F(NetworkPageTest, HexFormFiltersInputMethodText) {
    QLineEdit& edit = Edit(kHeartbeatEdit);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("中1文f"));
    QApplication::sendEvent(&edit, &commit);
    EXPECT_EQ(edit.text(), QStringLiteral("1f"));
}

TEST_F(NetworkPageTest, TextsSetByCodeAreShownAsTheyAre) {
    // A profile or the main window may put anything there; typing after it keeps it.
    page.SetText(kHeartbeatEdit, "12 zz"_gbk);
    QLineEdit& edit = Edit(kHeartbeatEdit);
    EXPECT_EQ(edit.text(), QStringLiteral("12 zz"));
    QTest::keyClicks(&edit, QStringLiteral("a-"));
    EXPECT_EQ(edit.text(), QStringLiteral("12 zza"));
}

TEST_F(NetworkPageTest, PlainFormTakesAnything) {
    Box(kHeartbeatBox).click();
    QLineEdit& edit = Edit(kHeartbeatEdit);
    QTest::keyClicks(&edit, QStringLiteral("ping 1"));
    EXPECT_EQ(edit.text(), QStringLiteral("ping 1"));
    // The registration field keeps its own form.
    QTest::keyClicks(&Edit(kRegistrationEdit), QStringLiteral("ping 1"));
    EXPECT_EQ(Edit(kRegistrationEdit).text(), QStringLiteral("1"));
}

TEST_F(NetworkPageTest, BoxTickedByCodeFiltersWithoutConverting) {
    Box(kHeartbeatBox).click();
    page.SetText(kHeartbeatEdit, "hi"_gbk);
    page.SetChecked(kHeartbeatBox, true); // as the main window does after reading the device
    EXPECT_EQ(page.Text(kHeartbeatEdit), "hi"_gbk);
    QTest::keyClicks(&Edit(kHeartbeatEdit), QStringLiteral("x1"));
    EXPECT_EQ(page.Text(kHeartbeatEdit), "hi1"_gbk);
}

} // namespace
} // namespace kelsun
