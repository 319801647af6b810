// qelsim: a simulated panel and the services that reach it, for trying the
// program without hardware and for reproducing a field problem.

#include "sim/SimControl.h"
#include "sim/SimOptions.h"
#include "sim/Simulator.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>

#include <cerrno>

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

    // Standard input carries control lines (SimControl.h), each answered on
    // standard output; its closing (the script or test that started us went
    // away) ends the run.
    qel::sim::ControlInput control(*simulator.panel());
    auto reply = [&out](const QStringList &lines) {
        for (const QString &l : lines)
            out << l << '\n';
        out.flush();
    };
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    input.setEnabled(line->watchStdin);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&input, &app, &control, &reply] {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            return;
        if (n <= 0) {
            reply(control.finish());
            input.setEnabled(false);
            app.quit();
            return;
        }
        reply(control.feed(QByteArray(buffer, static_cast<qsizetype>(n))));
    });
    return app.exec();
}
