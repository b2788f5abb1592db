#pragma once

#include "gui/StandardDialogsWidgets.h"
#include "manager/frmEditUnit.h"
#include "manager/frmSettingsUnit.h"
#include "store/SnippetsRepositoryUnit.h"
#include "support/FileBytes.h"
#include "support/QtPrinters.h"
#include "support/ScopedVariable.h"

#include <memory>

#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A snippet file holding aPairs (name, code in stored form, ...), each line ended by CR LF.
inline QByteArray SnippetFileBytes(const QStringList& aPairs) {
    QByteArray bytes;
    for (const QString& line : aPairs)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}

// A manager window on a real store whose data file lives in a temporary folder, with the settings
// folder there too. Every standard box is answered by Script; the manager's own dialogs are whatever
// the test puts into Form->Dialogs().
class ManagerFixture {
public:
    explicit ManagerFixture(const QStringList& aPairs)
        : fDataHome("XDG_DATA_HOME", fFolder.filePath(QStringLiteral("xdg"))) {
        DataFile = fFolder.filePath(QStringLiteral("snippets.txt"));
        WriteBytes(DataFile, SnippetFileBytes(aPairs));
        Store = std::make_shared<TSnippetsRepository>(DataFile);
        Form =
            std::make_unique<TfrmSettings>(nullptr, Store, QStringLiteral("Quillet"), QStringLiteral("1.0"));
        Form->ShowSnippets();
    }

    QListView* List() const { return Form->findChild<QListView*>(QStringLiteral("lstSnippetNames")); }
    QLineEdit* SearchBox() const { return Form->findChild<QLineEdit*>(QStringLiteral("txtSearch")); }
    QPlainTextEdit* CodePane() const { return Form->findChild<QPlainTextEdit*>(QStringLiteral("memoCode")); }
    // The code pane's text as the user sees it, line breaks as CR LF.
    QString Code() const { return EditorText(CodePane()); }
    QString SelectedName() const { return Form->GetSelectedSnippetName(); }

    // Selects the row named aName as a click of the user's would.
    void Click(const QString& aName) const {
        QStringList names;
        Store->GetAllSnippetNames(names);
        const int row = int(names.indexOf(aName));
        ASSERT_GE(row, 0) << aName.toStdString();
        List()->selectionModel()->setCurrentIndex(List()->model()->index(row, 0),
                                                  QItemSelectionModel::ClearAndSelect);
    }

    QStringList Names() const {
        QStringList names;
        Store->GetAllSnippetNames(names);
        return names;
    }

    // Names and codes, pair by pair, in the store's order.
    QStringList Library() const {
        QStringList pairs;
        for (const QString& name : Names())
            pairs << name << Store->GetSnippet(name).Code;
        return pairs;
    }

    QTemporaryDir fFolder;
    TScopedVariable fDataHome;
    TStandardDialogsScript Script;
    QString DataFile;
    std::shared_ptr<ISnippetsRepository> Store;
    std::unique_ptr<TfrmSettings> Form;
};
