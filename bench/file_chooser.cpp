// The snippet file chooser runs one git status per selection on the GUI thread: opening the chooser,
// and selecting a repository of 10,000 committed files (git looks at every one of them).
#include "git/frmBrowseForSnippetFileUnit.h"
#include "settings/SettingsUnit.h"
#include "support/WidgetBenchmarkMain.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Runs git in aFolder and waits with no time limit. The three -c settings give the commit an
// identity and turn signing off, so commits succeed without any git configuration on the machine.
// If git fails to start, crashes or exits with a nonzero code, the whole program stops through
// qFatal, naming the arguments.
void RunGit(const QString& aFolder, const QStringList& aArguments) {
    QProcess git;
    git.setWorkingDirectory(aFolder);
    git.start(QStringLiteral("git"),
              QStringList{QStringLiteral("-c"), QStringLiteral("user.name=Bench"), QStringLiteral("-c"),
                          QStringLiteral("user.email=b@example.invalid"), QStringLiteral("-c"),
                          QStringLiteral("commit.gpgsign=false")} +
                  aArguments);
    if (!git.waitForFinished(-1) || git.exitCode() != 0)
        qFatal("git %s failed", qPrintable(aArguments.join(u' ')));
}

struct TRepository {
    TRepository() {
        Folder = Top.filePath(QStringLiteral("repo"));
        // Puts 100 files in each subfolder. For example, i = 1234 goes to dir12/file1234.txt and
        // holds the text "1234".
        for (int i = 0; i < 10000; ++i) {
            const QString dir = Folder + QStringLiteral("/dir%1").arg(i / 100);
            QDir().mkpath(dir);
            QFile file(dir + QStringLiteral("/file%1.txt").arg(i));
            if (!file.open(QIODevice::WriteOnly))
                qFatal("cannot write");
            file.write(QByteArray::number(i));
        }
        // After init, add and commit, every one of the 10,000 files is tracked, so the status run
        // on selection has to look at each of them.
        RunGit(Folder, {QStringLiteral("init"), QStringLiteral("-q")});
        RunGit(Folder, {QStringLiteral("add"), QStringLiteral(".")});
        RunGit(Folder,
               {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("x")});
        // The settings file is placed in Top, beside the repository rather than inside it, so it
        // is never an untracked file there.
        Settings = std::make_shared<TSettings>(Top.filePath(QStringLiteral("UserSettings.ini")));
        Settings->GetGitDirectories() = {QStringLiteral("big|") + Folder};
    }
    QTemporaryDir Top;
    QString Folder;
    std::shared_ptr<ISettings> Settings;
};

// The repository is built once, on the first call, and both benchmarks share it. This keeps the
// file writing and the commit outside every timed loop.
TRepository& Repository() {
    static TRepository repository;
    return repository;
}

void BM_OpenChooser(benchmark::State& aState) {
    TRepository& repository = Repository();
    for (auto _ : aState) {
        // Each round constructs the chooser, shows it and runs pending events, then destroys it at
        // the end of the iteration, all inside the timing.
        TfrmBrowseForSnippetFile chooser(nullptr, repository.Settings, nullptr);
        chooser.show();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_OpenChooser)->Unit(benchmark::kMillisecond);

void BM_SelectRepositoryOf10000Files(benchmark::State& aState) {
    TRepository& repository = Repository();
    TfrmBrowseForSnippetFile chooser(nullptr, repository.Settings, nullptr);
    chooser.show();
    auto* repositories = chooser.findChild<QComboBox*>(QStringLiteral("cboRepos"));
    for (auto _ : aState) {
        // Because a combo box only reacts to a change of index, resetting to -1 first makes every
        // setCurrentIndex(1) a real change. That way the selection's work runs in each round and
        // not only in the first.
        repositories->setCurrentIndex(-1); // nothing selected: no git runs
        repositories->setCurrentIndex(1);
    }
}
BENCHMARK(BM_SelectRepositoryOf10000Files)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunWidgetBenchmarks(argc, argv);
}
