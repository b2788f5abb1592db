/*
 * Shows two snippets with identical code side by side in a splitter and lets the user keep both,
 * the left one or the right one. The caller sets both snippets before showing. The first
 * non-spontaneous show copies their names and code into the headers, option texts and editors,
 * checks Keep BOTH and halves the splitter. Clicking an option recolours the panes: a kept side
 * gets a green header and normal text, a dropped side a grey header and disabled text. After Ok,
 * Selection reads which option is checked.
 */
#include "manager/frmConsolidateUnit.h"

#include "gui/FormStyleWidgets.h"
#include "gui/KeyEventsUnit.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

const QColor KEPT_COLOR(0, 128, 0);
const QColor DROPPED_COLOR(128, 128, 128);

// One side of the pair: a bold header bar above the snippet's code.
QWidget* CreatePane(const QString& aName, QLabel*& aHeader, const QString& aHeaderName,
                    QPlainTextEdit*& aMemo, const QString& aMemoName, QWidget* aParent) {
    // aHeader and aMemo are out-parameters, so the constructor gets the label and editor pointers
    // back while the pane itself is returned. Both widgets are owned by the pane through Qt
    // parenting.
    auto* pane = new QWidget(aParent);
    pane->setObjectName(aName);
    // A 25-pixel header bar with no text; FormActivate writes the snippet name into it.
    aHeader = CreateHeaderBar(QString(), aHeaderName, 25, pane);
    aHeader->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    aHeader->setIndent(6);
    QFont bold = aHeader->font();
    bold.setBold(true);
    aHeader->setFont(bold);
    aMemo = new QPlainTextEdit(pane);
    aMemo->setObjectName(aMemoName);
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(aHeader);
    layout->addWidget(aMemo);
    return pane;
}

// Copies the application's text colour for aGroup into the editor's Active and Inactive groups. A
// dropped side's text therefore shows in the disabled colour whether or not the window has focus,
// while the editor itself stays enabled.
void SetTextColor(QPlainTextEdit* aMemo, QPalette::ColorGroup aGroup) {
    QPalette palette = aMemo->palette();
    const QColor color = QApplication::palette().color(aGroup, QPalette::Text);
    palette.setColor(QPalette::Active, QPalette::Text, color);
    palette.setColor(QPalette::Inactive, QPalette::Text, color);
    aMemo->setPalette(palette);
}

} // namespace

TfrmConsolidate::TfrmConsolidate(QWidget* aParent) : QDialog(aParent) {
    setObjectName(QStringLiteral("frmConsolidate"));
    setWindowTitle(QStringLiteral("Consolidate Duplicate Snippets"));
    SetFormFontPixels(this, 12);
    setSizeGripEnabled(true);

    auto* pnlHeader = new QWidget(this);
    pnlHeader->setObjectName(QStringLiteral("pnlHeader"));
    pnlHeader->setFixedHeight(100);
    auto* GroupBox1 =
        new QGroupBox(QStringLiteral("Identical Snippets Found - What do you want to do?"), pnlHeader);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    radioKeepBoth = new QRadioButton(QStringLiteral("(&1) Keep BOTH"), GroupBox1);
    radioKeepBoth->setObjectName(QStringLiteral("radioKeepBoth"));
    // The brackets stay empty until FormActivate rebuilds these texts with the snippet names,
    // keeping the &2 and &3 mnemonics.
    radioKeepLeft = new QRadioButton(QStringLiteral("(&2) Keep LEFT ()"), GroupBox1);
    radioKeepLeft->setObjectName(QStringLiteral("radioKeepLeft"));
    radioKeepRight = new QRadioButton(QStringLiteral("(&3) Keep Right ()"), GroupBox1);
    radioKeepRight->setObjectName(QStringLiteral("radioKeepRight"));
    auto* groupLayout = new QVBoxLayout(GroupBox1);
    groupLayout->setSpacing(2);
    groupLayout->addWidget(radioKeepBoth);
    groupLayout->addWidget(radioKeepLeft);
    groupLayout->addWidget(radioKeepRight);
    auto* headerLayout = new QVBoxLayout(pnlHeader);
    headerLayout->setContentsMargins(8, 4, 8, 4);
    headerLayout->addWidget(GroupBox1);

    auto* pnlBody = new QWidget(this);
    pnlBody->setObjectName(QStringLiteral("pnlBody"));
    Splitter1 = new QSplitter(Qt::Horizontal, pnlBody);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(8);
    // No pane can be dragged down to nothing, so both snippets stay visible.
    Splitter1->setChildrenCollapsible(false);
    pnlLeft = CreatePane(QStringLiteral("pnlLeft"), lblLeft, QStringLiteral("lblLeft"), memoLeft,
                         QStringLiteral("memoLeft"), Splitter1);
    QWidget* pnlRight = CreatePane(QStringLiteral("pnlRight"), lblRight, QStringLiteral("lblRight"),
                                   memoRight, QStringLiteral("memoRight"), Splitter1);
    Splitter1->addWidget(pnlLeft);
    Splitter1->addWidget(pnlRight);
    auto* bodyLayout = new QVBoxLayout(pnlBody);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addWidget(Splitter1);

    btnOk = CreateButton(QStringLiteral("&Ok"), QStringLiteral("btnOk"), this);
    btnOk->setDefault(true);
    QWidget* pnlFooter = CreateButtonFooter({btnOk}, this);

    auto* formLayout = new QVBoxLayout(this);
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->setSpacing(0);
    formLayout->addWidget(pnlHeader);
    formLayout->addWidget(pnlBody);
    formLayout->addWidget(pnlFooter);
    resize(624, 441);

    for (QRadioButton* option : {radioKeepBoth, radioKeepLeft, radioKeepRight})
        ClickOnMnemonicAtOnce(option);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    // Wired to clicked, which fires on user action but not on setChecked, so FormActivate calls
    // ShowKeptSides itself after checking Keep BOTH.
    connect(radioKeepBoth, &QRadioButton::clicked, this, [this] { ShowKeptSides(true, true); });
    connect(radioKeepLeft, &QRadioButton::clicked, this, [this] { ShowKeptSides(true, false); });
    connect(radioKeepRight, &QRadioButton::clicked, this, [this] { ShowKeptSides(false, true); });
}

// Keep BOTH is the answer whenever neither one-sided option is checked.
TConsolidationSelection TfrmConsolidate::Selection() const {
    if (radioKeepLeft->isChecked())
        return csKeepLeft;
    if (radioKeepRight->isChecked())
        return csKeepRight;
    return csKeepBoth;
}

void TfrmConsolidate::showEvent(QShowEvent* aEvent) {
    QDialog::showEvent(aEvent);
    // Set up as the dialog is shown, before it takes any key: the window manager's activation comes
    // later, and keys typed meanwhile would be undone by a set-up run then. Nothing of ours opens over
    // this dialog, so it is shown and activated once.
    if (!aEvent->spontaneous())
        FormActivate();
}

// Needs both snippets set beforehand, and it rechecks Keep BOTH on every non-spontaneous show,
// dropping any earlier choice.
void TfrmConsolidate::FormActivate() {
    lblLeft->setText(QStringLiteral("LEFT - ") + fLeftSnippet.Name);
    radioKeepLeft->setText(QStringLiteral("(&2) Keep LEFT (") + fLeftSnippet.Name + QStringLiteral(")"));
    memoLeft->setPlainText(fLeftSnippet.Code);
    lblRight->setText(QStringLiteral("RIGHT - ") + fRightSnippet.Name);
    radioKeepRight->setText(QStringLiteral("(&3) Keep RIGHT (") + fRightSnippet.Name + QStringLiteral(")"));
    memoRight->setPlainText(fRightSnippet.Code);
    radioKeepBoth->setChecked(true);
    ShowKeptSides(true, true);
    // Splits the panes evenly now that the dialog has its size.
    SizePanes();
    radioKeepBoth->setFocus();
}

void TfrmConsolidate::resizeEvent(QResizeEvent* aEvent) {
    QDialog::resizeEvent(aEvent);
    SizePanes();
}

// The left pane takes half of the dialog's width less the handle, and the right pane takes what
// remains of the splitter. A dialog and splitter 624 wide with an 8-pixel handle give left = 308
// and right = 624 - 8 - 308 = 308.
void TfrmConsolidate::SizePanes() {
    const int left = (width() - Splitter1->handleWidth()) / 2;
    Splitter1->setSizes({left, Splitter1->width() - Splitter1->handleWidth() - left});
}

// Text colour and header colour change together, so a side's two cues always agree.
void TfrmConsolidate::ShowKeptSides(bool aKeepLeft, bool aKeepRight) {
    SetTextColor(memoLeft, aKeepLeft ? QPalette::Active : QPalette::Disabled);
    SetTextColor(memoRight, aKeepRight ? QPalette::Active : QPalette::Disabled);
    SetHeaderBarColor(lblLeft, aKeepLeft ? KEPT_COLOR : DROPPED_COLOR);
    SetHeaderBarColor(lblRight, aKeepRight ? KEPT_COLOR : DROPPED_COLOR);
}
