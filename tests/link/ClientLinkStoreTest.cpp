// The link's database adapter against a real (embedded) Firebird database.
#include "link/store/ClientLinkStore.h"
#include "db/Sql.h"
#include "support/DbTestSupport.h"
#include "support/QelTestDatabase.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace qel::link {
namespace {

// Copies the template database into a temporary home and opens its own connection on it; the link
// store functions under test read and write QELCLIENTE and MDMCONFIG through that connection.
class ClientLinkStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString file = home.file("LINK.FDB");
        ASSERT_TRUE(qel::test::copyTemplateDatabase(file).ok());
        ASSERT_TRUE(connection.open(file, qel::test::embeddedLogin().user, qel::test::embeddedLogin().password).ok());
    }
    QSqlDatabase database() const { return connection.database(); }

    qel::test::TempHome home;
    db::Connection connection{QStringLiteral("link-store-test")};
};

TEST_F(ClientLinkStore, MaximumConnectionTimeFromMdmConfig)
{
    const auto set = [&](const QVariant &minutes) {
        // No WHERE clause: the value goes into every MDMCONFIG row.
        ASSERT_TRUE(db::Query(database(), "UPDATE MDMCONFIG SET MDM_DURACAO=?").bind(minutes).exec().ok());
    };
    set(25);
    // Minutes times 60000 ms: 25 gives 1,500,000.
    EXPECT_EQ(readMaximumConnectionMs(database()), 25 * 60000);
    set(QVariant()); // NULL reads as 0: ten minutes, not an instant end
    // NULL reads as 0, and 0 falls back to the ten-minute default of 600,000 ms.
    EXPECT_EQ(readMaximumConnectionMs(database()), 10 * 60000);
    set(0);
    EXPECT_EQ(readMaximumConnectionMs(database()), 10 * 60000);
}

TEST_F(ClientLinkStore, FirmwareVersionIsWrittenToTheClientOnly)
{
    // Two clients of the same model with the same firmware value, so an update that leaked to
    // client 8 would show.
    ASSERT_TRUE(db::Query(database(), "INSERT INTO QELCLIENTE (QEL_CODIGO, QEL_MODELO, QEL_VFIRMWARE) VALUES (?,?,?)")
                    .bind(7)
                    .bind(65)
                    .bind(0x50)
                    .exec()
                    .ok());
    ASSERT_TRUE(db::Query(database(), "INSERT INTO QELCLIENTE (QEL_CODIGO, QEL_MODELO, QEL_VFIRMWARE) VALUES (?,?,?)")
                    .bind(8)
                    .bind(65)
                    .bind(0x50)
                    .exec()
                    .ok());
    ASSERT_TRUE(AtualizaVersaoFirmwareBD(database(), 7, 0x52).ok());
    // Dereferences the query result without a check; each queried client must exist.
    const auto firmware = [&](int client) {
        return db::Query(database(), "SELECT QEL_VFIRMWARE FROM QELCLIENTE WHERE QEL_CODIGO=?")
            .bind(client)
            .value()
            ->toInt();
    };
    EXPECT_EQ(firmware(7), 0x52);
    EXPECT_EQ(firmware(8), 0x50);
}

TEST_F(ClientLinkStore, LastConnectionKindIsStoredForTheClientOnly)
{
    for (int client : {3, 4})
        ASSERT_TRUE(
            db::Query(database(), "INSERT INTO QELCLIENTE (QEL_CODIGO, QEL_MODELO, QEL_LASTCONN) VALUES (?,?,?)")
                .bind(client)
                .bind(52)
                .bind(2)
                .exec()
                .ok());
    // ConnectionKind::Cloud is stored as 6; client 4 keeps its 2.
    ASSERT_TRUE(storeLastConnectionKind(database(), 3, ConnectionKind::Cloud).ok());
    const auto last = [&](int client) {
        return db::Query(database(), "SELECT QEL_LASTCONN FROM QELCLIENTE WHERE QEL_CODIGO=?")
            .bind(client)
            .value()
            ->toInt();
    };
    EXPECT_EQ(last(3), 6);
    EXPECT_EQ(last(4), 2);
}

TEST_F(ClientLinkStore, ModemConfigFromMdmConfig)
{
    ASSERT_TRUE(db::Query(database(), "UPDATE MDMCONFIG SET MDM_HABILITADO=?, MDM_PORTA=?, MDM_INITSTR=?, "
                                      "MDM_HABSERIAL=?, MDM_PRTSERIAL=?")
                    .bind(1)
                    .bind(3)
                    .bind(QStringLiteral("AT&F E0 "))
                    .bind(0)
                    .bind(4)
                    .exec()
                    .ok());
    const ModemConfig config = readModemConfig(database());
    EXPECT_TRUE(config.modemEnabled);
    EXPECT_EQ(config.modemPort, 3);
    // The trailing space of the stored init string is trimmed when read.
    EXPECT_EQ(config.initString, QStringLiteral("AT&F E0"));
    // HABSERIAL 0 reads as serial disabled, while its port is still read.
    EXPECT_FALSE(config.serialEnabled);
    EXPECT_EQ(config.serialPort, 4);
}

// The one reader of MDMCONFIG: NULLs read as 0, a missing row as none, and
// what the link makes of either is "all off" and ten minutes.
TEST_F(ClientLinkStore, TheMdmConfigRowAsStored)
{
    ASSERT_TRUE(db::Query(database(), "UPDATE MDMCONFIG SET MDM_DURACAO=?, MDM_HABILITADO=?, MDM_PORTA=?, "
                                      "MDM_FABRICA=?, MDM_INITSTR=?, MDM_HABSERIAL=?, MDM_PRTSERIAL=?")
                    .bind(35)
                    .bind(1)
                    .bind(2)
                    .bind(4)
                    .bind(QVariant())
                    .bind(QVariant())
                    .bind(6)
                    .exec()
                    .ok());
    Result<std::optional<MdmConfigRow>> row = readMdmConfigRow(database());
    ASSERT_TRUE(row && row->has_value());
    EXPECT_EQ((*row)->duracao, 35);
    EXPECT_TRUE((*row)->habilitado);
    EXPECT_EQ((*row)->porta, 2);
    EXPECT_EQ((*row)->fabrica, 4);
    // A NULL init string reads empty and a NULL HABSERIAL reads false.
    EXPECT_TRUE((*row)->initStr.isEmpty());
    EXPECT_FALSE((*row)->habSerial);
    EXPECT_EQ((*row)->prtSerial, 6);

    ASSERT_TRUE(db::Query(database(), "DELETE FROM MDMCONFIG").exec().ok());
    row = readMdmConfigRow(database());
    // With the row deleted, the read still succeeds and gives an empty optional; the modem is then
    // off and the maximum time is ten minutes.
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->has_value());
    EXPECT_FALSE(readModemConfig(database()).modemEnabled);
    EXPECT_EQ(readMaximumConnectionMs(database()), 10 * 60000);

    connection.close();
    // On a closed connection the read fails, yet the maximum connection time still falls back to
    // ten minutes.
    EXPECT_FALSE(readMdmConfigRow(database()));
    EXPECT_EQ(readMaximumConnectionMs(database()), 10 * 60000);
}

} // namespace
} // namespace qel::link
