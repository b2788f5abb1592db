/*
 * Shared table of raw library-file bytes and the result each should give when loaded, used by the
 * store tests. A row gives the bytes, whether the load should succeed, and either the expected
 * name and code list in list order or, for noise input, just a count. The rows cover CR LF, LF and
 * CR breaks, byte order marks, UTF-8 and code-page text, NUL bytes, name normalising, odd line
 * counts and a file too large to load.
 */
#pragma once

// Files of the kinds a library file may be, and how each loads.
#include <initializer_list>
#include <ostream>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

// Builds bytes from numeric values, so rows can hold zero and bytes above 0x7F without escape
// sequences.
inline QByteArray Bytes(std::initializer_list<unsigned char> aBytes) {
    QByteArray result;
    for (const unsigned char b : aBytes)
        result.append(static_cast<char>(b));
    return result;
}

// Pseudo-random bytes without line breaks, then aBreaks LF bytes spread through them.
inline QByteArray BinaryBytes(int aBreaks) {
    QByteArray bytes;
    // The fixed seed makes the bytes identical in every run.
    quint32 state = 12345;
    while (bytes.size() < 4096) {
        state = state * 1103515245u + 12345u;
        // The state's top byte is taken, and CR and LF are skipped so that the only breaks are the
        // ones set below.
        const char b = static_cast<char>(state >> 24);
        if (b != '\r' && b != '\n')
            bytes.append(b);
    }
    for (int i = 1; i <= aBreaks; ++i)
        bytes[i * 1000] = '\n';
    return bytes;
}

struct LoadCase {
    const char* Label;
    QByteArray Bytes;
    // False means the whole file is refused.
    bool Loads;
    QStringList Snippets; // name, code as handed out, name, code, ... in list order
    int Count = -1;       // instead of Snippets, where the content is noise
};

inline void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.Label;
}

// Built once on first call and then shared. The rows show names lowered in A-Z and trimmed while
// Äbc keeps its case, and pairs put in name order. They show the `~~~ marker in stored code handed
// out as CR LF, and that an empty line before the final break counts as a line. In CrLf that line
// is the empty code of a, while in ExtraEmptyLineIsOdd it makes three lines.
inline const std::vector<LoadCase>& LoadCases() {
    static const std::vector<LoadCase> cases{
        LoadCase{"Empty", QByteArray(), true, {}},
        LoadCase{"CrLf", QByteArray("b\r\ntwo`~~~lines\r\na\r\n\r\n"), true, {"a", "", "b", "two\r\nlines"}},
        LoadCase{"LfOnly", QByteArray("b\ntwo`~~~lines\na\n\n"), true, {"a", "", "b", "two\r\nlines"}},
        LoadCase{"CrOnly", QByteArray("b\rtwo`~~~lines\ra\r\r"), true, {"a", "", "b", "two\r\nlines"}},
        LoadCase{"MixedBreaksAndNoFinalBreak", QByteArray("a\r\n1\nb\r2"), true, {"a", "1", "b", "2"}},
        LoadCase{"ExtraEmptyLineIsOdd", QByteArray("a\r\n1\r\n\r\n"), false, {}},
        LoadCase{"OneLine", QByteArray("a\r\n"), false, {}},
        LoadCase{"OnlyALineBreak", QByteArray("\r\n"), false, {}},
        LoadCase{"NamesNormalised",
                 QByteArray("  Hello World \r\nx\r\nÄbc\r\ny\r\n"),
                 true,
                 {"hello world", "x", "Äbc", "y"}},
        LoadCase{"CodeKeepsItsSpaces",
                 QByteArray("a\r\n  indented`~~~\ttab  \r\n"),
                 true,
                 {"a", "  indented\r\n\ttab  "}},
        LoadCase{"Windows1252",
                 Bytes({'c', 'a', 'f', 0xE9, '\r', '\n', 0xFC, ' ', 0x80, '\r', '\n'}),
                 true,
                 {QStringLiteral("café"), QStringLiteral("ü €")}},
        LoadCase{"Utf8",
                 QByteArray("caf\xC3\xA9\r\n\xC3\xBC \xE2\x82\xAC \xC5\x82\r\n"),
                 true,
                 {QStringLiteral("café"), QStringLiteral("ü € ł")}},
        LoadCase{"Utf8Bom",
                 QByteArray("\xEF\xBB\xBF"
                            "a\r\nx\r\n"),
                 true,
                 {"a", "x"}},
        LoadCase{"Utf16LEBom",
                 Bytes({0xFF, 0xFE, 'a', 0, '\n', 0, 0xAC, 0x20, '\n', 0}),
                 true,
                 {"a", QStringLiteral("€")}},
        LoadCase{
            "Utf16BEBom", Bytes({0xFE, 0xFF, 0, 'a', 0, '\n', 0x20, 0xAC}), true, {"a", QStringLiteral("€")}},
        LoadCase{"LoneBom", QByteArray("\xEF\xBB\xBF"), true, {}},
        LoadCase{"NulBytes",
                 QByteArray("a\0b\r\nc\0d\r\n", 10),
                 true,
                 {QStringView(u"a\0b", 3).toString(), QStringView(u"c\0d", 3).toString()}},
        LoadCase{"InvalidUtf8ReadAs1252", QByteArray("n\xC3(\r\nx\r\n"), true, {QStringLiteral("nÃ("), "x"}},
        LoadCase{"BinaryWithEvenLines", BinaryBytes(3), true, {}, 2},
        LoadCase{"BinaryWithOddLines", BinaryBytes(2), false, {}},
        LoadCase{"FiftyMegabyteLine", QByteArray(50 * 1024 * 1024, 'x'), false, {}}};
    return cases;
}
