/*
 * Turns the manager window's key events into actions through pure functions and builds its F1 help
 * text. ManagerKeyDown handles named keys and ManagerKeyPress handles typed characters, and for Up
 * or Down the caller asks ManagerKeyTargetRow for the row to select. Keeping these rules free of
 * widgets lets every control apply the same rules.
 */
#include "manager/ManagerKeysUnit.h"

#include "gui/SearchHelpUnit.h"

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
        // The modifiers are compared for equality, so Enter with Shift and Ctrl together, or with
        // any other extra modifier, matches neither rule and gives mkNone.
        if (aShift == Qt::ShiftModifier)
            return mkSelectSearch;
        if (aShift == Qt::ControlModifier)
            return mkClearSearch;
        // Plain Enter takes no action here. The CR or LF character it types is swallowed by
        // ManagerKeyPress instead.
        return mkNone;
    default:
        return mkNone;
    }
}

TManagerKeyPress ManagerKeyPress(QChar aKey) {
    if (aKey == QChar(u'/'))
        return TManagerKeyPress{mkSelectSearch, true};
    // Consumed with no action, so CR and LF never reach the focused control.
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
    // The help opens with the shared search lines, then the navigation line, the search-prefix
    // lines and this window's action list. HelpText turns the whole list into one text.
    QStringList lines = SearchHelpOpeningLines();
    lines << QStringLiteral(
                 "\tPress UP and DOWN arrows anywhere on this form to navigate the snippet names list.")
          << QString();
    lines << SearchPrefixHelpLines();
    lines
        << QString() << QStringLiteral("---- Actions Help ----")
        << QStringLiteral("\tNew - Create a new snippet and edit its initial content.")
        << QStringLiteral("\tEdit - Change the code of the selected snippet.")
        << QStringLiteral("\tRename - Change the name of the selected snippet.")
        << QStringLiteral(
               "\tDuplicate - Create a copy of the specified snippet.  You will be prompted for a new name.")
        << QStringLiteral("\tDelete - Remove the selected snippet and its code from the repo.  ")
        << QStringLiteral("\t        You will be prompted for confirmation.")
        << QStringLiteral("\tImport - Load snippets from a snippets backup file which was previously ")
        << QStringLiteral("\t        exported from this or another device.")
        << QStringLiteral("\t        Snippets will be merged with the existing database.")
        << QStringLiteral("\t        Duplicates from the backup file will be discarded and the existing ones "
                          "will be kept.")
        << QStringLiteral(
               "\tExport - Write the snippets database to a snippets backup file of your choosing.");
    return HelpText(lines);
}
