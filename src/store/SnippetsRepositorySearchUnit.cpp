// Searching the snippet names.
#include "store/SnippetsRepositoryUnit.h"

#include <string>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <QtAlgorithms>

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

// A needle to look for in many keys. A key that may be read TSnippetTable::NAME_PADDING code units
// past its end is tested eight places at a time for the needle's first and last character, and only
// where both agree is the rest compared.
class TNeedle {
public:
    explicit TNeedle(QStringView aText) : fText(aText) {
#if defined(__SSE2__)
        if (!aText.isEmpty()) {
            fFirst = _mm_set1_epi16(qint16(aText.front().unicode()));
            fLast = _mm_set1_epi16(qint16(aText.back().unicode()));
        }
#endif
    }

    bool In(QStringView aKey, bool aPadded) const {
#if defined(__SSE2__)
        const qsizetype n = fText.size();
        if (!aPadded || n == 0)
            return Contains(aKey, fText);
        if (n > aKey.size())
            return false;
        const char16_t* key = aKey.utf16();
        const char16_t* needle = fText.utf16();
        const qsizetype lastStart = aKey.size() - n;
        for (qsizetype i = 0; i <= lastStart; i += 8) {
            const __m128i starts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(key + i));
            const __m128i ends = _mm_loadu_si128(reinterpret_cast<const __m128i*>(key + i + n - 1));
            // Two bits a place; places past the last start belong to what follows the key.
            auto candidates = quint32(_mm_movemask_epi8(
                _mm_and_si128(_mm_cmpeq_epi16(starts, fFirst), _mm_cmpeq_epi16(ends, fLast))));
            if (lastStart - i < 7)
                candidates &= (1u << (2 * (lastStart - i + 1))) - 1;
            for (; candidates != 0; candidates &= candidates - 1, candidates &= candidates - 1) {
                const qsizetype at = i + qCountTrailingZeroBits(candidates) / 2;
                if (n <= 2 ||
                    std::char_traits<char16_t>::compare(key + at + 1, needle + 1, size_t(n - 2)) == 0)
                    return true;
            }
        }
        return false;
#else
        Q_UNUSED(aPadded);
        return Contains(aKey, fText);
#endif
    }

private:
    QStringView fText;
#if defined(__SSE2__)
    __m128i fFirst = _mm_setzero_si128();
    __m128i fLast = _mm_setzero_si128();
#endif
};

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

    // A search that a longer query narrows down looks only at what the last one found when its key
    // holds the last key so: a name that matches the longer key matches the shorter one.
    const QString& key = mode == ST_FUZZY ? fuzzySearchKey : searchKey;
    const bool narrowable = mode == ST_ANYWHERE || mode == ST_ANYWHEREEXPLICIT || mode == ST_FUZZY ||
                            mode == ST_STARTSWITH || mode == ST_ENDSWITH;
    const bool narrowed = narrowable && fLastSearch.Mode == mode &&
                          (mode == ST_STARTSWITH ? key.startsWith(fLastSearch.Key)
                           : mode == ST_ENDSWITH ? key.endsWith(fLastSearch.Key)
                                                 : key.contains(fLastSearch.Key));
    std::vector<int> found;

    // The keys are exactly the compare keys: each name trimmed and lower-cased. Each mode has a loop
    // of its own, its test inlined.
    // The cap is checked before appending, so one hit more than the cap comes back.
    const auto listed = [&](int j) {
        if (aMatches.size() > aMaxMatchesAllowed)
            return false;
        aMatches.append(TSearchResult{j, fSnippets.Name(j).toString()});
        return true;
    };
    const auto hit = [&](int j) {
        if (narrowable)
            found.push_back(j);
        listed(j);
        ++aMatchCount;
    };
    // The positions to look at, or none for every one: what the last search found when this one
    // narrows it down; else, once the character index is ready, those whose key holds every ASCII
    // character of aRequired, which every hit holds.
    std::vector<int> indexed;
    const auto positions = [&](QStringView aRequired) -> const std::vector<int>* {
        if (narrowed)
            return &fLastSearch.Positions;
        if (!fCharacterIndex.Ready() || !TCharacterIndex::Applies(aRequired))
            return nullptr;
        indexed = fCharacterIndex.PositionsWithAll(aRequired);
        return &indexed;
    };
    const auto visit = [&](QStringView aRequired, auto aMatches) {
        const auto test = [&](int j, QStringView aCompareKey, bool aPadded) {
            if (aMatches(aCompareKey, aPadded))
                hit(j);
        };
        if (const std::vector<int>* at = positions(aRequired))
            fIndex.VisitKeysAt(*at, fSnippets, test);
        else
            fIndex.VisitKeys(fSnippets, test);
    };
    const TNeedle needle(key);
    switch (mode) {
    case ST_STARTSWITH:
        visit(searchKey, [&](QStringView aKey, bool) { return aKey.startsWith(searchKey); });
        break;
    case ST_ENDSWITH:
        visit(searchKey, [&](QStringView aKey, bool) { return aKey.endsWith(searchKey); });
        break;
    case ST_EXACTMATCH:
        visit(searchKey, [&](QStringView aKey, bool) { return aKey == searchKey; });
        break;
    case ST_FUZZY: {
        const TPackedStrings& fuzzyKeys = fIndex.FuzzyKeys(fSnippets);
        const auto test = [&](int j) {
            if (needle.In(fuzzyKeys.At(j), true))
                hit(j);
        };
        if (const std::vector<int>* at = positions(key))
            for (const int j : *at)
                test(j);
        else
            for (int j = 0; j < fuzzyKeys.Count(); ++j)
                test(j);
        break;
    }
    case ST_HUMPS: {
        QList<TNeedle> humps;
        QString humpCharacters;
        for (const QStringView searchHump : std::as_const(searchHumps)) {
            humps.append(TNeedle(searchHump));
            humpCharacters += searchHump;
        }
        // A search hump holds no splitter, so it occurs inside one of the name's humps exactly when
        // it occurs in the name at all.
        visit(humpCharacters, [&](QStringView aKey, bool aPadded) {
            for (const TNeedle& hump : std::as_const(humps))
                if (!hump.In(aKey, aPadded))
                    return false;
            return true;
        });
        break;
    }
    default:
        if (!narrowed && fCharacterIndex.Ready() && TCharacterIndex::Exact(key)) {
            // The positions are the hits: a first keystroke looks at no name.
            found = fCharacterIndex.PositionsWithAll(key);
            for (const int j : found)
                if (!listed(j))
                    break;
            aMatchCount = int(found.size());
        } else {
            visit(key, [&](QStringView aKey, bool aPadded) { return needle.In(aKey, aPadded); });
        }
        break;
    }
    if (narrowable)
        fLastSearch = TNarrowableSearch{mode, key, std::move(found)};
    else
        fLastSearch = TNarrowableSearch();
}

void TSnippetsRepository::PrepareSearch() {
    // A library read out of order was only sorted at load, so that the window could show sooner.
    fSnippets.LayOutNames();
    if (!fCharacterIndex.Ready())
        fCharacterIndex.Build(fIndex, fSnippets);
}

void TSnippetsRepository::Search(const QString& aText, QStringList& aMatches, int aMaxMatchesAllowed,
                                 int& aMatchCount) {
    QList<TSearchResult> hits;
    Search(aText, hits, aMaxMatchesAllowed, aMatchCount);
    aMatches.clear();
    for (const TSearchResult& hit : hits)
        aMatches.append(hit.SnippetName);
}
