#include "editor/ProgramacaoCore.h"

#include "base/NameTables.h"
#include "db/Sql.h"
#include "editor/ConfigStore.h"
#include "editor/RecordMapping.h"

#include <algorithm>

namespace qel::editor {

ProgramacaoCore::ProgramacaoCore(EditorHost host) : m_host(std::move(host)) {}

QSqlDatabase ProgramacaoCore::database() const
{
    return m_host.database ? m_host.database() : QSqlDatabase();
}

Status ProgramacaoCore::inTransaction(const std::function<Status(const QSqlDatabase &)> &work) const
{
    const QSqlDatabase db = database();
    const Status status = [&]() -> Status {
        db::Transaction tx(db);
        if (!tx.started())
            return tx.started();
        if (Status done = work(db); !done)
            return done;
        return tx.commit();
    }();
    // Only now, with the transaction rolled back, may a lost connection be
    // reopened.
    if (!status && m_host.afterDatabaseError)
        m_host.afterDatabaseError();
    return status;
}

Status ProgramacaoCore::LerConfiguracoes(qint64 code)
{
    ConfigImage loaded = emptyImage();
    QStringList lines;
    const Status read = inTransaction([&](const QSqlDatabase &db) -> Status {
        if (code == 0) {
            auto newest = newestConfiguration(db, clientCode);
            if (!newest)
                return newest.error();
            code = *newest;
        }
        if (code <= 0)
            return {};
        auto stored = readConfigurationImage(db, code);
        if (!stored)
            return stored.error();
        loaded = std::move(*stored);
        auto comment = readComment(db, code);
        if (!comment)
            return comment.error();
        lines = *comment;
        return {};
    });
    if (!read)
        return read;

    if (image)
        *image = loaded;
    if (record) {
        record->fill(0);
        if (code > 0) {
            editor::ImagemParaRegistro(loaded, *record, model, firmware);
            RecuperaSombraChime(*record);
        }
    }
    configCode = code;
    comments = lines;
    return {};
}

Status ProgramacaoCore::SalvarConfiguracoes()
{
    if (record) {
        CopiaSombraChime(*record);
        // An image just read from the panel is stored as it came.
        if (!imageAsRead)
            RegistroParaImagem();
    }
    // A comment needs a configuration to belong to: a client with none stored
    // yet gets one, or the comment would hang on configuration 0 and show for
    // every client without a configuration.
    const bool insertRow = record && image && (changed || (commentsChanged && configCode == 0));
    if (!insertRow && !commentsChanged) {
        changed = false;
        return {};
    }

    const qint64 operatorCode = m_host.operatorCode ? m_host.operatorCode() : 0;
    qint64 code = configCode;
    const Status stored = inTransaction([&](const QSqlDatabase &db) -> Status {
        if (insertRow) {
            auto key = insertConfiguration(db, clientCode, operatorCode, *image, ImageShape{model, firmware});
            if (!key)
                return key.error();
            code = *key;
        }
        return writeComment(db, clientCode, operatorCode, code, insertRow, comments);
    });
    if (!stored)
        return stored;

    configCode = code;
    imageAsRead = false;
    if (insertRow && m_host.gravaHistorico)
        m_host.gravaHistorico(history_action::AlteracaoConfiguracao, code);
    changed = false;
    commentsChanged = false;
    return {};
}

Status ProgramacaoCore::LerComentarios(qint64 code)
{
    QStringList lines;
    const Status read = inTransaction([&](const QSqlDatabase &db) -> Status {
        auto comment = readComment(db, code);
        if (!comment)
            return comment.error();
        lines = *comment;
        return {};
    });
    if (read)
        comments = lines;
    return read;
}

Status ProgramacaoCore::SalvarComentarios(qint64 code, bool newConfiguration)
{
    const qint64 operatorCode = m_host.operatorCode ? m_host.operatorCode() : 0;
    return inTransaction([&](const QSqlDatabase &db) {
        return writeComment(db, clientCode, operatorCode, code, newConfiguration, comments);
    });
}

void ProgramacaoCore::ImagemParaRegistro()
{
    if (record && image) {
        editor::ImagemParaRegistro(*image, *record, model, firmware);
        imageAsRead = true;
    }
}

void ProgramacaoCore::AtualizaFirmware(std::uint8_t version)
{
    if (version == firmware)
        return;
    const std::vector<MappingRow> before = mappingRowsFor(model, firmware);
    firmware = version;
    if (!record || !image)
        return;
    // The rows the new version brings read their bytes from the image now,
    // so that they go back to the panel as it holds them, not as zeros.
    for (const MappingRow &row : mappingRowsFor(model, version)) {
        const bool known = std::any_of(before.begin(), before.end(), [&](const MappingRow &old) {
            return old.record == row.record && old.image == row.image && old.length == row.length;
        });
        if (!known && row.image + row.length <= static_cast<int>(image->size()) &&
            row.record + row.length <= kEditorRecordSize)
            std::copy_n(image->begin() + row.image, row.length, record->begin() + row.record);
    }
}

void ProgramacaoCore::RegistroParaImagem()
{
    if (record && image) {
        image->resize(kConfigImageSize);
        editor::RegistroParaImagem(*record, *image, model, firmware);
        imageAsRead = false;
    }
}

void ProgramacaoCore::PreparaImagemParaRecepcao(int page)
{
    if (!image)
        return;
    if (page == 0 || !record) {
        image->assign(kConfigImageSize, 0);
        return;
    }
    RegistroParaImagem();
}

bool ProgramacaoCore::differs(int offset, int length) const
{
    if (!compare || !record || !reference || offset < 0 || offset + length > kEditorRecordSize)
        return false;
    return !std::equal(record->begin() + offset, record->begin() + offset + length, reference->begin() + offset);
}

bool ProgramacaoCore::bitDiffers(int offset, int bit) const
{
    if (!compare || !record || !reference || offset < 0 || offset >= kEditorRecordSize)
        return false;
    return (((*record)[offset] ^ (*reference)[offset]) >> bit & 1) != 0;
}

} // namespace qel::editor
