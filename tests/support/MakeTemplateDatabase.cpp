// The set-up of a test run: makes the template database that every database
// test of the run copies, at the path given. Run once by CTest before the
// tests that need it (the fixture "qel_database_template").

#include "support/QelTestDatabase.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: qel_make_template_database FILE\n";
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const qel::Status made = qel::test::makeTemplateDatabase(path);
    if (!made) {
        err << path << ": " << made.errorMessage() << '\n';
        return 1;
    }
    return 0;
}
