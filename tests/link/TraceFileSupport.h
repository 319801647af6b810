#pragma once

// Reading a link trace file back in tests.

#include "base/Cp1252.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

namespace qel::link::test {

// The file's lines, CR LF split.
inline QStringList traceFileLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return fromCp1252(file.readAll()).split(QStringLiteral("\r\n"));
}

// Each expected text starts a line, in this order; a header line is matched
// after its time stamp ("hh:mm:ss zzz" and three blanks).
inline ::testing::AssertionResult linesInOrder(const QStringList &lines, const QStringList &expected)
{
    constexpr int kStampWidth = 15;
    qsizetype at = 0;
    for (const QString &text : expected) {
        while (at < lines.size() && !lines.at(at).startsWith(text) && !lines.at(at).mid(kStampWidth).startsWith(text))
            ++at;
        if (at == lines.size())
            return ::testing::AssertionFailure() << "missing, or out of order: \"" << text.toStdString() << "\" in\n"
                                                 << lines.join(QLatin1Char('\n')).toStdString();
        ++at;
    }
    return ::testing::AssertionSuccess();
}

} // namespace qel::link::test
