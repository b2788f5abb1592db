/*
 * Turns what the conflict dialog holds into either the message that refuses Ok or the answer
 * handed to the merge, and sizes the dialog's left pane. ConflictChoiceRefusal rejects coNone, the
 * one option on which ConflictPromptResult raises, so a caller that gets an empty refusal before
 * asking for the result never reaches that raise.
 */
#include "manager/ResolveConflictRulesUnit.h"

#include "core/ExceptionsUnit.h"
#include "core/TrimUnit.h"
#include "manager/SnippetNamesUnit.h"

namespace {

// The blank check comes first, so a name of only blanks gets the request for a name rather than
// being looked up. The duplicate test takes the name as typed, and NameExists compares it by the
// store's key of its saved form.
QString RenameRefusal(const QString& aName, const QString& aSide, const QStringList& aExistingNames) {
    if (TrimBlanks(aName).isEmpty())
        return QStringLiteral("Please provide a new name for ") + aSide + QStringLiteral(" in the edit box.");
    if (NameExists(aExistingNames, aName))
        return QStringLiteral("A snippet with that name already exists: ") + aName;
    return QString();
}

} // namespace

QString ConflictChoiceRefusal(const TConflictChoice& aChoice, const QStringList& aExistingNames) {
    switch (aChoice.Option) {
    case coNone:
        return QStringLiteral("Please make a selection first.");
    case coRenameMine:
        return RenameRefusal(aChoice.RenameMine, QStringLiteral("MINE"), aExistingNames);
    case coRenameTheirs:
        return RenameRefusal(aChoice.RenameTheirs, QStringLiteral("THEIRS"), aExistingNames);
    // Only the HasMergeResultCode flag decides here; a flagged but empty MergeResultCode is
    // accepted.
    case coUseMerged:
        if (!aChoice.HasMergeResultCode)
            return QStringLiteral(
                "There is no merged code to use.  Perform a merge or use a different option.");
        return QString();
    case coUseMine:
    case coUseTheirs:
        break;
    }
    return QString();
}

// Each rename carries its name untrimmed in NewName, and only the merged option carries
// MergeResultCode. The remaining fields keep the values a default TPromptResult has.
TPromptResult ConflictPromptResult(const TConflictChoice& aChoice) {
    TPromptResult result;
    switch (aChoice.Option) {
    case coUseMine:
        result.Resolution = prUseMine;
        break;
    case coUseTheirs:
        result.Resolution = prUseTheirs;
        break;
    case coRenameMine:
        result.Resolution = prRenameExisting;
        result.NewName = aChoice.RenameMine;
        break;
    case coRenameTheirs:
        result.Resolution = prRenameIncoming;
        result.NewName = aChoice.RenameTheirs;
        break;
    case coUseMerged:
        result.Resolution = prUseMerged;
        result.MergeResultCode = aChoice.MergeResultCode;
        break;
    case coNone:
        // Reached only when refusal was not asked first, since ConflictChoiceRefusal always
        // refuses coNone.
        throw EQuilletException(QStringLiteral("No radio buttons selected in frmPromptResolution."));
    }
    return result;
}

// Each half is rounded down on its own: a body of 600 and a splitter of 8 give 300 - 4 = 296, so
// the handle spans 296 to 304; 601 and 7 give 300 - 3 = 297.
int CenteredLeftPaneWidth(int aBodyWidth, int aSplitterWidth) {
    return aBodyWidth / 2 - aSplitterWidth / 2;
}
