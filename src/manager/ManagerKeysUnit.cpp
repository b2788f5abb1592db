#include "manager/ManagerKeysUnit.h"

TManagerKeyAction ManagerKeyDown(int aKey, Qt::KeyboardModifiers aShift) {
    switch (aKey) {
    case Qt::Key_F1:
        return mkShowHelp;
    case Qt::Key_Up:
        return mkSelectPrevious;
    case Qt::Key_Down:
        return mkSelectNext;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (aShift == Qt::ShiftModifier)
            return mkSelectSearch;
        if (aShift == Qt::ControlModifier)
            return mkClearSearch;
        return mkNone;
    default:
        return mkNone;
    }
}

TManagerKeyPress ManagerKeyPress(QChar aKey) {
    if (aKey == QChar(u'/'))
        return TManagerKeyPress{mkSelectSearch, true};
    if (aKey == QChar(u'\r') || aKey == QChar(u'\n'))
        return TManagerKeyPress{mkNone, true};
    return TManagerKeyPress{};
}

int ManagerKeyTargetRow(TManagerKeyAction aAction, int aSelected, int aRowCount) {
    if (aAction == mkSelectPrevious)
        return aSelected >= 1 ? aSelected - 1 : -1;
    if (aAction == mkSelectNext)
        return aSelected <= aRowCount - 2 ? aSelected + 1 : -1;
    return -1;
}

QString ManagerHelpText() {
    static const char* const LINES[] = {
        "---- Search Help ---- ",
        "\tPress the \"/\" key anywhere on this form to enter the search box.",
        "",
        "\tPress UP and DOWN arrows anywhere on this form to navigate the snippet names list.",
        "",
        "\tPrefix your search with these special characters to change the search behavior:",
        "\t        TEXT  - CONTAINS search",
        "\t        #TEXT - CAMEL HUMPS search",
        "\t                Supports partial and out-of-order matching. Splits by \"-\", \"_\", \" \".",
        "\t                Example: \"#for para\" will match on snippet \"cs-foreach-loop-parallel\".",
        "\t        =TEXT - EXACT search.",
        "\t        >TEXT - STARTS WITH search",
        "\t        <TEXT - ENDS WITH search",
        "\t        |TEXT - ESCAPED search",
        "\t                Use this if your actual search text starts with \">\" or \"<\" or \"=\".",
        "\t                The \"|\" prefix is ignored, taking the place of the control prefix so other "
        "characters "
        "are treated as text.",
        "\t        ?TEXT - FUZZY search",
        "\t                ",
        "",
        "---- Actions Help ----",
        "\tNew - Create a new snippet and edit its initial content.",
        "\tEdit - Change the code of the selected snippet.",
        "\tRename - Change the name of the selected snippet.",
        "\tDuplicate - Create a copy of the specified snippet.  You will be prompted for a new name.",
        "\tDelete - Remove the selected snippet and its code from the repo.  ",
        "\t        You will be prompted for confirmation.",
        "\tImport - Load snippets from a snippets backup file which was previously ",
        "\t        exported from this or another device.",
        "\t        Snippets will be merged with the existing database.",
        "\t        Duplicates from the backup file will be discarded and the existing ones will be kept.",
        "\tExport - Write the snippets database to a snippets backup file of your choosing.",
    };
    QString text;
    for (const char* line : LINES)
        text += QString::fromLatin1(line) + QStringLiteral("\r\n");
    return text;
}
