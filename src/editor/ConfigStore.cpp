/*
 * Reads and writes rows of CONFIGQEL (stored configuration images with their model and firmware)
 * and CONFIGCMT (their comments), each function returning a Result that carries the failed query's
 * error. Lookups use max() over the codes, so the highest code counts as the newest. Inserts take
 * their key from a generator first. readConfigurationRecord chains the image read,
 * ImagemParaRegistro and RecuperaSombraChime into an editor record. A comment is one blob of
 * lines: commentBlob builds it and commentLines splits it, and writeComment uses commentOf to
 * choose between updating a row and inserting one.
 */
#include "editor/ConfigStore.h"

#include "base/Cp1252.h"
#include "db/Sql.h"
#include "editor/RecordMapping.h"

#include <QSqlRecord>
#include <QStringDecoder>

#include <algorithm>

namespace qel::editor {

Result<qint64> newestConfiguration(const QSqlDatabase &db, qint64 clientCode)
{
    auto newest = db::Query(db, QStringLiteral("SELECT max(CFG_CODIGO) FROM CONFIGQEL WHERE QELCLIENTE_QELCODIGO=?"))
                      .bind(clientCode)
                      .value();
    if (!newest)
        return newest.error();
    // With no rows for the client, max() still yields one value, NULL, which becomes 0; callers
    // read 0 as no configuration.
    return newest->isNull() ? qint64{0} : newest->toLongLong();
}

Result<std::optional<qint64>> configurationClient(const QSqlDatabase &db, qint64 configCode)
{
    auto owner = db::Query(db, QStringLiteral("SELECT QELCLIENTE_QELCODIGO FROM CONFIGQEL WHERE CFG_CODIGO=?"))
                     .bind(configCode)
                     .firstRow();
    if (!owner)
        return owner.error();
    // No row is a success with an empty optional, so an unknown code can be told apart from a
    // failed query.
    if (!owner->has_value())
        return std::optional<qint64>();
    return std::optional<qint64>((*owner)->value(0).toLongLong());
}

Result<ConfigImage> readConfigurationImage(const QSqlDatabase &db, qint64 configCode, int imageSize)
{
    auto blob = db::Query(db, QStringLiteral("SELECT CFG_BINDADOS FROM CONFIGQEL WHERE CFG_CODIGO=?"))
                    .bind(configCode)
                    .firstRow();
    if (!blob)
        return blob.error();
    if (!blob->has_value())
        return makeError(QStringLiteral("CONFIGQEL %1 does not exist").arg(configCode));
    const QByteArray bytes = (*blob)->value(0).toByteArray();
    // A missing row is an error here, but a NULL or short blob is not: the image starts zeroed and
    // only min(blob size, imageSize) bytes are copied, so a 100-byte blob in a 29183-byte image
    // leaves 29083 trailing zeros, and a longer blob is cut.
    ConfigImage image(static_cast<std::size_t>(imageSize), 0);
    std::copy_n(bytes.constData(), std::min<qsizetype>(bytes.size(), imageSize), image.begin());
    return image;
}

Result<qint64> insertConfiguration(const QSqlDatabase &db, qint64 clientCode, qint64 operatorCode,
                                   const ConfigImage &image, const ImageShape &shape)
{
    // The key is taken before the insert: asking for max(CFG_CODIGO) afterwards
    // could return a row another desk stored for the same client meanwhile.
    auto key = db::nextKey(db, QStringLiteral("GEN_CONFIGQEL_ID"));
    if (!key)
        return key.error();
    const QByteArray blob(reinterpret_cast<const char *>(image.data()), static_cast<qsizetype>(image.size()));
    // An unknown model or firmware binds a null QVariant, so the column stays NULL and
    // configurationShape later reports it as unknown; the checksum column is always written as 0.
    const Status inserted =
        db::Query(db, QStringLiteral("INSERT INTO CONFIGQEL (CFG_CODIGO,QELCLIENTE_QELCODIGO,USUARIO_USUCODIGO,"
                                     "CFG_DATAOPE,CFG_CHECKSUM,CFG_BINDADOS,CFG_MODELO,CFG_VFIRMWARE) "
                                     "values (?,?,?,'NOW',0,?,?,?)"))
            .bind(*key)
            .bind(clientCode)
            .bind(operatorCode)
            .bind(blob)
            .bind(shape.model ? QVariant(*shape.model) : QVariant())
            .bind(shape.firmware ? QVariant(*shape.firmware) : QVariant())
            .exec();
    if (!inserted)
        return inserted.error();
    return *key;
}

Result<EditorRecord> readConfigurationRecord(const QSqlDatabase &db, qint64 configCode, std::uint8_t model,
                                             std::uint8_t firmware)
{
    Result<ConfigImage> image = readConfigurationImage(db, configCode);
    if (!image)
        return image.error();
    EditorRecord record{};
    // The image is mapped for the caller's model and firmware, not the stored ones; the chime
    // recovery must follow the mapping, since it reads the chime bytes the mapping filled.
    ImagemParaRegistro(*image, record, model, firmware);
    RecuperaSombraChime(record);
    return record;
}

Result<ImageShape> configurationShape(const QSqlDatabase &db, qint64 configCode)
{
    auto row = db::Query(db, QStringLiteral("SELECT CFG_MODELO, CFG_VFIRMWARE FROM CONFIGQEL WHERE CFG_CODIGO=?"))
                   .bind(configCode)
                   .firstRow();
    if (!row)
        return row.error();
    if (!*row)
        return makeError(QStringLiteral("Configuration %1 is not stored").arg(configCode));
    ImageShape shape;
    // A field stays unset only when its column is NULL; a stored 0 is kept as 0.
    if (const QVariant model = (*row)->value(0); !model.isNull())
        shape.model = model.toInt();
    if (const QVariant firmware = (*row)->value(1); !firmware.isNull())
        shape.firmware = firmware.toInt();
    return shape;
}

Result<qint64> previousConfiguration(const QSqlDatabase &db, qint64 clientCode, qint64 configCode)
{
    auto value = db::Query(db, QStringLiteral("SELECT max(CFG_CODIGO) FROM CONFIGQEL WHERE QELCLIENTE_QELCODIGO=? "
                                              "AND CFG_CODIGO<?"))
                     .bind(clientCode)
                     .bind(configCode)
                     .value();
    if (!value)
        return value.error();
    // Only strictly smaller codes count, so gaps in the key sequence do not matter, and the
    // client's oldest configuration gives 0.
    return value->isNull() ? 0 : value->toLongLong();
}

Result<std::optional<qint64>> commentOf(const QSqlDatabase &db, qint64 configCode)
{
    auto row = db::Query(db, QStringLiteral("SELECT max(CMT_CODIGO) FROM CONFIGCMT WHERE CONFIGQEL_CFGCODIGO=?"))
                   .bind(configCode)
                   .value();
    if (!row)
        return row.error();
    // If several comment rows point at the configuration, the highest CMT_CODIGO is used; a NULL
    // or non-positive value counts as none.
    if (row->isNull() || row->toLongLong() < 1)
        return std::optional<qint64>{};
    return std::optional<qint64>{row->toLongLong()};
}

Result<QStringList> readComment(const QSqlDatabase &db, qint64 configCode)
{
    auto number = commentOf(db, configCode);
    if (!number)
        return number.error();
    if (!number->has_value())
        return QStringList{};
    auto blob =
        db::Query(db, QStringLiteral("SELECT CMT_COMENT FROM CONFIGCMT WHERE CMT_CODIGO=?")).bind(**number).value();
    if (!blob)
        return blob.error();
    // A NULL blob converts to an empty array, which commentLines turns into no lines.
    return commentLines(blob->toByteArray());
}

Status writeComment(const QSqlDatabase &db, qint64 clientCode, qint64 operatorCode, qint64 configCode,
                    bool newConfiguration, const QStringList &lines)
{
    std::optional<qint64> existing;
    // A configuration just inserted cannot have a comment yet, so the lookup is skipped and an
    // insert follows.
    if (!newConfiguration) {
        auto number = commentOf(db, configCode);
        if (!number)
            return number.error();
        existing = *number;
    }
    if (existing) {
        return db::Query(db, QStringLiteral("UPDATE CONFIGCMT SET QELCLIENTE_QELCODIGO=?,USUARIO_USUCODIGO=?,"
                                            "CONFIGQEL_CFGCODIGO=?,CMT_DATARG='NOW',CMT_COMENT=? WHERE CMT_CODIGO=?"))
            .bind(clientCode)
            .bind(operatorCode)
            .bind(configCode)
            .bind(commentBlob(lines))
            .bind(*existing)
            .exec();
    }
    // Reached when no comment row exists: the new row takes its key from its own generator.
    auto key = db::nextKey(db, QStringLiteral("GEN_CONFIGCMT_ID"));
    if (!key)
        return key.error();
    return db::Query(db, QStringLiteral("INSERT INTO CONFIGCMT (CMT_CODIGO,QELCLIENTE_QELCODIGO,USUARIO_USUCODIGO,"
                                        "CONFIGQEL_CFGCODIGO,CMT_DATARG,CMT_COMENT) values (?,?,?,?,'NOW',?)"))
        .bind(*key)
        .bind(clientCode)
        .bind(operatorCode)
        .bind(configCode)
        .bind(commentBlob(lines))
        .exec();
}

QByteArray commentBlob(const QStringList &lines)
{
    QByteArray blob;
    for (const QString &line : lines)
        blob += line.toUtf8() + "\r\n";
    return blob;
}

QStringList commentLines(const QByteArray &blob)
{
    if (blob.isEmpty())
        return {};
    // The database's character set is UTF-8; a comment that is not valid
    // UTF-8 came from an older 8-bit database and is read as code page 1252.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(blob);
    if (utf8.hasError())
        text = fromCp1252(blob);
    // Tracing "a\r\nb\r\n": it becomes "a\nb\n", the one trailing newline is chopped and the split
    // gives {"a", "b"}, undoing commentBlob; a blob of just "\r\n" gives one empty line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

} // namespace qel::editor
