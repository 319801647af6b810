// The backup list on a real embedded database: which stored rows are backups
// (the newest of each kind by code is the current one, whatever its time),
// operators deleted since, removal and its refusals, and the window over it:
// filter, sorting by time, keys, the removal's boxes and the chosen row.
#include "records/BackupList.h"
#include "records/MessageStore.h"
#include "records/ui/TFormBuscaBackup.h"

#include "history/HistoryWriter.h"
#include "support/QelTestDatabase.h"
#include "support/QtPrinters.h"
#include "support/RecordingPrompter.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace qel::records {
namespace {

// Builds a local time with no zone given; seconds default to zero. The expected lines show
// configuration times with seconds but message times only to the minute, so the seconds given to
// message sets never appear.
QDateTime at(int year, int month, int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

// "kind code date operator", one line per listed backup.
QStringList lines(const QList<BackupRow> &rows)
{
    // The lines keep the order listBackups returned, so comparing them checks that order as well
    // as the content.
    QStringList out;
    for (const BackupRow &row : rows)
        out << QStringLiteral("%1 %2 %3 %4")
                   .arg(row.kind == BackupKind::Configuracao ? "cfg" : "msg")
                   .arg(row.code)
                   .arg(backupDateText(row), row.operatorName);
    return out;
}

// Two clients with stored rows of both kinds. For "Loja" the current
// configuration (the largest code) carries the oldest time of all, and its
// two configuration backups were stored with times in the other order than
// their codes: 02/01/2024 (2 January) reads before 01/02/2024 as text.
class BackupListTest : public test::QelDatabaseTest {
protected:
    // Operators and clients come first because every backup row refers to their codes. Rows of
    // each kind are added in order, so the largest code of a kind is the last one added.
    void SetUp() override
    {
        QelDatabaseTest::SetUp();
        // The extra arguments are passed as they stand; the tests never read them.
        ana = addOperator(QStringLiteral("Ana"), QStringLiteral("ANA"), QStringLiteral("x"), 2);
        bruno = addOperator(QStringLiteral("Bruno"), QStringLiteral("BRUNO"), QStringLiteral("x"), 2);
        loja = addClient(QStringLiteral("Loja"), QStringLiteral("LOJA"));
        banco = addClient(QStringLiteral("Banco"), QStringLiteral("BANCO"));

        // cfg1 gets a smaller code than cfg2 but the later time. A list ordered by time would
        // therefore put them the other way round from one ordered by code.
        cfg1 = addConfiguration(loja, ana, at(2024, 2, 1, 10, 20, 30));
        cfg2 = addConfiguration(loja, bruno, at(2024, 1, 2, 3, 4, 5));
        // cfg3 has Loja's largest configuration code but the oldest time of all. It is current, so
        // it is never listed, and its operator 1 never shows.
        cfg3 = addConfiguration(loja, 1, at(2023, 12, 1, 8, 0));
        // Banco has two configurations but one message set. Only bancoCfg1 is a Banco backup;
        // bancoCfg2 and bancoMsg1 are current.
        bancoCfg1 = addConfiguration(banco, ana, at(2024, 1, 20, 12, 0));
        bancoCfg2 = addConfiguration(banco, ana, at(2024, 1, 21, 12, 0));

        // msg3 has both the largest message code and the latest time, so it is current by either
        // rule.
        msg1 = addMessages(loja, ana, at(2024, 1, 10, 9, 15, 40));
        msg2 = addMessages(loja, bruno, at(2024, 3, 1, 17, 45, 10));
        msg3 = addMessages(loja, 1, at(2024, 3, 2, 8, 0));
        bancoMsg1 = addMessages(banco, bruno, at(2024, 1, 22, 12, 0));
    }

    // A configuration row as the editor stores one; the list never reads the
    // image, so a short one will do.
    qint64 addConfiguration(int client, int operatorCode, const QDateTime &when)
    {
        // The code comes from the generator before the insert. On failure, 0 is returned after a
        // non-fatal failure is recorded, so later checks fail rather than the fixture stopping.
        Result<qint64> key = db::nextKey(db(), QStringLiteral("GEN_CONFIGQEL_ID"));
        EXPECT_TRUE(key) << key.errorMessage().toStdString();
        if (!key)
            return 0;
        // The checksum is 0 and the image is sixteen filler bytes. The list tests read neither.
        const Status inserted =
            db::Query(db(), QStringLiteral("INSERT INTO CONFIGQEL (CFG_CODIGO, QELCLIENTE_QELCODIGO, "
                                           "USUARIO_USUCODIGO, CFG_DATAOPE, CFG_CHECKSUM, CFG_BINDADOS) "
                                           "VALUES (?, ?, ?, ?, 0, ?)"))
                .bind(*key)
                .bind(client)
                .bind(operatorCode)
                .bind(when)
                .bind(QByteArray(16, '\x11'))
                .exec();
        EXPECT_TRUE(inserted) << inserted.errorMessage().toStdString();
        return *key;
    }

    // A stored message set, then given the time the test wants.
    qint64 addMessages(int client, int operatorCode, const QDateTime &when)
    {
        // storeMessages picks its own code, apart from the configuration generator. This is why a
        // message code can equal a configuration code, as the removal test needs.
        Result<qint64> key = storeMessages(db(), client, operatorCode, QByteArray(16, 'M'));
        EXPECT_TRUE(key) << key.errorMessage().toStdString();
        if (!key)
            return 0;
        const Status dated = db::Query(db(), QStringLiteral("UPDATE MESSAGEQEL SET MSG_DATARG=? WHERE MSG_CODIGO=?"))
                                 .bind(when)
                                 .bind(*key)
                                 .exec();
        EXPECT_TRUE(dated) << dated.errorMessage().toStdString();
        return *key;
    }

    // Whether the row is stored (for `client` when given).
    bool configurationExists(qint64 code, int client = 0)
    {
        // A client of 0 turns "(?=0 OR ...)" true, so the row matches for any client. The same
        // value fills both of those placeholders.
        return rowExists("SELECT COUNT(*) FROM CONFIGQEL WHERE CFG_CODIGO=? AND (?=0 OR QELCLIENTE_QELCODIGO=?)", code,
                         client);
    }
    bool messagesExist(qint64 code)
    {
        // Always passes 0, so the message set counts whichever client owns it.
        return rowExists("SELECT COUNT(*) FROM MESSAGEQEL WHERE MSG_CODIGO=? AND (?=0 OR QELCLIENTE_QELCODIGO=?)", code,
                         0);
    }
    // The three binds fill the placeholders in order: code, client, client. Only a count of
    // exactly one is true, and a failed query gives false after a recorded failure.
    bool rowExists(const char *sql, qint64 code, int client)
    {
        Result<QVariant> found = db::Query(db(), QString::fromLatin1(sql)).bind(code).bind(client).bind(client).value();
        EXPECT_TRUE(found) << found.errorMessage().toStdString();
        return found && found->toInt() == 1;
    }

    // Loja's backups as the list gives them.
    QStringList lojaBackups() const
    {
        // Configurations come before messages. Within each kind the lines go by code, largest
        // first: cfg2 precedes cfg1 although its time is earlier, and msg2 precedes msg1 although
        // its time is later.
        return {QStringLiteral("cfg %1 02/01/2024 03:04:05 Bruno").arg(cfg2),
                QStringLiteral("cfg %1 01/02/2024 10:20:30 Ana").arg(cfg1),
                QStringLiteral("msg %1 01/03/2024 17:45 Bruno").arg(msg2),
                QStringLiteral("msg %1 10/01/2024 09:15 Ana").arg(msg1)};
    }

    // These stay 0 until SetUp fills them, and a failed insert also leaves 0.
    int ana = 0, bruno = 0, loja = 0, banco = 0;
    qint64 cfg1 = 0, cfg2 = 0, cfg3 = 0, bancoCfg1 = 0, bancoCfg2 = 0;
    qint64 msg1 = 0, msg2 = 0, msg3 = 0, bancoMsg1 = 0;
};

// Loja stores three rows of each kind; leaving out cfg3 and msg3 gives four lines. Banco's two
// configurations and one message set leave just bancoCfg1.
TEST_F(BackupListTest, TheNewestOfEachKindByCodeIsLeftOutConfigurationsFirst)
{
    Result<QList<BackupRow>> list = listBackups(db(), loja);
    ASSERT_TRUE(list) << list.errorMessage().toStdString();
    EXPECT_EQ(lines(*list), lojaBackups());

    // The other client's: only its own rows, its newest of each kind left out.
    list = listBackups(db(), banco);
    ASSERT_TRUE(list) << list.errorMessage().toStdString();
    EXPECT_EQ(lines(*list), QStringList{QStringLiteral("cfg %1 20/01/2024 12:00:00 Ana").arg(bancoCfg1)});
}

TEST_F(BackupListTest, AClientWithOneRowOfEachKindOrNoneHasNoBackups)
{
    // One row of each kind is only current rows, and a client with no rows at all gives an empty
    // list too, not an error.
    const int single = addClient(QStringLiteral("Posto"), QStringLiteral("POSTO"));
    addConfiguration(single, ana, at(2024, 5, 1, 8, 0));
    addMessages(single, ana, at(2024, 5, 1, 8, 0));
    const int none = addClient(QStringLiteral("Farmácia"), QStringLiteral("FARMACIA"));
    for (const int client : {single, none}) {
        Result<QList<BackupRow>> list = listBackups(db(), client);
        ASSERT_TRUE(list) << list.errorMessage().toStdString();
        EXPECT_TRUE(list->isEmpty()) << client;
    }
}

// A deleted operator's backups stay listed: under the name the history kept
// at the deletion, or without a name when none was kept.
TEST_F(BackupListTest, BackupsOfDeletedOperatorsAreStillListed)
{
    // Only Ana's name is kept before the operator rows go. Bruno's lines therefore end with an
    // empty name, while the dates and order stay the same.
    ASSERT_TRUE(GravaNomeRemovido(db(), 33, ana, QStringLiteral("Ana")));
    deleteRow(QStringLiteral("USUARIO"), QStringLiteral("USU_CODIGO"), ana);
    deleteRow(QStringLiteral("USUARIO"), QStringLiteral("USU_CODIGO"), bruno);

    Result<QList<BackupRow>> list = listBackups(db(), loja);
    ASSERT_TRUE(list) << list.errorMessage().toStdString();
    EXPECT_EQ(lines(*list), (QStringList{QStringLiteral("cfg %1 02/01/2024 03:04:05 ").arg(cfg2),
                                         QStringLiteral("cfg %1 01/02/2024 10:20:30 Ana").arg(cfg1),
                                         QStringLiteral("msg %1 01/03/2024 17:45 ").arg(msg2),
                                         QStringLiteral("msg %1 10/01/2024 09:15 Ana").arg(msg1)}));
}

// The two kinds number their rows apart, so a message set and a configuration
// may share a code: removing the one leaves the other.
TEST_F(BackupListTest, RemovingAMessageSetLeavesTheConfigurationOfTheSameCode)
{
    // The first assertion stops the test early if the numbering gave no overlap, because the rest
    // would then prove nothing.
    ASSERT_TRUE(configurationExists(msg2, loja))
        << "the fixture needs a configuration of Loja numbered like message set " << msg2;

    const Status removed = removeBackup(db(), loja, BackupKind::Mensagens, msg2);
    ASSERT_TRUE(removed) << removed.errorMessage().toStdString();
    EXPECT_FALSE(messagesExist(msg2));
    // No client is given, so this finds the configuration numbered like msg2 whichever client owns
    // it.
    EXPECT_TRUE(configurationExists(msg2));
    // Only the one message row went, from four to three. All five configurations remain.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MESSAGEQEL")), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CONFIGQEL")), 5);

    // The reverse also holds: removing a configuration backup leaves message set msg1 in place.
    const Status config = removeBackup(db(), loja, BackupKind::Configuracao, cfg1);
    ASSERT_TRUE(config) << config.errorMessage().toStdString();
    EXPECT_FALSE(configurationExists(cfg1));
    EXPECT_TRUE(messagesExist(msg1));
}

// What removal refuses, each time leaving every row in place.
TEST_F(BackupListTest, RemovalRefusesCurrentRowsOtherClientsRowsAndMissingRows)
{
    // Each case names the refusal it tests, so SCOPED_TRACE can tell a failing case apart.
    struct Case {
        const char *what;
        int client;
        BackupKind kind;
        qint64 code;
    };
    // cfg3 and msg3 are current by code. bancoCfg1 is a backup, but of Banco. bancoMsg1 is Banco's
    // current row. cfg1 is a Loja backup asked for under Banco, and 9999 is no stored code.
    const Case cases[] = {
        {"the current configuration", loja, BackupKind::Configuracao, cfg3},
        {"the current message set", loja, BackupKind::Mensagens, msg3},
        {"another client's configuration backup", loja, BackupKind::Configuracao, bancoCfg1},
        {"another client's current message set", loja, BackupKind::Mensagens, bancoMsg1},
        {"a backup of Loja asked for as Banco's", banco, BackupKind::Configuracao, cfg1},
        {"a row that does not exist", loja, BackupKind::Mensagens, 9999},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Status removed = removeBackup(db(), c.client, c.kind, c.code);
        EXPECT_FALSE(removed);
        // The counts are checked after every case, not just at the end, so each refusal must leave
        // all five configurations and four message sets.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CONFIGQEL")), 5);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MESSAGEQEL")), 4);
    }
    // A default-built QSqlDatabase is no usable connection, and removal must fail on it too.
    EXPECT_FALSE(removeBackup(QSqlDatabase(), loja, BackupKind::Configuracao, cfg1));
}

// The window over the same rows, with every box recorded.
class BackupWindowTest : public BackupListTest {
protected:
    void SetUp() override
    {
        BackupListTest::SetUp();
        BackupWindowHost host;
        // `broken` is read on every call, so a test can make the database fail halfway through,
        // after the window has loaded.
        host.database = [this] { return broken ? QSqlDatabase() : db(); };
        // Each history write is kept as an (action, item) pair for the tests to compare.
        host.history = [this](int action, qint64 item) { history.append({action, item}); };
        form = std::make_unique<TFormBuscaBackup>(host);
        // Boxes go to the recorder instead of showing. Unless answerAll(false) is called,
        // confirmations let the removal go ahead.
        form->setPrompter(boxes.prompter());
    }

    QString cell(int line, int column) const
    {
        const QTableWidgetItem *item = form->grid()->item(line, column);
        // A missing item, such as when no line is current, reads as an empty string.
        return item != nullptr ? item->text() : QString();
    }
    // The shown lines, top to bottom, as "Cod Data | Responsável | Conteúdo".
    QStringList shown() const
    {
        QStringList out;
        for (int line = 0; line < form->grid()->rowCount(); ++line)
            if (!form->grid()->isRowHidden(line))
                out << cell(line, 0) + " " + cell(line, 1) + " | " + cell(line, 2) + " | " + cell(line, 3);
        return out;
    }
    QString currentCode() const { return cell(form->grid()->currentRow(), 0); }
    // Makes the line showing `code` of `kind` current.
    void select(qint64 code, const QString &kind)
    {
        // The code alone is not enough: a configuration and a message set may share one, so the
        // "Conteúdo" column must match too.
        for (int line = 0; line < form->grid()->rowCount(); ++line)
            if (cell(line, 0) == QString::number(code) && cell(line, 3) == kind) {
                form->grid()->setCurrentCell(line, 0);
                return;
            }
        // A non-fatal failure that leaves the current line unchanged.
        ADD_FAILURE() << "no line " << code;
    }

    QString cfgLine(qint64 code, const char *date, const char *who) const
    {
        return QStringLiteral("%1 %2 | %3 | Configurações").arg(code).arg(date, who);
    }
    QString msgLine(qint64 code, const char *date, const char *who) const
    {
        return QStringLiteral("%1 %2 | %3 | Mensagens").arg(code).arg(date, who);
    }
    // In the same order as lojaBackups. Later tests use the indices 0 cfg2, 1 cfg1, 2 msg2 and 3
    // msg1.
    QStringList allLines() const
    {
        return {cfgLine(cfg2, "02/01/2024 03:04:05", "Bruno"), cfgLine(cfg1, "01/02/2024 10:20:30", "Ana"),
                msgLine(msg2, "01/03/2024 17:45", "Bruno"), msgLine(msg1, "10/01/2024 09:15", "Ana")};
    }

    bool broken = false;
    QList<std::pair<int, qint64>> history;
    test::RecordingPrompter boxes;
    std::unique_ptr<TFormBuscaBackup> form;
};

TEST_F(BackupWindowTest, ListsTheBackupsWithTheFirstRowChosen)
{
    EXPECT_EQ(form->windowTitle(), "Backup das configurações");
    QStringList headers;
    for (int column = 0; column < form->grid()->columnCount(); ++column)
        headers << form->grid()->horizontalHeaderItem(column)->text();
    EXPECT_EQ(headers, (QStringList{"Cod", "Data", "Responsável", "Conteúdo do backup"}));
    EXPECT_EQ(form->okButton()->text(), "Ok");
    EXPECT_EQ(form->cancelButton()->text(), "Cancelar");
    // Before any load nothing can be chosen, so Ok starts disabled.
    EXPECT_FALSE(form->okButton()->isEnabled());

    ASSERT_TRUE(form->CarregaConfiguracoesBackup(loja));
    EXPECT_EQ(shown(), allLines());
    // Loading makes the first line current and enables Ok without any box.
    EXPECT_EQ(form->grid()->currentRow(), 0);
    EXPECT_TRUE(form->okButton()->isEnabled());
    EXPECT_TRUE(boxes.shown.empty());

    // Another client next time: its rows only.
    ASSERT_TRUE(form->CarregaConfiguracoesBackup(banco));
    // A second load replaces Loja's four lines instead of adding to them.
    EXPECT_EQ(shown(), QStringList{cfgLine(bancoCfg1, "20/01/2024 12:00:00", "Ana")});
}

TEST_F(BackupWindowTest, AClientWithoutBackupsLeavesOkDisabled)
{
    const int single = addClient(QStringLiteral("Posto"), QStringLiteral("POSTO"));
    addConfiguration(single, ana, at(2024, 5, 1, 8, 0));
    addMessages(single, ana, at(2024, 5, 1, 8, 0));
    // Loading Loja first makes sure the empty result also clears the lines already shown.
    ASSERT_TRUE(form->CarregaConfiguracoesBackup(loja));
    ASSERT_TRUE(form->CarregaConfiguracoesBackup(single));
    EXPECT_EQ(form->grid()->rowCount(), 0);
    EXPECT_FALSE(form->okButton()->isEnabled());

    // Enter and Delete do nothing on an empty list.
    form->show();
    // With no line to choose, Return neither closes the window nor sets a choice, and Delete asks
    // nothing.
    QTest::keyClick(form->grid(), Qt::Key_Return);
    QTest::keyClick(form->grid(), Qt::Key_Delete);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(boxes.asked.empty());
    EXPECT_EQ(form->chosenCode(), 0);
}

TEST_F(BackupWindowTest, ADatabaseFailureIsShownAndLeavesAnEmptyList)
{
    ASSERT_TRUE(form->CarregaConfiguracoesBackup(loja));
    broken = true;
    // The second load fails after a good one. Its four lines must go and Ok must be disabled, with
    // exactly one box captioned "Erro".
    EXPECT_FALSE(form->CarregaConfiguracoesBackup(loja));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].caption, "Erro");
    EXPECT_EQ(form->grid()->rowCount(), 0);
    EXPECT_FALSE(form->okButton()->isEnabled());
}

TEST_F(BackupWindowTest, RemovingAMessageRowAsksRemovesWritesTheHistoryAndKeepsTheFilter)
{
    ASSERT_TRUE(form->CarregaConfiguracoesBackup(loja));
    form->applyKindFilter(QStringLiteral("Mensagens"));
    // The filter makes the first visible line current, here msg2 as the larger message code.
    ASSERT_EQ(currentCode(), QString::number(msg2));

    // The context menu's action.
    ASSERT_TRUE(form->grid()->actions().contains(form->removeAction()));
    EXPECT_EQ(form->removeAction()->text(), "Excluir registro");
    form->removeAction()->trigger();

    // The question quotes the row's date as the list shows it, minutes only for a message set.
    EXPECT_EQ(boxes.asked, (std::vector<test::Prompt>{
                               {"Confirmação", "Confirma exclusão do registro de backup 01/03/2024 17:45 ?"}}));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(messagesExist(msg2));
    EXPECT_TRUE(configurationExists(cfg1));
    EXPECT_TRUE(configurationExists(cfg2));
    // One history entry per removal: action 94 with the removed code.
    EXPECT_EQ(history, (QList<std::pair<int, qint64>>{{94, msg2}}));
    // Filled again under the same filter.
    EXPECT_EQ(shown(), QStringList{msgLine(msg1, "10/01/2024 09:15", "Ana")});
    form->applyKindFilter(QStringLiteral("[Todos]"));
    // Clearing the filter shows the three backups left: cfg2, cfg1 and msg1.
    EXPECT_EQ(shown(), (QStringList{allLines()[0], allLines()[1], allLines()[3]}));
}

TEST_F(BackupWindowTest, AnsweringNoRemovesNothing)
{
    // With every question answered no, the removal must stop before touching the database or
    // history.
    boxes.answerAll(false);
    ASSERT_TRUE(form->CarregaConfiguracoesBackup(loja));
    // Called with the first line current, which is cfg2, so the question quotes its date.
    form->excluirRegistro();
    EXPECT_EQ(boxes.askedTexts(), QStringList{"Confirma exclusão do registro de backup 02/01/2024 03:04:05 ?"});
    EXPECT_TRUE(configurationExists(cfg2));
    EXPECT_TRUE(history.isEmpty());
    EXPECT_EQ(shown(), allLines());
}

// A removal that fails is shown and leaves the list as it was: the row
// listed as a backup became the current one (another desk removed the newer
// row meanwhile), or the database is gone.
TEST_F(BackupWindowTest, AFailedRemovalIsShownAndKeepsTheList)
{
    ASSERT_TRUE(form->CarregaConfiguracoesBackup(loja));
    // Deleting cfg3 behind the window's back makes cfg2 Loja's newest configuration. The window
    // still lists cfg2, but removing it is refused as current.
    deleteRow(QStringLiteral("CONFIGQEL"), QStringLiteral("CFG_CODIGO"), static_cast<int>(cfg3));
    select(cfg2, QStringLiteral("Configurações"));
    form->excluirRegistro();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].caption, "Erro");
    EXPECT_TRUE(boxes.shown[0].text.startsWith("Não foi possível remover registro de backup"))
        << boxes.shown[0].text.toStdString();
    // The refused row stays stored, and the list keeps both its lines and its current row.
    EXPECT_TRUE(configurationExists(cfg2));
    EXPECT_EQ(shown(), allLines());
    EXPECT_EQ(currentCode(), QString::number(cfg2));

    // With the host's database broken, the removal fails as well, and no history is written for
    // either failure.
    broken = true;
    select(msg1, QStringLiteral("Mensagens"));
    form->excluirRegistro();
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_TRUE(boxes.shown[1].text.startsWith("Não foi possível remover registro de backup"));
    EXPECT_EQ(shown(), allLines());
    EXPECT_TRUE(history.isEmpty());
    broken = false;
    EXPECT_TRUE(messagesExist(msg1));
}

TEST_F(BackupWindowTest, TheContentFilterShowsOneKindOrBoth)
{
    ASSERT_TRUE(form->CarregaConfiguracoesBackup(loja));
    EXPECT_EQ(form->kindFilterChoices(), (QStringList{"[Todos]", "Configurações", "Mensagens"}));

    // A click on the "Conteúdo do backup" header drops the choices down.
    emit form->grid()->horizontalHeader()->sectionClicked(3);
    auto *menu = form->findChild<QMenu *>();
    ASSERT_NE(menu, nullptr);
    QStringList offered;
    for (QAction *action : menu->actions())
        offered << action->text();
    EXPECT_EQ(offered, (QStringList{"[Todos]", "Configurações", "Mensagens"}));
    EXPECT_TRUE(menu->actions().at(0)->isChecked());
    menu->actions().at(2)->trigger();
    menu->close();

    EXPECT_EQ(shown(), (QStringList{allLines()[2], allLines()[3]}));
    // The filter moves the current line to the first visible one, so Ok stays enabled.
    EXPECT_EQ(currentCode(), QString::number(msg2));
    EXPECT_TRUE(form->okButton()->isEnabled());

    form->applyKindFilter(QStringLiteral("Configurações"));
    EXPECT_EQ(shown(), (QStringList{allLines()[0], allLines()[1]}));
    EXPECT_EQ(currentCode(), QString::number(cfg2));

    form->applyKindFilter(QStringLiteral("[Todos]"));
    EXPECT_EQ(shown(), allLines());

    // A filter that leaves nothing to choose disables Ok.
    ASSERT_TRUE(form->CarregaConfiguracoesBackup(banco));
    form->applyKindFilter(QStringLiteral("Mensagens"));
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_FALSE(form->okButton()->isEnabled());
}

TEST_F(BackupWindowTest, TheDateColumnSortsByTime)
{
    ASSERT_TRUE(form->CarregaConfiguracoesBackup(loja));
    QHeaderView *header = form->grid()->horizontalHeader();
    emit header->sectionClicked(1);
    // The first click sorts by time: 2 Jan, 10 Jan, 1 Feb, 1 Mar. Sorting the date text would give
    // cfg1, msg2, cfg2, msg1 instead. The second click reverses the time order.
    EXPECT_EQ(shown(), (QStringList{allLines()[0], allLines()[3], allLines()[1], allLines()[2]}));
    emit header->sectionClicked(1);
    EXPECT_EQ(shown(), (QStringList{allLines()[2], allLines()[1], allLines()[3], allLines()[0]}));

    // Sorting by "Responsável" puts the names in plain text order.
    emit header->sectionClicked(2);
    EXPECT_EQ((QStringList{cell(0, 2), cell(1, 2), cell(2, 2), cell(3, 2)}),
              (QStringList{"Ana", "Ana", "Bruno", "Bruno"}));

    // The order chosen holds when the list is filled again.
    emit header->sectionClicked(1);
    ASSERT_TRUE(form->CarregaConfiguracoesBackup(loja));
    EXPECT_EQ(shown(), (QStringList{allLines()[0], allLines()[3], allLines()[1], allLines()[2]}));
    // And the chosen row is the one the line shows, not the one first listed
    // there.
    form->grid()->setCurrentCell(1, 0);
    form->okButton()->click();
    EXPECT_EQ(form->chosenCode(), msg1);
    // chosenKind is 2 for message sets and 1 for configurations.
    EXPECT_EQ(form->chosenKind(), 2);
}

TEST_F(BackupWindowTest, OkGivesTheChosenRow)
{
    ASSERT_TRUE(form->CarregaConfiguracoesBackup(loja));
    select(msg2, QStringLiteral("Mensagens"));
    form->okButton()->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(form->chosenCode(), msg2);
    EXPECT_EQ(form->chosenKind(), 2);
    // chosenDate is the date text as shown, minutes only for a message set.
    EXPECT_EQ(form->chosenDate(), "01/03/2024 17:45");

    ASSERT_TRUE(form->CarregaConfiguracoesBackup(loja));
    // A new load clears the earlier choice back to 0.
    EXPECT_EQ(form->chosenCode(), 0);
    select(cfg1, QStringLiteral("Configurações"));
    form->okButton()->click();
    EXPECT_EQ(form->chosenCode(), cfg1);
    EXPECT_EQ(form->chosenKind(), 1);
    EXPECT_EQ(form->chosenDate(), "01/02/2024 10:20:30");
}

TEST_F(BackupWindowTest, EnterChoosesEscCancelsDeleteRemoves)
{
    ASSERT_TRUE(form->CarregaConfiguracoesBackup(loja));
    form->show();
    select(cfg1, QStringLiteral("Configurações"));
    // Delete removes the current row after the confirmation and leaves the window open.
    QTest::keyClick(form->grid(), Qt::Key_Delete);
    EXPECT_EQ(boxes.askedTexts(), QStringList{"Confirma exclusão do registro de backup 01/02/2024 10:20:30 ?"});
    EXPECT_FALSE(configurationExists(cfg1));
    EXPECT_EQ(history, (QList<std::pair<int, qint64>>{{94, cfg1}}));
    EXPECT_TRUE(form->isVisible());

    // Escape rejects without a choice.
    QTest::keyClick(form->grid(), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_EQ(form->chosenCode(), 0);

    form->show();
    // Return after reopening accepts the current line. After the refill that followed the removal,
    // that is cfg2, the first line.
    QTest::keyClick(form->grid(), Qt::Key_Return);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(form->chosenCode(), cfg2);
    EXPECT_EQ(form->chosenKind(), 1);
}

} // namespace
} // namespace qel::records
