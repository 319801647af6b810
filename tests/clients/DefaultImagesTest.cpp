// The first images a new client receives, byte by byte at the fixed
// positions, and their storing.

#include "clients/DefaultImages.h"
#include "base/ModelCatalogue.h"
#include "base/PanelCodings.h"
#include "clients/ClientRegister.h"

#include "support/QelTestDatabase.h"
#include "support/QtPrinters.h"

#include <QSqlRecord>

#include <gtest/gtest.h>

namespace qel {
namespace {

// Reads the 16-byte panel text starting at `at` and converts it with PanelTextToString.
QString nameAt(const QByteArray &image, int at)
{
    return PanelTextToString(image.mid(at, 16), 16);
}

TEST(CfgPadrao, IsTheMarkedBlockWithZoneNames)
{
    const QByteArray &block = CFGPADRAO();
    // The size and the first three bytes are fixed. Zone names follow from offset 2048, 16 bytes
    // each.
    ASSERT_EQ(block.size(), 8097);
    EXPECT_EQ(block.left(3), QByteArray("\x12\x34\xAA"));
    EXPECT_EQ(nameAt(block, 2048), "Zona 01");
    // The 64th name is at 2048 + 63 * 16 = 3056.
    EXPECT_EQ(nameAt(block, 2048 + 63 * 16), "Zona 64");
    EXPECT_EQ(block[2048 + 15], '\0') << "a 16-byte name stays zero-terminated";
}

TEST(DefaultConfiguration, CommonFamilyGetsTheBlockAndItsTimers)
{
    // The common family's image is 29183 bytes and opens with the default block.
    const QByteArray image = configuracaoPadrao(model::QELZorvel);
    ASSERT_EQ(image.size(), 29183);
    QByteArray expected = CFGPADRAO();
    expected[1493] = 15;
    // The image equals the block except for byte 1493.
    EXPECT_TRUE(image.left(8097) == expected) << "the block, with byte 1493 set";
    EXPECT_EQ(image[1493], 15);
    EXPECT_EQ(image.mid(8552, 4), QByteArray(4, 30));
    EXPECT_EQ(image[678], 0);
    EXPECT_EQ(image[681], 0);
    // Past the block, only the four bytes at 8552 are non-zero.
    EXPECT_EQ(image.mid(8097).count('\0'), 29183 - 8097 - 4);

    // These bus models get 16 and 12 at offsets 678 and 681, where the common family has zero.
    for (std::uint8_t bus : {model::QELMezvin, model::QELDrumel, model::QELFosken}) {
        const QByteArray busImage = configuracaoPadrao(bus);
        EXPECT_EQ(busImage[678], 16) << int(bus);
        EXPECT_EQ(busImage[681], 12) << int(bus);
    }
}

TEST(DefaultConfiguration, GalvirGetsItsCommunicatorDefaultsOnly)
{
    const QByteArray image = configuracaoPadrao(model::QELGalvir);
    ASSERT_EQ(image.size(), 29183);
    EXPECT_EQ(image.mid(70, 5), "00000");
    EXPECT_EQ(image.mid(145, 5), "00000");
    EXPECT_EQ(image.mid(191, 5), QByteArray("9009\0", 5));
    EXPECT_EQ(image.mid(236, 5), QByteArray("9009\0", 5));
    for (int at : {242, 248, 250})
        EXPECT_EQ(image[at], 1) << at;
    for (int at : {268, 269, 270})
        EXPECT_EQ(static_cast<unsigned char>(image[at]), 0x87) << at;
    // Galvir carries no default block, so byte 0 is zero.
    EXPECT_EQ(image[0], 0) << "no default block";
    // The non-zero bytes are 5 + 5 + 4 + 4 + 3 + 3 = 24. Each "9009\0" field contributes four,
    // because its fifth byte is zero.
    EXPECT_EQ(image.count('\0'), 29183 - 5 - 5 - 4 - 4 - 3 - 3);
}

TEST(DefaultMessages, BusDeviceModelsGetTheirDeviceNames)
{
    const QByteArray messages = mensagensPadrao(model::QELMezvin, configuracaoPadrao(model::QELMezvin));
    ASSERT_EQ(messages.size(), 10000);
    // Offsets are written as panel addresses. The message image starts at panel address 2048, so
    // for example 4368 reads image offset 2320.
    const auto at = [&](int panel) { return nameAt(messages, panel - 2048); };
    EXPECT_EQ(at(2048), "Zona 01");
    EXPECT_EQ(at(2048 + 63 * 16), "Zona 64");
    EXPECT_EQ(at(4368), "Norvastel");
    EXPECT_EQ(at(4112), "Teclado 01");
    EXPECT_EQ(at(4112 + 4 * 16), "Receptor 01");
    EXPECT_EQ(at(4112 + 8 * 16), "Exp. PGM 01");
    EXPECT_EQ(at(4112 + 15 * 16), "Exp. Zonas 04");
    EXPECT_EQ(at(4624), "Pânico SF 01");
    EXPECT_EQ(at(4624 + 44 * 16), "Pânico SF 45");
    EXPECT_EQ(at(5358), "Incêndio SF 01");

    const QByteArray fosken = mensagensPadrao(model::QELFosken, configuracaoPadrao(model::QELFosken));
    // Fosken has its model name at 4400 instead of 4368, has expanders up to 06, and keeps 28 zero
    // bytes at 8645.
    EXPECT_EQ(nameAt(fosken, 4400 - 2048), "QEL Fosken");
    EXPECT_EQ(nameAt(fosken, 4112 + 17 * 16 - 2048), "Exp. Zonas 06");
    EXPECT_EQ(fosken.mid(8645 - 2048, 28), QByteArray(28, '\0'));
}

TEST(DefaultMessages, LowBaseModelsStartAt1792)
{
    const QByteArray messages = mensagensPadrao(model::QELJovrak, configuracaoPadrao(model::QELJovrak));
    ASSERT_EQ(messages.size(), 10000);
    // For this model the image starts at 1792, so "Zona 01" sits at image offset 256 and the first
    // 28 bytes are zero.
    EXPECT_EQ(nameAt(messages, 2048 - 1792), "Zona 01");
    EXPECT_EQ(nameAt(messages, 4368 - 1792), ModelName(model::QELJovrak));
    EXPECT_EQ(messages.left(28), QByteArray(28, '\0'));
    // Unnamed models carry the default block's own texts.
    const QByteArray plain = mensagensPadrao(model::QELZorvel, configuracaoPadrao(model::QELZorvel));
    // The message image is simply bytes 2048 to 12047 of the configuration image.
    EXPECT_TRUE(plain == configuracaoPadrao(model::QELZorvel).mid(2048, 10000));
    EXPECT_EQ(nameAt(plain, 0), "Zona 01");
}

TEST(DefaultMessages, NortakNameTableAndItsImage)
{
    // The Nortak name table has 250 zone names of 16 bytes from offset 0, user names from 4000,
    // and panic names from 69920.
    const QByteArray table = nomesPadraoQELNortak();
    ASSERT_EQ(table.size(), 86824);
    EXPECT_EQ(nameAt(table, 0), "Zona 001");
    EXPECT_EQ(nameAt(table, 249 * 16), "Zona 250");
    EXPECT_EQ(nameAt(table, 4000), "Usuario Master");
    EXPECT_EQ(nameAt(table, 4016), "Usuario 0001");
    EXPECT_EQ(nameAt(table, 67968), "Instalador");
    EXPECT_EQ(nameAt(table, 67968 + 16), "Usuario 3999");
    EXPECT_EQ(nameAt(table, 69920), "Panico SF 0001");
    EXPECT_EQ(nameAt(table, 69920 + 998 * 16), "Panico SF 0999");
    EXPECT_EQ(nameAt(table, 86304), "Incendio SF 01");
    EXPECT_EQ(nameAt(table, 86320), "QEL Nortak");
    EXPECT_EQ(table.mid(86336, 24), QByteArray(24, '\0'));
    EXPECT_EQ(nameAt(table, 86360), "Teclado 0001");
    EXPECT_EQ(nameAt(table, 86648), "Receptor 0005");
    EXPECT_EQ(nameAt(table, 86712), "Receptor 0005");
    EXPECT_EQ(nameAt(table, 86808), "Exp. Zona 0012");

    // The packed image is 86928 bytes. Offsets in it are given as panel addresses minus 48384, so
    // "Usuario Master" moves from table offset 4000 to image offset 4096, and the model name now
    // comes before the panic names.
    const QByteArray image = empacotaNomesQELNortak(table);
    ASSERT_EQ(image.size(), 86928);
    EXPECT_EQ(nameAt(image, 0), "Zona 001");
    EXPECT_EQ(nameAt(image, 52480 - 48384), "Usuario Master");
    EXPECT_EQ(nameAt(image, 118400 - 48384), "QEL Nortak");
    EXPECT_EQ(nameAt(image, 118416 - 48384), "Panico SF 0001");
    EXPECT_EQ(nameAt(image, 134800 - 48384), "Incendio SF 01");
    EXPECT_EQ(nameAt(image, 86464), "Teclado 0001");
    EXPECT_EQ(nameAt(image, 86464 + 28 * 16), "Exp. Zona 0012");
}

class DefaultImagesStored : public test::QelDatabaseTest {
protected:
    // Takes the single row whose selected column sorts highest for the client. The table and
    // column are formatted into the SQL text; only the client code is bound.
    QByteArray newest(const char *table, const char *column, int client)
    {
        auto value = db::Query(db(), QString("SELECT FIRST 1 %1 FROM %2 WHERE QELCLIENTE_QELCODIGO = ? "
                                             "ORDER BY 1 DESC")
                                         .arg(column, table))
                         .bind(client)
                         .value();
        EXPECT_TRUE(value);
        return value ? value->toByteArray() : QByteArray();
    }
};

TEST_F(DefaultImagesStored, NewClientOfEachFamilyGetsBothImages)
{
    struct Family {
        std::uint8_t model;
        int configSize;
        int messageSize;
    };
    // Config and message sizes per family. Nortak is the only one with larger images.
    for (const Family &f : {Family{model::QELZorvel, 29183, 10000}, Family{model::QELGalvir, 29183, 10000},
                            Family{model::QELLupard, 29183, 10000}, Family{model::QELNortak, 46698, 86928}}) {
        ClienteEdit edit;
        edit.descricao = ModelName(f.model);
        edit.cliente = "Cliente";
        edit.modelo = f.model;
        edit.novaSenha = edit.confirmacao = "123456";
        auto codigo = SalvaEdicao(db(), HistoryAuthor{1, 0}, edit);
        // A failed save carries its reason in errorMessage.
        ASSERT_TRUE(codigo) << codigo.errorMessage().toStdString();
        auto stored = db::Query(db(), "SELECT CFG_BINDADOS, USUARIO_USUCODIGO, CFG_CHECKSUM, CFG_DATAOPE "
                                      "FROM CONFIGQEL WHERE QELCLIENTE_QELCODIGO = ?")
                          .bind(*codigo)
                          .rows();
        ASSERT_TRUE(stored);
        // A new client gets exactly one configuration row.
        ASSERT_EQ(stored->size(), 1) << int(f.model);
        const QSqlRecord &r = stored->front();
        EXPECT_EQ(r.value(0).toByteArray(), configuracaoPadrao(f.model)) << int(f.model);
        EXPECT_EQ(r.value(0).toByteArray().size(), f.configSize);
        // The row records user 1, checksum 0 and a valid date.
        EXPECT_EQ(r.value(1).toInt(), 1);
        EXPECT_EQ(r.value(2).toInt(), 0);
        EXPECT_TRUE(r.value(3).toDateTime().isValid());
        EXPECT_EQ(newest("MESSAGEQEL", "MSG_BINDADOS", *codigo).size(), f.messageSize) << int(f.model);
    }
    // Relies on the fourth client saved in the loop, the Nortak one, having code 4.
    EXPECT_EQ(nameAt(newest("MESSAGEQEL", "MSG_BINDADOS", 4), 86464), "Teclado 0001");
}

} // namespace
} // namespace qel
