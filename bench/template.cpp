// A 1 MB snippet with 1,000 parameters spread over CR LF lines: parse and render.
#include "core/MessagesUnit.h"
#include "template/InvocationUnit.h"

#include <benchmark/benchmark.h>

namespace {

// The parse benchmark checks that exactly this many parameters come out.
constexpr int PARAMETER_COUNT = 1000;
constexpr qsizetype SNIPPET_SIZE = 1024 * 1024;

TSnippet LargeSnippet() {
    const QString line =
        QStringLiteral("    value = compute(alpha, beta, gamma); // filler text \\{{not\\}}\r\n");
    // With a 1,048,576-character snippet this gives 1,048 characters per chunk. Each chunk starts
    // with one parameter, followed by filler lines.
    const qsizetype chunk = SNIPPET_SIZE / PARAMETER_COUNT;
    QString code;
    code.reserve(SNIPPET_SIZE + line.size());
    for (int k = 0; k < PARAMETER_COUNT; ++k) {
        // Names repeat every 50, so only 50 distinct names appear.
        const QString parameter = QStringLiteral("{{ name%1 }}").arg(k % 50);
        code.append(parameter);
        // The last line can overshoot the chunk boundary; the truncate below trims the final
        // overshoot, and the extra reserve covers it.
        while (code.size() < (k + 1) * chunk)
            code.append(line);
    }
    code.truncate(SNIPPET_SIZE);
    return TSnippet{QStringLiteral("large"), code};
}

void BM_Parse(benchmark::State& aState) {
    const TSnippet snippet = LargeSnippet();
    TInvocation invocation;
    for (auto _ : aState) {
        invocation.LoadSnippet(snippet);
        benchmark::DoNotOptimize(invocation.Parameters().size());
    }
    // The escaped \{{not\}} in the filler must not count as parameters, or this check fails.
    if (invocation.Parameters().size() != PARAMETER_COUNT)
        aState.SkipWithError("unexpected parameter count");
    // QString holds UTF-16, so this uses two bytes per character.
    aState.SetBytesProcessed(aState.iterations() * snippet.Code.size() * 2);
}
BENCHMARK(BM_Parse)->Unit(benchmark::kMillisecond);

void BM_Render(benchmark::State& aState) {
    TInvocation invocation;
    invocation.LoadSnippet(LargeSnippet());
    // Values are set before timing, so only rendering is measured; ValueSize is kept equal to
    // Value's length.
    for (TInvocationParameter& p : invocation.Parameters()) {
        p.Value = QStringLiteral("a somewhat longer value");
        p.ValueSize = static_cast<int>(p.Value.size());
    }
    for (auto _ : aState) {
        const QString rendered = invocation.RenderToString();
        benchmark::DoNotOptimize(rendered.constData());
    }
}
BENCHMARK(BM_Render)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // This silences messages, as in the widget runner, but without creating a QApplication.
    SetMessageHandler([](const QString&) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
