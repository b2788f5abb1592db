#pragma once

#include "core/CommonTypesUnit.h"
#include "manager/ResolveConflictRulesUnit.h"

#include <functional>

#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSplitter;
class QWidget;

// One snippet that exists in the library (Mine) and in the imported file (Theirs) with different
// code, side by side: the user keeps one, renames one, or takes a text merged in KDiff3. The dialog
// only collects the decision; the merge applies it.
class TfrmResolveConflict : public QDialog {
    Q_OBJECT
public:
    explicit TfrmResolveConflict(QWidget* aParent = nullptr);

    // Before each conflict: no merge result, Use Mine, empty codes.
    void Reset();
    void SetMineName(const QString& aValue);
    void SetTheirsName(const QString& aValue);
    void SetMineCode(const QString& aValue);
    void SetTheirsCode(const QString& aValue);
    // The library's current names, which a rename must not take; the caller fills it.
    QStringList& ExistingNames() { return fExistingNames; }
    TPromptResult PromptResult() const { return GetPromptResult(); }
    TPromptResult GetPromptResult() const;

    void MarkRadioButton(QRadioButton* aSelectedRadioButton);
    void CenterTheSplitter();
    void PreviewMergeResult();

    void btnCompareInKdiff3Click();
    void btnMergeInKdiff3Click();
    void btnOkClick();

protected:
    void showEvent(QShowEvent* aEvent) override;
    void resizeEvent(QResizeEvent* aEvent) override;
    void closeEvent(QCloseEvent* aEvent) override;
    void keyPressEvent(QKeyEvent* aEvent) override;
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    void FormActivate();
    TConflictChoice Choice() const;
    // Disables the dialog while KDiff3 runs; aRun is the KDiff3 command.
    void WhileKdiff3Runs(const std::function<void()>& aRun);

    QString fMineName;
    QString fTheirsName;
    QString fMineCode;
    QString fTheirsCode;
    bool fHasMergeResultCode = false;
    QString fMergeResultCode;
    QStringList fExistingNames;
    bool fKdiff3Running = false;

    QLabel* lblSnippetName;
    QRadioButton* radioRenameMine;
    QLineEdit* txtRenameMine;
    QPushButton* btnResetMine;
    QRadioButton* radioRenameTheirs;
    QLineEdit* txtRenameTheirs;
    QPushButton* btnResetTheirs;
    QWidget* pnlBody;
    QSplitter* Splitter1;
    QRadioButton* radioUseMine;
    QPlainTextEdit* memoMine;
    QRadioButton* radioUseTheirs;
    QPlainTextEdit* memoTheirs;
    QPushButton* btnCompareInKdiff3;
    QPushButton* btnMergeInKdiff3;
    QRadioButton* radioUseMerged;
    QPushButton* btnViewMerged;
    QPushButton* btnOk;
};
