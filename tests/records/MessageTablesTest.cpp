// The name tables of the four text layouts against messages images written
// by hand at the panel addresses each layout reads, and the edit-time check
// of a text against the display's characters and field length.
#include "records/MessageTables.h"

#include "support/ShippedLanguage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qel::records {
namespace {

using ::testing::HasSubstr;

// A text as the panel keeps it: its bytes, zero-filled to the field's width.
QByteArray field(const QByteArray &text, int width = 16)
{
    QByteArray bytes = text;
    bytes.resize(width, '\0');
    return bytes;
}

// Writes `bytes` at a panel address of an image whose byte 0 is `base`.
void put(QByteArray &image, int base, int address, const QByteArray &bytes)
{
    image.replace(address - base, bytes.size(), bytes);
}

QString rowText(const QByteArray &table, NameGrid grid, std::uint8_t model, int row)
{
    const QList<NameRow> rows = nameRows(grid, model);
    return row < rows.size() ? fieldText(table, rows[row]) : QStringLiteral("<no row>");
}

QList<int> numbers(NameGrid grid, std::uint8_t model)
{
    QList<int> list;
    for (const NameRow &row : nameRows(grid, model))
        list << row.number;
    return list;
}

// Model 24: the basic table, image from 2048.
TEST(MessageTablesTest, BasicTableRoundTrip)
{
    constexpr int base = 2048;
    QByteArray image(10000, '\0');
    put(image, base, 2048, field("ZONA 1"));
    put(image, base, 2048 + 47 * 16, field("ZONA 48"));
    put(image, base, 3072, field("MESTRE"));
    put(image, base, 3072 + 61 * 16, field("USUARIO 61"));
    put(image, base, 4112, field("TECLADO 1"));
    put(image, base, 4112 + 7 * 16, field("RECEPTOR 8"));
    put(image, base, 4624, field("PANICO 1"));
    put(image, base, 4880 + 15 * 16, field("FOGO 16"));
    put(image, base, 4368, field("CENTRAL"));
    put(image, base, 5136, QByteArray(1, '\x5A'));
    QByteArray fromPanel = image;
    // Bytes no field covers: the 16 after the user names, and past 5136.
    put(fromPanel, base, 4096, QByteArray(16, '\x77'));
    put(fromPanel, base, 5200, QByteArray(16, '\x77'));

    const QByteArray table = imageToNameTable(fromPanel, 24);
    ASSERT_EQ(table.size(), 3145);
    EXPECT_EQ(table.mid(0, 16), field("ZONA 1")); // field 0
    EXPECT_EQ(table.at(2816), '\x5A');            // the carried byte, then the panel name
    EXPECT_EQ(table.mid(2817, 16), field("CENTRAL"));

    EXPECT_EQ(rowText(table, NameGrid::Zones, 24, 0), "ZONA 1");
    EXPECT_EQ(rowText(table, NameGrid::Zones, 24, 47), "ZONA 48");
    EXPECT_EQ(rowText(table, NameGrid::Users, 24, 0), "MESTRE");
    EXPECT_EQ(rowText(table, NameGrid::Users, 24, 61), "USUARIO 61");
    EXPECT_EQ(rowText(table, NameGrid::Devices, 24, 0), "TECLADO 1");
    EXPECT_EQ(rowText(table, NameGrid::Devices, 24, 7), "RECEPTOR 8");
    EXPECT_EQ(rowText(table, NameGrid::Panic, 24, 0), "PANICO 1");
    EXPECT_EQ(rowText(table, NameGrid::Fire, 24, 15), "FOGO 16");
    EXPECT_EQ(rowText(table, NameGrid::PanelName, 24, 0), "CENTRAL");

    EXPECT_EQ(nameRows(NameGrid::Zones, 24).size(), 48);
    EXPECT_EQ(numbers(NameGrid::Users, 24).front(), 0);
    EXPECT_EQ(numbers(NameGrid::Users, 24).back(), 61);
    EXPECT_EQ(nameRows(NameGrid::Devices, 24).size(), 8);
    EXPECT_EQ(nameRows(NameGrid::Panic, 24).size(), 16);
    EXPECT_EQ(nameRows(NameGrid::Fire, 24).size(), 16);
    EXPECT_TRUE(nameRows(NameGrid::Keypad, 24).isEmpty());

    // Back to the image: every field where it came from, the rest zero.
    const QByteArray back = nameTableToStoredImage(table, 24);
    EXPECT_EQ(back, image);
    EXPECT_EQ(nameTableToUploadImage(table, 24), image);
}

// Extended table, models 46, 49, 50: the image starts at 1792 with the keypad
// message's two halves.
TEST(MessageTablesTest, ExtendedTableWithTheKeypadMessageBelowTheTexts)
{
    constexpr int base = 1792;
    QByteArray image(10000, '\0');
    put(image, base, 1792, "BEM VINDO AO");
    put(image, base, 1808, "SISTEMA QEL!");
    put(image, base, 2048 + 47 * 16, field("ZONA 48"));
    put(image, base, 2048 + 63 * 16, field("ZONA 64")); // a field past the page's 48 rows
    put(image, base, 4624 + 44 * 16, field("PANICO 45"));
    put(image, base, 5358, field("INCENDIO"));
    put(image, base, 4368, field("LOJA"));
    QByteArray fromPanel = image;
    put(fromPanel, base, 1804, QByteArray(4, '\x77')); // between the halves

    const QByteArray table = imageToNameTable(fromPanel, 49);
    ASSERT_EQ(table.size(), 3368);
    EXPECT_EQ(table.mid(209 * 16, 24), "BEM VINDO AOSISTEMA QEL!");
    EXPECT_EQ(rowText(table, NameGrid::Keypad, 49, 0), "BEM VINDO AOSISTEMA QEL!");
    EXPECT_EQ(rowText(table, NameGrid::Zones, 49, 47), "ZONA 48");
    EXPECT_EQ(table.mid(63 * 16, 16), field("ZONA 64"));
    EXPECT_EQ(rowText(table, NameGrid::Panic, 49, 44), "PANICO 45");
    EXPECT_EQ(nameRows(NameGrid::Panic, 49).size(), 45);
    EXPECT_EQ(rowText(table, NameGrid::Fire, 49, 0), "INCENDIO");
    EXPECT_EQ(nameRows(NameGrid::Fire, 49).size(), 1);
    EXPECT_EQ(rowText(table, NameGrid::PanelName, 49, 0), "LOJA");
    EXPECT_EQ(nameTableToStoredImage(table, 49), image);
}

// Model 65: 18 bus-device names over the 16-name area, the panel name at
// 4400, the keypad message at 8645 and 8661.
TEST(MessageTablesTest, Model65DeviceNamesOverlapTheSixteenNameArea)
{
    constexpr int base = 2048;
    QByteArray image(10000, '\0');
    put(image, base, 4112, field("TECLADO 1"));
    put(image, base, 4112 + 16 * 16, field("EXPANSOR 17"));
    put(image, base, 4112 + 17 * 16, field("EXPANSOR 18"));
    put(image, base, 4400, field("FOSKEN LOJA"));
    put(image, base, 8645, "MENSAGEM DO ");
    put(image, base, 8661, "TECLADO 1234");

    QByteArray table = imageToNameTable(image, 65);
    EXPECT_EQ(nameRows(NameGrid::Devices, 65).size(), 18);
    EXPECT_EQ(rowText(table, NameGrid::Devices, 65, 0), "TECLADO 1");
    EXPECT_EQ(rowText(table, NameGrid::Devices, 65, 16), "EXPANSOR 17");
    EXPECT_EQ(rowText(table, NameGrid::Devices, 65, 17), "EXPANSOR 18");
    EXPECT_EQ(table.mid(191 * 16, 16), field("TECLADO 1")); // fields 191..208
    EXPECT_EQ(table.mid(128 * 16, 16), field("TECLADO 1")); // and the 16-name area
    EXPECT_EQ(rowText(table, NameGrid::PanelName, 65, 0), "FOSKEN LOJA");
    EXPECT_EQ(rowText(table, NameGrid::Keypad, 65, 0), "MENSAGEM DO TECLADO 1234");
    EXPECT_EQ(nameTableToStoredImage(table, 65), image);

    // Of the two fields on the same panel bytes, the 18-name one is written.
    table.replace(128 * 16, 16, field("VELHO"));
    table.replace(191 * 16, 16, field("NOVO"));
    EXPECT_EQ(nameTableToStoredImage(table, 65).mid(4112 - base, 16), field("NOVO"));
}

// Models 52 and 54: the texts from 22528; the panel name shares the bytes of
// device 17 and wins them back; the keypad field never reaches the image.
TEST(MessageTablesTest, RelocatedTableAndThePanelNameOverDevice17)
{
    constexpr int base = 22528;
    QByteArray image(10000, '\0');
    put(image, base, 22528, field("ZONA 1"));
    put(image, base, 22528 + 24 * 16, field("ZONA 25"));
    put(image, base, 23552 + 16, field("USUARIO 01"));
    put(image, base, 24592, field("TECLADO 1"));
    put(image, base, 24592 + 16, field("TECLADO 2"));
    put(image, base, 24592 + 4 * 16, field("RECEPTOR 1"));
    put(image, base, 24592 + 5 * 16, field("RECEPTOR 2"));
    put(image, base, 24848, field("DRUMEL"));
    put(image, base, 25104 + 59 * 16, field("PANICO 60"));
    put(image, base, 26192, field("INCENDIO"));

    QByteArray table = imageToNameTable(image, 54);
    ASSERT_EQ(table.size(), 3608);
    EXPECT_EQ(rowText(table, NameGrid::PanelName, 54, 0), "DRUMEL");
    EXPECT_EQ(table.mid(222 * 16, 16), field("DRUMEL")); // device 17 reads the same bytes
    EXPECT_EQ(table.mid(128 * 16, 256), QByteArray(256, '\0'));
    EXPECT_EQ(rowText(table, NameGrid::Panic, 54, 59), "PANICO 60");
    EXPECT_EQ(rowText(table, NameGrid::Fire, 54, 0), "INCENDIO");
    EXPECT_EQ(rowText(table, NameGrid::Users, 54, 1), "USUARIO 01");

    // Model 54: zones 1..12 then 25..48; keypads 1, 2 and receivers 1, 2.
    QList<int> zones;
    for (int z = 1; z <= 12; ++z)
        zones << z;
    for (int z = 25; z <= 48; ++z)
        zones << z;
    EXPECT_EQ(numbers(NameGrid::Zones, 54), zones);
    EXPECT_EQ(rowText(table, NameGrid::Zones, 54, 12), "ZONA 25");
    ASSERT_EQ(nameRows(NameGrid::Devices, 54).size(), 4);
    EXPECT_EQ(rowText(table, NameGrid::Devices, 54, 0), "TECLADO 1");
    EXPECT_EQ(rowText(table, NameGrid::Devices, 54, 1), "TECLADO 2");
    EXPECT_EQ(rowText(table, NameGrid::Devices, 54, 2), "RECEPTOR 1");
    EXPECT_EQ(rowText(table, NameGrid::Devices, 54, 3), "RECEPTOR 2");
    // Model 52 shows keypads 1..4 and receivers 1..4.
    EXPECT_EQ(nameRows(NameGrid::Devices, 52).size(), 8);
    EXPECT_EQ(rowText(table, NameGrid::Devices, 52, 4), "RECEPTOR 1");
    EXPECT_EQ(nameRows(NameGrid::Panic, 54).size(), 60);

    EXPECT_EQ(nameTableToStoredImage(table, 54), image);

    table.replace(222 * 16, 16, field("DISPOSITIVO 17"));
    table.replace(205 * 16, 16, field("CENTRAL"));
    table.replace(224 * 16, 24, QByteArray(24, 'K')); // the keypad field
    const QByteArray back = nameTableToStoredImage(table, 54);
    EXPECT_EQ(back.mid(24848 - base, 16), field("CENTRAL"));
    EXPECT_EQ(back.count('K'), 0);
}

// QEL Nortak: 250 zones, users 0..4095 from 52480, 1024 panic names, and the
// 29 device names only in the stored image's 464-byte appendix.
TEST(MessageTablesTest, NortakTableAndItsDeviceNameAppendix)
{
    constexpr int base = 48384;
    QByteArray stored(86928, '\0');
    put(stored, base, 48384, field("ZONA 1"));
    put(stored, base, 48384 + 249 * 16, field("ZONA 250"));
    put(stored, base, 52480, field("MESTRE"));
    put(stored, base, 52480 + 16 * 3999, field("USUARIO 3999"));
    put(stored, base, 118400, field("NORTAK"));
    put(stored, base, 118416, field("PANICO 1"));
    put(stored, base, 118416 + 998 * 16, field("PANICO 999"));
    put(stored, base, 134800, field("INCENDIO"));
    put(stored, base, 134816, "ABCDEFGHIJKLMNOPQRSTUVWX");
    stored.replace(86464, 16, field("TECLADO SALA"));
    stored.replace(86464 + 28 * 16, 16, field("SIRENE 29"));
    QByteArray withUnread = stored;
    put(withUnread, base, 118016, QByteArray(16, '\x77')); // never read

    const QByteArray table = imageToNameTable(withUnread, 37);
    ASSERT_EQ(table.size(), 86824);
    EXPECT_EQ(nameRows(NameGrid::Zones, 37).size(), 250);
    EXPECT_EQ(rowText(table, NameGrid::Zones, 37, 249), "ZONA 250");
    EXPECT_EQ(nameRows(NameGrid::Users, 37).size(), 4000);
    EXPECT_EQ(rowText(table, NameGrid::Users, 37, 0), "MESTRE");
    EXPECT_EQ(rowText(table, NameGrid::Users, 37, 3999), "USUARIO 3999");
    EXPECT_EQ(numbers(NameGrid::Users, 37).back(), 3999);
    EXPECT_EQ(nameRows(NameGrid::Panic, 37).size(), 999);
    EXPECT_EQ(rowText(table, NameGrid::Panic, 37, 998), "PANICO 999");
    EXPECT_EQ(rowText(table, NameGrid::Fire, 37, 0), "INCENDIO");
    EXPECT_EQ(rowText(table, NameGrid::PanelName, 37, 0), "NORTAK");
    EXPECT_EQ(rowText(table, NameGrid::Keypad, 37, 0), "ABCDEFGHIJKLMNOPQRSTUVWX");
    ASSERT_EQ(nameRows(NameGrid::Devices, 37).size(), 29);
    EXPECT_EQ(rowText(table, NameGrid::Devices, 37, 0), "TECLADO SALA");
    EXPECT_EQ(rowText(table, NameGrid::Devices, 37, 28), "SIRENE 29");

    EXPECT_EQ(nameTableToStoredImage(table, 37), stored);
    // The panel gets the transferred bytes only: no device names.
    const QByteArray upload = nameTableToUploadImage(table, 37);
    EXPECT_EQ(upload, stored.left(86464));

    // An image from the panel has no appendix: the device names are empty.
    const QByteArray fromPanel = imageToNameTable(stored.left(86464), 37);
    EXPECT_EQ(rowText(fromPanel, NameGrid::Devices, 37, 0), "");
    QByteArray kept = fromPanel;
    copyPcOnlyNames(table, kept, 37);
    EXPECT_EQ(rowText(kept, NameGrid::Devices, 37, 0), "TECLADO SALA");
    EXPECT_EQ(rowText(kept, NameGrid::Zones, 37, 0), "ZONA 1");
    // The other models keep nothing on the PC alone.
    QByteArray basic(3145, '\0');
    copyPcOnlyNames(QByteArray(3145, 'x'), basic, 24);
    EXPECT_EQ(basic, QByteArray(3145, '\0'));
}

// A field shows its first 14 bytes (a stored 15th character is not shown)
// and is written in the display's coding.
TEST(MessageTablesTest, FieldsInTheDisplayCoding)
{
    QByteArray table(3145, '\0');
    const NameRow zone1{1, 0, 16};
    table.replace(0, 16, field("ABCDEFGHIJKLMNO"));
    EXPECT_EQ(fieldText(table, zone1), "ABCDEFGHIJKLMN");

    setFieldText(table, zone1, QStringLiteral("Coração"));
    // ç is 0x8A and ã 0x7F on the display.
    EXPECT_EQ(table.mid(0, 16), field(QByteArray("Cora\x8A\x7Fo")));
    EXPECT_EQ(fieldText(table, zone1), QStringLiteral("Coração"));
}

TEST(MessageTablesTest, TextsTheDisplayCannotShowAreRefused)
{
    test::ShippedLanguageHome language;
    struct Case {
        QString text;
        int maxChars;
        const char *problem; // nullptr: accepted
    };
    const Case cases[] = {
        {QStringLiteral("ZONA 1"), 14, nullptr},
        {QStringLiteral("ABCDEFGHIJKLMN"), 14, nullptr},
        {QStringLiteral("Ação Pânico 2°"), 14, nullptr},
        {QStringLiteral("{Sala} [1]"), 14, nullptr},
        {QStringLiteral("ABCDEFGHIJKLMNO"), 14, "14"},
        {QStringLiteral("Sala~"), 14, "\"~\""},
        {QStringLiteral("Preço €"), 14, "\"€\""},
        {QStringLiteral("Señor"), 14, "\"ñ\""},
        {QStringLiteral("Loja £"), 14, "\"£\""},
        {QStringLiteral("Sala\t1"), 14, "\"\t\""},
        {QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWX"), 24, nullptr},
        {QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY"), 24, "24"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QString problem = panelTextProblem(c.text, c.maxChars);
        if (c.problem == nullptr) {
            EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
            // An accepted text comes back from its field as it was.
            QByteArray table(100, '\0');
            const NameRow row{1, 0, c.maxChars == 24 ? 24 : 16};
            setFieldText(table, row, c.text);
            EXPECT_EQ(fieldText(table, row), c.text);
        } else {
            EXPECT_THAT(problem.toStdString(), HasSubstr(c.problem));
        }
    }
    EXPECT_THAT(panelTextProblem(QStringLiteral("ABCDEFGHIJKLMNO"), 14).toStdString(),
                HasSubstr("Texto longo demais para o visor da central"));
    EXPECT_THAT(panelTextProblem(QStringLiteral("Sala~"), 14).toStdString(),
                HasSubstr("O visor da central não tem o caractere"));
}

} // namespace
} // namespace qel::records
