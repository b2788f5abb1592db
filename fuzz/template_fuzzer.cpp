// Feeds arbitrary UTF-16 text (lone surrogates and NUL included) through the template parser and
// renderer and checks what must hold for any input.
#include "core/MessagesUnit.h"
#include "template/InvocationUnit.h"

#include <cstddef>
#include <cstdint>

namespace {

// A failed condition traps, which the fuzzer reports as a crash with the input that caused it.
void Require(bool aCondition) {
    if (!aCondition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Parse errors are expected here by the million; keep them quiet.
    SetMessageHandler([](const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
    QString code;
    // Bytes pair little-endian into UTF-16 units; an odd trailing byte is dropped.
    code.resize(static_cast<qsizetype>(aSize / 2));
    for (size_t i = 0; i + 1 < aSize; i += 2)
        code[static_cast<qsizetype>(i / 2)] = QChar(static_cast<char16_t>(aData[i] | (aData[i + 1] << 8)));

    TInvocation invocation;
    invocation.LoadSnippet(TSnippet{QStringLiteral("fuzz"), code});
    const QString defaultRender = invocation.RenderToString();

    QList<TInvocationParameter>& parameters = invocation.Parameters();
    qsizetype expectedLength = code.size();
    int previousEnd = 0;
    for (qsizetype k = 0; k < parameters.size(); ++k) {
        TInvocationParameter& p = parameters[k];
        // Parameters must be in order and not overlap. Each spans at least "{{}}", and ValueSize
        // is its length minus the four braces.
        Require(p.Index >= previousEnd && p.Size >= 4 && p.ValueSize == p.Size - 4);
        Require(code.mid(p.Index, 2) == QStringLiteral("{{"));
        Require(code.mid(p.Index + p.Size - 2, 2) == QStringLiteral("}}"));
        Require(p.OriginalValue == code.mid(p.Index + 2, p.ValueSize));
        // With no values set, the render must reproduce each parameter's inner text at
        // RenderedIndex.
        Require(defaultRender.mid(p.RenderedIndex, p.ValueSize) == p.OriginalValue);
        previousEnd = p.Index + p.Size;
        // Values alternate between empty and a surrogate pair plus "v", which is 3 units.
        p.Value = (k % 2 == 0) ? QString() : QStringLiteral("\U0001F600v");
        p.ValueSize = static_cast<int>(p.Value.size());
        expectedLength += p.ValueSize - p.Size;
    }

    QStringList lines;
    invocation.RenderToList(lines);
    const QString rendered = invocation.RenderToString();
    Require(rendered.size() == expectedLength);
    // This holds only if the last render moved each RenderedIndex to where the new values landed.
    for (const TInvocationParameter& p : std::as_const(parameters))
        Require(rendered.mid(p.RenderedIndex, p.ValueSize) == p.Value);
    return 0;
}
