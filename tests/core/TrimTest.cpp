/*
 * Checks that TrimBlanks strips control characters and ASCII blanks from both ends but keeps other
 * Unicode spaces. It also works on a QStringView, and it returns an untrimmed QString that shares
 * its data.
 */
#include "core/TrimUnit.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

TEST(TrimBlanksTest, RemovesControlCharactersAndBlanksAtTheEndsOnly) {
    EXPECT_EQ(TrimBlanks(QString()), QString());
    EXPECT_EQ(TrimBlanks(QStringLiteral(" \t\r\n")), QString());
    // \x01 and \x1F are stripped along with the spaces at the ends, while the inner space stays.
    EXPECT_EQ(TrimBlanks(QStringLiteral("\x01 a b\x1F ")), QStringLiteral("a b"));
    // A no-break space and an ideographic space belong to the text.
    EXPECT_EQ(TrimBlanks(QString(QChar(0xA0)) + QStringLiteral("a ") + QChar(0x3000)),
              QString(QChar(0xA0)) + QStringLiteral("a ") + QChar(0x3000));
    EXPECT_EQ(TrimBlanks(QStringView(u"  view\t")), QStringView(u"view"));
}

TEST(TrimBlanksTest, UntrimmedStringIsSharedNotCopied) {
    const QString name = QStringLiteral("name");
    // Equal data pointers show that the result shares the input's buffer when nothing was trimmed.
    EXPECT_EQ(TrimBlanks(name).constData(), name.constData());
}
