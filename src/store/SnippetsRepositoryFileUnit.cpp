// Loading and saving the store's data file.
#include "core/TextLinesUnit.h"
#include "platform/TextFileUnit.h"
#include "store/SnippetsRepositoryUnit.h"

namespace {

const QString CRLF = QStringLiteral("\r\n");

// Names the first snippet that holds a lone surrogate (half of a UTF-16 pair, which a hand-edited
// UTF-16 file can hold and no UTF-8 file can).
QString LoneSurrogateMessage(const QStringList& aNames, const QStringList& aCodes) {
    for (qsizetype j = 0; j < aNames.size(); ++j) {
        const bool inName = FirstLoneSurrogate(aNames.at(j)) >= 0;
        const qsizetype position = FirstLoneSurrogate(inName ? aNames.at(j) : aCodes.at(j));
        if (position < 0)
            continue;
        const QString& text = inName ? aNames.at(j) : aCodes.at(j);
        return QStringLiteral("Snippet (%1) cannot be saved: its %2 holds a broken character (U+%3, half "
                              "of a surrogate pair) that the file cannot hold unchanged.  Nothing was saved.")
            .arg(aNames.at(j), inName ? QStringLiteral("name") : QStringLiteral("code"),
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
    const QString text = ReadTextFile(aFilename).Text;
    const QList<QStringView> lines = SplitLines(text);
    aSnippetNamesList.reserve(lines.size() / 2);
    aSnippetCodesList.reserve(lines.size() / 2);
    for (qsizetype j = 0; j + 1 < lines.size(); j += 2) {
        aSnippetNamesList.append(NormalizedSnippetName(lines.at(j).toString()));
        aSnippetCodesList.append(lines.at(j + 1).toString());
    }
    if (lines.size() % 2 != 0) {
        aErrorMessage = QStringLiteral("File is corrupt - invalid line count.");
        return false;
    }
    SortSnippetsByName(aSnippetNamesList, aSnippetCodesList);
    return true;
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
    QStringList names;
    QStringList codes;
    bool loaded = false;
    try {
        loaded = LoadRepoFromFile(aFilename, names, codes, aErrorMessage);
    } catch (...) {
        lockIfFileExists();
        throw;
    }
    if (loaded)
        ReplaceSnippets(names, codes);
    else
        lockIfFileExists();
    return loaded;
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
        if (!IsNormalizedSnippetName(fNames.at(j)))
            SetSnippetName(j, NormalizedSnippetName(fNames.at(j)));
    SortSnippetsByName(fNames, fCodes, &fIndex);

    qsizetype size = 0;
    for (int j = 0; j < Count(); ++j)
        size += fNames.at(j).size() + fCodes.at(j).size() + 4;
    QString text;
    text.reserve(size);
    QString previousName = QStringLiteral("<None>");
    for (int j = 0; j < Count(); ++j) {
        const QString name = NormalizedSnippetName(fNames.at(j));
        const QString& code = fCodes.at(j);
        // Guards of the line structure: normalised names and stored code never hold a line break.
        if (name.contains(u'\r') || name.contains(u'\n')) {
            result.ErrorMessage = QStringLiteral("Newline(s) detected in snippet name.  Index: ") +
                                  QString::number(j) + QStringLiteral("; Previous snippet name: (") +
                                  previousName + QStringLiteral("); Codeline: (") + code +
                                  QStringLiteral(")");
            result.Successful = false;
            return result;
        }
        if (code.contains(u'\r') || code.contains(u'\n')) {
            result.ErrorMessage = QStringLiteral("Newline(s) detected in snippet code.  Index: ") +
                                  QString::number(j) + QStringLiteral("; Sippet name: (") + name +
                                  QStringLiteral("); Codeline: (") + code + QStringLiteral(")");
            result.Successful = false;
            return result;
        }
        text += name;
        text += CRLF;
        text += code;
        text += CRLF;
        previousName = name;
    }
    const TTextEncoding encoding = NewFileEncoding(text);
    // Written as it stands, a lone surrogate would come back as another character: refuse instead.
    if (!FitsEncoding(text, encoding)) {
        result.Successful = false;
        result.ErrorMessage = LoneSurrogateMessage(fNames, fCodes);
        return result;
    }
    WriteTextFileSafely(aFilename, EncodeText(text, encoding));
    return result;
}

TOperationResult TSnippetsRepository::Save() {
    return SaveToFile(fFilename);
}
