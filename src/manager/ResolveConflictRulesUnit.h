#pragma once

#include "core/CommonTypesUnit.h"

#include <QString>
#include <QStringList>

// The five answers of the conflict dialog, in the order they are tested.
enum TConflictOption : quint8 { coNone, coUseMine, coUseTheirs, coRenameMine, coRenameTheirs, coUseMerged };

// What the conflict dialog holds when it is confirmed or closed.
struct TConflictChoice {
    TConflictOption Option = coNone;
    QString RenameMine = QString();
    QString RenameTheirs = QString();
    bool HasMergeResultCode = false;
    QString MergeResultCode = QString();
};

// The message with which Ok refuses aChoice, or an empty text when Ok may close the dialog. A rename
// needs a name that is not blank and that no snippet of aExistingNames has.
QString ConflictChoiceRefusal(const TConflictChoice& aChoice, const QStringList& aExistingNames);

// The answer the merge is given for aChoice; rename targets exactly as typed. Raises when no option
// is chosen.
TPromptResult ConflictPromptResult(const TConflictChoice& aChoice);

// The width of the left pane that puts a splitter of aSplitterWidth in the middle of aBodyWidth.
int CenteredLeftPaneWidth(int aBodyWidth, int aSplitterWidth);
