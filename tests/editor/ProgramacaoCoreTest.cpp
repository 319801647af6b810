// Reading and storing configurations and comments on a real database.

#include "editor/ProgramacaoCore.h"
#include "base/ModelCatalogue.h"
#include "base/NameTables.h"
#include "editor/ConfigStore.h"
#include "editor/RecordMapping.h"

#include "EditorDatabase.h"

#include <QSqlRecord>

#include <gtest/gtest.h>

namespace qel::editor {
namespace {

// Each test gets a fresh test database and a core bound to this fixture's record and image, for
// client 11 on QELMezvin at firmware 0x30. The record and reference pointers both name the one
// fixture record.
class StoredConfigurations : public ::testing::Test {
protected:
    // A fatal ASSERT here makes gtest skip the test body, so no test runs against a database that
    // failed to open.
    void SetUp() override
    {
        ASSERT_TRUE(base.ok());
        core.setHost(base.host());
        core.model = model::QELMezvin;
        core.firmware = 0x30;
        core.clientCode = 11;
        core.record = &record;
        core.reference = &record;
        core.image = &image;
    }

    // A record whose mapped bytes are all non-zero.
    static EditorRecord patterned(std::uint8_t seed)
    {
        EditorRecord r;
        // (i * 7 + seed) % 251 + 1 lies in 1..251 and is never zero, so a zero read back means the
        // byte was cleared. For example, seed 3 gives 4 at i = 0 and 255 % 251 + 1 = 5 at i = 36.
        for (int i = 0; i < kEditorRecordSize; ++i)
            r[i] = static_cast<std::uint8_t>((i * 7 + seed) % 251 + 1);
        return r;
    }

    QByteArray storedImage(qint64 code)
    {
        // Reads the raw blob of one configuration row. When no row matches, valueOr supplies an
        // empty QVariant, which converts to an empty QByteArray, so an absent code shows up as
        // size 0.
        return db::Query(base.database(), "SELECT CFG_BINDADOS FROM CONFIGQEL WHERE CFG_CODIGO=?")
            .bind(code)
            .value()
            .valueOr({})
            .toByteArray();
    }

    test::EditorDatabase base;
    ProgramacaoCore core;
    EditorRecord record{};
    // Starts from emptyImage(), the same value a read of an unknown client must restore.
    ConfigImage image = emptyImage();
};

TEST_F(StoredConfigurations, StoreAddsARowThatReadsBackIntoTheSameRecord)
{
    record = patterned(3);
    core.comments = {"primeira linha", "ação"};
    // Without the changed flag the store writes nothing; see UnchangedStoreWritesNothing.
    core.changed = true;
    const Status saved = core.SalvarConfiguracoes();
    ASSERT_TRUE(saved) << saved.errorMessage().toStdString();
    // A successful store clears the flag, assigns a positive row code and logs exactly one history
    // entry naming that code.
    EXPECT_FALSE(core.changed);
    EXPECT_GT(core.configCode, 0);
    ASSERT_EQ(base.history.size(), 1u);
    EXPECT_EQ(base.history[0], std::make_pair(history_action::AlteracaoConfiguracao, core.configCode));
    EXPECT_EQ(storedImage(core.configCode).size(), kConfigImageSize);
    // The chime bytes went into the shadow copy before the store.
    for (int i = 0; i < kChimeShadowLength; ++i)
        EXPECT_EQ(record[kChimeShadow + i], record[kChime + i]);

    // This snapshot is taken after the store, so it already holds the chime bytes copied into the
    // shadow.
    const EditorRecord stored = record;
    EditorRecord other;
    // 0xEE marks bytes the read never wrote, so they cannot pass as stored values.
    other.fill(0xEE);
    // A second core with its own host sees only what reached the database, not the first core's
    // memory.
    ProgramacaoCore reader(base.host());
    reader.model = core.model;
    reader.firmware = core.firmware;
    reader.clientCode = 11;
    reader.record = &other;
    ConfigImage readImage;
    reader.image = &readImage;
    ASSERT_TRUE(reader.LerConfiguracoes(0));
    EXPECT_EQ(reader.configCode, core.configCode);
    EXPECT_EQ(reader.comments, QStringList({"primeira linha", "ação"}));
    // The image read back must equal the fixture image as the store left it.
    EXPECT_EQ(readImage, image);
    for (const MappingRow &row : mappingRowsFor(core.model, core.firmware)) {
        // Only rows mapped in both directions are compared. Rows of any other direction are not
        // read into the record the same way.
        if (row.direction != MapDirection::Both)
            continue;
        for (int i = row.record; i < row.record + row.length; ++i) {
            // The one record run whose image bytes another row rewrites.
            if (i < 395 || i > 410 || row.record != 392) {
                ASSERT_EQ(other[i], stored[i]) << "record " << i;
            }
        }
    }
}

TEST_F(StoredConfigurations, EachStoreAddsARowAndNeverOverwrites)
{
    record = patterned(1);
    core.changed = true;
    ASSERT_TRUE(core.SalvarConfiguracoes());
    const qint64 first = core.configCode;
    const QByteArray firstImage = storedImage(first);
    // Flipping one byte makes the second image differ. The flag is set again because the first
    // store cleared it.
    record[503] ^= 0xFF;
    core.changed = true;
    ASSERT_TRUE(core.SalvarConfiguracoes());
    // The second store gets a new, larger code and a second row. The first row's blob stays byte
    // for byte as it was.
    EXPECT_GT(core.configCode, first);
    EXPECT_EQ(base.count("CONFIGQEL"), 2);
    EXPECT_EQ(storedImage(first), firstImage);
    // Each configuration row has its own comment row.
    EXPECT_EQ(base.count("CONFIGCMT"), 2);
}

TEST_F(StoredConfigurations, ReadingIsolatesClientsFromEachOther)
{
    // The record still holds another client's configuration.
    record.fill(0xEE);
    // The image is dirtied as well, so the test can show that the read resets it and does not just
    // leave it.
    image.assign(kConfigImageSize, 0xEE);
    core.clientCode = 99; // nothing stored
    core.configCode = 5;
    core.comments = {"outro cliente"};
    // For a client with no stored rows, the read still succeeds. It resets the code to 0, empties
    // the comments, zeroes the record and restores emptyImage().
    ASSERT_TRUE(core.LerConfiguracoes(0));
    EXPECT_EQ(core.configCode, 0);
    EXPECT_TRUE(core.comments.isEmpty());
    EXPECT_EQ(record, EditorRecord{});
    EXPECT_EQ(image, emptyImage());

    // A client with a configuration: bytes no row covers start from zero too.
    core.clientCode = 11;
    record = patterned(2);
    core.changed = true;
    ASSERT_TRUE(core.SalvarConfiguracoes());
    // Refilling with 0xEE before the read means every zero checked below was written by the read
    // itself.
    record.fill(0xEE);
    ASSERT_TRUE(core.LerConfiguracoes(0));
    // The chime shadow is filled before each store, yet no mapping row covers it. Reading it back
    // as zero shows the read clears the whole record before mapping rows into it.
    for (int i = kChimeShadow; i < kChimeShadow + kChimeShadowLength; ++i)
        EXPECT_EQ(record[i], 0) << i;
    EXPECT_EQ(record[1005], 0); // covered by no row either
}

TEST_F(StoredConfigurations, CommentOnlyEditUpdatesTheCommentRowAndAddsNoConfiguration)
{
    record = patterned(4);
    core.comments = {"antes"};
    core.changed = true;
    ASSERT_TRUE(core.SalvarConfiguracoes());
    const qint64 code = core.configCode;
    // The history is cleared so that any entry from the comment-only store below would show.
    base.history.clear();

    core.comments = {"depois", "segunda"};
    // Only commentsChanged is set here; changed is already false after the first store.
    core.commentsChanged = true;
    ASSERT_TRUE(core.SalvarConfiguracoes());
    EXPECT_FALSE(core.commentsChanged);
    EXPECT_EQ(core.configCode, code);
    EXPECT_EQ(base.count("CONFIGQEL"), 1);
    EXPECT_EQ(base.count("CONFIGCMT"), 1);
    // A comment-only store updates the existing comment row in place. It adds no configuration row
    // and no history entry.
    EXPECT_TRUE(base.history.empty());
    auto row = db::Query(base.database(), "SELECT CMT_COMENT, CONFIGQEL_CFGCODIGO, USUARIO_USUCODIGO FROM CONFIGCMT")
                   .firstRow();
    ASSERT_TRUE(row && row->has_value());
    // Each line is stored with a CRLF terminator, the last line included.
    EXPECT_EQ((*row)->value(0).toByteArray(), QByteArray("depois\r\nsegunda\r\n"));
    EXPECT_EQ((*row)->value(1).toLongLong(), code);
    // The comment row also stores a user code, and the test database yields 7 for it here.
    EXPECT_EQ((*row)->value(2).toInt(), 7);
}

TEST_F(StoredConfigurations, CommentOfAClientWithoutConfigurationGetsAConfigurationOfItsOwn)
{
    core.comments = {"nota"};
    core.commentsChanged = true;
    // No configuration exists yet, so storing a comment first creates a configuration row for the
    // comment to hang on.
    ASSERT_TRUE(core.SalvarConfiguracoes());
    EXPECT_GT(core.configCode, 0);
    EXPECT_EQ(base.count("CONFIGQEL"), 1);
    // valueOr({"?"}) turns a failed read into a non-empty list, so this passes only when the read
    // succeeds with no lines.
    EXPECT_EQ(readComment(base.database(), 0).valueOr({"?"}), QStringList());
}

TEST_F(StoredConfigurations, UnchangedStoreWritesNothing)
{
    // With both flags false, the store reports success and touches neither table.
    ASSERT_TRUE(core.SalvarConfiguracoes());
    EXPECT_EQ(base.count("CONFIGQEL"), 0);
    EXPECT_EQ(base.count("CONFIGCMT"), 0);
}

TEST_F(StoredConfigurations, FailedStoreKeepsTheChangedFlagsAndStoresNothing)
{
    record = patterned(5);
    core.comments = {"x"};
    core.changed = true;
    core.commentsChanged = true;
    // The configuration row goes in, the comment row cannot: neither may stay.
    ASSERT_TRUE(db::Query(base.database(), "DROP TABLE CONFIGCMT").exec());
    const Status stored = core.SalvarConfiguracoes();
    EXPECT_FALSE(stored);
    EXPECT_FALSE(stored.errorMessage().isEmpty());
    EXPECT_TRUE(core.changed);
    EXPECT_TRUE(core.commentsChanged);
    // The core's code stays 0, no CONFIGQEL row remains and no history is logged. Exactly one
    // database error is counted.
    EXPECT_EQ(core.configCode, 0);
    EXPECT_EQ(base.count("CONFIGQEL"), 0);
    EXPECT_TRUE(base.history.empty());
    EXPECT_EQ(base.databaseErrors, 1);
}

TEST_F(StoredConfigurations, StoreOnALostConnectionKeepsTheFlags)
{
    core.changed = true;
    // Closing the connection makes the store fail before anything is written. The flag stays set
    // so a later store can retry.
    base.connection().close();
    EXPECT_FALSE(core.SalvarConfiguracoes());
    EXPECT_TRUE(core.changed);
}

TEST_F(StoredConfigurations, FailedReadLeavesTheFrameAsItWas)
{
    record.fill(0x55);
    core.configCode = 3;
    core.comments = {"fica"};
    // Record, code and comments are preset to known values, so a failed read must leave all three
    // untouched.
    base.connection().close();
    EXPECT_FALSE(core.LerConfiguracoes(0));
    EXPECT_EQ(record[0], 0x55);
    EXPECT_EQ(core.configCode, 3);
    EXPECT_EQ(core.comments, QStringList({"fica"}));
}

TEST_F(StoredConfigurations, StoredBlobsOfAnyLengthReadIntoAnImageOfItsSize)
{
    const QByteArray longBlob(kConfigImageSize + 100, '\x11');
    const QByteArray shortBlob(100, '\x22');
    // Row 1 holds a blob 100 bytes longer than the image and row 2 a 100-byte blob. Both are
    // inserted directly, bypassing the core.
    for (const auto &[key, blob] : {std::pair{1, longBlob}, std::pair{2, shortBlob}}) {
        ASSERT_TRUE(db::Query(base.database(), "INSERT INTO CONFIGQEL (CFG_CODIGO, QELCLIENTE_QELCODIGO, CFG_BINDADOS) "
                                               "VALUES (?, 11, ?)")
                        .bind(key)
                        .bind(blob)
                        .exec());
    }
    auto cut = readConfigurationImage(base.database(), 1);
    ASSERT_TRUE(cut);
    // The long blob is cut to kConfigImageSize, and its last kept byte is still 0x11.
    EXPECT_EQ(cut->size(), std::size_t(kConfigImageSize));
    EXPECT_EQ(cut->back(), 0x11);
    auto padded = readConfigurationImage(base.database(), 2);
    ASSERT_TRUE(padded);
    // The short blob fills bytes 0..99 and the rest is zero padding, starting at index 100.
    EXPECT_EQ((*padded)[99], 0x22);
    EXPECT_EQ((*padded)[100], 0);
    // Code 3 has no row, so the read yields an empty result, not a zeroed image.
    EXPECT_FALSE(readConfigurationImage(base.database(), 3));
}

TEST(CommentText, LinesEndInCrLf)
{
    // Lines are encoded as UTF-8, and each line, even an empty one, ends in CRLF.
    EXPECT_EQ(commentBlob({"ação", ""}), QByteArray("a\xC3\xA7\xC3\xA3o\r\n\r\n"));
    EXPECT_EQ(commentLines(QByteArray("a\xC3\xA7\xC3\xA3o\r\n\r\n")), QStringList({"ação", ""}));
    // Written by an 8-bit database.
    EXPECT_EQ(commentLines(QByteArray("a\xE7\xE3o\r\n")), QStringList({"ação"}));
    // A final line without CRLF is still kept as a line.
    EXPECT_EQ(commentLines("sem fim"), QStringList({"sem fim"}));
    // An empty blob gives an empty list, not one empty line.
    EXPECT_TRUE(commentLines({}).isEmpty());
}

TEST(PageDownload, StartsFromTheCurrentConfigurationForOnePageAndFromZerosForAll)
{
    EditorRecord record;
    record.fill(0x33);
    ConfigImage image(kConfigImageSize, 0x77);
    ProgramacaoCore core;
    core.model = model::QELLupard;
    core.record = &record;
    core.image = &image;
    // Preparing for page 4 fills the image from the record, so image[0] becomes 0x33. Bytes of
    // panel-only rows are zeroed, and bytes that no row writes keep 0x77.
    core.PreparaImagemParaRecepcao(4);
    EXPECT_EQ(image[0], 0x33);
    EXPECT_EQ(image[1021], 0);     // the panel's own
    EXPECT_EQ(image[10000], 0x77); // written by no row: as it was
    // The panel answers for page 4 only; every other byte comes back as it was.
    const EditorRecord before = record;
    // This stands in for the panel changing one byte of the page. Image byte 256 maps to record
    // 240.
    image[256] = 0x01;
    core.ImagemParaRegistro();
    EXPECT_EQ(record[240], 0x01);
    for (int i = 0; i < kEditorRecordSize; ++i) {
        // Besides 240, only records 550, 551 and 998..1003 may change. They take the panel's
        // read-only bytes, image 1021/1022 and 1776..1781, which the prepare step zeroed.
        if (i != 240 && i != 550 && i != 551 && (i < 998 || i > 1003)) {
            ASSERT_EQ(record[i], before[i]) << i;
        }
    }
    // Page 0 means all pages, so the image is reset to emptyImage() and not built from the record.
    core.PreparaImagemParaRecepcao(0);
    EXPECT_EQ(image, emptyImage());
}

// A panel that reports a newer firmware brings rows the record did not read
// (QEL Fosken 5.00: stay and wireless tamper zones): they are read from the
// image then, so that an upload sends them back as the panel holds them; the
// operator's edits elsewhere stay.
TEST(FirmwareChange, ReadsTheRowsTheNewVersionBringsAndKeepsTheEdits)
{
    ConfigImage image = emptyImage();
    image[376] = 0x5A;
    image[8948] = 0xA5;
    EditorRecord record{};
    ProgramacaoCore core;
    core.model = model::QELFosken;
    core.firmware = 0x49;
    core.record = &record;
    core.image = &image;
    // At firmware 0x49 there are no stay and tamper rows, so image[376] does not reach record
    // 2563.
    core.ImagemParaRegistro();
    EXPECT_EQ(record[2563], 0);
    record[0] = 0x42; // an edit

    // Raising the firmware to 0x50 maps image 376 and 8948 into records 2563 and 2627 from the
    // image as it stands. The edit at record[0] survives.
    core.AtualizaFirmware(0x50);
    EXPECT_EQ(core.firmware, 0x50);
    EXPECT_EQ(record[2563], 0x5A);
    EXPECT_EQ(record[2627], 0xA5);
    EXPECT_EQ(record[0], 0x42);
    // Writing back now includes the new rows, so the panel's stay and tamper bytes are sent out
    // unchanged.
    core.RegistroParaImagem();
    EXPECT_EQ(image[376], 0x5A);
    EXPECT_EQ(image[8948], 0xA5);
}

} // namespace
} // namespace qel::editor
