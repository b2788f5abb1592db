/*
 * Supplies the fixed lines of the search help as lists. Each search window can then join the
 * shared opening and the prefix list with lines of its own. HelpText turns the finished list into
 * one text for the message box.
 */
#include "gui/SearchHelpUnit.h"

QStringList SearchHelpOpeningLines() {
    return {QStringLiteral("---- Search Help ---- "),
            QStringLiteral("\tPress the \"/\" key anywhere on this form to enter the search box."),
            QString()};
}

QStringList SearchPrefixHelpLines() {
    return {
        QStringLiteral("\tPrefix your search with these special characters to change the search behavior:"),
        QStringLiteral("\t        TEXT  - CONTAINS search"),
        QStringLiteral("\t        #TEXT - CAMEL HUMPS search"),
        QStringLiteral(
            "\t                Supports partial and out-of-order matching. Splits by \"-\", \"_\", \" \"."),
        QStringLiteral(
            "\t                Example: \"#for para\" will match on snippet \"cs-foreach-loop-parallel\"."),
        QStringLiteral("\t        =TEXT - EXACT search."),
        QStringLiteral("\t        >TEXT - STARTS WITH search"),
        QStringLiteral("\t        <TEXT - ENDS WITH search"),
        QStringLiteral("\t        |TEXT - ESCAPED search"),
        QStringLiteral(
            "\t                Use this if your actual search text starts with \">\" or \"<\" or \"=\"."),
        QStringLiteral(
            "\t                The \"|\" prefix is ignored, taking the place of the control prefix so other "
            "characters are treated as text."),
        QStringLiteral("\t        ?TEXT - FUZZY search"),
        QStringLiteral("\t                "),
    };
}

QString HelpText(const QStringList& aLines) {
    QString text;
    for (const QString& line : aLines)
        text += line + QStringLiteral("\r\n");
    return text;
}
