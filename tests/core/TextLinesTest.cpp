/*
 * Checks that SplitLinesToList treats CR, LF and CRLF each as one break, and that a final break
 * opens no empty last line.
 */
#include "core/TextLinesUnit.h"

#include <gtest/gtest.h>

TEST(SplitLinesTest, EveryKindOfBreakEndsALineAndTheLastBreakStartsNone) {
    EXPECT_EQ(SplitLinesToList(QString()), QStringList());
    EXPECT_EQ(SplitLinesToList(QStringLiteral("a")), QStringList{"a"});
    EXPECT_EQ(SplitLinesToList(QStringLiteral("a\r\n")), QStringList{"a"});
    EXPECT_EQ(SplitLinesToList(QStringLiteral("a\r\n\r\n")), (QStringList{"a", ""}));
    // LF followed by CR is two separate breaks, not one pair, so two empty lines result.
    EXPECT_EQ(SplitLinesToList(QStringLiteral("\n\r")), (QStringList{"", ""}));
    EXPECT_EQ(SplitLinesToList(QStringLiteral("a\rb\nc\r\nd")), (QStringList{"a", "b", "c", "d"}));
    // CR, then CRLF, then LF: three breaks make three lines.
    EXPECT_EQ(SplitLines(QStringLiteral("\r\r\n\n")).size(), 3);
}
