// Stored event downloads on a real embedded database: store, list and read
// back, and the page's core keeping a download whose store failed.
#include "records/EventStore.h"
#include "records/EventsCore.h"

#include "base/NameTables.h"
#include "support/QelTestDatabase.h"

#include <gtest/gtest.h>

namespace qel::records {
namespace {

QByteArray ringOf(char fill)
{
    QByteArray ring(kStoredEventBytes, fill);
    ring[0] = '\x81';
    return ring;
}

class EventStoreTest : public test::QelDatabaseTest {};

TEST_F(EventStoreTest, StoreListAndReadBack)
{
    const int client = addClient(QStringLiteral("Loja"), QStringLiteral("LOJA"));
    const int other = addClient(QStringLiteral("Banco"), QStringLiteral("BANCO"));
    const int ana = addOperator(QStringLiteral("Ana"), QStringLiteral("ANA"), QStringLiteral("senha123"), 2);
    const int bia = addOperator(QStringLiteral("Bia"), QStringLiteral("BIA"), QStringLiteral("senha123"), 2);

    const QDateTime t1(QDate(2026, 3, 1), QTime(10, 0, 5, 700));
    const QDateTime t2(QDate(2026, 3, 2), QTime(11, 30, 0));
    Result<qint64> first = storeEventDownload(db(), client, ana, 0x21, 17, ringOf('\x11'), t1);
    ASSERT_TRUE(first) << first.errorMessage().toStdString();
    Result<qint64> second = storeEventDownload(db(), client, bia, 0x22, 255, ringOf('\x22'), t2);
    ASSERT_TRUE(second);
    ASSERT_TRUE(storeEventDownload(db(), other, ana, 0x22, 0, ringOf('\x33'), t2));
    // A deleted operator's downloads keep the operator's name.
    deleteRow(QStringLiteral("USUARIO"), QStringLiteral("USU_CODIGO"), bia);
    ASSERT_TRUE(db::Query(db(), QStringLiteral("INSERT INTO DELHISTOR VALUES (GEN_ID(GEN_DELHISTOR_ID, 1), 33, ?, ?)"))
                    .bind(bia)
                    .bind(QStringLiteral("Bia"))
                    .exec());

    Result<QList<EventDownload>> list = listEventDownloads(db(), client);
    ASSERT_TRUE(list) << list.errorMessage().toStdString();
    ASSERT_EQ(list->size(), 2);
    EXPECT_EQ(list->at(0).code, *second);
    EXPECT_EQ(list->at(1).code, *first);
    EXPECT_EQ(eventDownloadText(list->at(1)), "01/03/2026 10:00:05 - Ana");
    EXPECT_EQ(list->at(0).operatorName, "Bia");

    Result<StoredEvents> read = readEventDownload(db(), client, *first);
    ASSERT_TRUE(read) << read.errorMessage().toStdString();
    EXPECT_EQ(read->ring, ringOf('\x11'));
    EXPECT_EQ(read->last, 17);
    EXPECT_EQ(read->firmware, 0x21);

    // Another client's row is not this client's.
    EXPECT_FALSE(readEventDownload(db(), other, *first));
    EXPECT_FALSE(readEventDownload(db(), client, 999999));
}

TEST_F(EventStoreTest, AnIncompleteRingIsNotStored)
{
    const int client = addClient(QStringLiteral("Loja"), QStringLiteral("LOJA"));
    EXPECT_FALSE(storeEventDownload(db(), client, 1, 0x20, 0, QByteArray(2048, '\0')));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM EVENTOQEL")), 0);
}

// A download is shown at once and stored; when the store fails it stays on
// display, unstored, and a later try stores it.
TEST_F(EventStoreTest, AFailedStoreKeepsTheDownloadForAnotherTry)
{
    const int client = addClient(QStringLiteral("Loja"), QStringLiteral("LOJA"));
    bool broken = true;
    QList<std::pair<int, qint64>> history;
    EventsHost host;
    host.database = [&] { return broken ? QSqlDatabase() : db(); };
    host.operatorCode = [] { return qint64{1}; };
    host.operatorName = [] { return QStringLiteral("Administrador"); };
    host.history = [&](int action, qint64 item) { history.append({action, item}); };
    EventsCore core(host);
    EXPECT_FALSE(core.setClient(client, 24, QStringLiteral("LOJA")));

    // The image the link filled: the ring at 6144, the pointer at 1021.
    QByteArray image(16384, '\0');
    image[1021] = 3;
    const QByteArray record = QByteArray::fromHex("8182050a1ea5de60"); // zone 1005, 15/03/2024 10:20:30
    image.replace(6144 + 8 * 2, 8, record);
    EXPECT_FALSE(core.downloaded(image, 0x11));
    EXPECT_TRUE(core.hasUnstored());
    ASSERT_TRUE(core.hasLines());
    EXPECT_EQ(core.lines().front().zoneOrUser, "1005");
    EXPECT_EQ(core.lines().front().row, 256); // record 2 is the newest
    EXPECT_TRUE(history.isEmpty());

    broken = false;
    ASSERT_TRUE(core.storeAgain());
    EXPECT_FALSE(core.hasUnstored());
    ASSERT_EQ(core.downloads().size(), 1);
    EXPECT_EQ(core.shownCode(), core.downloads().front().code);
    EXPECT_EQ(history, (QList<std::pair<int, qint64>>{{history_action::RecepcaoEventos, core.shownCode()}}));

    // Reopened from the database it reads the same.
    const std::vector<EventLine> before = core.lines();
    core.clear();
    ASSERT_TRUE(core.show(core.downloads().front().code));
    ASSERT_EQ(core.lines().size(), before.size());
    EXPECT_EQ(core.lines().front().dateTime, "15/03/2024 10:20:30");

    // A row that cannot be read leaves nothing on display.
    EXPECT_FALSE(core.show(4242));
    EXPECT_FALSE(core.hasLines());
    EXPECT_EQ(core.shownCode(), 0);
}

} // namespace
} // namespace qel::records
