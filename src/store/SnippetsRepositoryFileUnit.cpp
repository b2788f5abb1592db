// Loading and saving the store's data file.
#include "platform/TextFileUnit.h"
#include "store/SnippetsRepositoryUnit.h"

namespace {

const QString CRLF = QStringLiteral("\r\n");
const QString CORRUPT_MESSAGE = QStringLiteral("File is corrupt - invalid line count.");

// Names the first snippet that holds a lone surrogate (half of a UTF-16 pair, which a hand-edited
// UTF-16 file can hold and no UTF-8 file can).
QString LoneSurrogateMessage(const TSnippetTable& aSnippets) {
    for (int j = 0; j < aSnippets.Count(); ++j) {
        const QString name = aSnippets.Name(j).toString();
        const bool inName = FirstLoneSurrogate(name) >= 0;
        const QString text = inName ? name : aSnippets.Code(j);
        const qsizetype position = FirstLoneSurrogate(text);
        if (position < 0)
            continue;
        return QStringLiteral("Snippet (%1) cannot be saved: its %2 holds a broken character (U+%3, half "
                              "of a surrogate pair) that the file cannot hold unchanged.  Nothing was saved.")
            .arg(name, inName ? QStringLiteral("name") : QStringLiteral("code"),
                 QString::number(text.at(position).unicode(), 16).toUpper());
    }
    return QStringLiteral(
        "A snippet holds a character that the file cannot hold unchanged.  Nothing was saved.");
}

} // namespace

bool TSnippetsRepository::LoadRepoFromFile(const QString& aFilename, QStringList& aSnippetNamesList,
                                           QStringList& aSnippetCodesList, QString& aErrorMessage) {
    aErrorMessage.clear();
    aSnippetNamesList.clear();
    aSnippetCodesList.clear();
    TSnippetTable snippets;
    const qsizetype lines = snippets.ReadFile(aFilename);
    const bool loaded = lines % 2 == 0;
    if (loaded)
        SortSnippetsByName(snippets);
    else
        aErrorMessage = CORRUPT_MESSAGE;
    aSnippetNamesList.reserve(snippets.Count());
    aSnippetCodesList.reserve(snippets.Count());
    for (int j = 0; j < snippets.Count(); ++j) {
        aSnippetNamesList.append(snippets.Name(j).toString());
        aSnippetCodesList.append(snippets.Code(j));
    }
    return loaded;
}

bool TSnippetsRepository::LoadFromFile(const QString& aFilename, QString& aErrorMessage) {
    aErrorMessage.clear();
    Clear();
    // A load that fails has emptied the library; saving that over a file that still exists would
    // destroy it, so the store locks, as it does when the load at creation fails.
    const auto lockIfFileExists = [this, &aFilename]() {
        if (PathIsTaken(aFilename))
            Lock();
    };
    // Read straight into the store, which holds nothing else by now, so that the library is never
    // held twice.
    qsizetype lines = 0;
    try {
        lines = fSnippets.ReadFile(aFilename, [this](QStringView aName) { return fIndex.IsOwnKey(aName); });
    } catch (...) {
        Clear();
        lockIfFileExists();
        throw;
    }
    if (lines % 2 != 0) {
        Clear();
        aErrorMessage = CORRUPT_MESSAGE;
        lockIfFileExists();
        return false;
    }
    if (!fSnippets.ReadInNameOrder())
        SortSnippetsByName(fSnippets);
    fIndex.Reset(fSnippets);
    NamesChanged();
    return true;
}

bool TSnippetsRepository::Load(QString& aErrorMessage) {
    return LoadFromFile(fFilename, aErrorMessage);
}

TOperationResult TSnippetsRepository::SaveToFile(const QString& aFilename) {
    if (fLocked)
        return TOperationResult{
            false, QStringLiteral("The repository is locked to protect data.  Saving is not allowed.")};
    TOperationResult result{true, QString()};
    // A rename during an import holds its target as typed until now. The file holds names normalised
    // and in the order of the names it holds, so they are normalised before the sort, in memory too.
    for (int j = 0; j < Count(); ++j)
        if (!IsNormalizedSnippetName(fSnippets.Name(j)))
            SetSnippetName(j, NormalizedSnippetName(fSnippets.Name(j).toString()));
    SortSnippets();

    qsizetype size = 0;
    for (int j = 0; j < Count(); ++j)
        size += fSnippets.Name(j).size() + fSnippets.CodeUnitsAtMost(j) + 2 * CRLF.size();
    QString text;
    text.reserve(size);
    for (int j = 0; j < Count(); ++j) {
        // Normalised above.
        const QStringView name = fSnippets.Name(j);
        text += name;
        text += CRLF;
        const qsizetype codeStart = text.size();
        fSnippets.AppendCode(j, text);
        // Guards of the line structure: normalised names and stored code never hold a line break.
        if (name.contains(u'\r') || name.contains(u'\n')) {
            const QString previousName = j > 0 ? fSnippets.Name(j - 1).toString() : QStringLiteral("<None>");
            result.ErrorMessage = QStringLiteral("Newline(s) detected in snippet name.  Index: ") +
                                  QString::number(j) + QStringLiteral("; Previous snippet name: (") +
                                  previousName + QStringLiteral("); Codeline: (") + text.sliced(codeStart) +
                                  QStringLiteral(")");
            result.Successful = false;
            return result;
        }
        if (const QStringView code = QStringView(text).sliced(codeStart);
            code.contains(u'\r') || code.contains(u'\n')) {
            result.ErrorMessage = QStringLiteral("Newline(s) detected in snippet code.  Index: ") +
                                  QString::number(j) + QStringLiteral("; Sippet name: (") + name.toString() +
                                  QStringLiteral("); Codeline: (") + code.toString() + QStringLiteral(")");
            result.Successful = false;
            return result;
        }
        text += CRLF;
    }
    const TTextEncoding encoding = NewFileEncoding(text);
    // Written as it stands, a lone surrogate would come back as another character: refuse instead.
    if (!FitsEncoding(text, encoding)) {
        result.Successful = false;
        result.ErrorMessage = LoneSurrogateMessage(fSnippets);
        return result;
    }
    WriteTextFileSafely(aFilename, EncodeText(text, encoding));
    return result;
}

TOperationResult TSnippetsRepository::Save() {
    return SaveToFile(fFilename);
}
