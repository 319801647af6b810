/*
 * Turns a TextTable into export bytes and writes them to disk. tableToCsv and tableToHtml both
 * emit the header list first. They then walk each row, calling the table's cell function once per
 * header column. saveExportFile goes through QSaveFile, so the target file is replaced only when
 * the commit succeeds.
 */
#include "history/TableExport.h"

#include <QSaveFile>

namespace qel {
namespace {

QString csvField(const QString &text)
{
    // Quoting happens only when needed; for example a,b becomes "a,b", and say "hi" becomes "say
    // ""hi""".
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')) &&
        !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

void appendCsvLine(QString &out, const QStringList &fields)
{
    // Commas go only between fields, so a line never has a trailing comma. An empty field list
    // still yields a bare CRLF line.
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += QLatin1Char(',');
        out += csvField(fields[i]);
    }
    out += QStringLiteral("\r\n");
}

} // namespace

QByteArray tableToCsv(const TextTable &table)
{
    QString text;
    appendCsvLine(text, table.headers);
    // The column count comes from the headers, so cell is asked for exactly headers.size() columns
    // per row.
    for (int row = 0; row < table.rowCount; ++row) {
        QStringList fields;
        for (int column = 0; column < table.headers.size(); ++column)
            fields << table.cell(row, column);
        appendCsvLine(text, fields);
    }
    // The three leading bytes are the UTF-8 byte-order mark, placed before the encoded text.
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

QByteArray tableToHtml(const TextTable &table, const QString &title)
{
    // Both the title and every header and cell go through toHtmlEscaped, so text such as a<b
    // cannot break the markup.
    QString html = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>") +
                   title.toHtmlEscaped() +
                   QStringLiteral("</title>\n</head>\n<body>\n<table border=\"1\">\n<thead>\n<tr>");
    for (const QString &header : table.headers)
        html += QStringLiteral("<th>") + header.toHtmlEscaped() + QStringLiteral("</th>");
    html += QStringLiteral("</tr>\n</thead>\n<tbody>\n");
    for (int row = 0; row < table.rowCount; ++row) {
        html += QStringLiteral("<tr>");
        for (int column = 0; column < table.headers.size(); ++column)
            html += QStringLiteral("<td>") + table.cell(row, column).toHtmlEscaped() + QStringLiteral("</td>");
        html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</tbody>\n</table>\n</body>\n</html>\n");
    return html.toUtf8();
}

Status saveExportFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return makeError(file.errorString());
    // The error text is read before cancelWriting, which discards the temporary file so that
    // nothing replaces the target.
    if (file.write(bytes) != bytes.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return makeError(error);
    }
    if (!file.commit())
        return makeError(file.errorString());
    // A default Status is success.
    return {};
}

} // namespace qel
