// The snippet store on generated libraries of 1,000 to 100,000 snippets with realistic names
// (cs-foreach-loop-parallel) and a few code lines each: search in every mode beside the bare
// floor of QString::contains, load, save, lookups, and an import of 20,000 snippets.
#include "store/NameSortUnit.h"
#include "store/SnippetsRepositoryUnit.h"
#include "support/TypicalLibrary.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <string>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

const QStringList LANGUAGES{"cs", "js", "py", "cpp", "go", "rs", "sql", "sh", "ts", "java", "kt", "rb"};
const QStringList WORDS{"foreach", "loop",  "parallel", "async",  "list",    "dict",   "map",       "filter",
                        "sort",    "http",  "client",   "server", "test",    "mock",   "file",      "read",
                        "write",   "json",  "parse",    "regex",  "string",  "format", "date",      "time",
                        "thread",  "lock",  "queue",    "retry",  "log",     "config", "env",       "path",
                        "db",      "query", "insert",   "update", "delete",  "class",  "interface", "enum",
                        "switch",  "try",   "catch",    "event",  "handler", "stream", "buffer",    "cache"};

QTemporaryDir& Folder() {
    static QTemporaryDir folder;
    return folder;
}

// aCount distinct names, in random order, drawn from aRandom.
QStringList GenerateNames(int aCount, QRandomGenerator& aRandom) {
    QSet<QString> seen;
    QStringList names;
    while (names.size() < aCount) {
        QString name = LANGUAGES.at(aRandom.bounded(LANGUAGES.size()));
        const int words = 2 + aRandom.bounded(3);
        for (int w = 0; w < words; ++w)
            name += u'-' + WORDS.at(aRandom.bounded(WORDS.size()));
        if (!seen.contains(name)) {
            seen.insert(name);
            names.append(name);
        }
    }
    return names;
}

QString CodeFor(const QString& aName, int aVariant) {
    return QStringLiteral("// %1 (%2)\nforeach (var item in items)\n{\n    Process(item, options);\n}\n")
        .arg(aName)
        .arg(aVariant);
}

// Writes aNames with their code to a file in the store's format, through a store, so it is sorted.
QString WriteLibrary(const QString& aFileName, const QStringList& aNames, int aVariant) {
    const QString path = Folder().filePath(aFileName);
    TSnippetsRepository store(path + QStringLiteral(".unused"));
    QString error;
    for (const QString& name : aNames)
        store.AddSnippet(name, CodeFor(name, aVariant), error);
    store.SaveToFile(path);
    return path;
}

struct TLibrary {
    QStringList Names;
    QString Path;
};

// One generated library per size, made once per run.
const TLibrary& Library(int aCount) {
    static std::map<int, TLibrary> libraries;
    auto it = libraries.find(aCount);
    if (it == libraries.end()) {
        QRandomGenerator random(aCount);
        TLibrary library;
        library.Names = GenerateNames(aCount, random);
        library.Path = WriteLibrary(QStringLiteral("library-%1.txt").arg(aCount), library.Names, 0);
        it = libraries.emplace(aCount, library).first;
    }
    return it->second;
}

std::shared_ptr<ISnippetsRepository> LoadedStore(int aCount) {
    return std::make_shared<TSnippetsRepository>(Library(aCount).Path);
}

const char* const QUERIES[] = {
    "loop", ">cs-foreach", "<parallel", "|async-", "=cs-foreach-loop-parallel", "?foreachloop", "#for par"};

void BM_Search(benchmark::State& aState) {
    auto store = LoadedStore(int(aState.range(0)));
    const QString query = QString::fromUtf8(QUERIES[aState.range(1)]);
    const bool readied = aState.range(2) == 1;
    aState.SetLabel(std::string(QUERIES[aState.range(1)]) + (readied ? ", readied" : ""));
    QStringList matches;
    int count = 0;
    // The same query again would only look at what it found the last time; a search in between that
    // it does not narrow makes each timed one look at every name, as a first keystroke does.
    const QString unrelated = QStringLiteral("\u00A7");
    for (auto _ : aState) {
        aState.PauseTiming();
        store->Search(unrelated, matches, 50, count);
        if (readied)
            store->PrepareSearch();
        aState.ResumeTiming();
        store->Search(query, matches, 50, count);
        benchmark::DoNotOptimize(count);
    }
    aState.counters["matches"] = count;
}
// Third argument: 1 with the character index readied, as the window does before the first key.
BENCHMARK(BM_Search)
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1, 2, 3, 4, 5, 6}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// A first keystroke's search, one character, with the quick search readied in the time the window
// waits for the user (1) or not (0); and what readying it costs.
void BM_FirstKeySearch(benchmark::State& aState) {
    auto store = LoadedStore(int(aState.range(0)));
    const bool prepared = aState.range(1) == 1;
    aState.SetLabel(prepared ? "readied" : "not readied");
    QStringList matches;
    int count = 0;
    for (auto _ : aState) {
        aState.PauseTiming();
        store->Search(QStringLiteral("\u00A7"), matches, 50, count);
        if (prepared)
            store->PrepareSearch();
        aState.ResumeTiming();
        store->Search(QStringLiteral("e"), matches, 50, count);
        benchmark::DoNotOptimize(count);
    }
    aState.counters["matches"] = count;
}
BENCHMARK(BM_FirstKeySearch)->ArgsProduct({{10000, 100000}, {0, 1}})->Unit(benchmark::kMicrosecond);

void BM_PrepareSearch(benchmark::State& aState) {
    auto store = LoadedStore(int(aState.range(0)));
    QString error;
    for (auto _ : aState) {
        aState.PauseTiming();
        store->Load(error); // drops what the last round readied
        aState.ResumeTiming();
        store->PrepareSearch();
    }
}
BENCHMARK(BM_PrepareSearch)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The floor: a bare loop of QString::contains over names lower-cased beforehand.
void BM_SearchFloor(benchmark::State& aState) {
    QStringList lowered;
    for (const QString& name : Library(int(aState.range(0))).Names)
        lowered.append(QLocale::system().toLower(name));
    const QString key = QStringLiteral("loop");
    for (auto _ : aState) {
        int count = 0;
        for (const QString& name : lowered)
            count += name.contains(key) ? 1 : 0;
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_SearchFloor)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_Load(benchmark::State& aState) {
    auto store = LoadedStore(int(aState.range(0)));
    QString error;
    for (auto _ : aState) {
        if (!store->Load(error))
            aState.SkipWithError("load failed");
    }
    aState.counters["bytes"] = double(QFile(Library(int(aState.range(0))).Path).size());
}
BENCHMARK(BM_Load)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A file whose pairs are not in name order (random, or reversed): the sort at load does the work.
void BM_LoadUnsorted(benchmark::State& aState) {
    const int count = int(aState.range(0));
    const bool reversed = aState.range(1) == 1;
    aState.SetLabel(reversed ? "reversed" : "random");
    QRandomGenerator random(count + 1);
    QStringList names = GenerateNames(count, random);
    if (reversed) {
        names.sort();
        std::reverse(names.begin(), names.end());
    }
    QString text;
    for (const QString& name : names)
        text += name + QStringLiteral("\r\n") + CodeFor(name, 0).replace(u'\n', CODE_LINE_DELIMITER) +
                QStringLiteral("\r\n");
    const QString path =
        Folder().filePath(QStringLiteral("unsorted-%1-%2.txt").arg(count).arg(aState.range(1)));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
        aState.SkipWithError("cannot write the unsorted file");
    file.close();
    auto store = std::make_shared<TSnippetsRepository>(Folder().filePath(QStringLiteral("none.txt")));
    QString error;
    for (auto _ : aState) {
        if (!store->LoadFromFile(path, error))
            aState.SkipWithError("load failed");
    }
}
BENCHMARK(BM_LoadUnsorted)->ArgsProduct({{1000, 10000, 100000}, {0, 1}})->Unit(benchmark::kMillisecond);

// The name sort alone on names in random order, as a hand-made or generated file may hold them.
void BM_NameSortOrder(benchmark::State& aState) {
    QRandomGenerator random(int(aState.range(0)) + 2);
    const QStringList names = GenerateNames(int(aState.range(0)), random);
    for (auto _ : aState)
        benchmark::DoNotOptimize(NameSortOrder(names).size());
}
BENCHMARK(BM_NameSortOrder)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// What start-up does with the library of bench/startup.py (names such as bash-loop-parallel-17, long
// stems shared by many): create the store on it, sorted as Quillet writes it or in random order.
void BM_CreateStore(benchmark::State& aState) {
    const int count = int(aState.range(0));
    const bool shuffled = aState.range(1) == 1;
    aState.SetLabel(shuffled ? "random order" : "sorted");
    const char* const languages[] = {"bash", "c", "cpp", "cs", "go", "js", "py", "rust", "sql", "ts"};
    const char* const topics[] = {"loop", "class", "test", "http", "file", "json", "git", "error", "list"};
    const char* const words[] = {"parallel", "async", "read", "write", "parse", "format", "map", "filter"};
    QStringList names;
    for (int i = 0; i < count; ++i)
        names.append(QStringLiteral("%1-%2-%3-%4")
                         .arg(QLatin1String(languages[i % 10]), QLatin1String(topics[(i / 10) % 9]),
                              QLatin1String(words[(i / 90) % 8]))
                         .arg(i));
    names.sort();
    if (shuffled) {
        QRandomGenerator random(count);
        std::shuffle(names.begin(), names.end(), random);
    }
    QString text;
    for (const QString& name : names)
        text += name + QStringLiteral("\r\nfor (int i = 0; i < {{count}}; ++i)`~~~    work(i);\r\n");
    const QString path =
        Folder().filePath(QStringLiteral("startup-%1-%2.txt").arg(count).arg(aState.range(1)));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
        aState.SkipWithError("cannot write the library");
    file.close();
    for (auto _ : aState) {
        auto store = std::make_unique<TSnippetsRepository>(path);
        benchmark::DoNotOptimize(store->Count());
        aState.PauseTiming();
        store.reset();
        aState.ResumeTiming();
    }
}
BENCHMARK(BM_CreateStore)->ArgsProduct({{100000}, {0, 1}})->Unit(benchmark::kMillisecond);

void BM_Save(benchmark::State& aState) {
    auto store = LoadedStore(int(aState.range(0)));
    const QString path = Folder().filePath(QStringLiteral("saved-%1.txt").arg(aState.range(0)));
    for (auto _ : aState) {
        if (!store->SaveToFile(path).Successful)
            aState.SkipWithError("save failed");
    }
}
BENCHMARK(BM_Save)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Lookups of names spread over the library, asked in another case than stored.
void BM_GetSnippet(benchmark::State& aState) {
    auto store = LoadedStore(int(aState.range(0)));
    const QStringList& names = Library(int(aState.range(0))).Names;
    QStringList probes;
    for (int i = 0; i < 64; ++i)
        probes.append(names.at(i * (names.size() / 64)).toUpper());
    store->GetSnippet(probes.at(0)); // the first lookup builds the hash tables
    int i = 0;
    for (auto _ : aState) {
        const TSnippet snippet = store->GetSnippet(probes.at(i++ % 64));
        benchmark::DoNotOptimize(snippet.Code.size());
    }
}
BENCHMARK(BM_GetSnippet)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_SnippetExists(benchmark::State& aState) {
    auto store = LoadedStore(int(aState.range(0)));
    const QStringList& names = Library(int(aState.range(0))).Names;
    QStringList probes;
    for (int i = 0; i < 64; ++i)
        probes.append(QStringLiteral("  ") + names.at(i * (names.size() / 64)) +
                      (i % 2 ? QStringLiteral("-x") : QString()));
    store->SnippetExists(probes.at(0));
    int i = 0;
    for (auto _ : aState)
        benchmark::DoNotOptimize(store->SnippetExists(probes.at(i++ % 64)));
}
BENCHMARK(BM_SnippetExists)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The first lookup after a change that moves positions (a delete) rebuilds the hash tables.
void BM_LookupAfterDelete(benchmark::State& aState) {
    auto store = LoadedStore(int(aState.range(0)));
    const QStringList& names = Library(int(aState.range(0))).Names;
    QString error;
    int i = 0;
    for (auto _ : aState) {
        const QString name = names.at(i++ % names.size());
        aState.PauseTiming();
        store->SetSnippet(name, QStringLiteral("x"), error);
        store->DeleteSnippet(name, error);
        aState.ResumeTiming();
        benchmark::DoNotOptimize(store->GetSnippet(names.at(0)).Code.size());
    }
}
BENCHMARK(BM_LookupAfterDelete)->Arg(100000)->Unit(benchmark::kMillisecond);

// 20,000 incoming snippets, 10,000 of them new and 10,000 identical to the library's.
QString MergeFile() {
    static QString path;
    if (path.isEmpty()) {
        const QStringList& names = Library(100000).Names;
        QRandomGenerator random(7);
        QSet<QString> existing(names.cbegin(), names.cend());
        QStringList incoming = names.mid(0, 10000);
        const QStringList candidates = GenerateNames(130000, random);
        for (const QString& name : candidates) {
            if (incoming.size() == 20000)
                break;
            if (!existing.contains(name))
                incoming.append(name);
        }
        path = WriteLibrary(QStringLiteral("incoming.txt"), incoming, 0);
    }
    return path;
}

void BM_Merge20000Into100000(benchmark::State& aState) {
    auto store = LoadedStore(100000);
    const QString file = MergeFile();
    QString error;
    QStringList skipped, replaced, added;
    TMergeResult result;
    for (auto _ : aState) {
        aState.PauseTiming();
        store->Load(error);
        aState.ResumeTiming();
        result = store->MergeFromFile(file, msSkip, nullptr, skipped, replaced, added);
    }
    aState.counters["new"] = result.NewCount;
    aState.counters["skipped"] = result.SkippedCount;
}
BENCHMARK(BM_Merge20000Into100000)->Unit(benchmark::kMillisecond);

// The save after that merge sorts the 10,000 appended names into place.
void BM_SaveAfterMerge(benchmark::State& aState) {
    auto store = LoadedStore(100000);
    const QString file = MergeFile();
    const QString path = Folder().filePath(QStringLiteral("merged.txt"));
    QString error;
    QStringList skipped, replaced, added;
    for (auto _ : aState) {
        aState.PauseTiming();
        store->Load(error);
        store->MergeFromFile(file, msSkip, nullptr, skipped, replaced, added);
        aState.ResumeTiming();
        store->SaveToFile(path);
    }
}
BENCHMARK(BM_SaveAfterMerge)->Iterations(1)->Unit(benchmark::kMillisecond);

// 10,000 new snippets added (in the random order they come in) to the library of 100,000, then
// saved: the save sorts them into place.
void BM_SaveAfterAppend10000(benchmark::State& aState) {
    auto store = LoadedStore(100000);
    const QStringList& names = Library(100000).Names;
    const QSet<QString> existing(names.cbegin(), names.cend());
    QRandomGenerator random(11);
    QStringList added;
    for (const QString& name : GenerateNames(120000, random)) {
        if (added.size() == 10000)
            break;
        if (!existing.contains(name))
            added.append(name);
    }
    const QString path = Folder().filePath(QStringLiteral("appended.txt"));
    QString error;
    for (auto _ : aState) {
        aState.PauseTiming();
        store->Load(error);
        for (const QString& name : added)
            store->AddSnippet(name, CodeFor(name, 1), error);
        aState.ResumeTiming();
        if (!store->SaveToFile(path).Successful)
            aState.SkipWithError("save failed");
    }
    aState.counters["snippets"] = store->Count();
}
BENCHMARK(BM_SaveAfterAppend10000)->Unit(benchmark::kMillisecond);

// A value in kB from /proc/self/status, such as VmRSS or VmHWM.
double StatusKilobytes(const char* aField) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(aField))
            return line.mid(qstrlen(aField) + 1).trimmed().split(' ').value(0).toDouble();
    return -1;
}

// CPU time the process has used, user and system.
double ProcessCpuMs() {
    timespec time{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
    return double(time.tv_sec) * 1e3 + double(time.tv_nsec) / 1e6;
}

// Run as `bench_store --hold-library=FILE`: a fresh process that loads FILE, builds every cache,
// and prints the resident size and its peak in kB.
int HoldLibrary(const QString& aPath) {
    const double start = StatusKilobytes("VmRSS:");
    auto store = std::make_shared<TSnippetsRepository>(aPath);
    QStringList matches;
    int count = 0;
    store->Search(QStringLiteral("loop"), matches, 50, count);
    store->Search(QStringLiteral("?loop"), matches, 50, count);
    const bool found = !store->GetSnippet(matches.value(0)).Name.isEmpty();
    std::printf("%.0f %.0f %.0f %d\n", start, StatusKilobytes("VmRSS:"), StatusKilobytes("VmHWM:"),
                store->Count());
    return found ? 0 : 1;
}

// Run as `bench_store --load-library=FILE`: a fresh process that creates the store on FILE, as
// start-up does, and prints the time it took and the CPU time it used, in ms, and the snippet count.
int LoadLibrary(const QString& aPath) {
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = ProcessCpuMs();
    const auto store = std::make_shared<TSnippetsRepository>(aPath);
    const double cpu = ProcessCpuMs() - cpuStart;
    std::printf("%.3f %.3f %d\n", double(timer.nsecsElapsed()) / 1e6, cpu, store->Count());
    return 0;
}

// The load as start-up meets it: each iteration a fresh process that creates the store on the
// generated library of bench/support/TypicalLibrary.h (memory is fresh, nothing is cached but the
// file), timed inside that process. Reported with its CPU time, steadier on a busy machine.
void BM_LoadInFreshProcess(benchmark::State& aState) {
    const int count = int(aState.range(0));
    const QString path = Folder().filePath(QStringLiteral("typical-%1.txt").arg(count));
    if (!QFileInfo::exists(path)) {
        QFile file(path);
        const QByteArray bytes = TypicalLibraryBytes(count);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            aState.SkipWithError("cannot write the library");
            return;
        }
    }
    double cpu = 0;
    for (auto _ : aState) {
        QProcess loader;
        loader.start(QStringLiteral("/proc/self/exe"), {QStringLiteral("--load-library=") + path});
        const QList<QByteArray> values = loader.waitForFinished(60000)
                                             ? loader.readAllStandardOutput().trimmed().split(' ')
                                             : QList<QByteArray>();
        if (values.size() != 3 || values.at(2).toInt() != count) {
            aState.SkipWithError("the loading process failed");
            return;
        }
        aState.SetIterationTime(values.at(0).toDouble() / 1e3);
        cpu += values.at(1).toDouble();
    }
    aState.counters["cpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
    aState.counters["bytes"] = double(QFileInfo(path).size());
}
BENCHMARK(BM_LoadInFreshProcess)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// Memory of a process that holds the library of 100,000 snippets with every cache built, measured in
// a fresh process so that nothing else this program made counts.
void BM_Memory100000(benchmark::State& aState) {
    const QString path = Library(100000).Path;
    for (auto _ : aState) {
        QProcess holder;
        holder.start(QStringLiteral("/proc/self/exe"), {QStringLiteral("--hold-library=") + path});
        if (!holder.waitForFinished(60000) || holder.exitCode() != 0) {
            aState.SkipWithError("the holding process failed");
            return;
        }
        const QList<QByteArray> values = holder.readAllStandardOutput().trimmed().split(' ');
        if (values.size() != 4 || values.at(3).toInt() != 100000) {
            aState.SkipWithError("unexpected output of the holding process");
            return;
        }
        aState.counters["start_MB"] = values.at(0).toDouble() / 1024;
        aState.counters["holding_MB"] = values.at(1).toDouble() / 1024;
        aState.counters["peak_MB"] = values.at(2).toDouble() / 1024;
    }
}
BENCHMARK(BM_Memory100000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    const QByteArray hold("--hold-library=");
    if (argc == 2 && QByteArray(argv[1]).startsWith(hold))
        return HoldLibrary(QString::fromLocal8Bit(argv[1] + hold.size()));
    const QByteArray load("--load-library=");
    if (argc == 2 && QByteArray(argv[1]).startsWith(load))
        return LoadLibrary(QString::fromLocal8Bit(argv[1] + load.size()));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
