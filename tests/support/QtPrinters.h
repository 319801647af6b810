#pragma once

// Readable GoogleTest failure messages for Qt's string types.

#include <QByteArray>
#include <QString>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QByteArray &bytes, std::ostream *os)
{
    *os << "bytes[" << bytes.size() << "] " << bytes.toHex(' ').toStdString();
}
