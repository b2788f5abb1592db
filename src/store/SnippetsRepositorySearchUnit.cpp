// Searching the snippet names.
#include "store/SnippetsRepositoryUnit.h"

#include <string>
#include <utility>

namespace {

// A plain scan for the first character, then a compare: names are short, and this beats the general
// string search, whose set-up costs more than the scan of a name.
bool Contains(QStringView aHaystack, QStringView aNeedle) {
    const qsizetype n = aNeedle.size();
    if (n == 0)
        return true;
    if (n > aHaystack.size())
        return false;
    const char16_t* h = aHaystack.utf16();
    const char16_t* needle = aNeedle.utf16();
    const char16_t first = needle[0];
    const qsizetype last = aHaystack.size() - n;
    for (qsizetype i = 0; i <= last; ++i)
        if (h[i] == first && std::char_traits<char16_t>::compare(h + i + 1, needle + 1, size_t(n - 1)) == 0)
            return true;
    return false;
}

bool IsHumpSplitter(QChar aChar) {
    return aChar == u'-' || aChar == u'_' || aChar == u' ';
}

} // namespace

void TSnippetsRepository::Search(const QString& aText, QList<TSearchResult>& aMatches, int aMaxMatchesAllowed,
                                 int& aMatchCount) {
    QString searchKey = LocaleLower(TrimBlanks(aText));
    aMatches.clear();
    aMatchCount = 0;

    int mode = ST_ANYWHERE;
    if (!searchKey.isEmpty()) {
        switch (searchKey.at(0).unicode()) {
        case u'>':
            mode = ST_STARTSWITH;
            break;
        case u'<':
            mode = ST_ENDSWITH;
            break;
        case u'|':
            mode = ST_ANYWHEREEXPLICIT;
            break;
        case u'=':
            mode = ST_EXACTMATCH;
            break;
        case u'?':
            mode = ST_FUZZY;
            break;
        case u'#':
            mode = ST_HUMPS;
            break;
        default:
            break;
        }
        if (mode != ST_ANYWHERE)
            searchKey.remove(0, 1);
    }

    const QString fuzzySearchKey = mode == ST_FUZZY ? WithoutFuzzySeparators(searchKey) : QString();
    QList<QStringView> searchHumps;
    if (mode == ST_HUMPS) {
        qsizetype start = 0;
        for (qsizetype i = 0; i <= searchKey.size(); ++i) {
            if (i == searchKey.size() || IsHumpSplitter(searchKey.at(i))) {
                if (i > start)
                    searchHumps.append(QStringView(searchKey).sliced(start, i - start));
                start = i + 1;
            }
        }
    }

    if (searchKey.isEmpty())
        return;
    // An empty fuzzy key occurs nowhere.
    if (mode == ST_FUZZY && fuzzySearchKey.isEmpty())
        return;

    // The kept keys are exactly the compare keys: each name trimmed and lower-cased.
    const TPackedStrings& compareKeys = mode == ST_FUZZY ? fIndex.FuzzyKeys() : fIndex.SearchKeys();
    const int count = compareKeys.Count();
    for (int j = 0; j < count; ++j) {
        const QStringView compareKey = compareKeys.At(j);
        bool matches = false;
        switch (mode) {
        case ST_STARTSWITH:
            matches = compareKey.startsWith(searchKey);
            break;
        case ST_ENDSWITH:
            matches = compareKey.endsWith(searchKey);
            break;
        case ST_EXACTMATCH:
            matches = compareKey == searchKey;
            break;
        case ST_FUZZY:
            matches = Contains(compareKey, fuzzySearchKey);
            break;
        case ST_HUMPS:
            // A search hump holds no splitter, so it occurs inside one of the name's humps exactly
            // when it occurs in the name at all.
            matches = true;
            for (const QStringView searchHump : std::as_const(searchHumps)) {
                if (!Contains(compareKey, searchHump)) {
                    matches = false;
                    break;
                }
            }
            break;
        default:
            matches = Contains(compareKey, searchKey);
            break;
        }
        if (!matches)
            continue;
        // The cap is checked before appending, so one hit more than the cap comes back.
        if (aMatches.size() <= aMaxMatchesAllowed)
            aMatches.append(TSearchResult{j, fNames.at(j)});
        ++aMatchCount;
    }
}

void TSnippetsRepository::Search(const QString& aText, QStringList& aMatches, int aMaxMatchesAllowed,
                                 int& aMatchCount) {
    QList<TSearchResult> hits;
    Search(aText, hits, aMaxMatchesAllowed, aMatchCount);
    aMatches.clear();
    for (const TSearchResult& hit : hits)
        aMatches.append(hit.SnippetName);
}
