#pragma once

#include "core/SnippetUnit.h"

#include <QList>
#include <QString>
#include <QStringList>

// One "{{...}}" occurrence in a snippet's code. Positions count UTF-16 code units; rows and columns
// are 0-based and only CR LF ends a row. Lists hold copies: change an item by reading it, changing
// the copy and writing it back at the same index.
struct TInvocationParameter {
    int Row = 0;    // line of the opening "{{"
    int Column = 0; // offset of the opening "{{" from the start of its line
    int Index = 0;  // position of the opening "{{" in the code
    int Size = 0;   // "{{" through "}}", delimiters included: always the inner length plus 4
    // Length of Value. Whoever assigns Value sets it too: rendered positions are computed from it.
    int ValueSize = 0;
    QString OriginalValue; // the inner text as written, untrimmed; the parameter's name and default
    QString Value;
    int RenderedIndex = 0; // where Value starts in the most recent render
    int RenderedRow = 0;   // Row, copied by every render
    int RenderedCol = 0;   // Column, copied by every render
};

// A snippet being invoked: its parameters, their current values and the text rendered from them.
class TInvocation {
public:
    // Takes a copy of aSnippet and finds its parameters. A malformed template is reported through
    // ShowMessage; the parameters found before the fault are kept and the call returns normally.
    void LoadSnippet(const TSnippet& aSnippet);

    QString GetSnippetName() const { return fSnippet.Name; }
    QString SnippetName() const { return GetSnippetName(); }

    // The list itself, in ascending Index order; callers write values back by index.
    QList<TInvocationParameter>& Parameters() { return fParameters; }
    const QList<TInvocationParameter>& Parameters() const { return fParameters; }

    // The code with every parameter, braces included, replaced by its Value. Rewrites RenderedIndex,
    // RenderedRow and RenderedCol of every parameter.
    QString RenderToString();

    // Renders as RenderToString and puts the result into aList, one item per line (CR LF, LF or CR
    // ends a line; a final line break adds no empty item).
    void RenderToList(QStringList& aList);

private:
    void ParseOriginalCode();

    QList<TInvocationParameter> fParameters;
    TSnippet fSnippet;
    QString fOriginalCode;
    QString fRenderedCode;
};
