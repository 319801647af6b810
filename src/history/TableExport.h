#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// Exports of a list as the operator sees it, header row included.
namespace qel {

// A read-only view of a list: its headers and a cell by row and column.
struct TextTable {
    QStringList headers;
    int rowCount = 0;
    std::function<QString(int row, int column)> cell;
};

// Comma-separated values as RFC 4180 has them: a header row, CRLF line ends, a
// field quoted when it holds a comma, a quote or a line break, quotes inside
// doubled. UTF-8 with a byte-order mark, so that spreadsheets read the accents
// right.
QByteArray tableToCsv(const TextTable &table);
// A complete HTML document (UTF-8) with one table; every cell escaped.
QByteArray tableToHtml(const TextTable &table, const QString &title);

// Writes the whole file or nothing: a failed write leaves an earlier file of
// that name as it was.
Status saveExportFile(const QString &path, const QByteArray &bytes);

} // namespace qel
