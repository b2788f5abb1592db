/*
 * Tests TIniFile through its text form. Each test builds an instance from a string with FromText,
 * then reads keys, lists sections, or edits and compares Text() with the exact expected string.
 * The read table fixes the parsing rules: names fold only ASCII case, blanks are trimmed, the
 * first of duplicate keys and sections wins, one matching pair of quotes is stripped, and values
 * are cut to 2047 characters. The edit tests check that EraseSection followed by WriteString
 * changes only the named section and puts a new section at the end. They also check that
 * WriteString throws EQuilletException and leaves the text as it was for values, keys or section
 * names it cannot write.
 */
#include "core/ExceptionsUnit.h"
#include "settings/IniFileUnit.h"
#include "support/QtPrinters.h"

#include <ostream>

#include <gtest/gtest.h>

namespace {

// Gives each test an instance whose content is exactly the text the case states, so reads and
// edits start from known bytes.
TIniFile FromText(const QString& aText) {
    TIniFile ini;
    ini.SetText(aText);
    return ini;
}

// One read row: the file text, the section and key to look up, and the string ReadString should
// return.
struct ReadCase {
    const char* Name;
    QString Text;
    QString Section;
    QString Key;
    QString Expected; // "<default>" when the key is not found
};

// gtest prints a parameter through PrintTo, so a failing row is shown by its Name rather than as
// raw struct bytes.
void PrintTo(const ReadCase& aCase, std::ostream* aStream) {
    *aStream << aCase.Name;
}

class IniReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniReadTest, ReadsAsTheProfileFunctionsDo) {
    const ReadCase& c = GetParam();
    // The default "<default>" matches no real expected value, which separates a missing key from a
    // key with an empty value, as in the empty_value row.
    EXPECT_EQ(FromText(c.Text).ReadString(c.Section, c.Key, QStringLiteral("<default>")), c.Expected);
}

// key_in_second_section_of_that_name shows that a key missing from the first [s] is still found in
// a later section whose name matches ignoring case. cut_after_quotes shows that the 2047 cut comes
// after quotes are stripped, so a quoted 2047-character value survives whole.
// lone_cr_stays_in_value shows that a CR alone does not end a line.
INSTANTIATE_TEST_SUITE_P(
    Values, IniReadTest,
    ::testing::Values(
        ReadCase{"plain", "[s]\r\nk=v\r\n", "s", "k", "v"},
        ReadCase{"names_ignore_ascii_case", "[Sec]\nKey=v\n", "sEC", "kEY", "v"},
        ReadCase{"names_do_not_fold_other_letters", "[s]\n\u00C9=v\n", "s", "\u00E9", "<default>"},
        ReadCase{"blanks_around_name_and_value", "[s]\n \t k \t=  v w \t\r\n", "s", "k", "v w"},
        ReadCase{"blanks_around_header", "  [s]  \nk=v", "s", "k", "v"},
        ReadCase{"first_of_duplicate_keys", "[s]\nk=one\nk=two\n", "s", "k", "one"},
        ReadCase{"first_of_duplicate_sections", "[s]\nk=one\n[t]\n[s]\nk=two\n", "s", "k", "one"},
        ReadCase{"key_in_second_section_of_that_name", "[s]\na=1\n[S]\nk=two\n", "s", "k", "two"},
        ReadCase{"double_quotes", "[s]\nk=\" v \"\n", "s", "k", " v "},
        ReadCase{"single_quotes", "[s]\nk='v'\n", "s", "k", "v"},
        ReadCase{"only_one_pair_of_quotes", "[s]\nk=\"\"v\"\"\n", "s", "k", "\"v\""},
        ReadCase{"unmatched_quotes", "[s]\nk=\"v'\n", "s", "k", "\"v'"},
        ReadCase{"lone_quote", "[s]\nk=\"\n", "s", "k", "\""},
        ReadCase{"empty_value", "[s]\nk=\n", "s", "k", ""},
        ReadCase{"equals_in_value", "[s]\nk=a=b\n", "s", "k", "a=b"},
        ReadCase{"cut_to_2047", "[s]\nk=" + QString(3000, u'x') + "\n", "s", "k", QString(2047, u'x')},
        ReadCase{"cut_after_quotes", "[s]\nk='" + QString(2047, u'y') + "'\n", "s", "k", QString(2047, u'y')},
        ReadCase{"no_section", "k=v\n", "s", "k", "<default>"},
        ReadCase{"other_section", "[t]\nk=v\n", "s", "k", "<default>"},
        ReadCase{"comment_is_no_key", "[s]\n;k=v\n", "s", ";k", "<default>"},
        ReadCase{"header_without_bracket_is_a_key", "[s]\n[k=v\n", "s", "[k", "v"},
        ReadCase{"lone_cr_stays_in_value", "[s]\nk=a\rb\r\n", "s", "k", "a\rb"}));

// Lines without '=', comment lines and the key-less "=nameless" are left out. Both b entries and d
// from the later [S] are kept in file order, because every section matching s ignoring case is
// merged. top=0 comes before any header, so "top" is no section.
TEST(IniFile, ListsKeysInFileOrderWithoutLinesThatAreNoKeys) {
    const TIniFile ini = FromText(QStringLiteral("top=0\n[s]\nb=2\n; note=x\nno equals sign\n\n=nameless\n"
                                                 "a=1\nb=3\n[t]\nc=4\n[S]\nd=5\n"));
    EXPECT_EQ(ini.ReadSection(QStringLiteral("s")), (QStringList{"b", "a", "b", "d"}));
    EXPECT_EQ(ini.ReadSectionValues(QStringLiteral("s")), (QStringList{"2", "1", "3", "5"}));
    EXPECT_TRUE(ini.ReadSection(QStringLiteral("missing")).isEmpty());
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("T")));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("top")));
}

// Before is the starting text, and After is the exact text expected once section s is erased and
// k=v written.
struct EditCase {
    const char* Name;
    QString Before;
    QString After;
};

void PrintTo(const EditCase& aCase, std::ostream* aStream) {
    *aStream << aCase.Name;
}

// Each case erases section "s" and then writes k=v into it: what a settings save does.
class IniEditTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(IniEditTest, ChangesOnlyTheSectionItWrites) {
    const EditCase& c = GetParam();
    TIniFile ini = FromText(c.Before);
    ini.EraseSection(QStringLiteral("s"));
    ini.WriteString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v"));
    // Comparing the whole text checks that comments, blank lines and line breaks outside section s
    // survive byte for byte.
    EXPECT_EQ(ini.Text(), c.After);
}

// In section_between_others the erased [S] block takes its comment and trailing blank line with
// it, and the new [s] goes after [b] using the CR LF breaks of the text. In no_final_line_break a
// break is added before the new section.
INSTANTIATE_TEST_SUITE_P(
    Edits, IniEditTest,
    ::testing::Values(EditCase{"empty_file", "", "[s]\nk=v\n"},
                      EditCase{"crlf_file", "[a]\r\nx=1\r\n", "[a]\r\nx=1\r\n[s]\r\nk=v\r\n"},
                      EditCase{"no_final_line_break", "[a]\r\nx=1", "[a]\r\nx=1\r\n[s]\r\nk=v\r\n"},
                      EditCase{"section_between_others",
                               "; c\r\n[a]\r\nx=1\r\n\r\n[S]\r\nold=1\r\n; gone\r\n\r\n[b]\r\ny = 2 \r\n",
                               "; c\r\n[a]\r\nx=1\r\n\r\n[b]\r\ny = 2 \r\n[s]\r\nk=v\r\n"},
                      EditCase{"every_section_of_that_name", "[s]\na=1\n[b]\n[s]\nc=2\n", "[b]\n[s]\nk=v\n"},
                      EditCase{"mixed_line_ends_kept", "[a]\nx=1\r\ny=2\n", "[a]\nx=1\r\ny=2\n[s]\nk=v\n"}));

// The first write finds k in [s] ignoring case and replaces its value in place, keeping the stored
// spelling k. The second write appends b after the section's last non-blank line, the comment
// included, so it lands before the blank line that precedes [t].
TEST(IniFile, WritesIntoAnExistingSectionAfterItsLastLine) {
    TIniFile ini = FromText(QStringLiteral("[s]\r\nk=old\r\na=1\r\n; note\r\n\r\n[t]\r\n"));
    ini.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("new"));
    ini.WriteString(QStringLiteral("s"), QStringLiteral("b"), QStringLiteral("2"));
    EXPECT_EQ(ini.Text(), QStringLiteral("[s]\r\nk=new\r\na=1\r\n; note\r\nb=2\r\n\r\n[t]\r\n"));

    // With only a header, the key goes right after it and the blank line before [t] stays.
    TIniFile headerOnly = FromText(QStringLiteral("[s]\n\n[t]\n"));
    headerOnly.WriteString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_EQ(headerOnly.Text(), QStringLiteral("[s]\nk=v\n\n[t]\n"));
}

// Written raw, each value would change on reading, by trimming or quote stripping. Reading the
// written text back through a new instance must give every value unchanged, so WriteString has to
// encode them in a form the reader undoes.
TEST(IniFile, ValuesTheReaderWouldChangeReadBackUnchanged) {
    const QStringList values{"  padded  ", "\"quoted\"", "'single'", "\"", "'a\"", "", "x|/a b/c", "\t"};
    TIniFile ini;
    for (qsizetype i = 0; i < values.size(); ++i)
        ini.WriteString(QStringLiteral("s"), QStringLiteral("k%1").arg(i), values[i]);
    const TIniFile reread = FromText(ini.Text());
    EXPECT_EQ(reread.ReadSectionValues(QStringLiteral("s")), values);
}

// A line break in a value, a value over 2047 characters, an empty key, a key containing '=' or
// starting with '[' or ';', and a section name with a line break each throw, and the text stays
// unchanged. A 2047-character value is still accepted and reads back whole.
TEST(IniFile, RefusesValuesItCannotHold) {
    TIniFile ini = FromText(QStringLiteral("[s]\nk=v\n"));
    for (const QString& value : {QStringLiteral("a\nb"), QStringLiteral("a\rb"), QString(2048, u'x')})
        EXPECT_THROW(ini.WriteString(QStringLiteral("s"), QStringLiteral("k"), value), EQuilletException);
    for (const QString& key : {QString(), QStringLiteral("a=b"), QStringLiteral("[a"), QStringLiteral(";a")})
        EXPECT_THROW(ini.WriteString(QStringLiteral("s"), key, QStringLiteral("v")), EQuilletException);
    EXPECT_THROW(ini.WriteString(QStringLiteral("s\n[t]"), QStringLiteral("k"), QStringLiteral("v")),
                 EQuilletException);
    EXPECT_EQ(ini.Text(), QStringLiteral("[s]\nk=v\n"));

    ini.WriteString(QStringLiteral("s"), QStringLiteral("k"), QString(2047, u'x'));
    EXPECT_EQ(ini.ReadString(QStringLiteral("s"), QStringLiteral("k"), QString()), QString(2047, u'x'));
}

} // namespace
