#pragma once

#include "support/TempHome.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

namespace qel::test {

// A fresh program directory holding the shipped language file, so that texts
// read as the operator sees them and a text the file lacks can be found: the
// lookup adds it to this copy.
class ShippedLanguageHome {
public:
    ShippedLanguageHome()
    {
        QFile file(sourceDir() + "/resources/Qeltrix.LNG");
        if (!file.open(QIODevice::ReadOnly))
            ADD_FAILURE() << "cannot read the shipped language file";
        m_shipped = file.readAll();
        m_home.write("Qeltrix.LNG", m_shipped);
    }

    const TempHome &home() const { return m_home; }

    // The lines the lookup added, as the shipped file should hold them.
    QStringList addedLines() const
    {
        QStringList added;
        for (const QByteArray &line : m_home.read("Qeltrix.LNG").split('\n'))
            if (!m_shipped.contains(line.trimmed()))
                added << QString::fromLatin1(line.trimmed());
        return added;
    }

private:
    TempHome m_home;
    QByteArray m_shipped;
};

} // namespace qel::test
