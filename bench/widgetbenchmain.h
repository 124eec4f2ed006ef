#pragma once

// main() of a benchmark that drives windows: an application object on the offscreen platform
// with a desktop-sized screen (unless QT_QPA_PLATFORM says otherwise), and a Setup that lives
// only while the benchmarks run, so that no widget outlives the application object.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>

template <class Setup>
int RunWidgetBenchmarks(int argc, char** argv, Setup*& setup) {
    setenv("QT_QPA_PLATFORM", CALVORA_OFFSCREEN_DESKTOP, 0);
    QApplication app(argc, argv);
    Setup s;
    setup = &s;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    setup = nullptr;
    return 0;
}
