/*
 * A fixed-size dialog with three radio options for how an import treats snippets that exist on
 * both sides. GetConflictBehavior maps the checked option to a TMergeStrategy, or to msUnspecified
 * when none is checked. A show with nothing checked falls back to Prompt. Ok accepts only once an
 * option is checked, and Cancel rejects.
 */
#include "manager/frmMergeStrategySelectUnit.h"

#include "gui/FormStyleWidgets.h"
#include "gui/KeyEventsUnit.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

TfrmMergeStrategySelect::TfrmMergeStrategySelect(QWidget* aParent) : QDialog(aParent) {
    setObjectName(QStringLiteral("frmMergeStrategySelect"));
    setWindowTitle(QStringLiteral("Merge Strategy"));
    // With only the title and close hints, the window gets no minimise or maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SetFormFontPixels(this, 12);

    auto* GroupBox1 = new QGroupBox(QStringLiteral("Select Merge Behavior To Use"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    radioMine = new QRadioButton(
        QStringLiteral("(Keep &Mine) Adds any missing entries, skips existing entries."), GroupBox1);
    radioMine->setObjectName(QStringLiteral("radioMine"));
    radioTheirs = new QRadioButton(
        QStringLiteral("(Use &Theirs) Adds any missing entries, replaces existing entries."), GroupBox1);
    radioTheirs->setObjectName(QStringLiteral("radioTheirs"));
    radioPrompt = new QRadioButton(QStringLiteral("(&Prompt) Ask what to do for each duplicate encountered."),
                                   GroupBox1);
    radioPrompt->setObjectName(QStringLiteral("radioPrompt"));
    auto* groupLayout = new QVBoxLayout(GroupBox1);
    groupLayout->setSpacing(2);
    for (QRadioButton* option : {radioMine, radioTheirs, radioPrompt}) {
        groupLayout->addWidget(option);
        ClickOnMnemonicAtOnce(option);
    }

    btnOk = CreateButton(QStringLiteral("&Ok"), QStringLiteral("btnOk"), this);
    btnOk->setDefault(true);
    btnCancel = CreateButton(QStringLiteral("&Cancel"), QStringLiteral("btnCancel"), this);
    auto* footerLayout = new QHBoxLayout;
    footerLayout->addStretch();
    footerLayout->addWidget(btnOk);
    footerLayout->addWidget(btnCancel);

    auto* formLayout = new QVBoxLayout(this);
    formLayout->setContentsMargins(8, 8, 8, 8);
    formLayout->addWidget(GroupBox1);
    formLayout->addLayout(footerLayout);
    // The designed size, unless the system's font needs more room for the options' texts.
    const QSize needed = sizeHint();
    // Each side keeps its designed value unless the hint is larger: a hint of 400 by 170 gives 428
    // by 170. A fixed size also means the user cannot resize the dialog.
    setFixedSize(std::max(428, needed.width()), std::max(151, needed.height()));

    SetTabOrder({GroupBox1, btnOk, btnCancel});

    connect(btnOk, &QPushButton::clicked, this, &TfrmMergeStrategySelect::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Radio buttons that share the group box are auto-exclusive, so at most one test can match.
TMergeStrategy TfrmMergeStrategySelect::GetConflictBehavior() const {
    if (radioMine->isChecked())
        return msSkip;
    if (radioTheirs->isChecked())
        return msOverwrite;
    if (radioPrompt->isChecked())
        return msPrompt;
    return msUnspecified;
}

void TfrmMergeStrategySelect::showEvent(QShowEvent* aEvent) {
    QDialog::showEvent(aEvent);
    // Before the first key, which the window manager's activation may come after.
    if (!aEvent->spontaneous())
        FormActivate();
}

void TfrmMergeStrategySelect::FormActivate() {
    // An option that is already checked is kept; only an unset dialog falls back to Prompt, which
    // also gets the focus.
    if (GetConflictBehavior() == msUnspecified) {
        radioPrompt->setChecked(true);
        radioPrompt->setFocus();
    }
}

// Ok does nothing while no option is checked, so an accepted dialog never reports msUnspecified.
void TfrmMergeStrategySelect::btnOkClick() {
    if (GetConflictBehavior() != msUnspecified)
        accept();
}
