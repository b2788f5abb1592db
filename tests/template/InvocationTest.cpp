/*
 * Tests TInvocation from the outside: each case loads a snippet through Loaded, reads the faults a
 * TMessageRecorder caught during that load and the parameter list, then sets Value and ValueSize
 * and checks what RenderToString and RenderToList return and the RenderedIndex and RenderedRow
 * each render fills in. Every test that checks messages makes its recorder before the load.
 * Parameter positions are 0-based UTF-16 rows, columns and indexes, with Size covering both brace
 * pairs, while fault messages count row and column from 1. Very large and random texts check that
 * parsing and rendering finish and keep the same invariants.
 */
#include "support/MessageRecorder.h"
#include "support/QtPrinters.h"
#include "template/InvocationUnit.h"

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// One expected parameter. Row advances only at a CR LF pair, Index is the offset of the first
// opening brace, and Size spans both brace pairs, so the inner text is Size - 4 units long.
struct ExpectedParameter {
    int Row;
    int Column;
    int Index;
    int Size;
    QString OriginalValue;
};

// Messages holds at most one fault in every case below, and Parameters lists them in text order.
struct ParseCase {
    const char* Name;
    QString Code;
    std::vector<ExpectedParameter> Parameters;
    QStringList Messages;
};

void PrintTo(const ParseCase& aCase, std::ostream* aStream) {
    *aStream << aCase.Name;
}

// The three fault texts. Stray and Unclosed put no space between col and its number, and
// expectations must match character for character.
QString Nested(int aRow, int aCol) {
    return QStringLiteral("Parse error - nested parameters in snippet (row %1, col %2).").arg(aRow).arg(aCol);
}

QString Stray(int aRow, int aCol) {
    return QStringLiteral("Parse error - }} found with no matching {{ (row %1, col%2).").arg(aRow).arg(aCol);
}

QString Unclosed(int aRow, int aCol) {
    return QStringLiteral("Parse error - unclosed {{ encountered (row %1, col%2).").arg(aRow).arg(aCol);
}

// Any parse fault is reported during this call, so a recorder made beforehand catches it.
TInvocation Loaded(const QString& aCode) {
    TInvocation invocation;
    invocation.LoadSnippet(TSnippet{QStringLiteral("name"), aCode});
    return invocation;
}

class ParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTest, FindsParametersAndReportsFaults) {
    const ParseCase& c = GetParam();
    TMessageRecorder recorder;
    TInvocation invocation = Loaded(c.Code);

    EXPECT_EQ(recorder.Messages(), c.Messages);
    const QList<TInvocationParameter>& parameters = invocation.Parameters();
    // ASSERT, not EXPECT: the loop indexes both lists by the same k and must not run when their
    // lengths differ.
    ASSERT_EQ(parameters.size(), static_cast<qsizetype>(c.Parameters.size()));
    for (qsizetype k = 0; k < parameters.size(); ++k) {
        SCOPED_TRACE(k);
        const TInvocationParameter& p = parameters[k];
        const ExpectedParameter& e = c.Parameters[static_cast<size_t>(k)];
        EXPECT_EQ(p.Row, e.Row);
        EXPECT_EQ(p.Column, e.Column);
        EXPECT_EQ(p.Index, e.Index);
        EXPECT_EQ(p.Size, e.Size);
        // Right after loading, Value equals the inner text and ValueSize its length, so an
        // unchanged render gives back each inner text.
        EXPECT_EQ(p.ValueSize, e.Size - 4);
        EXPECT_EQ(p.OriginalValue, e.OriginalValue);
        EXPECT_EQ(p.Value, e.OriginalValue);
    }
}

// One character outside the Basic Multilingual Plane, stored in a QString as two UTF-16 units.
const QString SMILE = QStringLiteral("\U0001F600");

// Reading the expectations: with three backslashes before {{x}}, the run escapes the first brace,
// so }} at index 6 is stray, column 7. In {{x}}} the stray pair is put at column 5, on the second
// brace of the pair that closed the parameter; {{{x}} likewise reports nesting at column 2. In the
// surrogate case, row 1 starts at index 10, so the second {{ sits at index 12, column 2, and its
// two-unit value makes Size 6.
INSTANTIATE_TEST_SUITE_P(
    Templates, ParseTest,
    ::testing::Values(
        ParseCase{"no_parameters", QStringLiteral("no braces\r\nhere { } {x} }"), {}, {}},
        ParseCase{"empty_text", QString(), {}, {}},
        ParseCase{"empty_parameter", QStringLiteral("{{}}"), {{0, 0, 0, 4, QString()}}, {}},
        ParseCase{"two_lines",
                  QStringLiteral("Hi {{ who }}\r\nx{{who}}"),
                  {{0, 3, 3, 9, QStringLiteral(" who ")}, {1, 1, 15, 7, QStringLiteral("who")}},
                  {}},
        ParseCase{"escaped_opening_brace", QStringLiteral("\\{{x}}"), {}, {Stray(1, 5)}},
        ParseCase{"escaped_both_delimiters", QStringLiteral("\\{{x\\}}"), {}, {}},
        ParseCase{"backslash_run_escapes_next_character", QStringLiteral("\\\\\\{{x}}"), {}, {Stray(1, 7)}},
        ParseCase{"backslash_run_ends_before_blank",
                  QStringLiteral("\\\\ {{x}}"),
                  {{0, 3, 3, 5, QStringLiteral("x")}},
                  {}},
        // The escaped line break is not counted: the column goes on from the first line's start.
        ParseCase{"escaped_line_break", QStringLiteral("a\\\r\nb}}"), {}, {Stray(1, 6)}},
        ParseCase{"extra_closing_braces",
                  QStringLiteral("{{a}}}}"),
                  {{0, 0, 0, 5, QStringLiteral("a")}},
                  {Stray(1, 5)}},
        ParseCase{"odd_closing_brace",
                  QStringLiteral("{{x}}}"),
                  {{0, 0, 0, 5, QStringLiteral("x")}},
                  {Stray(1, 5)}},
        ParseCase{"third_opening_brace", QStringLiteral("{{{x}}"), {}, {Nested(1, 2)}},
        ParseCase{"nested_after_a_parameter",
                  QStringLiteral("{{a}}\r\n  {{b {{c}}"),
                  {{0, 0, 0, 5, QStringLiteral("a")}},
                  {Nested(2, 7)}},
        ParseCase{"unclosed", QStringLiteral("a{{b"), {}, {Unclosed(1, 2)}},
        ParseCase{"unclosed_single_closing_brace", QStringLiteral("{{x}"), {}, {Unclosed(1, 1)}},
        // Reported where the parameter opened, not where the text ended.
        ParseCase{"unclosed_over_lines", QStringLiteral("x\r\n\r\nab{{c\r\nd"), {}, {Unclosed(3, 3)}},
        ParseCase{"parameter_spanning_line_break",
                  QStringLiteral("{{a\r\nb}} {{c}}"),
                  {{0, 0, 0, 8, QStringLiteral("a\r\nb")}, {1, 4, 9, 5, QStringLiteral("c")}},
                  {}},
        ParseCase{"lone_lf_and_cr_are_no_line_breaks",
                  QStringLiteral("a\nb\r{{x}}"),
                  {{0, 4, 4, 5, QStringLiteral("x")}},
                  {}},
        ParseCase{"outside_bmp_counts_two_units",
                  SMILE + QStringLiteral(" {{x}}\r\n") + SMILE + QStringLiteral("{{") + SMILE +
                      QStringLiteral("}}"),
                  {{0, 3, 3, 5, QStringLiteral("x")}, {1, 2, 12, 6, SMILE}},
                  {}},
        ParseCase{"nul_and_lone_surrogates",
                  QString(QChar(0)) + QChar(0xD800) + QStringLiteral("{{") + QChar(0xDC00) + QChar(0) +
                      QStringLiteral("}}") + QChar(0xDBFF),
                  {{0, 2, 2, 6, QString(QChar(0xDC00)) + QChar(0)}},
                  {}}));

// Each whole occurrence, braces included, is replaced by its value. With Ann in both, the second
// value starts at 9 (Hi Ann is 6, CR LF 2, x 1); lengthening the first by 8 units moves it to 17.
TEST(Render, ReplacesEachOccurrenceWithItsValue) {
    TMessageRecorder recorder;
    TInvocation invocation = Loaded(QStringLiteral("Hi {{ who }}\r\nx{{who}}"));
    EXPECT_EQ(invocation.RenderToString(), QStringLiteral("Hi  who \r\nxwho"));

    QList<TInvocationParameter>& parameters = invocation.Parameters();
    for (qsizetype k = 0; k < parameters.size(); ++k) {
        TInvocationParameter p = parameters[k];
        p.Value = QStringLiteral("Ann");
        p.ValueSize = 3;
        parameters[k] = p;
    }
    EXPECT_EQ(invocation.RenderToString(), QStringLiteral("Hi Ann\r\nxAnn"));
    EXPECT_EQ(parameters[0].RenderedIndex, 3);
    EXPECT_EQ(parameters[1].RenderedIndex, 9);
    EXPECT_EQ(parameters[1].RenderedRow, 1);

    // Values change again: the positions follow.
    parameters[0].Value = QStringLiteral("Bartholomew");
    parameters[0].ValueSize = 11;
    EXPECT_EQ(invocation.RenderToString(), QStringLiteral("Hi Bartholomew\r\nxAnn"));
    EXPECT_EQ(parameters[0].RenderedIndex, 3);
    EXPECT_EQ(parameters[1].RenderedIndex, 17);
    EXPECT_TRUE(recorder.Messages().isEmpty());
}

// Empty values take no room: the first lands at 1 after a, and the next two both land at 2, right
// after b.
TEST(Render, EmptyValuesLeaveNothingBehind) {
    TInvocation invocation = Loaded(QStringLiteral("a{{x}}b{{y}}{{z}}c"));
    for (TInvocationParameter& p : invocation.Parameters()) {
        p.Value.clear();
        p.ValueSize = 0;
    }
    EXPECT_EQ(invocation.RenderToString(), QStringLiteral("abc"));
    const QList<TInvocationParameter>& parameters = invocation.Parameters();
    EXPECT_EQ(parameters[0].RenderedIndex, 1);
    EXPECT_EQ(parameters[1].RenderedIndex, 2);
    EXPECT_EQ(parameters[2].RenderedIndex, 2);
}

// Escapes are copied into the rendered text as written; only {{y}} is replaced, at 12, after the 7
// units of the escaped pair and the 5 of " and ".
TEST(Render, KeepsEscapedDelimitersAndBackslashes) {
    TMessageRecorder recorder;
    const QString code = QStringLiteral("\\{{x\\}} and {{y}} \\\r\n");
    TInvocation invocation = Loaded(code);
    ASSERT_EQ(invocation.Parameters().size(), 1);
    invocation.Parameters()[0].Value = QStringLiteral("Y");
    invocation.Parameters()[0].ValueSize = 1;
    EXPECT_EQ(invocation.RenderToString(), QStringLiteral("\\{{x\\}} and Y \\\r\n"));
    EXPECT_EQ(invocation.Parameters()[0].RenderedIndex, 12);
    EXPECT_TRUE(recorder.Messages().isEmpty());
}

// The stray }} at index 12 (column 13) leaves c unfound: a and b render their defaults, and the
// rest, {{c}} included, comes out as text.
TEST(Render, KeepsParametersFoundBeforeAFault) {
    TMessageRecorder recorder;
    TInvocation invocation = Loaded(QStringLiteral("{{a}} {{b}} }} {{c}}"));
    EXPECT_EQ(recorder.Messages(), QStringList{Stray(1, 13)});
    ASSERT_EQ(invocation.Parameters().size(), 2);
    EXPECT_EQ(invocation.RenderToString(), QStringLiteral("a b }} {{c}}"));
}

// A new invocation has no name and renders to nothing; a second LoadSnippet replaces name and
// parameters alike.
TEST(LoadSnippet, StartsOverWithEachSnippet) {
    TMessageRecorder recorder;
    TInvocation invocation;
    EXPECT_TRUE(invocation.SnippetName().isEmpty());
    EXPECT_TRUE(invocation.RenderToString().isEmpty());

    invocation.LoadSnippet(TSnippet{QStringLiteral("first"), QStringLiteral("{{a}}{{b}}")});
    QStringList lines;
    invocation.RenderToList(lines);
    invocation.LoadSnippet(TSnippet{QStringLiteral("second"), QStringLiteral("x {{c}}")});
    EXPECT_EQ(invocation.SnippetName(), QStringLiteral("second"));
    ASSERT_EQ(invocation.Parameters().size(), 1);
    EXPECT_EQ(invocation.Parameters()[0].OriginalValue, QStringLiteral("c"));
    EXPECT_EQ(invocation.RenderToString(), QStringLiteral("x c"));
}

struct LinesCase {
    const char* Name;
    QString Text;
    QStringList Lines;
};

void PrintTo(const LinesCase& aCase, std::ostream* aStream) {
    *aStream << aCase.Name;
}

class RenderToListTest : public ::testing::TestWithParam<LinesCase> {};

// The single {{x}} makes the value the whole rendered text. The list starts with a stale entry,
// which must be gone afterwards.
TEST_P(RenderToListTest, SplitsTheRenderedTextIntoLines) {
    const LinesCase& c = GetParam();
    TInvocation invocation = Loaded(QStringLiteral("{{x}}"));
    invocation.Parameters()[0].Value = c.Text;
    invocation.Parameters()[0].ValueSize = static_cast<int>(c.Text.size());
    QStringList lines{QStringLiteral("stale")};
    invocation.RenderToList(lines);
    EXPECT_EQ(lines, c.Lines);
}

// CR, LF and CR LF each end a line, LF then CR is two breaks, and a final break adds no empty
// line: only CR LF gives one empty line, empty text none.
INSTANTIATE_TEST_SUITE_P(
    Lines, RenderToListTest,
    ::testing::Values(LinesCase{"empty", QString(), {}}, LinesCase{"one_line", QStringLiteral("a"), {"a"}},
                      LinesCase{"final_break_adds_nothing", QStringLiteral("a\r\n"), {"a"}},
                      LinesCase{"blank_last_line", QStringLiteral("a\r\n\r\n"), {"a", ""}},
                      LinesCase{"only_a_break", QStringLiteral("\r\n"), {""}},
                      LinesCase{"every_kind_of_break", QStringLiteral("a\nb\rc\r\nd"), {"a", "b", "c", "d"}},
                      LinesCase{"lf_cr_is_two_breaks", QStringLiteral("a\n\rb"), {"a", "", "b"}}));

// Large and hostile texts: each must finish (in linear time; a quadratic step would not finish
// here in any reasonable time) and end with the right outcome.
constexpr qsizetype TEN_MB = 10 * 1024 * 1024;

// The second brace starts another pair while the first is open, so nesting is reported at column 2
// and no parameter is kept.
TEST(HostileText, TenMegabytesOfOpeningBraces) {
    TMessageRecorder recorder;
    TInvocation invocation = Loaded(QString(TEN_MB, u'{'));
    EXPECT_EQ(recorder.Messages(), QStringList{Nested(1, 2)});
    EXPECT_TRUE(invocation.Parameters().isEmpty());
}

TEST(HostileText, TenMegabytesOfClosingBraces) {
    TMessageRecorder recorder;
    TInvocation invocation = Loaded(QString(TEN_MB, u'}'));
    EXPECT_EQ(recorder.Messages(), QStringList{Stray(1, 1)});
}

// The {{ opens at row 2, column 2 and never closes; the whole text renders unchanged, 3 + 3 +
// TEN_MB units.
TEST(HostileText, ParameterLeftOpenOverTenMegabytes) {
    TMessageRecorder recorder;
    TInvocation invocation =
        Loaded(QStringLiteral("x\r\n {{") + QStringLiteral("ab\r\n").repeated(TEN_MB / 4));
    EXPECT_EQ(recorder.Messages(), QStringList{Unclosed(2, 2)});
    EXPECT_EQ(invocation.RenderToString().size(), TEN_MB + 6);
}

// The run escapes the first brace, so the }} after x, at index TEN_MB + 3, is the stray pair at
// column TEN_MB + 4.
TEST(HostileText, TenMegabytesOfBackslashes) {
    TMessageRecorder recorder;
    TInvocation invocation = Loaded(QString(TEN_MB, u'\\') + QStringLiteral("{{x}}"));
    EXPECT_EQ(recorder.Messages(), QStringList{Stray(1, static_cast<int>(TEN_MB) + 4)});
}

// Each {{}} renders as one v, so the last value lands at count - 1.
TEST(HostileText, QuarterMillionParametersRenderInOnePass) {
    TMessageRecorder recorder;
    const qsizetype count = 256 * 1024;
    TInvocation invocation = Loaded(QStringLiteral("{{}}").repeated(count) + QStringLiteral("end"));
    ASSERT_EQ(invocation.Parameters().size(), count);
    for (TInvocationParameter& p : invocation.Parameters()) {
        p.Value = QStringLiteral("v");
        p.ValueSize = 1;
    }
    EXPECT_EQ(invocation.RenderToString(), QStringLiteral("v").repeated(count) + QStringLiteral("end"));
    EXPECT_EQ(invocation.Parameters().last().RenderedIndex, count - 1);
    EXPECT_TRUE(recorder.Messages().isEmpty());
}

// Random texts over the characters that matter to the parser, checked against what must hold for
// any input: parameters sit on their braces in ascending order, at most one fault is reported, and
// every value lands where RenderedIndex says.
TEST(HostileText, RandomTextsKeepTheParameterInvariants) {
    // Braces appear twice so doubled braces come up often.
    const QChar alphabet[] = {u'{', u'{', u'}', u'}', u'\\', u'\r', u'\n', u'a', QChar(0), QChar(0xD800)};
    // A fixed seed gives the same 5000 texts on every run, so a failure reproduces.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> pick(0, std::size(alphabet) - 1);
    std::uniform_int_distribution<int> length(0, 40);
    TMessageRecorder recorder;
    for (int round = 0; round < 5000; ++round) {
        QString code;
        for (int n = length(random); n > 0; --n)
            code.append(alphabet[pick(random)]);
        SCOPED_TRACE(code.toUtf8().toPercentEncoding().toStdString());
        // Drops the previous round's messages so the at-most-one check sees only this text.
        recorder.Clear();
        TInvocation invocation = Loaded(code);
        ASSERT_LE(recorder.Messages().size(), 1);

        QList<TInvocationParameter>& parameters = invocation.Parameters();
        qsizetype expectedLength = code.size();
        int previousEnd = 0;
        for (qsizetype k = 0; k < parameters.size(); ++k) {
            TInvocationParameter& p = parameters[k];
            ASSERT_GE(p.Index, previousEnd);
            ASSERT_EQ(code.mid(p.Index, 2), QStringLiteral("{{"));
            ASSERT_EQ(code.mid(p.Index + p.Size - 2, 2), QStringLiteral("}}"));
            ASSERT_EQ(p.OriginalValue, code.mid(p.Index + 2, p.Size - 4));
            // An escaped break does not count, so Row can fall below the number of CR LF pairs
            // before the parameter but never exceed it.
            ASSERT_LE(p.Row, code.left(p.Index).count(QStringLiteral("\r\n")));
            previousEnd = p.Index + p.Size;
            // 0, 1 or 2 copies of k's digits, so empty, short and long values all occur; each
            // changes the rendered length by ValueSize - Size.
            p.Value = QString::number(k).repeated(static_cast<qsizetype>(k % 3));
            p.ValueSize = static_cast<int>(p.Value.size());
            expectedLength += p.ValueSize - p.Size;
        }
        const QString rendered = invocation.RenderToString();
        ASSERT_EQ(rendered.size(), expectedLength);
        for (const TInvocationParameter& p : std::as_const(parameters))
            ASSERT_EQ(rendered.mid(p.RenderedIndex, p.ValueSize), p.Value);
    }
}

} // namespace
