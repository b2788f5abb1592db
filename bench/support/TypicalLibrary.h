/*
 * Builds a deterministic snippet file for benchmarks from fixed word tables and one xorshift
 * generator seeded only by aCount. It draws unique names first, sorts them and may shuffle them.
 * It then writes each name on its own CR LF line, followed by its code on a second line. All draws
 * come from the one state in a fixed order, so the shuffle's draws change the codes that follow
 * it.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include <QByteArray>

// A snippet file shaped like the public snippet collections people import: names of about 25
// characters made of a language and a few words (a few with letters beyond ASCII), codes of one to
// thirty lines of about 35 characters, most of them short, some with {{parameters}}; about 120 bytes
// per snippet, so 100,000 snippets make about 12 MB. Written as Quillet writes it (UTF-8, CR LF,
// in name order) unless aShuffled, which puts the pairs in random order. The same aCount always gives
// the same file.
inline QByteArray TypicalLibraryBytes(int aCount, bool aShuffled = false) {
    // Every name starts with one of these, so names cluster by prefix once sorted.
    static const char* const PREFIXES[] = {"cs",   "js",    "ts",     "py",   "go",    "rust", "java",
                                           "kt",   "swift", "php",    "rb",   "lua",   "sql",  "bash",
                                           "ps",   "html",  "css",    "scss", "react", "vue",  "angular",
                                           "node", "dart",  "docker", "k8s",  "yaml",  "md",   "cpp"};
    // Most words after the prefix come from here; WORDS_BEYOND_ASCII takes over on a 1-in-100
    // draw.
    static const char* const WORDS[] = {
        "foreach",   "loop",   "parallel", "async",  "await",    "list",   "dict",      "map",
        "filter",    "reduce", "sort",     "http",   "client",   "server", "test",      "mock",
        "file",      "read",   "write",    "json",   "parse",    "regex",  "string",    "format",
        "date",      "time",   "thread",   "lock",   "queue",    "retry",  "log",       "config",
        "env",       "path",   "db",       "query",  "insert",   "update", "delete",    "class",
        "interface", "enum",   "switch",   "try",    "catch",    "event",  "handler",   "stream",
        "buffer",    "cache",  "hook",     "state",  "effect",   "props",  "component", "module",
        "import",    "export", "function", "method", "property", "getter", "setter",    "constructor",
        "struct",    "trait",  "impl",     "match",  "if",       "else",   "while",     "for",
        "range",     "slice",  "vector",   "array",  "set",      "tuple",  "record",    "lambda",
        "closure"};
    // One word in a hundred is beyond ASCII, as in collections written in other languages.
    static const char* const WORDS_BEYOND_ASCII[] = {"größe", "café",   "naïve",      "fünf",    "éléments",
                                                     "año",   "→ pipe", "λ-function", "überall", "señal"};
    // The dash is listed three times and the space twice, so a dash is chosen 3 times in 7, a
    // space 2 in 7, and "_" and ": " once each.
    static const char* const SEPARATORS[] = {"-", "-", "-", " ", " ", "_", ": "};
    // Each code line is a run of these joined by single spaces; the three {{...}} entries put
    // parameters into some codes.
    static const char* const TOKENS[] = {"var",         "let",
                                         "const",       "return",
                                         "if",          "else",
                                         "for",         "while",
                                         "new",         "await",
                                         "async",       "this",
                                         "self",        "null",
                                         "true",        "false",
                                         "item",        "items",
                                         "value",       "key",
                                         "result",      "error",
                                         "count",       "index",
                                         "options",     "config",
                                         "logger",      "client",
                                         "=",           "==",
                                         "+=",          "=>",
                                         "->",          "(",
                                         ")",           "{",
                                         "}",           "[",
                                         "]",           ";",
                                         ",",           ".",
                                         "0",           "1",
                                         "\"text\"",    "'id'",
                                         "i",           "x",
                                         "data",        "name",
                                         "{{name}}",    "{{count}}",
                                         "{{type}}",    "Console.WriteLine",
                                         "print",       "fmt.Println",
                                         "console.log", "std::vector<int>",
                                         "foreach",     "in",
                                         "of",          "def",
                                         "fn",          "func",
                                         "public",      "private",
                                         "static",      "void"};

    // The seed depends only on aCount, which is what makes equal counts give equal files.
    std::uint64_t state = 0x9E3779B97F4A7C15ull ^ std::uint64_t(aCount);
    const auto next = [&state](std::uint64_t aBound) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        // This returns a value in [0, aBound); every caller passes a bound of at least 2.
        return state % aBound;
    };
    // sizeof works on the array itself here because it is passed by reference; a pointer would
    // give the wrong count.
    const auto pick = [&next](const auto& aArray) { return aArray[next(sizeof aArray / sizeof aArray[0])]; };

    std::vector<std::string> names;
    names.reserve(size_t(aCount));
    std::unordered_set<std::string> seen;
    while (int(names.size()) < aCount) {
        // The separator is drawn once per name, so one name uses a single separator throughout, as
        // in "py-async-map".
        const std::string separator = pick(SEPARATORS);
        std::string name = pick(PREFIXES);
        // Between 2 and 5 words follow the prefix.
        const int words = 2 + int(next(4));
        for (int w = 0; w < words; ++w)
            name += separator + (next(100) == 0 ? pick(WORDS_BEYOND_ASCII) : pick(WORDS));
        // On a clash, a number in 0..999 is appended once, as in "go lock queue 417". If that also
        // clashes, the name is dropped and the loop draws afresh. So aCount distinct names always
        // come out, and aCount 0 gives an empty file.
        if (!seen.insert(name).second) {
            name += separator + std::to_string(next(1000));
            if (!seen.insert(name).second)
                continue;
        }
        names.push_back(name);
    }
    // std::string compares as unsigned bytes, so this is UTF-8 byte order.
    std::sort(names.begin(), names.end());
    // The shuffle walks from the end, swapping each slot with a random slot at or below it, so
    // every order is reachable.
    if (aShuffled)
        for (size_t i = names.size(); i > 1; --i)
            std::swap(names[i - 1], names[size_t(next(i))]);

    QByteArray file;
    // This reserves a little above the stated mean of about 120 bytes per snippet.
    file.reserve(qsizetype(aCount) * 124);
    for (const std::string& name : names) {
        file.append(name.data(), qsizetype(name.size())).append("\r\n");
        // Most snippets are a line or two; a few run to thirty.
        int lines = 1;
        if (next(300) == 0)
            lines = 10 + int(next(21));
        else
            while (lines < 30 && next(100) < 60)
                ++lines;
        for (int line = 0; line < lines; ++line) {
            // Later lines are joined by "`~~~", so a whole code stays on one physical line.
            if (line > 0)
                file.append("`~~~");
            // Only later lines are indented: 0 to 2 units, each a tab one time in four, else four
            // spaces.
            const int indent = line == 0 ? 0 : int(next(3));
            for (int i = 0; i < indent; ++i)
                file.append(next(4) == 0 ? "\t" : "    ");
            // Each line has 1 to 11 tokens.
            const int tokens = 1 + int(next(11));
            for (int t = 0; t < tokens; ++t) {
                if (t > 0)
                    file.append(' ');
                file.append(pick(TOKENS));
            }
        }
        file.append("\r\n");
    }
    return file;
}
