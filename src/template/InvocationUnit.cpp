/*
 * Finds every "{{...}}" parameter in a snippet's code and renders the code with each parameter
 * replaced by its current Value. LoadSnippet copies the snippet and parses it at once, so
 * Parameters() always matches the code loaded last. RenderToString walks that list front to back,
 * relying on its ascending Index order, and records where each value landed so a caller can
 * highlight it. RenderToList splits the same render into lines.
 */
#include "template/InvocationUnit.h"

#include "core/ExceptionsUnit.h"
#include "core/MessagesUnit.h"
#include "core/TextLinesUnit.h"

#include <algorithm>
#include <limits>

#include <QStringView>

namespace {

// Messages count rows and columns from 1. The missing blank after "col" in two of them is how
// users have always seen them; keep it.
QString NestedParametersMessage(int aRow, int aColumn) {
    return QStringLiteral("Parse error - nested parameters in snippet (row %1, col %2).")
        .arg(aRow + 1)
        .arg(aColumn + 1);
}

QString StrayClosingMessage(int aRow, int aColumn) {
    return QStringLiteral("Parse error - }} found with no matching {{ (row %1, col%2).")
        .arg(aRow + 1)
        .arg(aColumn + 1);
}

QString UnclosedParameterMessage(int aRow, int aColumn) {
    return QStringLiteral("Parse error - unclosed {{ encountered (row %1, col%2).")
        .arg(aRow + 1)
        .arg(aColumn + 1);
}

} // namespace

void TInvocation::LoadSnippet(const TSnippet& aSnippet) {
    fSnippet = aSnippet;
    fOriginalCode = aSnippet.Code;
    // Must follow the copy into fOriginalCode, the only field the parser reads.
    ParseOriginalCode();
    // Cleared so that no text rendered from the previous snippet outlives it.
    fRenderedCode.clear();
}

void TInvocation::ParseOriginalCode() {
    fParameters.clear();
    // Positions are kept in int fields, so longer code could not be indexed.
    if (fOriginalCode.size() > std::numeric_limits<int>::max())
        throw EQuilletException(QStringLiteral("The snippet is too large to be used as a template."));

    const QChar* text = fOriginalCode.constData();
    const int length = static_cast<int>(fOriginalCode.size());
    // True when the two characters at aIndex match. The bound check keeps a pair from reading past
    // the end when aIndex is the last character.
    const auto pairAt = [text, length](int aIndex, char16_t aFirst, char16_t aSecond) {
        return aIndex + 1 < length && text[aIndex] == aFirst && text[aIndex + 1] == aSecond;
    };

    bool open = false;
    bool escaping = false;
    int row = 0;
    int lineStart = 0;
    int openRow = -1;
    int openColumn = -1;
    int openIndex = -1;

    // Pairs are tested at each index, so overlapping braces match twice: in "{{{", index 0 opens a
    // parameter and index 1 reports nesting.
    for (int i = 0; i < length; ++i) {
        const bool backslash = text[i] == u'\\';
        if (backslash)
            escaping = true;
        const int column = i - lineStart;
        if (!escaping) {
            // Only an unescaped CR LF starts a new row. A lone LF or CR stays in the current row
            // and adds to later columns.
            if (pairAt(i, u'\r', u'\n')) {
                ++row;
                lineStart = i + 2;
            } else if (pairAt(i, u'{', u'{')) {
                if (open) {
                    ShowMessage(NestedParametersMessage(row, column));
                    return;
                }
                open = true;
                openIndex = i;
                openRow = row;
                openColumn = column;
            } else if (pairAt(i, u'}', u'}')) {
                if (!open) {
                    ShowMessage(StrayClosingMessage(row, column));
                    return;
                }
                // Example: in "a{{x}}" the parameter opens at index 1 and closes at 4, so Size is
                // 4 + 2 - 1 = 5 and ValueSize 1, the inner "x".
                TInvocationParameter parameter;
                parameter.Row = openRow;
                parameter.Column = openColumn;
                parameter.Index = openIndex;
                parameter.Size = i + 2 - openIndex;
                parameter.ValueSize = parameter.Size - 4;
                parameter.OriginalValue = fOriginalCode.mid(openIndex + 2, parameter.ValueSize);
                parameter.Value = parameter.OriginalValue;
                fParameters.append(parameter);
                // Resetting open lets the next "{{" begin a new parameter.
                open = false;
            }
        }
        // A run of backslashes keeps escaping on; the first other character is the last one escaped.
        if (!backslash)
            escaping = false;
    }

    // Parameters closed before the dangling "{{" stay in the list. The message points at the
    // unmatched opening, not at the end of the code.
    if (open)
        ShowMessage(UnclosedParameterMessage(openRow, openColumn));
}

QString TInvocation::RenderToString() {
    const QStringView code(fOriginalCode);
    const qsizetype length = code.size();

    qsizetype valuesLength = 0;
    for (const TInvocationParameter& parameter : std::as_const(fParameters))
        valuesLength += parameter.Value.size();
    QString result;
    // The code plus all values is at least the final length, so the appends below do not
    // reallocate.
    result.reserve(length + valuesLength);

    // Built front to back in one pass, so a large snippet with many parameters costs no more than
    // copying it once. Positions are clamped so that entries a caller has damaged cannot reach
    // outside the code.
    qsizetype copiedUpTo = 0;
    // How far original positions after the current parameter have moved in the result. Each
    // parameter adds ValueSize minus Size: "{{x}}" (Size 5) given "hello" shifts nothing, while
    // given "" it shifts later parameters by -5.
    qint64 displacement = 0;
    for (TInvocationParameter& parameter : fParameters) {
        const qsizetype start = std::clamp<qsizetype>(parameter.Index, copiedUpTo, length);
        const qsizetype end =
            std::clamp<qsizetype>(static_cast<qsizetype>(parameter.Index) + parameter.Size, start, length);
        result.append(code.sliced(copiedUpTo, start - copiedUpTo));
        result.append(parameter.Value);
        copiedUpTo = end;

        // Uses the unclamped Index, so it agrees with the clamped copy only while Index and Size
        // describe the code.
        parameter.RenderedIndex = static_cast<int>(parameter.Index + displacement);
        displacement += static_cast<qint64>(parameter.ValueSize) - parameter.Size;
        parameter.RenderedRow = parameter.Row;
        parameter.RenderedCol = parameter.Column;
    }
    // The text after the last parameter.
    result.append(code.sliced(copiedUpTo));
    return result;
}

void TInvocation::RenderToList(QStringList& aList) {
    fRenderedCode = RenderToString();
    aList = SplitLinesToList(fRenderedCode);
}
