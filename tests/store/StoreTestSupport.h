#pragma once

#include "store/SnippetsRepositoryUnit.h"
#include "support/MessageRecorder.h"

#include <memory>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

inline QByteArray ReadFileBytes(const QString& aPath) {
    QFile file(aPath);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

inline void WriteFileBytes(const QString& aPath, const QByteArray& aBytes) {
    QFile file(aPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << aPath.toStdString();
    ASSERT_EQ(file.write(aBytes), aBytes.size());
}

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

inline const QString LOCKED_MESSAGE =
    QStringLiteral("The repository is locked to protect data.  Saving is not allowed.");
inline const QString CORRUPT_MESSAGE = QStringLiteral("File is corrupt - invalid line count.");
