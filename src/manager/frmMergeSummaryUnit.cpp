/*
 * The preview shown before an import: counts of existing, incoming, imported, conflicted and
 * skipped names, the file name, and a list of the added, conflicting and skipped names under
 * headings. SetDetails copies the lists, writes the counts and calls PopulateGrid, which rebuilds
 * fRows and the list's model together. The row delegate paints from fRows at each paint, so
 * colours and indents follow the current lists. Ok accepts and Cancel rejects.
 */
#include "manager/frmMergeSummaryUnit.h"

#include "gui/FormStyleWidgets.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStringListModel>
#include <QVBoxLayout>

namespace {

// Every row has this fixed height, which matches the uniform item sizes set on the list.
constexpr int ROW_HEIGHT = 15;

// Draws each row in the colour and indent its kind has, headings bold; a selected row looks like
// any other.
class TSummaryRowDelegate : public TFixedRowDelegate {
public:
    // Keeps a reference to the form's fRows rather than a copy, so it sees each new value
    // PopulateGrid assigns. The form must outlive the delegate, which holds because the delegate
    // is parented to the form's own list view.
    TSummaryRowDelegate(const TMergeSummaryRows& aRows, QObject* aParent)
        : TFixedRowDelegate(ROW_HEIGHT, aParent), fRows(aRows) {}

    void paint(QPainter* aPainter, const QStyleOptionViewItem& aOption,
               const QModelIndex& aIndex) const override {
        const int row = aIndex.row();
        const QColor color = fRows.GetTextColor(row);
        aPainter->save();
        // The base colour is painted whatever the item's state, which is why selection and focus
        // leave no highlight.
        aPainter->fillRect(aOption.rect, aOption.palette.color(QPalette::Active, QPalette::Base));
        QFont font = aOption.font;
        // Boldness follows from the colour: headings are the rows TMergeSummaryRows colours black.
        font.setBold(color == QColor(0, 0, 0));
        aPainter->setFont(font);
        aPainter->setPen(color);
        // Name rows start further right by GetTextIndent, while the right edge stays put.
        // TextSingleLine with the default clipping cuts a long name at the list's edge instead of
        // wrapping it.
        const QRect text = aOption.rect.adjusted(fRows.GetTextIndent(row), 0, 0, 0);
        aPainter->drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, aIndex.data().toString());
        aPainter->restore();
    }

private:
    const TMergeSummaryRows& fRows;
};

// Plain-text format shows a file name or snippet name containing markup exactly as written.
QLabel* CreateLabel(const QString& aText, const QString& aName, Qt::Alignment aAlignment, QWidget* aParent) {
    auto* label = new QLabel(aText, aParent);
    label->setObjectName(aName);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(aAlignment | Qt::AlignVCenter);
    return label;
}

} // namespace

TfrmMergeSummary::TfrmMergeSummary(QWidget* aParent) : QDialog(aParent) {
    setObjectName(QStringLiteral("frmMergeSummary"));
    setWindowTitle(QStringLiteral("Import / Merge Info"));
    SetFormFontPixels(this, 12);
    setSizeGripEnabled(true);

    lblHeading = CreateLabel(QString(), QStringLiteral("lblHeading"), Qt::AlignLeft, this);
    lblHeading->setMinimumHeight(33);
    lblHeading->setWordWrap(false);

    auto* GroupBox1 = new QGroupBox(QStringLiteral("Summary"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    // Builds a caption and, through aCount, its count label, and returns the caption so it can go
    // straight into the grid. Counts show "000" until SetDetails fills them.
    const auto pair = [GroupBox1](const QString& aCaption, const QString& aName, const QString& aCountName,
                                  QLabel*& aCount) {
        QLabel* caption = CreateLabel(aCaption, aName, Qt::AlignRight, GroupBox1);
        aCount = CreateLabel(QStringLiteral("000"), aCountName, Qt::AlignLeft, GroupBox1);
        return caption;
    };
    auto* summaryLayout = new QGridLayout(GroupBox1);
    // Existing and Incoming fill columns 0 and 1; Imported, Conflicted and Skipped fill columns 2
    // and 3.
    summaryLayout->addWidget(pair(QStringLiteral("Existing:"), QStringLiteral("lblExisting"),
                                  QStringLiteral("lblExistingCount"), lblExistingCount),
                             0, 0);
    summaryLayout->addWidget(lblExistingCount, 0, 1);
    summaryLayout->addWidget(pair(QStringLiteral("Incoming:"), QStringLiteral("lblIncoming"),
                                  QStringLiteral("lblIncomingCount"), lblIncomingCount),
                             1, 0);
    summaryLayout->addWidget(lblIncomingCount, 1, 1);
    summaryLayout->addWidget(pair(QStringLiteral("Imported:"), QStringLiteral("lblImported"),
                                  QStringLiteral("lblImportedCount"), lblImportedCount),
                             0, 2);
    summaryLayout->addWidget(lblImportedCount, 0, 3);
    summaryLayout->addWidget(pair(QStringLiteral("Conflicted:"), QStringLiteral("lblConflicted"),
                                  QStringLiteral("lblConflictedCount"), lblConflictedCount),
                             1, 2);
    summaryLayout->addWidget(lblConflictedCount, 1, 3);
    summaryLayout->addWidget(pair(QStringLiteral("Skipped:"), QStringLiteral("lblSkipped"),
                                  QStringLiteral("lblSkippedCount"), lblSkippedCount),
                             2, 2);
    summaryLayout->addWidget(lblSkippedCount, 2, 3);
    // Only the count columns stretch, which keeps each right-aligned caption next to its count.
    summaryLayout->setColumnStretch(1, 1);
    summaryLayout->setColumnStretch(3, 1);

    auto* GroupBox2 = new QGroupBox(QStringLiteral("Filename"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    lblFilename = CreateLabel(QString(), QStringLiteral("lblFilename"), Qt::AlignLeft, GroupBox2);
    auto* filenameLayout = new QVBoxLayout(GroupBox2);
    filenameLayout->addWidget(lblFilename);

    auto* Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    fSummaryModel = new QStringListModel(this);
    lstSummary = new QListView(Panel1);
    lstSummary->setObjectName(QStringLiteral("lstSummary"));
    lstSummary->setModel(fSummaryModel);
    lstSummary->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstSummary->setUniformItemSizes(true);
    // Made while fRows is still all zeros; harmless, because the model has no rows until
    // PopulateGrid.
    lstSummary->setItemDelegate(new TSummaryRowDelegate(fRows, lstSummary));
    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(lstSummary);

    auto* Label1 =
        CreateLabel(QStringLiteral("Proceed with import?"), QStringLiteral("Label1"), Qt::AlignRight, this);
    btnOk = CreateButton(QStringLiteral("&Ok"), QStringLiteral("btnOk"), this);
    btnOk->setDefault(true);
    btnCancel = CreateButton(QStringLiteral("&Cancel"), QStringLiteral("btnCancel"), this);
    auto* footerLayout = new QHBoxLayout;
    footerLayout->addStretch();
    footerLayout->addWidget(Label1);
    footerLayout->addWidget(btnOk);
    footerLayout->addWidget(btnCancel);

    auto* formLayout = new QVBoxLayout(this);
    formLayout->setContentsMargins(8, 8, 8, 8);
    formLayout->addWidget(lblHeading);
    formLayout->addWidget(GroupBox1);
    formLayout->addWidget(GroupBox2);
    // Stretch factor 1 gives the list all the height gained when the dialog grows.
    formLayout->addWidget(Panel1, 1);
    formLayout->addLayout(footerLayout);
    resize(506, 530);

    SetTabOrder({lstSummary, btnOk, btnCancel, GroupBox1, GroupBox2});
    lstSummary->setFocus();

    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Everything the dialog shows comes from here, so it must be called before the dialog is shown.
// The count labels and the list's headings are both derived from these same lists.
void TfrmMergeSummary::SetDetails(const QString& aTitle, const QString& aCaption, const QString& aFilename,
                                  const QStringList& aExisting, const QStringList& aIncoming,
                                  const QStringList& aAdded, const QStringList& aConflicted,
                                  const QStringList& aSkipped, const QStringList& aReplaced) {
    fCaption = aCaption;
    fFilename = aFilename;
    // A heading of two lines breaks with CR LF, which a label would show as a stray character.
    lblHeading->setText(QString(fCaption).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    setWindowTitle(aTitle);
    lblFilename->setText(QStringLiteral("Filename: ") + fFilename);
    fExisting = aExisting;
    fIncoming = aIncoming;
    fAdded = aAdded;
    fConflicted = aConflicted;
    fSkipped = aSkipped;
    fReplaced = aReplaced;
    lblExistingCount->setText(QString::number(fExisting.size()));
    lblIncomingCount->setText(QString::number(fIncoming.size()));
    lblImportedCount->setText(QString::number(fAdded.size()));
    lblConflictedCount->setText(QString::number(fConflicted.size()));
    lblSkippedCount->setText(QString::number(fSkipped.size()));
    PopulateGrid();
}

void TfrmMergeSummary::PopulateGrid() {
    // fRows is replaced before the model gets its new rows, so any repaint triggered by
    // setStringList already sees the new sizes. The other order could colour new rows by the old
    // counts.
    fRows = TMergeSummaryRows(int(fAdded.size()), int(fConflicted.size()), int(fSkipped.size()));
    fSummaryModel->setStringList(TMergeSummaryRows::Rows(fAdded, fConflicted, fSkipped));
}
