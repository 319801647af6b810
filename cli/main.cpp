// qelctl: Qeltrix from the command line.

#include "base/ProgramDirectory.h"
#include "cli/CliCommand.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    qel::prepareProgramDirectory();
    QTextStream out(stdout);
    QTextStream err(stderr);
    qel::cli::Io io{out, err};
    const int code = qel::cli::runQelctl(QCoreApplication::arguments().mid(1), io);
    out.flush();
    err.flush();
    return code;
}
