// Searching the snippet names.
#include "store/SnippetsRepositoryUnit.h"

#include <string>

namespace {

bool IsFuzzySeparator(char16_t aChar) {
    return aChar == u' ' || aChar == u'-' || aChar == u'_' || aChar == u'\'' || aChar == u'"' ||
           aChar == u'\t';
}

bool IsHumpSplitter(QChar aChar) {
    return aChar == u'-' || aChar == u'_' || aChar == u' ';
}

// aKey without the fuzzy separators, written into aBuffer so that a search allocates once, not once
// per name.
QStringView StripFuzzySeparators(QStringView aKey, std::u16string& aBuffer) {
    aBuffer.clear();
    for (const QChar ch : aKey)
        if (!IsFuzzySeparator(ch.unicode()))
            aBuffer.push_back(ch.unicode());
    return QStringView(aBuffer.data(), qsizetype(aBuffer.size()));
}

// Every search hump occurs in at least one hump of aKey (pieces between splitters, empty ones kept).
bool HumpsMatch(QStringView aKey, const QList<QStringView>& aSearchHumps) {
    for (const QStringView searchHump : aSearchHumps) {
        bool found = false;
        qsizetype start = 0;
        for (qsizetype i = 0; i <= aKey.size() && !found; ++i) {
            if (i == aKey.size() || IsHumpSplitter(aKey.at(i))) {
                found = aKey.sliced(start, i - start).contains(searchHump);
                start = i + 1;
            }
        }
        if (!found)
            return false;
    }
    return true;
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

    std::u16string fuzzySearchBuffer;
    std::u16string fuzzyCompareBuffer;
    QStringView fuzzySearchKey;
    if (mode == ST_FUZZY)
        fuzzySearchKey = StripFuzzySeparators(searchKey, fuzzySearchBuffer);
    QList<QStringView> searchHumps;
    if (mode == ST_HUMPS)
        for (const QStringView hump : QStringView(searchKey).tokenize(u'-'))
            for (const QStringView piece : hump.tokenize(u'_'))
                for (const QStringView part : piece.tokenize(u' ', Qt::SkipEmptyParts))
                    searchHumps.append(part);

    if (searchKey.isEmpty())
        return;

    // The keys the store keeps are exactly these compare keys: each name trimmed and lower-cased.
    const QStringList& compareKeys = fIndex.Keys();
    for (int j = 0; j < int(compareKeys.size()); ++j) {
        const QString& compareKey = compareKeys.at(j);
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
            // An empty fuzzy key occurs nowhere.
            matches = !fuzzySearchKey.isEmpty() &&
                      StripFuzzySeparators(compareKey, fuzzyCompareBuffer).contains(fuzzySearchKey);
            break;
        case ST_HUMPS:
            matches = HumpsMatch(compareKey, searchHumps);
            break;
        default:
            matches = compareKey.contains(searchKey);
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
