// The messages page's core on a real embedded database: stores read back as
// the newest set, a client without stored names opening empty, a failed
// store keeping the changed mark, downloads (QEL Nortak's PC-only device
// names kept) and uploads.
#include "records/MessagesCore.h"
#include "records/MessageStore.h"

#include "base/NameTables.h"
#include "support/QelTestDatabase.h"

#include <QSqlRecord>

#include <gtest/gtest.h>

namespace qel::records {
namespace {

using History = QList<std::pair<int, qint64>>;

QByteArray field(const QByteArray &text, int width = 16)
{
    QByteArray bytes = text;
    bytes.resize(width, '\0');
    return bytes;
}

class MessagesCoreTest : public test::QelDatabaseTest {
protected:
    MessagesHost host()
    {
        MessagesHost h;
        h.database = [this] { return broken ? QSqlDatabase() : db(); };
        h.operatorCode = [] { return qint64{1}; };
        h.history = [this](int action, qint64 item) { history.append({action, item}); };
        return h;
    }

    // The stored bytes of a row.
    QByteArray storedImage(qint64 code)
    {
        Result<QVariant> blob =
            db::Query(db(), QStringLiteral("SELECT MSG_BINDADOS FROM MESSAGEQEL WHERE MSG_CODIGO=?"))
                .bind(code)
                .value();
        return blob ? blob->toByteArray() : QByteArray();
    }

    int rows() { return count(QStringLiteral("SELECT COUNT(*) FROM MESSAGEQEL")); }

    bool broken = false;
    History history;
};

TEST_F(MessagesCoreTest, AStoreIsReadBackAsTheClientsNewestSet)
{
    const int client = addClient(QStringLiteral("Loja"), QStringLiteral("LOJA"));
    MessagesCore core(host());
    core.setClient(client, 24);
    ASSERT_TRUE(core.read(0));
    EXPECT_EQ(core.shownCode(), 0);
    EXPECT_EQ(core.text(NameGrid::Zones, 0), "");

    EXPECT_TRUE(core.setText(NameGrid::Zones, 1, QStringLiteral("SALA")).valueOr(false));
    EXPECT_FALSE(core.setText(NameGrid::Zones, 1, QStringLiteral("SALA")).valueOr(true)); // unchanged
    // A text the display cannot hold is refused, not cut.
    EXPECT_FALSE(core.setText(NameGrid::Zones, 1, QStringLiteral("SALA DE ESTAR 12")));
    EXPECT_FALSE(core.setText(NameGrid::Zones, 1, QStringLiteral("SALA~")));
    EXPECT_EQ(core.text(NameGrid::Zones, 1), "SALA");
    core.markChanged();
    ASSERT_TRUE(core.store());
    EXPECT_FALSE(core.changed());
    const qint64 first = core.shownCode();
    ASSERT_NE(first, 0);
    EXPECT_EQ(history, (History{{history_action::AlteracaoMensagens, first}}));
    // The row holds the whole image: zone 2 at panel address 2064.
    const QByteArray image = storedImage(first);
    ASSERT_EQ(image.size(), 10000);
    EXPECT_EQ(image.mid(2064 - 2048, 16), field("SALA"));

    ASSERT_TRUE(core.setText(NameGrid::Zones, 1, QStringLiteral("COZINHA")));
    ASSERT_TRUE(core.store());
    const qint64 second = core.shownCode();
    EXPECT_GT(second, first);

    // Opened again: the newest set; an older one on request (the backups).
    MessagesCore again(host());
    again.setClient(client, 24);
    ASSERT_TRUE(again.read(0));
    EXPECT_EQ(again.shownCode(), second);
    EXPECT_EQ(again.text(NameGrid::Zones, 1), "COZINHA");
    ASSERT_TRUE(again.read(first));
    EXPECT_EQ(again.text(NameGrid::Zones, 1), "SALA");

    Result<QList<MessageBackup>> list = listMessages(db(), client);
    ASSERT_TRUE(list) << list.errorMessage().toStdString();
    ASSERT_EQ(list->size(), 2);
    EXPECT_EQ(list->at(0).code, second);
    EXPECT_EQ(list->at(1).code, first);
    EXPECT_EQ(list->at(0).operatorName, "Administrador");
    EXPECT_TRUE(list->at(0).when.isValid());
    EXPECT_TRUE(messageBackupText(list->at(0)).endsWith(" - Administrador"));
}

// Opening a client without stored names after one with names: an empty
// table, never the names of the client before (they would go to the wrong
// panel on an upload). The same when another client's row is asked for or
// the database fails.
TEST_F(MessagesCoreTest, AClientWithoutStoredNamesOpensEmpty)
{
    const int withNames = addClient(QStringLiteral("Loja"), QStringLiteral("LOJA"));
    const int without = addClient(QStringLiteral("Banco"), QStringLiteral("BANCO"));
    MessagesCore core(host());
    core.setClient(withNames, 24);
    ASSERT_TRUE(core.setText(NameGrid::Zones, 0, QStringLiteral("VITRINE")));
    ASSERT_TRUE(core.setText(NameGrid::Users, 0, QStringLiteral("GERENTE")));
    ASSERT_TRUE(core.store());
    const qint64 stored = core.shownCode();

    core.setClient(without, 24);
    ASSERT_TRUE(core.read(0));
    EXPECT_EQ(core.shownCode(), 0);
    EXPECT_FALSE(core.changed());
    EXPECT_EQ(core.table(), QByteArray(3145, '\0'));
    EXPECT_EQ(core.uploadImage(), QByteArray(10000, '\0'));

    // Back to the first client, then a row of the first asked for the second.
    core.setClient(withNames, 24);
    ASSERT_TRUE(core.read(0));
    EXPECT_EQ(core.text(NameGrid::Zones, 0), "VITRINE");
    core.setClient(without, 24);
    EXPECT_FALSE(core.read(stored));
    EXPECT_EQ(core.text(NameGrid::Zones, 0), "");

    core.setClient(withNames, 24);
    ASSERT_TRUE(core.read(0));
    broken = true;
    EXPECT_FALSE(core.read(0));
    EXPECT_EQ(core.text(NameGrid::Users, 0), "");
    EXPECT_EQ(core.shownCode(), 0);
}

TEST_F(MessagesCoreTest, AFailedStoreKeepsTheChangedMark)
{
    const int client = addClient(QStringLiteral("Loja"), QStringLiteral("LOJA"));
    MessagesCore core(host());
    core.setClient(client, 49);
    ASSERT_TRUE(core.read(0));
    ASSERT_TRUE(core.setText(NameGrid::Keypad, 0, QStringLiteral("BEM VINDO")));
    core.markChanged();

    broken = true;
    const Status failed = core.store();
    EXPECT_FALSE(failed);
    EXPECT_TRUE(core.changed());
    EXPECT_EQ(core.shownCode(), 0);
    EXPECT_TRUE(history.isEmpty());
    EXPECT_EQ(core.text(NameGrid::Keypad, 0), "BEM VINDO");

    broken = false;
    EXPECT_EQ(rows(), 0);
    ASSERT_TRUE(core.store());
    EXPECT_FALSE(core.changed());
    EXPECT_EQ(rows(), 1);
    // Model 49's keypad message starts its image, at 1792.
    EXPECT_EQ(storedImage(core.shownCode()).left(12), QByteArray("BEM VINDO\0\0\0", 12));
}

// A download replaces the panel's names and is stored; QEL Nortak's device
// names, which the panel does not keep, stay as they were.
TEST_F(MessagesCoreTest, ADownloadKeepsNortaksDeviceNames)
{
    const int client = addClient(QStringLiteral("Fabrica"), QStringLiteral("FABRICA"));
    MessagesCore core(host());
    core.setClient(client, 37);
    ASSERT_TRUE(core.read(0));
    ASSERT_TRUE(core.setText(NameGrid::Devices, 0, QStringLiteral("TECLADO SALA")));
    ASSERT_TRUE(core.setText(NameGrid::Devices, 28, QStringLiteral("SIRENE 29")));
    ASSERT_TRUE(core.setText(NameGrid::Zones, 0, QStringLiteral("VELHA")));
    ASSERT_TRUE(core.store());
    history.clear();

    QByteArray fromPanel(86464, '\0');
    fromPanel.replace(0, 16, field("ZONA 1"));              // 48384
    fromPanel.replace(118400 - 48384, 16, field("NORTAK")); // panel name
    fromPanel.append(QByteArray(176, 'x'));                 // the link's buffer past the texts
    core.downloaded(fromPanel);
    EXPECT_TRUE(core.changed());
    EXPECT_EQ(core.text(NameGrid::Zones, 0), "ZONA 1");
    EXPECT_EQ(core.text(NameGrid::PanelName, 0), "NORTAK");
    EXPECT_EQ(core.text(NameGrid::Devices, 0), "TECLADO SALA");
    EXPECT_EQ(core.text(NameGrid::Devices, 28), "SIRENE 29");
    ASSERT_TRUE(core.store());
    EXPECT_EQ(history, (History{{history_action::RecepcaoMensagens, 0},
                                {history_action::AlteracaoMensagens, core.shownCode()}}));

    const QByteArray stored = storedImage(core.shownCode());
    ASSERT_EQ(stored.size(), 86928);
    EXPECT_EQ(stored.left(16), field("ZONA 1"));
    EXPECT_EQ(stored.mid(86464, 16), field("TECLADO SALA"));
    EXPECT_EQ(stored.mid(86464 + 28 * 16, 16), field("SIRENE 29"));
    // The panel is sent the texts without the device names.
    const QByteArray upload = core.uploadImage();
    EXPECT_EQ(upload.size(), 86464);
    EXPECT_EQ(upload, stored.left(86464));
}

// An upload without edits adds no row; with edits the page is stored.
TEST_F(MessagesCoreTest, AnUploadStoresOnlyUnsavedEdits)
{
    const int client = addClient(QStringLiteral("Loja"), QStringLiteral("LOJA"));
    MessagesCore core(host());
    core.setClient(client, 24);
    ASSERT_TRUE(core.read(0));
    ASSERT_TRUE(core.uploaded());
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(history, (History{{history_action::EnvioMensagens, 0}}));

    ASSERT_TRUE(core.setText(NameGrid::Panic, 0, QStringLiteral("PANICO")));
    core.markChanged();
    ASSERT_TRUE(core.uploaded());
    EXPECT_EQ(rows(), 1);
    EXPECT_FALSE(core.changed());
    EXPECT_EQ(storedImage(core.shownCode()).mid(4624 - 2048, 16), field("PANICO"));
}

} // namespace
} // namespace qel::records

namespace qel::records {
namespace {

// "Recuperar backup" of a message set: the backup's names replace the
// editing table, marked changed only when they differ; a set stored for
// another model is refused and changes nothing.
TEST_F(MessagesCoreTest, ARestoredBackupReplacesTheNamesAndIsStoredOnlyBySaving)
{
    const int client = addClient(QStringLiteral("Loja"), QStringLiteral("LOJA"));
    MessagesCore editing(host());
    editing.setClient(client, 24);
    ASSERT_TRUE(editing.read(0));
    ASSERT_TRUE(editing.setText(NameGrid::Zones, 0, QStringLiteral("SALA")));
    editing.markChanged();
    ASSERT_TRUE(editing.store());
    const qint64 old = editing.shownCode();
    ASSERT_TRUE(editing.setText(NameGrid::Zones, 0, QStringLiteral("COZINHA")));
    editing.markChanged();
    ASSERT_TRUE(editing.store());
    const int storedRows = rows();
    history.clear();

    MessagesCore backup(host());
    backup.setClient(client, 24);
    ASSERT_TRUE(backup.read(old));
    EXPECT_EQ(backup.shownModel(), 24);
    ASSERT_TRUE(editing.restore(backup));
    EXPECT_EQ(editing.text(NameGrid::Zones, 0), "SALA");
    EXPECT_TRUE(editing.changed());
    EXPECT_EQ(history, (History{{history_action::RecuperacaoMensagens, old}}));
    EXPECT_EQ(rows(), storedRows) << "a restore stores nothing by itself";

    // The same names again: nothing to save.
    ASSERT_TRUE(editing.store());
    ASSERT_TRUE(editing.restore(backup));
    EXPECT_FALSE(editing.changed());

    // A set stored when the client was of another model.
    ASSERT_TRUE(db::Query(db(), "UPDATE MESSAGEQEL SET MSG_MODELO = 52 WHERE MSG_CODIGO = ?").bind(old).exec());
    ASSERT_TRUE(backup.read(old));
    ASSERT_TRUE(editing.setText(NameGrid::Zones, 0, QStringLiteral("QUARTO")));
    history.clear();
    EXPECT_FALSE(editing.restore(backup));
    EXPECT_EQ(editing.text(NameGrid::Zones, 0), "QUARTO");
    EXPECT_TRUE(history.isEmpty());
}

} // namespace
} // namespace qel::records
