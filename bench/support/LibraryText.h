#pragma once

#include <QString>

// A snippet file of aCount snippets with names like the ones people keep: a language, a topic and a
// few words, with a number to keep them apart, in name order only by chance. Every code is the same
// two-line template unless aDistinctCodes, which makes each code its own.
inline QString LibraryText(int aCount, bool aDistinctCodes = false) {
    static const char* const LANGUAGES[] = {"bash", "c", "cpp", "cs", "go", "js", "py", "rust", "sql", "ts"};
    static const char* const TOPICS[] = {"loop", "class", "test",  "http", "file",
                                         "json", "git",   "error", "list"};
    static const char* const WORDS[] = {"parallel", "async",  "read", "write",
                                        "parse",    "format", "map",  "filter"};
    QString text;
    text.reserve(aCount * 90);
    for (int i = 0; i < aCount; ++i) {
        text += QString::fromLatin1(LANGUAGES[i % 10]) + u'-' + QString::fromLatin1(TOPICS[(i / 10) % 9]) +
                u'-' + QString::fromLatin1(WORDS[(i / 90) % 8]) + u'-' + QString::number(i) +
                QStringLiteral("\r\n");
        text += QStringLiteral("for (int i = 0; i < {{count}}; ++i)`~~~    work(i);");
        if (aDistinctCodes)
            text += QStringLiteral(" // ") + QString::number(i);
        text += QStringLiteral("\r\n");
    }
    return text;
}
