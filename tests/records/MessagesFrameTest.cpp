// The "Mensagens" page, headless, on a real database: the shape of the page
// per model, the panel-name default, edits marking the page and refused when
// the display cannot show them, stores, downloads, uploads and the read-only
// backup view.
#include "records/ui/TFrameMensagens.h"

#include "base/NameTables.h"
#include "records/MessageStore.h"
#include "support/QelTestDatabase.h"
#include "support/RecordingPrompter.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qel {
namespace {

using records::NameGrid;
using ::testing::HasSubstr;
using History = QList<std::pair<int, qint64>>;

// Pads `text` with zero bytes to one 16-byte name slot, the form a name takes in the stored and
// uploaded images; "ZONA 1" becomes its 6 bytes and 10 zeros. QByteArray::resize also cuts a
// longer text down to `width`.
QByteArray field(const QByteArray &text, int width = 16)
{
    QByteArray bytes = text;
    bytes.resize(width, '\0');
    return bytes;
}

// Each test gets a fresh database with one client and a frame built on a host the fixture
// controls. `broken` makes the database callable return an invalid QSqlDatabase, so a store can be
// made to fail partway through a test. `history` collects the (action, item) pairs the frame
// reports, and `prompts` records every box instead of showing it.
class MessagesFrameTest : public test::QelDatabaseTest {
protected:
    void SetUp() override
    {
        QelDatabaseTest::SetUp();
        client = addClient(QStringLiteral("Loja"), QStringLiteral("LOJA"));
        records::MessagesHost host;
        // The lambda reads `broken` on each call, so flipping it after SetUp changes what the next
        // frame operation gets.
        host.database = [this] { return broken ? QSqlDatabase() : db(); };
        host.operatorCode = [] { return qint64{1}; };
        host.history = [this](int action, qint64 item) { history.append({action, item}); };
        frame = std::make_unique<TFrameMensagens>(host);
        // Set before any client is loaded, so even the first load's boxes are recorded in
        // `prompts.shown`.
        frame->setPrompter(prompts.prompter());
    }

    // A stored set of the client, as an image written by hand.
    qint64 storeImage(const QByteArray &image, int forClient = 0)
    {
        // Writes a set straight through storeMessages on the database as operator 1, not through
        // the host, so nothing is added to `history`. `forClient` 0 means the fixture's client. On
        // failure the EXPECT fails the test and 0 is returned.
        Result<qint64> code = records::storeMessages(db(), forClient ? forClient : client, 1, image);
        EXPECT_TRUE(code) << code.errorMessage().toStdString();
        return code.valueOr(0);
    }

    QByteArray storedImage(qint64 code)
    {
        Result<QVariant> blob =
            db::Query(db(), QStringLiteral("SELECT MSG_BINDADOS FROM MESSAGEQEL WHERE MSG_CODIGO=?"))
                .bind(code)
                .value();
        // An empty array when the query gives no result, so a comparison against a name slot fails
        // rather than crashing.
        return blob ? blob->toByteArray() : QByteArray();
    }

    QString cell(NameGrid grid, int row, int column) const
    {
        const QTableWidgetItem *item = frame->grid(grid)->item(row, column);
        return item != nullptr ? item->text() : QStringLiteral("<none>");
    }
    QString name(NameGrid grid, int row) const
    {
        const QTableWidgetItem *item = frame->nameCell(grid, row);
        return item != nullptr ? item->text() : QStringLiteral("<none>");
    }
    // An edit committed in a cell, as the grid's editor commits it.
    void edit(NameGrid grid, int row, const QString &text)
    {
        QTableWidgetItem *item = frame->nameCell(grid, row);
        ASSERT_NE(item, nullptr);
        // Editing a read-only cell fails the test here instead of silently changing its text.
        ASSERT_TRUE(item->flags() & Qt::ItemIsEditable);
        item->setText(text);
        // Lets the frame's handling of the changed item run before the test checks the page, its
        // mark or the prompts.
        QCoreApplication::processEvents();
    }
    // The frame is never shown in these headless tests, so visibility is judged relative to the
    // frame rather than with isVisible().
    bool shown(NameGrid grid) const { return frame->group(grid)->isVisibleTo(frame.get()); }
    int rows() { return count(QStringLiteral("SELECT COUNT(*) FROM MESSAGEQEL")); }

    int client = 0;
    bool broken = false;
    History history;
    test::RecordingPrompter prompts;
    std::unique_ptr<TFrameMensagens> frame;
};

// Model 54: zones 01..12 then 25..48, keypads 1 and 2 and receivers 1 and 2,
// no keypad message, the wireless groups hidden though their names are kept.
TEST_F(MessagesFrameTest, Model54Page)
{
    QByteArray image(10000, '\0');
    // Offsets are panel addresses minus model 54's image base 22528. Zone 25 is slot 24, at 22528
    // + 384, even though it becomes grid row 12.
    image.replace(22528 - 22528, 16, field("ZONA 1"));
    image.replace(22528 + 24 * 16 - 22528, 16, field("ZONA 25"));
    image.replace(24592 - 22528, 16, field("TECLADO 1"));
    image.replace(24608 - 22528, 16, field("TECLADO 2"));
    image.replace(24656 - 22528, 16, field("RECEPTOR 1"));
    image.replace(24672 - 22528, 16, field("RECEPTOR 2"));
    image.replace(24848 - 22528, 16, field("DRUMEL LOJA"));
    image.replace(25104 - 22528, 16, field("PANICO 1"));
    image.replace(26192 - 22528, 16, field("INCENDIO"));
    storeImage(image);

    frame->carregaCliente({client, 54, 1});
    QTableWidget *zones = frame->grid(NameGrid::Zones);
    // 36 rows: zones 01..12 and 25..48. The slots of zones 13..24 stay in the image but get no
    // row.
    ASSERT_EQ(zones->rowCount(), 36);
    EXPECT_EQ(cell(NameGrid::Zones, 0, 0), "01");
    EXPECT_EQ(cell(NameGrid::Zones, 11, 0), "12");
    EXPECT_EQ(cell(NameGrid::Zones, 12, 0), "25");
    EXPECT_EQ(cell(NameGrid::Zones, 35, 0), "48");
    EXPECT_EQ(name(NameGrid::Zones, 0), "ZONA 1");
    EXPECT_EQ(name(NameGrid::Zones, 12), "ZONA 25");
    EXPECT_EQ(zones->horizontalHeaderItem(0)->text(), "Zona");

    // Four device rows map to slots that are not contiguous: keypad 1 at 24592, but receiver 1 at
    // 24656, 64 bytes later.
    ASSERT_EQ(frame->grid(NameGrid::Devices)->rowCount(), 4);
    EXPECT_EQ(cell(NameGrid::Devices, 3, 0), "04");
    EXPECT_EQ(name(NameGrid::Devices, 0), "TECLADO 1");
    EXPECT_EQ(name(NameGrid::Devices, 1), "TECLADO 2");
    EXPECT_EQ(name(NameGrid::Devices, 2), "RECEPTOR 1");
    EXPECT_EQ(name(NameGrid::Devices, 3), "RECEPTOR 2");

    ASSERT_EQ(frame->grid(NameGrid::Users)->rowCount(), 62);
    EXPECT_EQ(cell(NameGrid::Users, 0, 0), "00");
    EXPECT_EQ(cell(NameGrid::Users, 61, 0), "61");

    EXPECT_EQ(name(NameGrid::PanelName, 0), "DRUMEL LOJA");
    EXPECT_TRUE(frame->group(NameGrid::PanelName)->isEnabled());
    EXPECT_FALSE(shown(NameGrid::Keypad));
    EXPECT_FALSE(shown(NameGrid::Panic));
    EXPECT_FALSE(shown(NameGrid::Fire));
    EXPECT_FALSE(frame->temAlteracoes());
    EXPECT_EQ(frame->nameCell(NameGrid::Zones, 0)->foreground().color(), QColor(8, 55, 114));

    // An edit, stored: the hidden wireless names go with it unchanged.
    edit(NameGrid::Devices, 3, QStringLiteral("RECEPTOR GAR"));
    EXPECT_TRUE(frame->temAlteracoes());
    ASSERT_TRUE(frame->SalvarMensagens());
    EXPECT_FALSE(frame->temAlteracoes());
    const QByteArray stored = storedImage(frame->core().shownCode());
    EXPECT_EQ(stored.mid(24672 - 22528, 16), field("RECEPTOR GAR"));
    // The panic, fire and panel-name slots must come back byte for byte, though the panic and fire
    // groups were hidden and never edited.
    EXPECT_EQ(stored.mid(25104 - 22528, 16), field("PANICO 1"));
    EXPECT_EQ(stored.mid(26192 - 22528, 16), field("INCENDIO"));
    EXPECT_EQ(stored.mid(24848 - 22528, 16), field("DRUMEL LOJA"));
    EXPECT_TRUE(prompts.shown.empty()) << prompts.shownLines().join('\n').toStdString();
}

// What each kind of model shows in the panel-name cell and the keypad group;
// a blank or "PGM 01" name shows the model's name and marks the page.
TEST_F(MessagesFrameTest, PanelNameAndKeypadPerModel)
{
    // `nameAddress` is a panel address. Subtracting the model's messagesImage.base gives the
    // offset in the image: for model 49, 4368 - 1792 = 2576; for model 37, 118400 - 48384 = 70016.
    // `changed` is whether loading alone marked the page because a default name replaced a blank
    // or "PGM 01" one.
    struct Case {
        int model;
        QByteArray storedName; // at the panel-name address
        int nameAddress;
        const char *shownName;
        bool nameEditable;
        bool keypadShown;
        bool keypadEditable;
        bool changed;
    };
    const Case cases[] = {
        {24, "CENTRAL", 4368, "", false, false, false, false},
        {30, "", 4368, "QEL Pirano", true, false, false, true},
        {30, "CASA", 4368, "CASA", true, false, false, false},
        {32, "CENTRAL", 4368, "", false, true, false, false},
        {46, "  PGM 01 ", 4368, "QEL Jovrak", true, true, false, true},
        {49, "PGM 01", 4368, "QEL Kelmor", true, true, true, true},
        {65, "", 4400, "QEL Fosken", true, true, true, true},
        {52, "", 24848, "QEL Sarvon", true, false, false, true},
        {37, "", 118400, "QEL Nortak", true, true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.model);
        SCOPED_TRACE(c.storedName.toStdString());
        // A fresh client per case, so each load finds only that case's single stored set.
        const int owner = addClient(QStringLiteral("Cliente"), QStringLiteral("CLIENTE"));
        const ModelInfo info = modelInfo(static_cast<std::uint8_t>(c.model));
        // Model 37's set is 86928 bytes: 86464 of panel texts plus 29 device names of 16 bytes
        // each, which the panel does not keep.
        QByteArray image(c.model == 37 ? 86928 : 10000, '\0');
        image.replace(c.nameAddress - static_cast<int>(info.messagesImage.base), 16, field(c.storedName));
        storeImage(image, owner);

        frame->carregaCliente({owner, c.model, 1});
        EXPECT_EQ(name(NameGrid::PanelName, 0), c.shownName);
        EXPECT_EQ(frame->group(NameGrid::PanelName)->isEnabled(), c.nameEditable);
        EXPECT_EQ(bool(frame->nameCell(NameGrid::PanelName, 0)->flags() & Qt::ItemIsEditable), c.nameEditable);
        EXPECT_EQ(shown(NameGrid::Keypad), c.keypadShown);
        EXPECT_EQ(bool(frame->nameCell(NameGrid::Keypad, 0)->flags() & Qt::ItemIsEditable), c.keypadEditable);
        EXPECT_EQ(frame->temAlteracoes(), c.changed);
    }
    // The default reaches the table when the page is stored.
    ASSERT_TRUE(frame->SalvarMensagens());
    EXPECT_EQ(storedImage(frame->core().shownCode()).mid(118400 - 48384, 16), field("QEL Nortak"));
}

// An over-long or uncodable text is refused with its reason, the cell going
// back to its text; an accepted one marks the page.
TEST_F(MessagesFrameTest, EditsMarkThePageAndBadTextsAreRefused)
{
    QByteArray image(10000, '\0');
    // Model 49's base is 1792: the panel name at 4368 is offset 2576, zone 1 at 2048 is offset
    // 256.
    image.replace(4368 - 1792, 16, field("KELMOR"));
    image.replace(2048 - 1792, 16, field("ZONA 1"));
    storeImage(image);
    frame->carregaCliente({client, 49, 1});
    ASSERT_FALSE(frame->temAlteracoes());

    // 15 characters are one more than a zone name may hold. The refusal leaves the cell at "ZONA
    // 1", leaves the page unmarked and names the limit, 14, in an "Aviso" box.
    edit(NameGrid::Zones, 0, QStringLiteral("ABCDEFGHIJKLMNO"));
    EXPECT_EQ(name(NameGrid::Zones, 0), "ZONA 1");
    EXPECT_FALSE(frame->temAlteracoes());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].caption, "Aviso");
    EXPECT_THAT(prompts.shown[0].text.toStdString(), HasSubstr("Texto longo demais para o visor da central"));
    EXPECT_THAT(prompts.shown[0].text.toStdString(), HasSubstr("14"));

    edit(NameGrid::Users, 3, QStringLiteral("José ~"));
    // The refused text is dropped and the cell goes back to its earlier empty text.
    EXPECT_EQ(name(NameGrid::Users, 3), "");
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_THAT(prompts.shown[1].text.toStdString(), HasSubstr("\"~\""));

    // 25 characters against the keypad message's limit of 24, which the warning quotes.
    edit(NameGrid::Keypad, 0, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY"));
    ASSERT_EQ(prompts.shown.size(), 3u);
    EXPECT_THAT(prompts.shown[2].text.toStdString(), HasSubstr("24"));
    EXPECT_FALSE(frame->temAlteracoes());

    edit(NameGrid::Keypad, 0, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWX"));
    edit(NameGrid::Users, 3, QStringLiteral("José Ação"));
    // Both texts are within their limits and codable, so no box is added and the page is marked.
    EXPECT_EQ(prompts.shown.size(), 3u);
    EXPECT_TRUE(frame->temAlteracoes());

    // Uploaded as typed: model 49's keypad halves at 1792 and 1808, the user
    // at 3072 + 3 * 16, in the display coding.
    const QByteArray upload = frame->imagemParaEnvio();
    ASSERT_EQ(upload.size(), 10000);
    EXPECT_EQ(upload.mid(0, 12), "ABCDEFGHIJKL");
    EXPECT_EQ(upload.mid(16, 12), "MNOPQRSTUVWX");
    EXPECT_EQ(upload.mid(12, 4), QByteArray(4, '\0'));
    EXPECT_EQ(upload.mid(3072 + 48 - 1792, 16), field("Jos\x83 A\x8A\x7Fo"));
    EXPECT_EQ(upload.mid(2048 - 1792, 16), field("ZONA 1"));
    // Building the upload image records nothing in the history.
    EXPECT_TRUE(history.isEmpty());

    // Reporting the upload stores the unsaved edits as a second row, after the hand-written one,
    // and records EnvioMensagens with item 0 first.
    frame->mensagensEnviadas();
    EXPECT_FALSE(frame->temAlteracoes());
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(history.front(), std::make_pair(history_action::EnvioMensagens, qint64{0}));
    EXPECT_EQ(storedImage(frame->core().shownCode()).left(10000), upload);
}

// A store that fails tells the operator and keeps "Salvar edição" enabled.
TEST_F(MessagesFrameTest, AFailedStoreIsShownAndKeepsTheMark)
{
    storeImage(QByteArray(10000, '\0'));
    frame->carregaCliente({client, 24, 1});
    edit(NameGrid::Zones, 4, QStringLiteral("GARAGEM"));
    broken = true;
    EXPECT_FALSE(frame->SalvarMensagens());
    // The edit is still unsaved, so the page stays marked and "Salvar edição" stays enabled.
    EXPECT_TRUE(frame->temAlteracoes());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].caption, "Erro");
    EXPECT_THAT(prompts.shown[0].text.toStdString(), HasSubstr("As mensagens não foram gravadas"));
    EXPECT_EQ(name(NameGrid::Zones, 4), "GARAGEM");

    broken = false;
    ASSERT_TRUE(frame->SalvarMensagens());
    EXPECT_FALSE(frame->temAlteracoes());
    // Model 24's base is 2048: zone 5 (row 4) is at 2048 + 4 * 16, offset 64.
    EXPECT_EQ(storedImage(frame->core().shownCode()).mid(2048 + 64 - 2048, 16), field("GARAGEM"));
}

// A download shows the panel's names and stores them; when the store fails
// the names stay, marked, and the operator is told.
TEST_F(MessagesFrameTest, ADownloadIsShownAndStored)
{
    const int other = addClient(QStringLiteral("Banco"), QStringLiteral("BANCO"));
    QByteArray otherNames(10000, '\0');
    otherNames.replace(0, 16, field("COFRE"));
    storeImage(otherNames, other);
    frame->carregaCliente({other, 24, 1});
    EXPECT_EQ(name(NameGrid::Zones, 0), "COFRE");

    // The client opened next has no stored names: nothing of the other's.
    frame->carregaCliente({client, 24, 1});
    // The previous client's "COFRE" must not carry over; an upload now would send an all-zero
    // image.
    EXPECT_EQ(name(NameGrid::Zones, 0), "");
    EXPECT_EQ(frame->imagemParaEnvio(), QByteArray(10000, '\0'));

    QByteArray fromPanel(10000, '\0');
    fromPanel.replace(0, 16, field("ENTRADA"));
    // Fire 1 is at panel address 4880, offset 2832 for model 24.
    fromPanel.replace(4880 - 2048, 16, field("FOGO 1"));
    frame->mensagensRecebidas(fromPanel);
    EXPECT_EQ(name(NameGrid::Zones, 0), "ENTRADA");
    EXPECT_EQ(name(NameGrid::Fire, 0), "FOGO 1");
    // The download was stored at once, so the page is not marked. Reception is recorded before the
    // store's alteration entry.
    EXPECT_FALSE(frame->temAlteracoes());
    EXPECT_EQ(history, (History{{history_action::RecepcaoMensagens, 0},
                                {history_action::AlteracaoMensagens, frame->core().shownCode()}}));
    EXPECT_EQ(storedImage(frame->core().shownCode()), fromPanel);

    broken = true;
    fromPanel.replace(0, 16, field("SAIDA"));
    // With the database broken the new names are still shown, but the store fails: the page stays
    // marked and one "Erro" box is shown.
    frame->mensagensRecebidas(fromPanel);
    EXPECT_EQ(name(NameGrid::Zones, 0), "SAIDA");
    EXPECT_TRUE(frame->temAlteracoes());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].caption, "Erro");
}

// The buttons emit the transfer requests while the link is up; the backup
// view shows a stored set read-only and never marks it.
TEST_F(MessagesFrameTest, ButtonsAndTheReadOnlyBackupView)
{
    QSignalSpy downloads(frame.get(), &MessagesFrame::downloadRequested);
    QSignalSpy uploads(frame.get(), &MessagesFrame::uploadRequested);
    frame->carregaCliente({client, 30, 1});
    // The transfer buttons stay disabled until setTransfersEnabled(true); each click then emits
    // its request once.
    EXPECT_FALSE(frame->downloadButton()->isEnabled());
    frame->setTransfersEnabled(true);
    frame->downloadButton()->click();
    frame->uploadButton()->click();
    EXPECT_EQ(downloads.count(), 1);
    EXPECT_EQ(uploads.count(), 1);
    EXPECT_THAT(frame->downloadButton()->text().toStdString(), HasSubstr("Baixar mensagens"));
    EXPECT_THAT(frame->uploadButton()->text().toStdString(), HasSubstr("Enviar mensagens"));

    QByteArray older(10000, '\0');
    older.replace(0, 16, field("ANTIGA"));
    const qint64 backup = storeImage(older);
    QByteArray newer(10000, '\0');
    newer.replace(0, 16, field("NOVA"));
    storeImage(newer);

    // A separate frame that opens the older set by its code rather than the newest one. Model 30's
    // blank stored name shows the default "QEL Pirano" here without marking the page.
    TFrameMensagens view(records::MessagesHost{[this] { return db(); }, [] { return qint64{1}; }, {}});
    view.setPrompter(prompts.prompter());
    view.mostraBackup({client, 30, 1}, backup);
    // Enabling transfers after mostraBackup still leaves both buttons disabled in the backup view.
    view.setTransfersEnabled(true);
    EXPECT_EQ(view.nameCell(NameGrid::Zones, 0)->text(), "ANTIGA");
    EXPECT_EQ(view.nameCell(NameGrid::PanelName, 0)->text(), "QEL Pirano");
    EXPECT_FALSE(view.temAlteracoes());
    EXPECT_FALSE(view.messagesGroup()->isEnabled());
    EXPECT_FALSE(view.downloadButton()->isEnabled());
    EXPECT_FALSE(view.uploadButton()->isEnabled());
    EXPECT_FALSE(view.nameCell(NameGrid::Zones, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(view.imagemParaEnvio().isEmpty());
    const int before = rows();
    // Saving the backup view reports success but adds no row.
    EXPECT_TRUE(view.SalvarMensagens());
    EXPECT_EQ(rows(), before);
    EXPECT_TRUE(prompts.shown.empty()) << prompts.shownLines().join('\n').toStdString();
}

} // namespace
} // namespace qel
