/*
 * Checks that pressing Ctrl+C on the standard message box and on the yes/no box copies caption,
 * text and buttons to the clipboard as ruled sections. A modal handler presses the keys and closes
 * the box. Each case's Show then opens its box, and the clipboard is compared once Show returns.
 */
#include "gui/StandardDialogsWidgets.h"
#include "support/ModalDriver.h"
#include "support/QtPrinters.h"

#include <functional>
#include <ostream>

#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct CopyCase {
    const char* Name;
    std::function<void()> Show;
    QString Expected;
};

void PrintTo(const CopyCase& aCase, std::ostream* aStream) {
    *aStream << aCase.Name;
}

class StandardBoxCopyTest : public ::testing::TestWithParam<CopyCase> {};

// Every box the user may want to quote in a bug report gives its whole content to Ctrl+C, laid out
// as the system boxes of Windows do.
TEST_P(StandardBoxCopyTest, CtrlCPutsCaptionTextAndButtonsOnTheClipboard) {
    // Seeding the clipboard makes a box that copies nothing fail the comparison, instead of
    // passing on text left by an earlier case.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // Set up before Show so it is in place when the box opens; reject() closes the box so that
    // Show can return.
    WhenModal<QMessageBox>([](QMessageBox* aBox) {
        QTest::keyClick(aBox, Qt::Key_C, Qt::ControlModifier);
        aBox->reject();
    });
    GetParam().Show();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), GetParam().Expected);
}

// Separates the sections as rule, caption, rule, text, rule, buttons, rule, each ending in a
// newline; the text keeps its own \r\n inside.
const QString RULE = QStringLiteral("---------------------------\n");

INSTANTIATE_TEST_SUITE_P(
    Boxes, StandardBoxCopyTest,
    ::testing::Values(
        CopyCase{"message", [] { ShowStandardMessage(QStringLiteral("Disk full.\r\nTry again.")); },
                 RULE + QStringLiteral("Quillet\n") + RULE + QStringLiteral("Disk full.\r\nTry again.\n") +
                     RULE + QStringLiteral("OK\n") + RULE},
        CopyCase{"confirmation",
                 [] {
                     // The handler rejects the box, which ConfirmYesNo must report as false; the
                     // copied button row puts three spaces between Yes and No.
                     EXPECT_FALSE(
                         ConfirmYesNo(QStringLiteral("Delete it?"), QStringLiteral("Delete Snippet")));
                 },
                 RULE + QStringLiteral("Delete Snippet\n") + RULE + QStringLiteral("Delete it?\n") + RULE +
                     QStringLiteral("Yes   No\n") + RULE}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

} // namespace
