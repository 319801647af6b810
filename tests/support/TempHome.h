#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include "support/QtPrinters.h"

namespace qel::test {

// A fresh program directory for one test: settings, language file and traces
// go there, and the language lookup forgets any file it had open. The folder
// is removed, and the previous program directory restored, on destruction.
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome &) = delete;
    TempHome &operator=(const TempHome &) = delete;

    QString path() const; // with a trailing '/'
    QString file(const QString &name) const;
    void write(const QString &name, const QByteArray &bytes) const;
    QByteArray read(const QString &name) const;

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// The repository's root, for tests that read shipped files.
QString sourceDir();

// Copies the shipped language file into `home`, so that texts come out as the
// operator reads them. False when the shipped file cannot be read.
bool installLanguageFile(const TempHome &home);

} // namespace qel::test
