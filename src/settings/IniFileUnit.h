#pragma once

#include "platform/TextFileUnit.h"

#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

// An INI file edited in place, read by the rules of the Windows profile functions, so that files
// written by either side read the same:
// - a line ends at LF; section and key names match ignoring ASCII case; blanks around names and
//   values do not count;
// - a key line is any line of a section that holds "="; lines without one, and lines starting
//   with ";", are not keys;
// - a value loses one pair of enclosing single or double quotes and is cut to MAX_VALUE_LENGTH.
// Every line the caller does not change stays as it was, line ends included.
class TIniFile {
public:
    static constexpr qsizetype MAX_VALUE_LENGTH = 2047;

    // An empty file.
    TIniFile();

    // Reads aFilename; a file that does not exist reads as an empty one. Throws EOSError when the
    // file exists but cannot be read.
    void LoadFromFile(const QString& aFilename);

    // Writes the text back in the encoding it was read in (a character that encoding lacks turns
    // the file into UTF-8 with a byte-order mark); a new file gets the system's encoding for new
    // files. Never leaves a half-written file; throws EOSError on failure.
    void SaveToFile(const QString& aFilename) const;

    void SetText(const QString& aText);
    QString Text() const;

    bool SectionExists(const QString& aSection) const;

    // The names of the section's keys in file order, duplicates included.
    QStringList ReadSection(const QString& aSection) const;

    // The values of the section's key lines in file order: every line's own value, so that keys
    // that share a name each keep theirs.
    QStringList ReadSectionValues(const QString& aSection) const;

    // The value of the first key named aKey, or aDefault when there is none.
    QString ReadString(const QString& aSection, const QString& aKey, const QString& aDefault) const;

    // Replaces the value of the first key named aKey, or adds the key after the section's last
    // line that is not blank; a missing section is added at the end of the file. A value that the
    // reader would change (blanks at either end, enclosing quotes) is written inside double
    // quotes so that it reads back unchanged. Throws EQuilletException for a value the file cannot
    // hold: a line break, or more than MAX_VALUE_LENGTH characters.
    void WriteString(const QString& aSection, const QString& aKey, const QString& aValue);

    // Removes every section named aSection: its header and all its lines up to the next section.
    void EraseSection(const QString& aSection);

private:
    enum TLineKind : quint8 { lkOther, lkSection, lkKey };

    struct TLine {
        QString Raw; // as in the file, line end included
        TLineKind Kind = lkOther;
        QString Name;  // section or key name
        QString Value; // a key's value, blanks trimmed, quotes still on
    };

    static TLine ParseLine(const QString& aRaw);
    static QString ReadValue(const QString& aStoredValue);
    QList<qsizetype> KeyLines(const QString& aSection) const;
    qsizetype SectionEnd(qsizetype aHeader) const;
    void InsertLine(qsizetype aPosition, const QString& aContent);
    QString LineBreak() const;

    QList<TLine> fLines;
    QString fLineBreak;
    std::optional<TTextEncoding> fEncoding; // empty for a file that did not exist
};
