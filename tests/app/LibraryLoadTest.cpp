// The library loaded on a thread of its own at start-up: what the program is handed, and what it is
// told, is what a load in line gives, and a failure is reported in the thread that takes the store.
#include "app/LibraryLoadUnit.h"
#include "store/LoadCases.h"
#include "store/StoreTestSupport.h"

#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

namespace {

struct TLoadOutcome {
    QStringList Messages;
    QStringList Snippets; // name, code, name, code, ...
    QString SaveError;
};

TLoadOutcome Outcome(TSnippetsRepository& aStore, const QStringList& aMessages) {
    TLoadOutcome outcome{aMessages, {}, aStore.Save().ErrorMessage};
    for (int i = 0; i < aStore.Count(); ++i) {
        const TSnippet snippet = aStore.GetSnippetAt(i);
        outcome.Snippets << snippet.Name << snippet.Code;
    }
    return outcome;
}

class LibraryLoadTest : public StoreFixture, public ::testing::WithParamInterface<LoadCase> {
protected:
    // Loads the file at Path() in line and in the background; what each told and handed over. A
    // store that loaded saves (which rewrites the file): the background load gets the file as it was.
    std::pair<TLoadOutcome, TLoadOutcome> LoadBothWays() {
        const QByteArray before = ReadFile();
        fMessages.Clear();
        TSnippetsRepository inLine(Path());
        const TLoadOutcome inLineOutcome = Outcome(inLine, fMessages.Messages());
        if (!before.isNull())
            WriteFile(before);

        QList<QThread*> reportingThreads;
        const TMessageHandler recorder = SetMessageHandler([&](const QString& aMessage) {
            reportingThreads.append(QThread::currentThread());
            fBackgroundMessages.append(aMessage);
        });
        TLibraryLoad load(Path());
        const std::shared_ptr<TSnippetsRepository> store = load.Take();
        SetMessageHandler(recorder);
        EXPECT_EQ(reportingThreads, QList<QThread*>(fBackgroundMessages.size(), QThread::currentThread()));
        EXPECT_NE(store, nullptr);
        return {inLineOutcome, store ? Outcome(*store, fBackgroundMessages) : TLoadOutcome()};
    }

    // The file's bytes; null when there is no file to read.
    QByteArray ReadFile() const {
        QFile file(Path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void WriteFile(const QByteArray& aBytes) const {
        QFile file(Path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(aBytes), aBytes.size());
    }

    QStringList fBackgroundMessages;
};

void ExpectSameOutcome(const TLoadOutcome& aInLine, const TLoadOutcome& aBackground) {
    EXPECT_EQ(aBackground.Messages, aInLine.Messages);
    EXPECT_EQ(aBackground.Snippets, aInLine.Snippets);
    EXPECT_EQ(aBackground.SaveError, aInLine.SaveError);
}

TEST_P(LibraryLoadTest, TellsAndHandsOverWhatALoadInLineDoes) {
    WriteFile(GetParam().Bytes);
    const auto [inLine, background] = LoadBothWays();
    // A damaged file is reported once, and the store it gives is locked.
    EXPECT_EQ(inLine.Messages.size(), GetParam().Loads ? 0 : 1);
    EXPECT_EQ(inLine.SaveError.isEmpty(), GetParam().Loads);
    ExpectSameOutcome(inLine, background);
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfFile, LibraryLoadTest, ::testing::ValuesIn(LoadCases()));

TEST_F(LibraryLoadTest, NoFileIsAFirstRunWithAnEmptyStore) {
    const auto [inLine, background] = LoadBothWays();
    EXPECT_TRUE(background.Messages.isEmpty());
    EXPECT_TRUE(background.Snippets.isEmpty());
    ExpectSameOutcome(inLine, background);
}

TEST_F(LibraryLoadTest, AFolderInTheFilesPlaceIsReportedAndLocks) {
    ASSERT_TRUE(QDir(fDir.path()).mkdir(QStringLiteral("snippets.txt")));
    const auto [inLine, background] = LoadBothWays();
    ASSERT_EQ(background.Messages.size(), 1);
    EXPECT_TRUE(background.Messages.first().startsWith(QStringLiteral("Error loading data - ")));
    EXPECT_EQ(background.SaveError, LOCKED_MESSAGE);
    ExpectSameOutcome(inLine, background);
}

} // namespace
