// The supervision window on a real database; the refresh is driven by
// calling its tick.

#include "clients/ClientsInUse.h"
#include "shell/Language.h"
#include "tools/ui/TFormSupervisao.h"

#include "QelTestDatabase.h"
#include "db/DbTestSupport.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

namespace qel {
namespace {

class Supervision : public test::QelDatabaseTest {
protected:
    void SetUp() override
    {
        QelDatabaseTest::SetUp();
        ASSERT_TRUE(timer.open(databasePath(), test::embeddedLogin().user, test::embeddedLogin().password));
        form = std::make_unique<TFormSupervisao>(db(), timer.database());
        Prompter prompter;
        prompter.show = [this](QWidget *, const QString &, const QString &text) { shown << text; };
        prompter.ask = [this](QWidget *, const QString &, const QString &text) {
            asked << text;
            return true;
        };
        form->setPrompter(prompter);
    }

    QString cell(int row, int column) const
    {
        const QTableWidgetItem *item = form->grid()->item(row, column);
        return item ? item->text() : QString();
    }

    db::Connection timer{"timer"};
    std::unique_ptr<TFormSupervisao> form;
    QStringList shown, asked;
};

TEST_F(Supervision, ListsMarksUntilReleasedEvenOfGoneClients)
{
    const int maria = addClient("Loja", "Maria");
    const int gone = addClient("Antiga", "Pedro");
    const int ana = addOperator("Ana", "ana", "senha1", 3);
    ASSERT_TRUE(MarcaClienteEmUso(db(), ana, maria));
    ASSERT_TRUE(MarcaClienteEmUso(db(), 1, gone));
    deleteRow("QELCLIENTE", "QEL_CODIGO", gone);

    form->Atualiza();
    EXPECT_EQ(form->refreshTimer()->interval(), 10000);
    EXPECT_TRUE(form->refreshTimer()->isActive());
    ASSERT_EQ(form->grid()->rowCount(), 2);
    QStringList keys{cell(0, 0), cell(1, 0)};
    keys.sort();
    QStringList expected{QStringLiteral("%1;%2").arg(maria).arg(ana), QStringLiteral("%1;1").arg(gone)};
    expected.sort();
    EXPECT_EQ(keys, expected);
    const int goneRow = cell(0, 0).startsWith(QString::number(gone) + ";") ? 0 : 1;
    EXPECT_TRUE(cell(goneRow, 1).isEmpty()) << "a gone client is listed with an empty name";
    EXPECT_EQ(cell(1 - goneRow, 1), "Maria");
    EXPECT_EQ(cell(1 - goneRow, 3), "Ana");
    EXPECT_EQ(cell(1 - goneRow, 2).size(), 11) << "dd/mm hh:nn";

    form->grid()->selectRow(1 - goneRow);
    form->Liberar();
    EXPECT_EQ(asked.back(), Translate("Remover da lista para liberar edição para outro usuário ?"));
    EXPECT_EQ(form->refreshTimer()->interval(), 100) << "refreshes at once";
    form->Atualiza();
    ASSERT_EQ(form->grid()->rowCount(), 1);
    EXPECT_EQ(cell(0, 0), QStringLiteral("%1;1").arg(gone));
    EXPECT_FALSE(clientesEmUso(timer.database())->contains(maria));
}

TEST_F(Supervision, EmptyListHasOneBlankRowAndReleaseDoesNothing)
{
    form->Atualiza();
    ASSERT_EQ(form->grid()->rowCount(), 1);
    EXPECT_TRUE(cell(0, 0).isEmpty());
    form->grid()->selectRow(0);
    form->Liberar();
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(Supervision, TimerRunsOnlyWhileShown)
{
    EXPECT_FALSE(form->refreshTimer()->isActive());
    form->show();
    EXPECT_EQ(form->refreshTimer()->interval(), 100);
    EXPECT_TRUE(form->refreshTimer()->isActive());
    form->hide();
    EXPECT_FALSE(form->refreshTimer()->isActive());
}

} // namespace
} // namespace qel
