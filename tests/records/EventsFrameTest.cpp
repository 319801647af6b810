// The "Eventos" page, headless, on a real database: a download shown and
// listed, a failed store kept on screen for another try, a chosen download
// that cannot be read leaving an empty grid, and the export.
#include "records/ui/TFrameEventos.h"

#include "support/QelTestDatabase.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace qel {
namespace {

class EventsFrameTest : public test::QelDatabaseTest {
protected:
    void SetUp() override
    {
        QelDatabaseTest::SetUp();
        client = addClient(QStringLiteral("Loja"), QStringLiteral("LOJA"));
        records::EventsHost host;
        host.database = [this] { return broken ? QSqlDatabase() : db(); };
        host.operatorCode = [] { return qint64{1}; };
        host.operatorName = [] { return QStringLiteral("Administrador"); };
        host.history = [this](int action, qint64 item) { history.append({action, item}); };
        frame = std::make_unique<TFrameEventos>(host);
        frame->setClientName(QStringLiteral("LOJA"));
        frame->carregaCliente({client, 24, 1});
        frame->IniciaFrame();
    }

    // A memory image as the link leaves it: `records` written from record 0
    // on, the write pointer after them.
    static QByteArray image(const QList<QByteArray> &records)
    {
        QByteArray bytes(8192, '\0');
        for (int i = 0; i < records.size(); ++i)
            bytes.replace(6144 + 8 * i, 8, QByteArray::fromHex(records[i]));
        bytes[1021] = static_cast<char>(records.size());
        return bytes;
    }

    QString cell(int row, int column) const
    {
        const QTableWidgetItem *item = frame->grid()->item(row, column);
        return item != nullptr ? item->text() : QString();
    }

    int client = 0;
    bool broken = false;
    QList<std::pair<int, qint64>> history;
    std::unique_ptr<TFrameEventos> frame;
};

TEST_F(EventsFrameTest, ADownloadIsShownListedAndExported)
{
    EXPECT_EQ(frame->registerCombo()->count(), 1);
    EXPECT_EQ(frame->registerCombo()->itemText(0), "Selecione um registro de eventos");
    EXPECT_EQ(cell(0, 0), "1");
    EXPECT_TRUE(cell(0, 1).isEmpty());
    EXPECT_FALSE(frame->exportButton()->isEnabled());

    // Record 0: partition 1, code 0 on 02/01/2024 03:04:05; record 1 blocked
    // (bit 4), code 130 zone 1005 on 15/03/2024 10:20:30.
    frame->eventosRecebidos(image({"8100000005314460", "9182050a1ea5de60"}), 0x11);
    ASSERT_EQ(frame->registerCombo()->count(), 2);
    EXPECT_EQ(frame->registerCombo()->currentIndex(), 1);
    EXPECT_TRUE(frame->registerCombo()->currentText().endsWith(" - Administrador"));
    EXPECT_EQ(history.size(), 1);
    EXPECT_EQ(cell(0, 0), "256");
    EXPECT_EQ(cell(0, 1), "15/03/2024 10:20:30");
    EXPECT_EQ(cell(0, 2), "Disparo");
    EXPECT_EQ(cell(0, 3), "1005");
    EXPECT_EQ(cell(0, 6), "1");
    EXPECT_EQ(frame->grid()->item(0, 2)->foreground().color(), QColor(Qt::red));
    EXPECT_EQ(cell(1, 2), "Ativação partição A pelo usuário");
    EXPECT_EQ(cell(1, 6), "0");
    EXPECT_TRUE(cell(2, 1).isEmpty());
    EXPECT_TRUE(frame->exportButton()->isEnabled());
    EXPECT_TRUE(frame->grid()->isColumnHidden(6));

    const QString path = home.file(QStringLiteral("LOJA.CSV"));
    ASSERT_TRUE(frame->exportCsv(path));
    QFile csv(path);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = csv.readAll().split('\n');
    EXPECT_EQ(lines.value(1).trimmed(), "256,15/03/2024 10:20:30,Disparo,1005,1,1");
    ASSERT_TRUE(frame->exportHtml(home.file(QStringLiteral("LOJA.HTML"))));
}

// The store fails: the events stay on screen with the error and a button for
// another try, which stores them.
TEST_F(EventsFrameTest, AFailedStoreKeepsTheEventsForAnotherTry)
{
    broken = true;
    frame->eventosRecebidos(image({"9182050a1ea5de60"}), 0x11);
    EXPECT_TRUE(frame->messageLabel()->isVisibleTo(frame.get()));
    EXPECT_TRUE(frame->messageLabel()->text().startsWith("Os eventos recebidos não foram gravados"));
    EXPECT_TRUE(frame->storeAgainButton()->isVisibleTo(frame.get()));
    EXPECT_EQ(cell(0, 3), "1005");
    EXPECT_EQ(frame->registerCombo()->count(), 1);
    EXPECT_TRUE(history.isEmpty());

    broken = false;
    frame->storeAgainButton()->click();
    EXPECT_FALSE(frame->storeAgainButton()->isVisibleTo(frame.get()));
    EXPECT_FALSE(frame->messageLabel()->isVisibleTo(frame.get()));
    ASSERT_EQ(frame->registerCombo()->count(), 2);
    EXPECT_EQ(frame->registerCombo()->currentIndex(), 1);
    EXPECT_EQ(cell(0, 3), "1005");
    EXPECT_EQ(history.size(), 1);
}

// A download chosen in the list that can no longer be read leaves the grid
// empty (numbers only), never the download shown before.
TEST_F(EventsFrameTest, AnUnreadableDownloadClearsTheGrid)
{
    frame->eventosRecebidos(image({"9182050a1ea5de60"}), 0x11);
    frame->eventosRecebidos(image({"8100000005314460"}), 0x11);
    ASSERT_EQ(frame->registerCombo()->count(), 3);
    const qint64 older = frame->registerCombo()->itemData(2).toLongLong();
    deleteRow(QStringLiteral("EVENTOQEL"), QStringLiteral("EVT_CODIGO"), static_cast<int>(older));
    frame->registerCombo()->setCurrentIndex(2);
    EXPECT_EQ(cell(0, 0), "1");
    EXPECT_TRUE(cell(0, 1).isEmpty());
    EXPECT_FALSE(frame->exportButton()->isEnabled());
    EXPECT_TRUE(frame->messageLabel()->isVisibleTo(frame.get()));

    frame->registerCombo()->setCurrentIndex(0);
    EXPECT_TRUE(cell(0, 1).isEmpty());
    EXPECT_FALSE(frame->messageLabel()->isVisibleTo(frame.get()));
}

} // namespace
} // namespace qel
