// The history window on a long history: 200 000 entries over 100 days by 20
// operators for 500 clients, listed with the window's filters. The time
// covers what "Aplicar filtros" does before the list can be shown: the query,
// every entry read, the names of operators and clients, and the first batch
// of rows turned into text. The target is under one second.

#include "base/Language.h"
#include "base/ProgramDirectory.h"
#include "db/FirebirdClient.h"
#include "db/Schema.h"
#include "db/Sql.h"
#include "history/HistoryBrowser.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace qel;

namespace {

constexpr int kEntries = 200000;

struct LongHistory {
    QTemporaryDir dir;
    std::unique_ptr<db::Connection> connection;

    LongHistory()
    {
        setProgramDirectory(dir.path());
        QFile::copy(QStringLiteral(QELTRIX_SOURCE_DIR "/resources/Qeltrix.LNG"), dir.filePath("Qeltrix.LNG"));
        resetLanguage();
        const QString path = dir.filePath("QELDADOS.FDB");
        const db::Login owner{QStringLiteral("SYSDBA"), QStringLiteral("masterkey")};
        if (Status made = db::createNewDatabase(path, owner, "QEL05", "admin", db::ForcedWrites::Off); !made)
            std::fprintf(stderr, "database: %s\n", qPrintable(made.errorMessage()));
        connection = std::make_unique<db::Connection>("bench");
        (void)connection->open(path, owner.user, owner.password);
        const QSqlDatabase db = connection->database();
        (void)db::Query(db, "EXECUTE BLOCK AS DECLARE I INTEGER = 2; BEGIN WHILE (I <= 20) DO BEGIN "
                            "INSERT INTO USUARIO VALUES (:I, 'Operador ' || :I, 'oper' || :I, 'x', 3); I = I + 1; "
                            "END END")
            .exec();
        (void)db::Query(db, "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 500) DO BEGIN "
                            "INSERT INTO QELCLIENTE (QEL_CODIGO, QEL_DESCRICAO, QEL_CLIENTE) "
                            "VALUES (:I, 'Central ' || :I, 'Cliente ' || :I); I = I + 1; END END")
            .exec();
        // One entry every 43 seconds from 1 January 2024: about 100 days.
        const Status filled =
            db::Query(db, "EXECUTE BLOCK (N INTEGER = ?) AS DECLARE I INTEGER = 0; BEGIN WHILE (I < N) DO BEGIN "
                          "INSERT INTO HISTORICO VALUES (:I + 1, DATEADD(:I * 43 SECOND TO TIMESTAMP '2024-01-01 "
                          "00:00:00'), MOD(:I, 500) + 1, MOD(:I, 20) + 1, 48 + MOD(:I, 2), 0); I = I + 1; END END")
                .bind(kEntries)
                .exec();
        if (!filled)
            std::fprintf(stderr, "history: %s\n", qPrintable(filled.errorMessage()));
    }
};

LongHistory &longHistory()
{
    static LongHistory history;
    return history;
}

// 0: the whole period; 1: one operator; 2: one client; 3: one action.
void BM_HistoryWindowListsWithFilters(benchmark::State &state)
{
    HistoryBrowser browser(longHistory().connection->database());
    (void)browser.CarregaFiltros(QDate(2024, 4, 30));
    browser.setPeriod(QDate(2024, 1, 1), QDate(2024, 4, 30));
    QString clientField;
    if (state.range(0) == 1)
        browser.setOperatorChoice(browser.operatorChoices().indexOf("Operador 7"));
    if (state.range(0) == 2) {
        browser.setClient(123, "Cliente 123");
        clientField = "Cliente 123";
    }
    if (state.range(0) == 3)
        browser.setActionChoice(browser.actionChoices().indexOf(Translate("Conexão cliente")));
    int rows = 0;
    for (auto _ : state) {
        const Status loaded = browser.CarregaItens(clientField);
        if (!loaded)
            state.SkipWithError(qPrintable(loaded.errorMessage()));
        const HistoryTableModel &model = browser.model();
        for (int row = 0; row < model.rowCount(); ++row) {
            for (int column = 0; column < HistoryColumnCount; ++column)
                benchmark::DoNotOptimize(model.data(model.index(row, column)));
        }
        rows = model.rowCount();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_HistoryWindowListsWithFilters)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The query alone, every entry read: what the list costs below the window.
void BM_HistoryQueryReadsEveryEntry(benchmark::State &state)
{
    const QSqlDatabase db = longHistory().connection->database();
    HistoryFilter filter;
    filter.from = QDate(2024, 1, 1);
    filter.to = QDate(2024, 4, 30);
    for (auto _ : state) {
        auto entries = loadHistory(db, filter);
        if (!entries)
            state.SkipWithError(qPrintable(entries.errorMessage()));
        benchmark::DoNotOptimize(entries);
    }
}
BENCHMARK(BM_HistoryQueryReadsEveryEntry)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same rows counted by the engine alone, without handing them over.
void BM_HistoryEngineCountsEveryEntry(benchmark::State &state)
{
    const QSqlDatabase db = longHistory().connection->database();
    for (auto _ : state) {
        auto n = db::Query(db, "SELECT COUNT(*) FROM (SELECT HST_CODIGO FROM HISTORICO WHERE HST_DATARG >= ? "
                               "AND HST_DATARG < ? ORDER BY HST_DATARG, HST_CODIGO DESC)")
                     .bind(QDateTime(QDate(2024, 1, 1), QTime(0, 0)))
                     .bind(QDateTime(QDate(2024, 5, 1), QTime(0, 0)))
                     .value();
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_HistoryEngineCountsEveryEntry)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
