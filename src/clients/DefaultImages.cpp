#include "clients/DefaultImages.h"

#include "base/ModelCatalogue.h"
#include "base/PanelCodings.h"
#include "db/Sql.h"

#include <algorithm>

namespace qel {
namespace {

constexpr int kNameField = 16;

void fill(QByteArray &image, int from, int to, char value)
{
    for (int i = from; i <= to && i < image.size(); ++i)
        image[i] = value;
}

void put(QByteArray &image, int at, const QByteArray &bytes)
{
    for (int i = 0; i < bytes.size() && at + i < image.size(); ++i)
        image[at + i] = bytes[i];
}

// Where the keypad message lies below the texts, the texts' image starts with
// it at 1792.
constexpr int kLowNameBase = 1792;
constexpr int kNameBase = 2048;

QByteArray buildCfgPadrao()
{
    QByteArray block(kCfgPadraoSize, '\0');
    // The block's mark: a panel reads its first three bytes to tell a
    // programmed memory from an erased one, so an upload of the default is
    // taken as a valid configuration.
    block[0] = char(0x12);
    block[1] = char(0x34);
    block[2] = char(0xAA);
    // Zone names "Zona 01".."Zona 64" (zone z in the field at 2048 + 16(z-1)),
    // then the users: the master in the first user field at 3072 and users
    // 01..63 after it. Every other byte stays zero, which is the factory state
    // of each option (disabled, no phone number, no account, no schedule);
    // the timers a new client needs are set by configuracaoPadrao.
    escreveNomes(block, 2048, QStringLiteral("Zona"), 1, 64, 2);
    escreveNomes(block, 3072, QStringLiteral("Usuario Master"));
    escreveNomes(block, 3072 + kNameField, QStringLiteral("Usuario"), 1, 63, 2);
    return block;
}

Status storeImage(const QSqlDatabase &db, const QString &sql, const QString &generator, int operador, int codigo,
                  const QByteArray &image)
{
    auto key = db::nextKey(db, generator);
    if (!key)
        return key.error();
    return db::Query(db, sql).bind(*key).bind(codigo).bind(operador).bind(image).exec();
}

bool storeConfig(const QSqlDatabase &db, int operador, int codigo, const QByteArray &image)
{
    return storeImage(db,
                      QStringLiteral("INSERT INTO CONFIGQEL (CFG_CODIGO, QELCLIENTE_QELCODIGO, USUARIO_USUCODIGO, "
                                     "CFG_DATAOPE, CFG_CHECKSUM, CFG_BINDADOS) VALUES (?, ?, ?, 'NOW', 0, ?)"),
                      QStringLiteral("GEN_CONFIGQEL_ID"), operador, codigo, image)
        .ok();
}

bool storeMessages(const QSqlDatabase &db, int operador, int codigo, const QByteArray &image)
{
    return storeImage(db,
                      QStringLiteral("INSERT INTO MESSAGEQEL (MSG_CODIGO, QELCLIENTE_QELCODIGO, USUARIO_USUCODIGO, "
                                     "MSG_DATARG, MSG_BINDADOS) VALUES (?, ?, ?, 'NOW', ?)"),
                      QStringLiteral("GEN_MESSAGEQEL_ID"), operador, codigo, image)
        .ok();
}

} // namespace

const QByteArray &CFGPADRAO()
{
    static const QByteArray block = buildCfgPadrao();
    return block;
}

void escreveNomes(QByteArray &image, int start, const QString &word, int first, int last, int digits)
{
    if (digits <= 0) {
        put(image, start, StringToPanelText(word, kNameField));
        return;
    }
    for (int n = first, at = start; n <= last; ++n, at += kNameField) {
        const QString name = word + QLatin1Char(' ') + QString::number(n).rightJustified(digits, QLatin1Char('0'));
        put(image, at, StringToPanelText(name, kNameField));
    }
}

QByteArray configuracaoPadrao(std::uint8_t modelo)
{
    const ModelInfo info = modelInfo(modelo);
    if (info.editorFrame == EditorFrameKind::ProgramacaoQELNortak)
        return QByteArray(kNortakFirstConfigSize, '\0');
    QByteArray image(kDefaultConfigImageSize, '\0');
    if (info.communicator) {
        // The communicator: account fields "00000", both server ports 9009,
        // and the three links switched on with their default channel 0x87.
        put(image, 70, QByteArrayLiteral("00000"));
        put(image, 145, QByteArrayLiteral("00000"));
        put(image, 191, QByteArray("9009", 4) + '\0');
        put(image, 236, QByteArray("9009", 4) + '\0');
        for (int at : {242, 248, 250})
            image[at] = 1;
        for (int at : {268, 269, 270})
            image[at] = char(0x87);
        return image;
    }
    put(image, 0, CFGPADRAO());
    image[1493] = 15;
    fill(image, 8552, 8555, 30);
    if (info.extendedMemory()) {
        image[678] = 16;
        image[681] = 12;
    }
    return image;
}

QByteArray mensagensPadrao(std::uint8_t modelo, const QByteArray &configuracao)
{
    const ModelInfo info = modelInfo(modelo);
    QByteArray image = configuracao;
    image.resize(std::max<qsizetype>(image.size(), kDefaultConfigImageSize), '\0');
    if (info.defaultNames) {
        escreveNomes(image, 2048, QStringLiteral("Zona"), 1, 64, 2);
        const QString panelName =
            info.defaultPanelName ? QString::fromLatin1(info.defaultPanelName) : ModelName(modelo);
        escreveNomes(image, info.panelNameAddress, panelName);
        // The bus devices and wireless buttons of the extended memory.
        if (info.extendedMemory()) {
            int at = 4112;
            for (const char *word : {"Teclado", "Receptor", "Exp. PGM", "Exp. Zonas"}) {
                const int last = QLatin1String(word) == QLatin1String("Exp. Zonas") ? info.zoneExpanders : 4;
                escreveNomes(image, at, QString::fromLatin1(word), 1, last, 2);
                at += last * kNameField;
            }
            escreveNomes(image, 4624, QStringLiteral("Pânico SF"), 1, 45, 2);
            escreveNomes(image, 5358, QStringLiteral("Incêndio SF"), 1, 1, 2);
            fill(image, 8645, 8656, 0);
            fill(image, 8661, 8672, 0);
        }
        if (info.keypadMessageBelowTexts) {
            fill(image, 1792, 1803, 0);
            fill(image, 1808, 1819, 0);
        }
    }
    return image.mid(info.keypadMessageBelowTexts ? kLowNameBase : kNameBase, kMessageImageSize);
}

QByteArray nomesPadraoQELNortak()
{
    QByteArray table(kNortakNameTableSize, '\0');
    // In this order: a later row replaces what an earlier one wrote.
    escreveNomes(table, 0, QStringLiteral("Zona"), 1, 250, 3);
    escreveNomes(table, 4016, QStringLiteral("Usuario"), 1, 3999, 4);
    escreveNomes(table, 4000, QStringLiteral("Usuario Master"));
    escreveNomes(table, 67968, QStringLiteral("Instalador"));
    escreveNomes(table, 86360, QStringLiteral("Teclado"), 1, 4, 4);
    escreveNomes(table, 86424, QStringLiteral("Receptor"), 1, 4, 4);
    escreveNomes(table, 86488, QStringLiteral("Exp. PGM"), 1, 4, 4);
    escreveNomes(table, 86552, QStringLiteral("Exp. Zona"), 1, 6, 4);
    escreveNomes(table, 86648, QStringLiteral("Receptor"), 5, 8, 4);
    escreveNomes(table, 86712, QStringLiteral("Receptor"), 5, 5, 4);
    escreveNomes(table, 86728, QStringLiteral("Exp. Zona"), 7, 12, 4);
    escreveNomes(table, 69920, QStringLiteral("Panico SF"), 1, 999, 4);
    escreveNomes(table, 86304, QStringLiteral("Incendio SF 01"));
    escreveNomes(table, 86320, ModelName(model::QELNortak));
    fill(table, 86336, 86359, 0);
    return table;
}

QByteArray empacotaNomesQELNortak(const QByteArray &table)
{
    // Table position, image position (panel address - 48384), length.
    struct Row {
        int table;
        int image;
        int length;
    };
    static constexpr Row kRows[] = {
        {0, 0, 4000},          // zones 1..250
        {4000, 4096, 65536},   // users 0..4095
        {69920, 70032, 16384}, // wireless panic 1..1024
        {86304, 86416, 16},    // wireless fire
        {86320, 70016, 16},    // panel name
        {86336, 86432, 24},    // keypad message
        {86360, 86464, 464},   // bus devices 1..29: the stored image's appendix
    };
    QByteArray image(kNortakMessageImageSize, '\0');
    for (const Row &row : kRows) {
        for (int i = 0; i < row.length && row.table + i < table.size(); ++i)
            image[row.image + i] = table[row.table + i];
    }
    return image;
}

bool SalvaConfiguracaoPadraoQELNortak(const QSqlDatabase &db, int operador, int codigo)
{
    const bool config = storeConfig(db, operador, codigo, configuracaoPadrao(model::QELNortak));
    const bool names = storeMessages(db, operador, codigo, empacotaNomesQELNortak(nomesPadraoQELNortak()));
    return config && names;
}

bool SalvaConfiguracaoPadrao(const QSqlDatabase &db, int operador, int codigo, int modelo)
{
    const auto code = static_cast<std::uint8_t>(modelo);
    if (modelInfo(code).editorFrame == EditorFrameKind::ProgramacaoQELNortak)
        return SalvaConfiguracaoPadraoQELNortak(db, operador, codigo);
    const QByteArray config = configuracaoPadrao(code);
    // A configuration that could not be stored leaves the client without it;
    // the names are stored all the same.
    const bool stored = storeConfig(db, operador, codigo, config);
    return storeMessages(db, operador, codigo, mensagensPadrao(code, config)) && stored;
}

} // namespace qel
