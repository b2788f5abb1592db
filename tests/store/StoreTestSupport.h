/*
 * Fixture shared by store tests: a temporary folder for the data file, a recorder of the messages
 * the store shows, and helpers that create stores and read their names back. StoreWith fills a
 * store on a separate file in that folder, so Path() stays untouched.
 */
#pragma once

#include "store/SnippetsRepositoryUnit.h"
#include "support/FileBytes.h"
#include "support/MessageRecorder.h"
#include "support/QtPrinters.h"

#include <memory>

#include <QTemporaryDir>

#include <gtest/gtest.h>

// A temporary folder with the data file path, and the messages the store shows.
class StoreFixture : public ::testing::Test {
protected:
    QString Path(const QString& aName = QStringLiteral("snippets.txt")) const { return fDir.filePath(aName); }

    std::shared_ptr<ISnippetsRepository> NewStore(const QString& aPath) {
        return std::make_shared<TSnippetsRepository>(aPath);
    }
    std::shared_ptr<ISnippetsRepository> NewStore() { return NewStore(Path()); }

    // A store holding aPairs (name, code, name, code, ...), added in this order.
    std::shared_ptr<ISnippetsRepository> StoreWith(const QStringList& aPairs) {
        auto store = NewStore(Path(QStringLiteral("never-written.txt")));
        QString error;
        // A trailing name without code is dropped.
        for (qsizetype i = 0; i + 1 < aPairs.size(); i += 2)
            EXPECT_TRUE(store->AddSnippet(aPairs.at(i), aPairs.at(i + 1), error)) << error.toStdString();
        return store;
    }

    static QStringList Names(ISnippetsRepository& aStore) {
        QStringList names;
        aStore.GetAllSnippetNames(names);
        return names;
    }

    QTemporaryDir fDir;
    TMessageRecorder fMessages;
};

// Text that Save returns as its ErrorMessage once the store is locked.
inline const QString LOCKED_MESSAGE =
    QStringLiteral("The repository is locked to protect data.  Saving is not allowed.");
inline const QString CORRUPT_MESSAGE = QStringLiteral("File is corrupt - invalid line count.");
