#pragma once

// Configurations stored for a client the way the editor stores them: an
// editor record turned into the panel's image and inserted as a new row.

#include "db/Sql.h"
#include "editor/ConfigStore.h"
#include "editor/EditorRecord.h"
#include "editor/NortakRecord.h"
#include "editor/RecordMapping.h"

#include <QSqlDatabase>
#include <QTime>

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

namespace qel::test {

// The panel a client stands for: its model and firmware version byte.
inline void setClientPanel(const QSqlDatabase &db, int client, std::uint8_t model, std::uint8_t firmware)
{
    const Status updated = db::Query(db, "UPDATE QELCLIENTE SET QEL_MODELO=?, QEL_VFIRMWARE=? WHERE QEL_CODIGO=?")
                               .bind(int(model))
                               .bind(int(firmware))
                               .bind(client)
                               .exec();
    EXPECT_TRUE(updated) << updated.errorMessage().toStdString();
}

inline qint64 storeConfiguration(const QSqlDatabase &db, qint64 client, qint64 operatorCode, std::uint8_t model,
                                 std::uint8_t firmware, const editor::EditorRecord &record)
{
    editor::ConfigImage image = editor::emptyImage();
    editor::RegistroParaImagem(record, image, model, firmware);
    const Result<qint64> code =
        editor::insertConfiguration(db, client, operatorCode, image, editor::ImageShape{model, firmware});
    EXPECT_TRUE(code) << code.errorMessage().toStdString();
    return code ? *code : 0;
}

// The same for QEL Nortak: its record turned into its 254241-byte image.
inline qint64 storeNortakConfiguration(const QSqlDatabase &db, qint64 client, qint64 operatorCode,
                                       std::uint8_t firmware, const editor::NortakRecord &record)
{
    editor::ConfigImage image(editor::kNortakImageSize, 0);
    editor::nortakRecordToImage(record, image, QTime(12, 0));
    const Result<qint64> code =
        editor::insertConfiguration(db, client, operatorCode, image, editor::ImageShape{37, firmware});
    EXPECT_TRUE(code) << code.errorMessage().toStdString();
    return code ? *code : 0;
}

// Telephone number n (1..9) of the "Comunicação" page: ten bytes of digit
// nibbles at record 403 + 10n.
inline void setPhone(editor::EditorRecord &record, int n, std::initializer_list<std::uint8_t> bytes)
{
    int offset = 403 + 10 * n;
    for (int i = 0; i < 10; ++i)
        record[std::size_t(offset + i)] = 0;
    for (std::uint8_t b : bytes)
        record[std::size_t(offset++)] = b;
}

// The "Temporizada" zone-type bit array: one bit per zone from record 312.
inline void setDelayedZone(editor::EditorRecord &record, int zone)
{
    record[std::size_t(312 + (zone - 1) / 8)] |= std::uint8_t(1U << ((zone - 1) % 8));
}

} // namespace qel::test
