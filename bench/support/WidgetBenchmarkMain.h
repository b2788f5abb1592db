#pragma once

#include "core/MessagesUnit.h"

#include <QApplication>

#include <benchmark/benchmark.h>

// The main() of a benchmark of windows: one application, headless unless the caller chose a
// platform, and no message box shown.
inline int RunWidgetBenchmarks(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    SetMessageHandler([](const QString&) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
