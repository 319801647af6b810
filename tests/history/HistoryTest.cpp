// The history writers, the look-ups of deleted names, the query and the list,
// on a real database.

#include "base/NameTables.h"
#include "history/HistoryBrowser.h"
#include "history/HistoryNames.h"
#include "history/HistoryQuery.h"
#include "history/HistoryWriter.h"

#include "support/QelTestDatabase.h"

#include <QSqlRecord>

#include <map>

#include <gtest/gtest.h>

namespace qel {
namespace {

using test::QelDatabaseTest;

// Fixture for the history tests: gives each test a database through db() and the helpers used
// below, and adds parsing of times to the millisecond, a query that returns entry codes, and a
// filter covering a range of whole days.
class History : public QelDatabaseTest {
protected:
    // A string that does not match the format gives an invalid QDateTime, so every literal below
    // spells out the milliseconds.
    QDateTime at(const QString &text) const { return QDateTime::fromString(text, "yyyy-MM-dd HH:mm:ss.zzz"); }

    // Returns the codigo of each entry in the order loadHistory gives them. A failed query records
    // a non-fatal failure and returns an empty list, so the caller's comparison also fails instead
    // of reading a missing result.
    std::vector<int> codesOf(const HistoryFilter &filter)
    {
        auto entries = loadHistory(db(), filter);
        EXPECT_TRUE(entries) << entries.errorMessage().toStdString();
        std::vector<int> codes;
        if (entries) {
            for (const HistoryEntry &e : *entries)
                codes.push_back(e.codigo);
        }
        return codes;
    }

    // Both ends are ISO dates taken as whole days. The client, operator and action fields keep
    // their defaults, so no further filtering applies.
    static HistoryFilter days(const QString &from, const QString &to)
    {
        HistoryFilter filter;
        filter.from = QDate::fromString(from, Qt::ISODate);
        filter.to = QDate::fromString(to, Qt::ISODate);
        return filter;
    }
};

// One call to GravaHistorico: the action and item passed in, and the client and item columns the
// stored row should hold.
struct WriterCase {
    int action;
    int item;
    int expectedClient;
    int expectedItem;
};

// Lets gtest name a failing instance by its action and item instead of dumping the struct's raw
// bytes.
void PrintTo(const WriterCase &c, std::ostream *os)
{
    *os << "action " << c.action << " item " << c.item;
}

class HistoryWriterRules : public History, public ::testing::WithParamInterface<WriterCase> {};

// The open client is 7; the operator 1.
TEST_P(HistoryWriterRules, ClientAndItemFollowTheAction)
{
    const WriterCase c = GetParam();
    // The author is operator 1 with client 7 open. Each case writes a single row, and the query
    // below reads it back.
    ASSERT_TRUE(GravaHistorico(db(), HistoryAuthor{1, 7}, c.action, c.item));
    auto row = db::Query(db(), "SELECT QELCLIENTE_QELCODIGO, USUARIO_USUCODIGO, HST_EVENTO, HST_CODITEM, "
                               "DATEDIFF(SECOND, HST_DATARG, CAST('NOW' AS TIMESTAMP)) FROM HISTORICO")
                   .firstRow();
    ASSERT_TRUE(row && row->has_value());
    EXPECT_EQ((*row)->value(0).toInt(), c.expectedClient);
    EXPECT_EQ((*row)->value(1).toInt(), 1);
    EXPECT_EQ((*row)->value(2).toInt(), c.action);
    EXPECT_EQ((*row)->value(3).toInt(), c.expectedItem);
    // The stamp must lie within five seconds of the server's now, in either direction, which
    // allows for a slow run or a small clock difference.
    EXPECT_LE(std::abs((*row)->value(4).toInt()), 5);
}

// Actions 1, 17 and 33 store no client and keep the item. Actions 48 and 75 store the open client
// and zero the item: for example {48, 99, 7, 0} stores client 7 and item 0. Actions 67 and 94
// store the client and keep the item.
INSTANTIATE_TEST_SUITE_P(Actions, HistoryWriterRules,
                         ::testing::Values(WriterCase{1, 0, 0, 0}, WriterCase{17, 42, 0, 42}, WriterCase{33, 5, 0, 5},
                                           WriterCase{48, 99, 7, 0}, WriterCase{67, 12, 7, 12}, WriterCase{94, 3, 7, 3},
                                           WriterCase{75, 8, 7, 0}));

TEST_F(History, WriterOnAClosedConnectionReportsWithoutFailingTheCaller)
{
    // QSqlDatabase is a handle to a connection, so closing this copy closes the connection that
    // both writers then receive.
    QSqlDatabase closed = db();
    closed.close();
    // Both writers return false instead of throwing or aborting, which leaves the caller free to
    // go on.
    EXPECT_FALSE(GravaHistorico(closed, HistoryAuthor{1, 0}, 1));
    EXPECT_FALSE(GravaNomeRemovido(closed, 33, 2, "X"));
}

TEST_F(History, DeletedClientsAndOperatorsKeepTheirNames)
{
    // While the client exists, the look-up gives its contact name, not the store name.
    const int client = addClient("Loja Centro", "Maria Souza");
    const int operatorCode = addOperator("Ana Lima", "analima", "1234", 3);
    EXPECT_EQ(NomeClienteHistorico(db(), client), "Maria Souza");
    EXPECT_EQ(NomeOperadorHistorico(db(), operatorCode), "Ana Lima");

    // The row is deleted before its name is kept. Afterwards the client look-up gives the kept
    // store name "Loja Centro" instead of the contact name.
    deleteRow("QELCLIENTE", "QEL_CODIGO", client);
    ASSERT_TRUE(GravaNomeRemovido(db(), history_action::RemocaoCliente, client, "Loja Centro"));
    deleteRow("USUARIO", "USU_CODIGO", operatorCode);
    ASSERT_TRUE(GravaNomeRemovido(db(), history_action::RemocaoUsuario, operatorCode, "Ana Lima"));

    EXPECT_EQ(NomeClienteHistorico(db(), client), "Loja Centro");
    EXPECT_EQ(NomeOperadorHistorico(db(), operatorCode), "Ana Lima");
    // A kept name of the other kind is not taken for this one (no client has
    // the operator's code).
    ASSERT_NE(client, operatorCode);
    // Unknown codes and code 0 give an empty string rather than a failure.
    EXPECT_EQ(NomeClienteHistorico(db(), operatorCode), "");
    EXPECT_EQ(NomeClienteHistorico(db(), 4242), "");
    EXPECT_EQ(NomeOperadorHistorico(db(), 0), "");

    // The name book answers the same look-ups from a single load. Operator 1, "Administrador",
    // exists in the test database and was never deleted.
    auto book = HistoryNameBook::load(db());
    ASSERT_TRUE(book);
    EXPECT_EQ(book->clientName(client), "Loja Centro");
    EXPECT_EQ(book->operatorName(operatorCode), "Ana Lima");
    EXPECT_EQ(book->operatorName(1), "Administrador");
    EXPECT_EQ(book->clientName(4242), "");
}

TEST_F(History, ListShowsRemovedClientByItsKeptNameAndUnknownAsEmpty)
{
    const int client = addClient("Loja Centro", "Maria Souza");
    // The arguments are time, client, operator, action and item. The result is the new entry's
    // code.
    addHistory(at("2024-03-10 10:00:00.000"), 0, 1, 16, client);
    addHistory(at("2024-03-10 10:05:00.000"), client, 1, 48, 0);
    addHistory(at("2024-03-10 10:06:00.000"), 555, 1, 49, 0);
    addHistory(at("2024-03-10 10:07:00.000"), client, 1, 73, 0);
    deleteRow("QELCLIENTE", "QEL_CODIGO", client);
    // The name is kept before action 17 is logged, so every row resolves the deleted client to
    // "Loja Centro".
    GravaNomeRemovido(db(), 17, client, "Loja Centro");
    addHistory(at("2024-03-10 10:10:00.000"), 0, 1, 17, client);

    HistoryBrowser browser(db());
    ASSERT_TRUE(browser.CarregaFiltros(QDate(2024, 3, 10)));
    ASSERT_TRUE(browser.CarregaItens(QString()));
    const HistoryTableModel &model = browser.model();
    ASSERT_EQ(model.loadedCount(), 5);
    // Rows are in time order. The subject comes from the item for actions 16 and 17 and from the
    // client column for 48 and 73. Client 555 is unknown and reads empty, and action 73 has no
    // action text.
    const QStringList expectedSubjects{"Loja Centro", "Loja Centro", "", "Loja Centro", "Loja Centro"};
    const QStringList expectedActions{"Inserção cliente", "Conexão cliente", "Desconexão cliente", "",
                                      "Remoção cliente"};
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(model.cellText(row, ColClienteUsuario), expectedSubjects[row]) << row;
        EXPECT_EQ(model.cellText(row, ColOcorrencia), expectedActions[row]) << row;
        EXPECT_EQ(model.cellText(row, ColResponsavel), "Administrador") << row;
    }
    // The date column shows day/month/year to the second, without milliseconds.
    EXPECT_EQ(model.cellText(0, ColData), "10/03/2024 10:00:00");
}

// The blank entry of a column's drop-down is a value like any other: it
// keeps the rows whose cell is empty, where "[Todos]" keeps every row.
TEST_F(History, TheBlankChoiceOfAColumnKeepsTheRowsWithAnEmptyCell)
{
    const int client = addClient("Loja Centro", "Maria Souza");
    addHistory(at("2024-03-10 10:00:00.000"), 0, 1, 1, 0);       // login: no client
    addHistory(at("2024-03-10 10:05:00.000"), client, 1, 48, 0); // the client connected
    addHistory(at("2024-03-10 10:06:00.000"), 555, 0, 49, 0);    // neither client nor operator known
    addHistory(at("2024-03-10 10:07:00.000"), client, 0, 49, 0);

    HistoryBrowser browser(db());
    ASSERT_TRUE(browser.CarregaFiltros(QDate(2024, 3, 10)));
    ASSERT_TRUE(browser.CarregaItens(QString()));
    ASSERT_EQ(browser.model().loadedCount(), 4);
    EXPECT_EQ(browser.columnFilterChoices(ColClienteUsuario).valueOr({}), (QStringList{"[Todos]", "", "Maria Souza"}));
    EXPECT_EQ(browser.columnFilterChoices(ColResponsavel).valueOr({}), (QStringList{"[Todos]", "", "Administrador"}));

    auto codes = [&] {
        QList<int> shown;
        for (int row = 0; row < browser.model().loadedCount(); ++row)
            shown << browser.model().entry(row).evento;
        return shown;
    };
    // The blank client choice keeps the login (action 1) and the row with client 555 (action 49).
    ASSERT_TRUE(browser.applyColumnFilter(ColClienteUsuario, ""));
    EXPECT_EQ(codes(), (QList<int>{1, 49}));
    EXPECT_EQ(browser.model().columnFilter(ColClienteUsuario), std::optional<QString>(""));
    // Column filters combine. Only the 555 row also has operator 0.
    ASSERT_TRUE(browser.applyColumnFilter(ColResponsavel, ""));
    EXPECT_EQ(codes(), (QList<int>{49}));
    // With the client filter reset, the two operator-0 rows remain, both action 49.
    ASSERT_TRUE(browser.applyColumnFilter(ColClienteUsuario, "[Todos]"));
    EXPECT_EQ(codes(), (QList<int>{49, 49}));
    ASSERT_TRUE(browser.applyColumnFilter(ColResponsavel, "[Todos]"));
    EXPECT_EQ(browser.model().loadedCount(), 4);
    EXPECT_FALSE(browser.model().columnFilter(ColResponsavel).has_value());
}

TEST_F(History, EndDayIsIncludedToItsLastMillisecondAndSameTimeListsHigherNumberFirst)
{
    // The entry just before midnight and the one at the next midnight bound the day. sameB is
    // added after sameA, so its code is higher and it is listed first despite the equal time.
    const int before = addHistory(at("2024-03-09 23:59:59.900"), 0, 1, 1, 0);
    const int first = addHistory(at("2024-03-10 00:00:00.000"), 0, 1, 1, 0);
    const int sameA = addHistory(at("2024-03-10 12:00:00.000"), 0, 1, 2, 0);
    const int sameB = addHistory(at("2024-03-10 12:00:00.000"), 0, 1, 1, 0);
    const int last = addHistory(at("2024-03-10 23:59:59.500"), 0, 1, 2, 0);
    const int after = addHistory(at("2024-03-11 00:00:00.000"), 0, 1, 1, 0);

    EXPECT_EQ(codesOf(days("2024-03-10", "2024-03-10")), (std::vector<int>{first, sameB, sameA, last}));
    EXPECT_EQ(codesOf(days("2024-03-09", "2024-03-11")), (std::vector<int>{before, first, sameB, sameA, last, after}));
    EXPECT_TRUE(codesOf(days("2024-03-12", "2024-03-20")).empty());
}

// The client's entries are those whose client column holds its code, plus those of actions 16, 17
// and 18 whose item holds it. Entries of the other client are excluded.
TEST_F(History, ClientFilterTakesItsEntriesAndItsRegisterEntries)
{
    const int client = addClient("Loja", "Maria");
    const int other = addClient("Casa", "Pedro");
    const QDateTime t = at("2024-03-10 09:00:00.000");
    const int created = addHistory(t, 0, 1, 16, client);
    const int changed = addHistory(t.addSecs(1), 0, 1, 18, client);
    const int connected = addHistory(t.addSecs(2), client, 1, 48, 0);
    addHistory(t.addSecs(3), other, 1, 48, 0);
    addHistory(t.addSecs(4), 0, 1, 18, other);
    // An operator whose code equals the client's: not one of its entries.
    addHistory(t.addSecs(5), 0, 1, 34, client);
    const int removed = addHistory(t.addSecs(6), 0, 1, 17, client);

    HistoryFilter filter = days("2024-03-10", "2024-03-10");
    filter.client = client;
    EXPECT_EQ(codesOf(filter), (std::vector<int>{created, changed, connected, removed}));
}

// Ana's entries are the ones she made plus action 32, whose item is her code. Operator 1's login
// is excluded.
TEST_F(History, OperatorAndActionFilters)
{
    const int ana = addOperator("Ana", "analima", "1234", 3);
    const QDateTime t = at("2024-03-10 09:00:00.000");
    const int anaLogin = addHistory(t, 0, ana, 1, 0);
    const int anaCreated = addHistory(t.addSecs(1), 0, 1, 32, ana);
    addHistory(t.addSecs(2), 0, 1, 1, 0);
    const int anaConnect = addHistory(t.addSecs(3), 3, ana, 48, 0);

    HistoryFilter filter = days("2024-03-10", "2024-03-10");
    filter.operatorCode = ana;
    EXPECT_EQ(codesOf(filter), (std::vector<int>{anaLogin, anaCreated, anaConnect}));
    filter.action = 1;
    EXPECT_EQ(codesOf(filter), (std::vector<int>{anaLogin}));
}

// Four entries over three days test which of them the default window around the given day takes
// in.
TEST_F(History, WindowFiltersAndColumnChoices)
{
    const int ana = addOperator("Ana", "analima", "1234", 3);
    addHistory(at("2024-03-09 09:00:00.000"), 0, ana, 1, 0);
    addHistory(at("2024-03-10 09:00:00.000"), 0, 1, 1, 0);
    addHistory(at("2024-03-10 09:01:00.000"), 0, ana, 2, 0);
    addHistory(at("2024-03-08 09:00:00.000"), 0, ana, 2, 0);

    HistoryBrowser browser(db());
    // Loading the filters for a day sets the window to that day and the one before it. The 03-08
    // entry falls outside, and no rows are read yet, so export stays off.
    ASSERT_TRUE(browser.CarregaFiltros(QDate(2024, 3, 10)));
    EXPECT_EQ(browser.from(), QDate(2024, 3, 9));
    EXPECT_EQ(browser.to(), QDate(2024, 3, 10));
    // The operator choices start with a blank entry, then the operator names.
    EXPECT_EQ(browser.operatorChoices(), (QStringList{"", "Administrador", "Ana"}));
    EXPECT_EQ(browser.actionChoices().size(), 31);
    EXPECT_EQ(browser.actionChoices().value(0), "");
    EXPECT_EQ(browser.model().loadedCount(), 0);
    EXPECT_FALSE(browser.canExport());

    ASSERT_TRUE(browser.CarregaItens(QString()));
    EXPECT_EQ(browser.model().loadedCount(), 3);
    EXPECT_TRUE(browser.canExport());
    EXPECT_EQ(browser.columnFilterChoices(ColResponsavel).valueOr({}),
              (QStringList{"[Todos]", "Administrador", "Ana"}));
    EXPECT_EQ(browser.columnFilterChoices(ColOcorrencia).valueOr({}).size(), 31);
    // The date column offers no drop-down, so the default {"x"} would only survive if choices were
    // returned.
    EXPECT_TRUE(browser.columnFilterChoices(ColData).valueOr({"x"}).isEmpty());

    // Ana has two entries in the window. One of them reads "Logout", so the next filter leaves one
    // row.
    ASSERT_TRUE(browser.applyColumnFilter(ColResponsavel, "Ana"));
    EXPECT_EQ(browser.model().loadedCount(), 2);
    ASSERT_TRUE(browser.applyColumnFilter(ColOcorrencia, "Logout"));
    EXPECT_EQ(browser.model().loadedCount(), 1);
    ASSERT_TRUE(browser.applyColumnFilter(ColResponsavel, "[Todos]"));
    ASSERT_TRUE(browser.applyColumnFilter(ColOcorrencia, "[Todos]"));
    EXPECT_EQ(browser.model().loadedCount(), 3);

    // An operator chosen above: its column offers no drop-down.
    browser.setOperatorChoice(2);
    // The choices are set by index: 2 is "Ana" in the list checked above.
    browser.setActionChoice(browser.actionChoices().indexOf("Logout"));
    ASSERT_TRUE(browser.CarregaItens(QString()));
    EXPECT_EQ(browser.model().loadedCount(), 1);
    EXPECT_TRUE(browser.columnFilterChoices(ColResponsavel).valueOr({"x"}).isEmpty());
    EXPECT_TRUE(browser.columnFilterChoices(ColOcorrencia).valueOr({"x"}).isEmpty());

    // A client chosen, then its field emptied: the filter is dropped.
    browser.setClient(77, "Nobody");
    // Client 77 matches no entry. Passing the chosen client's text keeps the client filter in
    // force.
    ASSERT_TRUE(browser.CarregaItens("Nobody"));
    EXPECT_EQ(browser.model().loadedCount(), 0);
    // Text that is only blanks drops the client filter, while the operator and action filters
    // still hold.
    ASSERT_TRUE(browser.CarregaItens("   "));
    EXPECT_EQ(browser.model().loadedCount(), 1);
}

TEST_F(History, LongListIsReadAPageAtATimeInOrder)
{
    // 2500 entries a second apart; every fifth by operator 2 ("Ana").
    addOperator("Ana", "analima", "1234", 3);
    ASSERT_TRUE(db::Query(db(), "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 2500) DO BEGIN "
                                "INSERT INTO HISTORICO VALUES (GEN_ID(GEN_HISTORICO_ID, 1), "
                                "DATEADD(:I SECOND TO TIMESTAMP '2024-03-10 08:00:00'), 0, "
                                "IIF(MOD(:I, 5) = 0, 2, 1), 1, 0); I = I + 1; END END")
                    .exec());
    HistoryBrowser browser(db());
    ASSERT_TRUE(browser.CarregaFiltros(QDate(2024, 3, 10)));
    ASSERT_TRUE(browser.CarregaItens(QString()));
    HistoryTableModel &model = browser.model();
    // Only the first page is read at first. Each fetchMore adds a page, and the third page stops
    // at 2500.
    EXPECT_EQ(model.rowCount(), HistoryTableModel::kBatch);
    ASSERT_TRUE(model.canFetchMore(QModelIndex()));
    model.fetchMore(QModelIndex());
    EXPECT_EQ(model.rowCount(), 2 * HistoryTableModel::kBatch);
    model.fetchMore(QModelIndex());
    EXPECT_EQ(model.rowCount(), 2500);
    EXPECT_FALSE(model.canFetchMore(QModelIndex()));
    for (int row = 0; row < 2500; ++row)
        ASSERT_EQ(model.entry(row).codigo, row + 1) << "pages overlap or leave a gap at row " << row;
    // The last row is I = 2499, which is 41 minutes 39 seconds after 08:00.
    EXPECT_EQ(model.data(model.index(2499, ColData)).toString(), "10/03/2024 08:41:39");

    // A column filter narrows the query itself; the exports take every row,
    // not only the first page.
    ASSERT_TRUE(browser.applyColumnFilter(ColResponsavel, "Ana"));
    // Only Ana's 500 rows match. They fit in one page, since a page has already been shown to
    // exceed 833 rows.
    EXPECT_EQ(model.rowCount(), 500);
    ASSERT_TRUE(browser.applyColumnFilter(ColResponsavel, "[Todos]"));
    // Clearing the filter reloads from the first page.
    EXPECT_EQ(model.rowCount(), HistoryTableModel::kBatch);
    // The text table reads every row from the query, whatever number of pages the model has
    // fetched.
    auto table = model.textTable();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->rowCount, 2500);
}

} // namespace
} // namespace qel

namespace qel {
namespace {

// What a configuration store changed travels with its entry into the list,
// and entries without it read empty.
TEST_F(History, AnEntryKeepsWhatItChanged)
{
    // Action, item and the text of what changed are stored together with the entry.
    ASSERT_TRUE(GravaHistorico(db(), HistoryAuthor{1, 7}, history_action::AlteracaoConfiguracao, 12,
                               QStringLiteral("2 campos alterados: Zonas, Comunicação")));
    ASSERT_TRUE(GravaHistorico(db(), HistoryAuthor{1, 7}, history_action::ConexaoCliente, 0));
    // A 500-character text comes back cut to 400 characters.
    const QString longer(500, QLatin1Char('x'));
    ASSERT_TRUE(GravaHistorico(db(), HistoryAuthor{1, 7}, history_action::EnvioConfiguracoes, 0, longer));
    // GravaHistorico stamps the current time, so a window of one day either side covers a run that
    // crosses midnight.
    const QDate today = QDate::currentDate();
    HistoryFilter filter;
    filter.from = today.addDays(-1);
    filter.to = today.addDays(1);
    Result<std::vector<HistoryEntry>> entries = loadHistory(db(), filter);
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 3u);
    // The three actions differ, so keying by action keeps each entry's text apart.
    std::map<int, QString> byAction;
    for (const HistoryEntry &e : *entries)
        byAction[e.evento] = e.alteracoes;
    EXPECT_EQ(byAction[history_action::AlteracaoConfiguracao], "2 campos alterados: Zonas, Comunicação");
    EXPECT_EQ(byAction[history_action::ConexaoCliente], "");
    EXPECT_EQ(byAction[history_action::EnvioConfiguracoes], QString(400, QLatin1Char('x')));
    // The changes column has its own header.
    EXPECT_EQ(historyHeaders().value(ColAlteracoes), "Alterações");
}

} // namespace
} // namespace qel
