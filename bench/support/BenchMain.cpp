// main() of the benchmarks that need Qt: an application object for the event
// loop, sockets and the database driver (a widget application, offscreen, for
// the benchmarks built with QELTRIX_BENCH_WIDGETS).

#include <benchmark/benchmark.h>

#ifdef QELTRIX_BENCH_WIDGETS
#include <QApplication>
#else
#include <QCoreApplication>
#endif

int main(int argc, char **argv)
{
#ifdef QELTRIX_BENCH_WIDGETS
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
