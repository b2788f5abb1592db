#include "store/SnippetsRepositoryUnit.h"

#include "core/ExceptionsUnit.h"
#include "core/MessagesUnit.h"
#include "platform/TextFileUnit.h"
#include "store/NameSortUnit.h"

TSnippetsRepository::TSnippetsRepository(const QString& aFilename) : fFilename(aFilename) {
    const QString loadError = LoadOnCreation();
    if (!loadError.isEmpty())
        ShowMessage(loadError);
}

TSnippetsRepository::TSnippetsRepository(const QString& aFilename, QString& aLoadError)
    : fFilename(aFilename) {
    aLoadError = LoadOnCreation();
}

QString TSnippetsRepository::LoadOnCreation() {
    // Only a path with nothing at all means a first run. A link that points nowhere is reported and
    // locks the store like any unreadable file, or the first save would create its target's folders
    // (on a drive that is not mounted, say).
    if (!PathIsTaken(fFilename))
        return QString();
    // A file that cannot even be read is as untrustworthy as a corrupt one: report it and lock,
    // rather than let the exception end the program before it starts.
    QString errorMessage;
    bool loaded = false;
    try {
        loaded = LoadFromFile(fFilename, errorMessage);
    } catch (const EQuilletException& e) {
        errorMessage = e.Message();
    }
    if (loaded)
        return QString();
    Lock();
    return QStringLiteral("Error loading data - ") + errorMessage;
}

void TSnippetsRepository::Lock() {
    fLocked = true;
}

QString TSnippetsRepository::LocationText() {
    return fFilename;
}

void TSnippetsRepository::Clear() {
    fSnippets.Clear();
    fIndex.Clear();
    NamesChanged();
}

QString TSnippetsRepository::SerializeCode(const QString& aCode) {
    // One pass with the effect of the four replacements CR LF -> CR, LF -> CR, CR -> CR LF,
    // CR LF -> delimiter: a CR LF pair, a lone CR and a lone LF each become one delimiter.
    QString result;
    result.reserve(aCode.size());
    const qsizetype n = aCode.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = aCode.at(i);
        if (ch == u'\r') {
            if (i + 1 < n && aCode.at(i + 1) == u'\n')
                ++i;
            result += CODE_LINE_DELIMITER;
        } else if (ch == u'\n') {
            result += CODE_LINE_DELIMITER;
        } else {
            result += ch;
        }
    }
    return result;
}

QString TSnippetsRepository::DeserializeCode(const QString& aCode) {
    QString result = aCode;
    result.replace(CODE_LINE_DELIMITER, QStringLiteral("\r\n"));
    return result;
}

bool TSnippetsRepository::IsNormalizedSnippetName(QStringView aName) {
    if (!aName.isEmpty() && (aName.front().unicode() <= u' ' || aName.back().unicode() <= u' '))
        return false;
    for (const QChar ch : aName) {
        const char16_t u = ch.unicode();
        if ((u >= u'A' && u <= u'Z') || u == u'\r' || u == u'\n')
            return false;
    }
    return true;
}

QString TSnippetsRepository::NormalizedSnippetName(const QString& aName) {
    // The common case, a name normalised already, shares its data instead of copying it.
    if (IsNormalizedSnippetName(aName))
        return aName;
    QString lowered = aName;
    // Trimmed before the line breaks go, so a break inside the name leaves its neighbours in place.
    const QStringView trimmed = LowerAsciiAndTrim(lowered.data(), lowered.size());
    QString name = trimmed.size() == lowered.size() ? lowered : trimmed.toString();
    if (name.contains(u'\r') || name.contains(u'\n')) {
        name.remove(u'\r');
        name.remove(u'\n');
    }
    return name;
}

bool TSnippetsRepository::SortSnippetsByName(TSnippetTable& aSnippets) {
    const std::vector<int> order =
        NameSortOrder(aSnippets.Count(), [&aSnippets](int aPosition) { return aSnippets.Name(aPosition); });
    aSnippets.Reorder(order);
    return !order.empty();
}

int TSnippetsRepository::GetSnippetIndex(const QString& aSnippetName) {
    return fIndex.FirstWithKey(SnippetLookupKey(aSnippetName), fSnippets);
}

void TSnippetsRepository::AppendSnippet(const QString& aName, const QString& aStoredCode) {
    fSnippets.Append(aName, aStoredCode);
    fIndex.Append(fSnippets);
    NamesChanged();
}

void TSnippetsRepository::SetSnippetName(int aPosition, const QString& aName) {
    fSnippets.SetName(aPosition, aName);
    fIndex.Rename(aPosition, fSnippets);
    NamesChanged();
}

void TSnippetsRepository::RemoveSnippet(int aPosition) {
    fSnippets.Remove(aPosition);
    fIndex.Remove(aPosition);
    NamesChanged();
}

void TSnippetsRepository::SortSnippets() {
    if (SortSnippetsByName(fSnippets)) {
        fSnippets.LayOutNames();
        fIndex.Reset(fSnippets);
        NamesChanged();
    }
}

void TSnippetsRepository::NamesChanged() {
    fNamesList.reset();
    fLastSearch = TNarrowableSearch();
    fCharacterIndex.Clear();
}

bool TSnippetsRepository::AddSnippet(const QString& aName, const QString& aCode, QString& aErrorMessage) {
    aErrorMessage.clear();
    const QString name = NormalizedSnippetName(aName);
    if (GetSnippetIndex(name) >= 0) {
        aErrorMessage = QStringLiteral("Snippet already exists.");
        return false;
    }
    AppendSnippet(name, SerializeCode(aCode));
    return true;
}

bool TSnippetsRepository::AddSnippet(const TSnippet& aSnippet, QString& aErrorMessage) {
    return AddSnippet(aSnippet.Name, aSnippet.Code, aErrorMessage);
}

bool TSnippetsRepository::SetSnippet(const QString& aName, const QString& aCode, QString& aErrorMessage) {
    aErrorMessage.clear();
    const QString name = NormalizedSnippetName(aName);
    const QString code = SerializeCode(aCode);
    const int position = GetSnippetIndex(name);
    if (position >= 0)
        fSnippets.SetCode(position, code);
    else
        AppendSnippet(name, code);
    return true;
}

bool TSnippetsRepository::SetSnippet(const TSnippet& aSnippet, QString& aErrorMessage) {
    return SetSnippet(aSnippet.Name, aSnippet.Code, aErrorMessage);
}

bool TSnippetsRepository::DeleteSnippet(const QString& aName, QString& aErrorMessage) {
    aErrorMessage.clear();
    const int position = GetSnippetIndex(NormalizedSnippetName(aName));
    if (position < 0) {
        aErrorMessage = QStringLiteral("Snippet not found.");
        return false;
    }
    RemoveSnippet(position);
    return true;
}

bool TSnippetsRepository::RenameSnippet(const QString& aOldName, const QString& aNewName,
                                        QString& aErrorMessage) {
    aErrorMessage.clear();
    const int position = GetSnippetIndex(aOldName);
    if (position < 0) {
        aErrorMessage =
            QStringLiteral("Error renaming snippet (") + aOldName + QStringLiteral(") - snippet not found.");
        return false;
    }
    SetSnippetName(position, NormalizedSnippetName(aNewName));
    return true;
}

bool TSnippetsRepository::SnippetExists(const QString& aName) {
    return fIndex.ContainsName(NormalizedSnippetName(aName), fSnippets);
}

void TSnippetsRepository::GetAllSnippetNames(QStringList& aStrings) {
    if (!fNamesList) {
        fNamesList.emplace();
        fNamesList->reserve(Count());
        for (int j = 0; j < Count(); ++j)
            fNamesList->append(fSnippets.Name(j).toString());
    }
    aStrings = *fNamesList;
}

TSnippet TSnippetsRepository::GetSnippet(const QString& aSnippetName) {
    return GetSnippetAt(GetSnippetIndex(aSnippetName));
}

int TSnippetsRepository::Count() {
    return fSnippets.Count();
}

TSnippet TSnippetsRepository::GetSnippetAt(int aIndex) {
    if (aIndex < 0 || aIndex >= Count())
        return TSnippet();
    return TSnippet{NormalizedSnippetName(fSnippets.Name(aIndex).toString()),
                    DeserializeCode(fSnippets.Code(aIndex))};
}
