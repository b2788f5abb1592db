#pragma once

#include "manager/MergeSummaryRowsUnit.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class QListView;
class QPushButton;
class QStringListModel;

// What an import would do, before it does it: a heading, the counts, the file's name and a coloured
// list of the names that would be imported, that conflict and that would be skipped. Ok proceeds.
class TfrmMergeSummary : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMergeSummary(QWidget* aParent = nullptr);

    void SetDetails(const QString& aTitle, const QString& aCaption, const QString& aFilename,
                    const QStringList& aExisting, const QStringList& aIncoming, const QStringList& aAdded,
                    const QStringList& aConflicted, const QStringList& aSkipped,
                    const QStringList& aReplaced);

private:
    void PopulateGrid();

    QStringList fExisting;
    QStringList fIncoming;
    QStringList fAdded;
    QStringList fConflicted;
    QStringList fSkipped;
    QStringList fReplaced; // kept, not shown
    QString fCaption;
    QString fFilename;
    TMergeSummaryRows fRows;

    QLabel* lblHeading;
    QLabel* lblFilename;
    QLabel* lblExistingCount;
    QLabel* lblIncomingCount;
    QLabel* lblImportedCount;
    QLabel* lblConflictedCount;
    QLabel* lblSkippedCount;
    QListView* lstSummary;
    QStringListModel* fSummaryModel;
    QPushButton* btnOk;
    QPushButton* btnCancel;
};
