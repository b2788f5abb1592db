/*
 * Keeps a settings file as a list of parsed lines, each holding its raw text, so Text() gives back
 * the file byte for byte and an edit changes only the lines it touches. SetText splits text after
 * each '\n' and ParseLine classes each line as a section header, a key or other text. Reads walk
 * KeyLines of a section, comparing names after trimming profile blanks and ignoring ASCII case.
 * WriteString rewrites a matching key line, else inserts into the section, else appends a new
 * section. LoadFromFile remembers the encoding, so SaveToFile writes the file back in it where
 * every character fits.
 */
#include "settings/IniFileUnit.h"

#include "core/ExceptionsUnit.h"
#include "core/TrimUnit.h"

#include <QFileInfo>
#include <QStringView>

namespace {

// The blanks the profile functions skip around names and values; Ctrl+Z is one of them, a relic
// of files that ended with it.
bool IsBlank(QChar aChar) {
    const char16_t c = aChar.unicode();
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\v' || c == u'\f' || c == 0x1A;
}

QStringView TrimProfileBlanks(QStringView aText) {
    return TrimIf(aText, IsBlank);
}

// Only A–Z fold, so names that differ in the case of a non-ASCII letter, such as Ä and ä, stay
// different.
char16_t AsciiLower(char16_t aChar) {
    return (aChar >= u'A' && aChar <= u'Z') ? char16_t(aChar + (u'a' - u'A')) : aChar;
}

bool SameName(QStringView aLeft, QStringView aRight) {
    if (aLeft.size() != aRight.size())
        return false;
    for (qsizetype i = 0; i < aLeft.size(); ++i)
        if (AsciiLower(aLeft[i].unicode()) != AsciiLower(aRight[i].unicode()))
            return false;
    return true;
}

#ifdef Q_OS_WIN
const QString NATIVE_LINE_BREAK = QStringLiteral("\r\n");
#else
const QString NATIVE_LINE_BREAK = QStringLiteral("\n");
#endif

bool IsQuote(QChar aChar) {
    return aChar == u'"' || aChar == u'\'';
}

bool HasLineBreak(const QString& aText) {
    return aText.contains(u'\n') || aText.contains(u'\r');
}

// True when reading aValue back would not give aValue: it would lose blanks or quotes.
bool NeedsQuotes(const QString& aValue) {
    if (aValue.isEmpty())
        return false;
    // A quote at both ends would be stripped on reading, so "'x'" is stored wrapped in double
    // quotes; " a" would lose its leading blank. A one-character value is never quoted, matching
    // ReadValue's two-character minimum.
    return IsBlank(aValue.front()) || IsBlank(aValue.back()) ||
           (aValue.size() >= 2 && IsQuote(aValue.front()) && aValue.back() == aValue.front());
}

// A line without its line end and the blanks around it.
QStringView ContentOf(const QString& aRaw) {
    // Only the '\n' is chopped; a '\r' before it is a blank, so the trim removes it.
    return TrimProfileBlanks(QStringView(aRaw).chopped(aRaw.endsWith(u'\n') ? 1 : 0));
}

// Empty only for a last line that has no line break.
QString LineEndOf(const QString& aRaw) {
    if (aRaw.endsWith(QStringLiteral("\r\n")))
        return QStringLiteral("\r\n");
    if (aRaw.endsWith(u'\n'))
        return QStringLiteral("\n");
    return QString();
}

} // namespace

TIniFile::TLine TIniFile::ParseLine(const QString& aRaw) {
    TLine line;
    line.Raw = aRaw;
    const QStringView content = ContentOf(aRaw);
    // Blank lines and lines starting with ';' keep the default kind and no name: lookups skip
    // them, but Text() still writes them out.
    if (content.isEmpty() || content.front() == u';')
        return line;
    if (content.front() == u'[') {
        // The last ']' closes the name, so "[a]b]" names section "a]b" and text after it is
        // dropped; with no ']' after the '[' the line falls through and may still parse as a key.
        const qsizetype close = content.lastIndexOf(u']');
        if (close > 0) {
            line.Kind = lkSection;
            line.Name = content.sliced(1, close - 1).toString();
            return line;
        }
    }
    // Only the first '=' splits, so "a=b=c" gives name "a" and value "b=c"; a line starting with
    // '=' is no key.
    const qsizetype equals = content.indexOf(u'=');
    if (equals <= 0)
        return line;
    const QStringView name = TrimProfileBlanks(content.first(equals));
    if (name.isEmpty())
        return line;
    line.Kind = lkKey;
    line.Name = name.toString();
    line.Value = TrimProfileBlanks(content.sliced(equals + 1)).toString();
    return line;
}

QString TIniFile::ReadValue(const QString& aStoredValue) {
    QString value = aStoredValue;
    // One matching pair of quotes is stripped; the result is cut to MAX_VALUE_LENGTH characters,
    // however long it is in the file.
    if (value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front())
        value = value.sliced(1, value.size() - 2);
    value.truncate(MAX_VALUE_LENGTH);
    return value;
}

TIniFile::TIniFile() : fLineBreak(NATIVE_LINE_BREAK) {}

void TIniFile::LoadFromFile(const QString& aFilename) {
    // A missing file gives empty text and no remembered encoding, so SaveToFile falls back to
    // NewFileEncoding.
    if (!QFileInfo::exists(aFilename)) {
        SetText(QString());
        fEncoding.reset();
        return;
    }
    const TTextFileContent content = ReadTextFile(aFilename);
    SetText(content.Text);
    fEncoding = content.Encoding;
}

void TIniFile::SaveToFile(const QString& aFilename) const {
    const QString text = Text();
    const TTextEncoding encoding = fEncoding ? EncodingForSaving(text, *fEncoding) : NewFileEncoding(text);
    WriteTextFileSafely(aFilename, EncodeText(text, encoding));
}

void TIniFile::SetText(const QString& aText) {
    // New lines follow the file's own line ends, also when the lines that showed them are erased.
    const qsizetype firstNewline = aText.indexOf(u'\n');
    // Text without a '\n' gives no hint, so the platform's break is used; "a\r\nb" picks "\r\n"
    // and "a\nb" picks "\n".
    if (firstNewline < 0)
        fLineBreak = NATIVE_LINE_BREAK;
    else
        fLineBreak = (firstNewline > 0 && aText[firstNewline - 1] == u'\r') ? QStringLiteral("\r\n")
                                                                            : QStringLiteral("\n");
    fLines.clear();
    qsizetype start = 0;
    // Each line keeps its '\n', the last one possibly without; empty text gives no lines at all.
    while (start < aText.size()) {
        const qsizetype newline = aText.indexOf(u'\n', start);
        const qsizetype end = newline < 0 ? aText.size() : newline + 1;
        fLines.append(ParseLine(aText.sliced(start, end - start)));
        start = end;
    }
}

QString TIniFile::Text() const {
    QString text;
    for (const TLine& line : fLines)
        text += line.Raw;
    return text;
}

QList<qsizetype> TIniFile::KeyLines(const QString& aSection) const {
    // Keys of every section with this name are collected in file order, so repeated sections read
    // as one.
    const QStringView section = TrimProfileBlanks(aSection);
    QList<qsizetype> keys;
    bool inside = false;
    for (qsizetype i = 0; i < fLines.size(); ++i) {
        const TLine& line = fLines[i];
        if (line.Kind == lkSection)
            inside = SameName(line.Name, section);
        else if (inside && line.Kind == lkKey)
            keys.append(i);
    }
    return keys;
}

qsizetype TIniFile::SectionEnd(qsizetype aHeader) const {
    qsizetype end = aHeader + 1;
    // The index of the next header, or fLines.size() when the section runs to the end.
    while (end < fLines.size() && fLines[end].Kind != lkSection)
        ++end;
    return end;
}

bool TIniFile::SectionExists(const QString& aSection) const {
    const QStringView section = TrimProfileBlanks(aSection);
    for (const TLine& line : fLines)
        if (line.Kind == lkSection && SameName(line.Name, section))
            return true;
    return false;
}

QStringList TIniFile::ReadSection(const QString& aSection) const {
    QStringList names;
    for (const qsizetype i : KeyLines(aSection))
        names.append(fLines[i].Name);
    return names;
}

QStringList TIniFile::ReadSectionValues(const QString& aSection) const {
    QStringList values;
    for (const qsizetype i : KeyLines(aSection))
        values.append(ReadValue(fLines[i].Value));
    return values;
}

QString TIniFile::ReadString(const QString& aSection, const QString& aKey, const QString& aDefault) const {
    const QStringView key = TrimProfileBlanks(aKey);
    // With the same key on several lines, the first in file order wins.
    for (const qsizetype i : KeyLines(aSection))
        if (SameName(fLines[i].Name, key))
            return ReadValue(fLines[i].Value);
    return aDefault;
}

QString TIniFile::LineBreak() const {
    return fLineBreak;
}

void TIniFile::InsertLine(qsizetype aPosition, const QString& aContent) {
    const QString lineBreak = LineBreak();
    // A last line without a line end gets one first; otherwise the new line would run on from it
    // in Text().
    if (aPosition > 0 && LineEndOf(fLines[aPosition - 1].Raw).isEmpty())
        fLines[aPosition - 1].Raw += lineBreak;
    fLines.insert(aPosition, ParseLine(aContent + lineBreak));
}

void TIniFile::WriteString(const QString& aSection, const QString& aKey, const QString& aValue) {
    const QString section = TrimProfileBlanks(aSection).toString();
    const QString key = TrimProfileBlanks(aKey).toString();
    // These checks keep a key line from reading back as something else: '=' would split the name,
    // a leading '[' could make it a header, a leading ';' a comment.
    if (section.isEmpty() || HasLineBreak(section) || key.isEmpty() || HasLineBreak(key) ||
        key.contains(u'=') || key.front() == u'[' || key.front() == u';')
        throw EQuilletException(
            QStringLiteral("Invalid settings key \"%1\" in section \"%2\".").arg(key, section));
    if (HasLineBreak(aValue))
        throw EQuilletException(QStringLiteral("The value of \"%1\" contains a line break.").arg(key));
    if (aValue.size() > MAX_VALUE_LENGTH)
        throw EQuilletException(QStringLiteral("The value of \"%1\" is longer than %2 characters.")
                                    .arg(key)
                                    .arg(MAX_VALUE_LENGTH));

    // The stored form is what ReadValue turns back into aValue, quotes added only when NeedsQuotes
    // says reading would change it.
    const QString stored = NeedsQuotes(aValue) ? QLatin1Char('"') + aValue + QLatin1Char('"') : aValue;
    for (const qsizetype i : KeyLines(section)) {
        if (SameName(fLines[i].Name, key)) {
            // The name as spelled in the file and the old line end are kept; the rest of the line
            // is rebuilt, dropping blanks around '='.
            fLines[i] = ParseLine(fLines[i].Name + QLatin1Char('=') + stored + LineEndOf(fLines[i].Raw));
            return;
        }
    }
    for (qsizetype header = 0; header < fLines.size(); ++header) {
        if (fLines[header].Kind == lkSection && SameName(fLines[header].Name, section)) {
            qsizetype position = SectionEnd(header);
            // Steps back over blank lines ending the section, so the new key follows its last
            // non-blank line and the gap before the next header stays.
            while (position > header + 1 && ContentOf(fLines[position - 1].Raw).isEmpty())
                --position;
            InsertLine(position, key + QLatin1Char('=') + stored);
            return;
        }
    }
    // With no such section, a header and the key are appended at the end of the file.
    InsertLine(fLines.size(), QLatin1Char('[') + section + QLatin1Char(']'));
    InsertLine(fLines.size(), key + QLatin1Char('=') + stored);
}

void TIniFile::EraseSection(const QString& aSection) {
    const QStringView section = TrimProfileBlanks(aSection);
    QList<TLine> kept;
    for (qsizetype i = 0; i < fLines.size();) {
        // Every section with this name is dropped, from its header up to the next header.
        if (fLines[i].Kind == lkSection && SameName(fLines[i].Name, section)) {
            i = SectionEnd(i);
        } else {
            kept.append(fLines[i]);
            ++i;
        }
    }
    fLines = kept;
}
