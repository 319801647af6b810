// qelsim: a simulated panel and the services that reach it, for trying the
// program without hardware and for reproducing a field problem.

#include "sim/SimOptions.h"
#include "sim/Simulator.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>

#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    const qel::Result<qel::sim::CommandLine> line = qel::sim::parseCommandLine(app.arguments().mid(1));
    if (!line) {
        err << "qelsim: " << line.error().message << Qt::endl << "Try qelsim --help." << Qt::endl;
        return 2;
    }
    if (line->help) {
        out << qel::sim::commandLineHelp() << Qt::flush;
        return 0;
    }

    qel::sim::Simulator simulator;
    if (qel::Status started = simulator.start(line->options); !started) {
        err << "qelsim: " << started.error().message << Qt::endl;
        return 1;
    }
    for (const QString &endpoint : simulator.endpointLines())
        out << endpoint << '\n';
    out << "ready" << Qt::endl;

    // Standard input closing (the script or test that started us went away)
    // ends the run; what is typed is ignored.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    input.setEnabled(line->watchStdin);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&input, &app] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            app.quit();
        }
    });
    return app.exec();
}
