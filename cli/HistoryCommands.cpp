/*
 * Lists the history window's rows for scripts. The options are checked first, the period defaults
 * to yesterday through today, and the operator's password is read. Then the database is opened,
 * the operator is logged in at the Clientes level, and the history and its name book are loaded.
 * Rows go out as tab-separated text, CSV or HTML. Usage errors exit with 2, and database, login or
 * load failures exit with 1.
 */
#include "cli/HistoryCommands.h"

#include "cli/CliDatabase.h"
#include "cli/CliLogin.h"
#include "cli/PasswordInput.h"

#include "db/TMDados.h"
#include "history/HistoryNames.h"
#include "history/HistoryQuery.h"
#include "history/TableExport.h"

#include <QDate>

namespace qel::cli {
namespace {

// Printed after each usage error.
constexpr const char *kUsage = "qelctl history --as LOGIN [--from DATE] [--to DATE] [--client CODE] [--csv|--html]\n"
                               "           (stdin: the password of --as; a supervisor or administrator)";

// "2024-03-10" or "10/03/2024".
std::optional<QDate> parseDate(const QString &text)
{
    // ISO is tried first; "10/03/2024" fails it and is read day first, as 10 March, while
    // "31/02/2024" is no date in either form and gives nullopt.
    QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid())
        date = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

int usageError(Io &io, const QString &what)
{
    io.err << "qelctl history: " << what << "\nUsage: " << kUsage << '\n';
    return 2;
}

} // namespace

// The history window's list for scripts: by default yesterday and today, as
// the window opens; the same rows, names and order.
int runHistory(const QStringList &args, Io &io)
{
    // The WithInput form takes any stream, so the password can come from a source other than
    // stdin.
    QTextStream in(stdin);
    return runHistoryWithInput(args, io, in);
}

int runHistoryWithInput(const QStringList &args, Io &io, QTextStream &in)
{
    OptionParser options(args);
    const std::optional<QString> as = options.value(QStringLiteral("--as"));
    // An empty value counts as absent, so the default period is kept.
    const QString fromText = options.value(QStringLiteral("--from")).value_or(QString());
    const QString toText = options.value(QStringLiteral("--to")).value_or(QString());
    const std::optional<QString> clientText = options.value(QStringLiteral("--client"));
    const bool csv = options.flag(QStringLiteral("--csv"));
    const bool html = options.flag(QStringLiteral("--html"));
    // Parser errors and leftover words are reported together in one message.
    if (!options.errors().isEmpty() || !options.rest().isEmpty())
        return usageError(io, (options.errors() + options.rest()).join(QStringLiteral(", ")));
    if (csv && html)
        return usageError(io, QStringLiteral("--csv and --html exclude each other"));
    if (!as)
        return usageError(io, QStringLiteral("--as LOGIN is needed"));

    HistoryFilter filter;
    // Run on 10 March, the default period is 9 March to 10 March.
    filter.to = QDate::currentDate();
    filter.from = filter.to.addDays(-1);
    if (!fromText.isEmpty()) {
        const auto date = parseDate(fromText);
        if (!date)
            return usageError(io, QStringLiteral("not a date: ") + fromText);
        filter.from = *date;
    }
    if (!toText.isEmpty()) {
        const auto date = parseDate(toText);
        if (!date)
            return usageError(io, QStringLiteral("not a date: ") + toText);
        filter.to = *date;
    }
    if (clientText) {
        bool ok = false;
        // Only a positive whole number is a client code; "0" and "abc" are refused.
        const int code = clientText->toInt(&ok);
        if (!ok || code <= 0)
            return usageError(io, QStringLiteral("not a client code: ") + *clientText);
        filter.client = code;
    }

    // Read before the database is opened, so that a command waiting at its
    // prompt does not keep the file from the others.
    const QString password = readPassword(in, io, QStringLiteral("Password of %1: ").arg(*as));
    const QString command = QStringLiteral("qelctl history");
    TMDados dados;
    // A failure here returns 1 without printing anything more in this function.
    if (!openDatabase(dados, command, io))
        return 1;
    if (!logInOperator(dados.database(), *as, password, access_bound::Clientes, command, io))
        return 1;
    // Both are loaded before the check; when both fail, the history's message is the one shown.
    auto entries = loadHistory(dados.database(), filter);
    auto names = HistoryNameBook::load(dados.database());
    if (!entries || !names) {
        io.err << "qelctl history: " << (entries ? names.errorMessage() : entries.errorMessage()) << '\n';
        return 1;
    }
    // The cell function holds entries and names by reference, so the table must not outlive them
    // in this scope.
    const TextTable table{historyHeaders(), static_cast<int>(entries->size()),
                          [&](int row, int column) { return historyCell((*entries)[row], column, *names); }};
    if (csv || html) {
        // Decoding drops the CSV's byte-order mark; it is written back as a
        // character, which the stream encodes as the same three bytes.
        if (csv)
            io.out << QChar(0xFEFF);
        // The HTML export is given "Qeltrix" as its title.
        io.out << QString::fromUtf8(csv ? tableToCsv(table) : tableToHtml(table, QStringLiteral("Qeltrix")));
        return 0;
    }
    // The plain form is a header line followed by one line per row, with cells joined by tabs in
    // column order.
    io.out << table.headers.join(QLatin1Char('\t')) << '\n';
    for (int row = 0; row < table.rowCount; ++row) {
        QStringList cells;
        for (int column = 0; column < table.headers.size(); ++column)
            cells << table.cell(row, column);
        io.out << cells.join(QLatin1Char('\t')) << '\n';
    }
    return 0;
}

} // namespace qel::cli
