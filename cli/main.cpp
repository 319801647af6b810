// qelctl: Qeltrix from the command line.

#include "base/ProgramDirectory.h"
#include "cli/CliCommand.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstring>
#include <memory>

namespace {

// qelctl backups reads configurations through the editor's own pages: it
// needs a widget application, one that never shows a window. The other
// commands keep to a console application.
std::unique_ptr<QCoreApplication> makeApplication(int &argc, char *argv[])
{
    if (argc > 1 && std::strcmp(argv[1], "backups") == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QApplication>(argc, argv);
    }
    return std::make_unique<QCoreApplication>(argc, argv);
}

} // namespace

int main(int argc, char *argv[])
{
    const std::unique_ptr<QCoreApplication> app = makeApplication(argc, argv);
    qel::prepareProgramDirectory();
    QTextStream out(stdout);
    QTextStream err(stderr);
    qel::cli::Io io{out, err};
    const int code = qel::cli::runQelctl(QCoreApplication::arguments().mid(1), io);
    out.flush();
    err.flush();
    return code;
}
