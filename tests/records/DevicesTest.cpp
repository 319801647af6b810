// The stored wireless-device table on a real embedded database, and the
// page that stores and reads it.
#include "records/DeviceStore.h"
#include "records/ui/TFrameDispRF.h"

#include "db/Schema.h"
#include "db/Sql.h"
#include "support/QelTestDatabase.h"
#include "support/Waiting.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace qel::records {
namespace {

class DevicesTest : public test::QelDatabaseTest {
protected:
    int rows(int client)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM DISPRFQEL WHERE QELCLIENTE_QELCODIGO=%1").arg(client));
    }
};

TEST_F(DevicesTest, ADownloadReplacesTheClientsCopy)
{
    const int client = addClient(QStringLiteral("Loja"), QStringLiteral("LOJA"));
    const int other = addClient(QStringLiteral("Banco"), QStringLiteral("BANCO"));
    ASSERT_TRUE(storeDevices(db(), client, 1, QByteArray(10000, '\x11')));
    ASSERT_TRUE(storeDevices(db(), other, 1, QByteArray(10000, '\x33')));
    ASSERT_TRUE(storeDevices(db(), client, 1, QByteArray(10000, '\x22')));
    EXPECT_EQ(rows(client), 1);
    Result<std::optional<QByteArray>> read = readDevices(db(), client, 10000);
    ASSERT_TRUE(read && read->has_value());
    EXPECT_EQ(**read, QByteArray(10000, '\x22'));

    // A longer copy is read up to the size asked; a shorter one is none.
    EXPECT_EQ(readDevices(db(), client, 9000)->value(), QByteArray(9000, '\x22'));
    EXPECT_FALSE(readDevices(db(), client, 97238)->has_value());
    EXPECT_FALSE(readDevices(db(), 4242, 10000)->has_value());
}

// The old copy is deleted and the new one inserted in one transaction: when
// the insert fails the old copy is still there.
TEST_F(DevicesTest, AFailedStoreKeepsThePreviousCopy)
{
    const int client = addClient(QStringLiteral("Loja"), QStringLiteral("LOJA"));
    ASSERT_TRUE(storeDevices(db(), client, 1, QByteArray(10000, '\x11')));
    // A constraint refuses operator 999: the insert fails after the delete.
    ASSERT_TRUE(db::Query(db(), QStringLiteral("ALTER TABLE DISPRFQEL ADD CONSTRAINT DISPRF_TEST "
                                               "CHECK (USUARIO_USUCODIGO <> 999)"))
                    .exec());
    EXPECT_FALSE(storeDevices(db(), client, 999, QByteArray(10000, '\x22')));
    EXPECT_EQ(rows(client), 1);
    EXPECT_EQ(readDevices(db(), client, 10000)->value(), QByteArray(10000, '\x11'));
}

// The table is bytes: every byte value is kept, also in a database whose
// column an earlier version made a text blob of the database's character
// set (the upgrade moves it, rows unchanged).
TEST_F(DevicesTest, EveryByteValueIsKept)
{
    const int client = addClient(QStringLiteral("Loja"), QStringLiteral("LOJA"));
    QByteArray table(10000, '\0');
    for (int i = 0; i < table.size(); ++i)
        table[i] = static_cast<char>(i % 256);
    ASSERT_TRUE(storeDevices(db(), client, 1, table));
    EXPECT_EQ(readDevices(db(), client, 10000)->value(), table);

    // The column as an earlier version made it, holding a text row.
    ASSERT_TRUE(db::Query(db(), QStringLiteral("DROP TABLE DISPRFQEL")).exec());
    ASSERT_TRUE(db::Query(db(), QStringLiteral("CREATE TABLE DISPRFQEL (QELCLIENTE_QELCODIGO INTEGER,"
                                               "USUARIO_USUCODIGO INTEGER, DRF_DATARG TIMESTAMP, "
                                               "DRF_BINDADOS BLOB SUB_TYPE 1 SEGMENT SIZE 80)"))
                    .exec());
    const QByteArray old(10000, 'A');
    ASSERT_TRUE(storeDevices(db(), client, 1, old));
    EXPECT_FALSE(storeDevices(db(), client, 1, table)); // no valid text
    ASSERT_TRUE(db::AtualizaEstruturaBD(db(), QStringLiteral("QEL05")));
    EXPECT_EQ(readDevices(db(), client, 10000)->value(), old);
    ASSERT_TRUE(storeDevices(db(), client, 1, table));
    EXPECT_EQ(readDevices(db(), client, 10000)->value(), table);
    // A second run finds nothing to do.
    ASSERT_TRUE(db::AtualizaEstruturaBD(db(), QStringLiteral("QEL05")));
    EXPECT_EQ(readDevices(db(), client, 10000)->value(), table);
}

TEST_F(DevicesTest, ThePageStoresAndReadsTheCopy)
{
    const int client = addClient(QStringLiteral("Loja"), QStringLiteral("LOJA"));
    bool broken = false;
    TFrameDispRF frame({[&] { return broken ? QSqlDatabase() : db(); }, [] { return qint64{1}; }});
    frame.carregaCliente({client, 52, 1});
    frame.setTransfersEnabled(true);

    // Nothing stored: nothing to send, and the operator is told.
    EXPECT_TRUE(frame.imagemParaEnvio().isEmpty());
    QMessageBox *box = frame.findChild<QMessageBox *>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), "Erro");
    EXPECT_EQ(box->text(), "Não há dispositivos sem fio a serem enviados.");
    box->close();
    test::drainPostedEvents();

    broken = true;
    frame.dispositivosRecebidos(QByteArray(10000, '\x5a'));
    EXPECT_TRUE(frame.messageLabel()->text().startsWith("Os dispositivos sem fio recebidos não foram gravados"));
    EXPECT_EQ(rows(client), 0);

    broken = false;
    frame.dispositivosRecebidos(QByteArray(10000, '\x5a'));
    EXPECT_EQ(frame.messageLabel()->text(), "Dispositivos sem fio gravados");
    EXPECT_EQ(frame.imagemParaEnvio(), QByteArray(10000, '\x5a'));
}

} // namespace
} // namespace qel::records
