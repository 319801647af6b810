// The supervision window on a real database; the refresh is driven by
// calling its tick.

#include "base/Language.h"
#include "clients/ClientsInUse.h"
#include "tools/ui/TFormSupervisao.h"

#include "support/DbTestSupport.h"
#include "support/QelTestDatabase.h"
#include "support/RecordingPrompter.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <ostream>

#include <gtest/gtest.h>

namespace qel {
namespace {

// Each test gets the window on the test database plus a second connection, named timer, on the
// same file; the form is given both, and checks read through the second one to see what the first
// wrote.
class Supervision : public test::QelDatabaseTest {
protected:
    void SetUp() override
    {
        QelDatabaseTest::SetUp();
        // Opens the same database file again with the embedded engine's login; a failed open stops
        // SetUp before the form exists.
        ASSERT_TRUE(timer.open(databasePath(), test::embeddedLogin().user, test::embeddedLogin().password));
        form = std::make_unique<TFormSupervisao>(db(), timer.database());
        form->setPrompter(prompts.prompter());
    }

    QString cell(int row, int column) const
    {
        const QTableWidgetItem *item = form->grid()->item(row, column);
        // A cell with no item reads as empty, as on the blank row of an empty list.
        return item ? item->text() : QString();
    }

    // A mark with a chosen start time, which orders the list.
    void mark(int operador, int cliente, const QString &inicio)
    {
        ASSERT_TRUE(MarcaClienteEmUso(db(), operador, cliente));
        // Overwriting ACC_DATA after marking gives each mark a known start, so the rows come in a
        // fixed order.
        ASSERT_TRUE(db::Query(db(), "UPDATE ACESSOCLI SET ACC_DATA = ? WHERE USU_CODIGO = ? AND QEL_CODIGO = ?")
                        .bind(QDateTime::fromString(inicio, Qt::ISODate))
                        .bind(operador)
                        .bind(cliente)
                        .exec());
    }

    // Every mark left, as "client;operator", sorted.
    QStringList marks()
    {
        QStringList left;
        // A failed read counts as no marks left.
        for (const MarcaEmUso &m : marcasEmUso(db()).valueOr({}))
            left << QStringLiteral("%1;%2").arg(m.cliente).arg(m.operador);
        left.sort();
        return left;
    }

    int rowOf(int column, const QString &text) const
    {
        for (int row = 0; row < form->grid()->rowCount(); ++row)
            if (cell(row, column) == text)
                return row;
        return -1;
    }

    db::Connection timer{"timer"};
    test::RecordingPrompter prompts;
    std::unique_ptr<TFormSupervisao> form;
};

TEST_F(Supervision, ListsMarksUntilReleasedEvenOfGoneClients)
{
    const int maria = addClient("Loja", "Maria");
    const int gone = addClient("Antiga", "Pedro");
    const int ana = addOperator("Ana", "ana", "senha1", 3);
    ASSERT_TRUE(MarcaClienteEmUso(db(), ana, maria));
    // Operator 1 is the built-in administrator.
    ASSERT_TRUE(MarcaClienteEmUso(db(), 1, gone));
    // The client row is removed directly, leaving its mark behind as another part of the program
    // would.
    deleteRow("QELCLIENTE", "QEL_CODIGO", gone);

    form->Atualiza();
    EXPECT_EQ(form->refreshTimer()->interval(), 10000);
    EXPECT_TRUE(form->refreshTimer()->isActive());
    ASSERT_EQ(form->grid()->rowCount(), 2);
    // The two rows are compared sorted, since this test sets no start times to order them.
    QStringList codes{cell(0, 0), cell(1, 0)};
    codes.sort();
    QStringList expected{QString::number(maria), QString::number(gone)};
    expected.sort();
    EXPECT_EQ(codes, expected) << "\"Cod\" shows the client code alone";
    const int goneRow = cell(0, 0) == QString::number(gone) ? 0 : 1;
    EXPECT_TRUE(cell(goneRow, 1).isEmpty()) << "a gone client is listed with an empty name";
    EXPECT_EQ(cell(1 - goneRow, 1), "Maria");
    EXPECT_EQ(cell(1 - goneRow, 3), "Ana");
    // Eleven characters is the dd/mm hh:nn form: five, a space, five.
    EXPECT_EQ(cell(1 - goneRow, 2).size(), 11) << "dd/mm hh:nn";

    form->grid()->selectRow(1 - goneRow);
    form->Liberar();
    EXPECT_EQ(prompts.asked.back().text, Translate("Remover da lista para liberar edição para outro usuário ?"));
    // After a release the timer drops to 100 ms so the next tick reloads the list almost at once;
    // Atualiza is called here to do that without waiting.
    EXPECT_EQ(form->refreshTimer()->interval(), 100) << "refreshes at once";
    form->Atualiza();
    ASSERT_EQ(form->grid()->rowCount(), 1);
    EXPECT_EQ(cell(0, 0), QString::number(gone));
    // Read through the second connection, so the release must be visible outside the form's own
    // connection.
    EXPECT_FALSE(clientesEmUso(timer.database())->contains(maria));
}

TEST_F(Supervision, EmptyListHasOneBlankRowAndReleaseDoesNothing)
{
    form->Atualiza();
    // An empty list still keeps one row with blank cells, and releasing that row asks nothing.
    ASSERT_EQ(form->grid()->rowCount(), 1);
    EXPECT_TRUE(cell(0, 0).isEmpty());
    form->grid()->selectRow(0);
    form->Liberar();
    EXPECT_TRUE(prompts.asked.empty());
}

// Two desks left marks on one client: "Cod" reads the same on both rows, and
// the release still removes only the operator of the chosen row.
TEST_F(Supervision, SameClientTwiceReleasesTheChosenOperatorOnlyAndNamesAreNotCut)
{
    const QString longName = "Supermercado Irmãos Albuquerque & Filhos"; // the column's 40 characters
    const int loja = addClient("Loja", longName);
    const int ana = addOperator("Ana", "ana", "senha1", 3);
    const int bia = addOperator("Bia", "bia", "senha2", 3);
    mark(ana, loja, "2024-05-01T08:00:00");
    mark(bia, loja, "2024-05-01T09:00:00");
    form->show();
    form->Atualiza();

    ASSERT_EQ(form->grid()->rowCount(), 2);
    EXPECT_EQ(cell(0, 0), QString::number(loja));
    EXPECT_EQ(cell(1, 0), QString::number(loja));
    // The name column must be at least as wide as the whole name as drawn, so no character is cut.
    EXPECT_GE(form->grid()->columnWidth(1), form->grid()->fontMetrics().horizontalAdvance(longName))
        << "the client's name is shown whole";

    // The row is picked by its operator column, since both rows carry the same client code.
    form->grid()->selectRow(rowOf(3, "Bia"));
    form->Liberar();
    EXPECT_EQ(marks(), QStringList{QStringLiteral("%1;%2").arg(loja).arg(ana)});
}

// What another desk does while the question "Remover da lista ...?" is open.
enum class WhileAsked { Nothing, MarkReleasedElsewhere, EarlierMarkAdded };

struct ReleaseCase {
    const char *name;
    WhileAsked whileAsked;
    bool yes;
};

void PrintTo(const ReleaseCase &c, std::ostream *os)
{
    *os << c.name;
}

class SupervisionRelease : public Supervision, public ::testing::WithParamInterface<ReleaseCase> {};

// The list refreshes on its own; the answer must act on the mark the
// supervisor was asked about, not on whatever row holds its place afterwards,
// and no refresh runs under the open question.
TEST_P(SupervisionRelease, ActsOnTheMarkAskedAboutWhateverTheListDoesMeanwhile)
{
    const int loja = addClient("Loja", "Maria");
    const int casa = addClient("Casa", "João");
    const int escola = addClient("Escola", "Rita");
    const int ana = addOperator("Ana", "ana", "senha1", 3);
    const int bia = addOperator("Bia", "bia", "senha2", 3);
    mark(ana, loja, "2024-05-01T08:00:00");
    mark(bia, casa, "2024-05-01T09:00:00");
    form->show();
    form->Atualiza();
    ASSERT_EQ(cell(0, 1), "Maria");
    form->grid()->selectRow(0);

    // Starts true, so the check below also fails if the question is never asked.
    bool refreshRunning = true;
    prompts.answer = [&](const test::Prompt &) {
        // Reads the timer while the question is open: the window must have stopped it by then.
        refreshRunning = form->refreshTimer()->isActive();
        switch (GetParam().whileAsked) {
        case WhileAsked::Nothing:
            return GetParam().yes;
        case WhileAsked::MarkReleasedElsewhere:
            EXPECT_TRUE(LiberaClienteEmUso(db(), ana, loja));
            break;
        case WhileAsked::EarlierMarkAdded:
            // A mark starting before the first one moves that row down while the question is open.
            mark(1, escola, "2024-05-01T07:00:00");
            break;
        }
        form->Atualiza(); // as if a refresh had come through anyway
        return GetParam().yes;
    };
    form->Liberar();

    EXPECT_FALSE(refreshRunning) << "the refresh waits for the answer";
    EXPECT_TRUE(form->refreshTimer()->isActive()) << "and goes on after it";
    // No message follows the answer, not even when the mark had already gone.
    EXPECT_TRUE(prompts.shown.empty()) << prompts.shownTexts().join('\n').toStdString();
    // The second client's mark always stays and the added mark stays too; the first mark stays
    // only when the answer is No and no other desk released it, so
    // NoAfterAnEarlierMarkShiftedTheRows expects three marks.
    QStringList expected{QStringLiteral("%1;%2").arg(casa).arg(bia)};
    if (GetParam().whileAsked == WhileAsked::EarlierMarkAdded)
        expected << QStringLiteral("%1;1").arg(escola);
    if (GetParam().whileAsked != WhileAsked::MarkReleasedElsewhere && !GetParam().yes)
        expected << QStringLiteral("%1;%2").arg(loja).arg(ana);
    expected.sort();
    EXPECT_EQ(marks(), expected);
}

// Each case is named by its name field in the test output.
INSTANTIATE_TEST_SUITE_P(
    Cases, SupervisionRelease,
    ::testing::Values(ReleaseCase{"NoWithTheListUnchanged", WhileAsked::Nothing, false},
                      ReleaseCase{"YesWithTheListUnchanged", WhileAsked::Nothing, true},
                      ReleaseCase{"YesAfterTheMarkWasReleasedElsewhere", WhileAsked::MarkReleasedElsewhere, true},
                      ReleaseCase{"YesAfterAnEarlierMarkShiftedTheRows", WhileAsked::EarlierMarkAdded, true},
                      ReleaseCase{"NoAfterAnEarlierMarkShiftedTheRows", WhileAsked::EarlierMarkAdded, false}),
    [](const ::testing::TestParamInfo<ReleaseCase> &info) { return std::string(info.param.name); });

TEST_F(Supervision, TimerRunsOnlyWhileShown)
{
    // Before show the timer is idle; showing starts it at 100 ms for a first refresh at once, and
    // hiding stops it.
    EXPECT_FALSE(form->refreshTimer()->isActive());
    form->show();
    EXPECT_EQ(form->refreshTimer()->interval(), 100);
    EXPECT_TRUE(form->refreshTimer()->isActive());
    form->hide();
    EXPECT_FALSE(form->refreshTimer()->isActive());
}

} // namespace
} // namespace qel
