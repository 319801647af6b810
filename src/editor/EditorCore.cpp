/*
 * Gives EditorCore its database side. Every access goes through inTransaction, which runs the work
 * on the host's connection, commits only when the work succeeds and calls the host's error hook on
 * any failure. readStored loads an image and its comment, store writes a new configuration row
 * and/or the comment and then updates configCode and the flags, and LerComentarios and
 * SalvarComentarios handle only the comment. Host callbacks may be empty.
 */
#include "editor/EditorCore.h"

#include "base/NameTables.h"
#include "db/Sql.h"
#include "editor/ConfigStore.h"

namespace qel::editor {

EditorCore::EditorCore(EditorHost host) : m_host(std::move(host)) {}

QSqlDatabase EditorCore::database() const
{
    // Without a database callback the connection is a default, invalid QSqlDatabase, so a
    // transaction on it fails to start.
    return m_host.database ? m_host.database() : QSqlDatabase();
}

Status EditorCore::inTransaction(const std::function<Status(const QSqlDatabase &)> &work) const
{
    const QSqlDatabase db = database();
    // The lambda confines tx to its own scope, so the transaction is finished before the error
    // hook runs.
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

Result<EditorCore::Stored> EditorCore::readStored(qint64 code, int imageSize) const
{
    Stored stored;
    // Preset to zeros so that a client with no stored configuration still gets an image of
    // imageSize bytes.
    stored.image.assign(static_cast<std::size_t>(imageSize), 0);
    const Status read = inTransaction([&](const QSqlDatabase &db) -> Status {
        if (code == 0) {
            auto newest = newestConfiguration(db, clientCode);
            if (!newest)
                return newest.error();
            code = *newest;
        }
        // A client with no configuration (newest 0) ends here successfully, with the zero image
        // and no comments.
        if (code <= 0)
            return {};
        auto image = readConfigurationImage(db, code, imageSize);
        if (!image)
            return image.error();
        stored.image = std::move(*image);
        auto comment = readComment(db, code);
        if (!comment)
            return comment.error();
        stored.comments = *comment;
        return {};
    });
    if (!read)
        return read.error();
    stored.code = std::max<qint64>(code, 0);
    return stored;
}

Status EditorCore::store(const ConfigImage *image, bool newRow)
{
    // Without an image no row can be inserted, so only the comment may be written; with nothing to
    // write, only changed is cleared.
    newRow = newRow && image;
    if (!newRow && !commentsChanged) {
        changed = false;
        return {};
    }
    const qint64 operatorCode = m_host.operatorCode ? m_host.operatorCode() : 0;
    // A comment-only save attaches the comment to the current configCode.
    qint64 code = configCode;
    const Status stored = inTransaction([&](const QSqlDatabase &db) -> Status {
        if (newRow) {
            auto key = insertConfiguration(db, clientCode, operatorCode, *image, ImageShape{model, firmware});
            if (!key)
                return key.error();
            code = *key;
        }
        return writeComment(db, clientCode, operatorCode, code, newRow, comments);
    });
    // On failure configCode and every flag stay as they were.
    if (!stored)
        return stored;

    configCode = code;
    imageAsRead = false;
    if (newRow && m_host.gravaHistorico)
        m_host.gravaHistorico(history_action::AlteracaoConfiguracao, code);
    changed = false;
    commentsChanged = false;
    return {};
}

Status EditorCore::LerComentarios(qint64 code)
{
    QStringList lines;
    const Status read = inTransaction([&](const QSqlDatabase &db) -> Status {
        auto comment = readComment(db, code);
        if (!comment)
            return comment.error();
        lines = *comment;
        return {};
    });
    // The loaded comments replace the current ones only when the read succeeded.
    if (read)
        comments = lines;
    return read;
}

Status EditorCore::SalvarComentarios(qint64 code, bool newConfiguration)
{
    const qint64 operatorCode = m_host.operatorCode ? m_host.operatorCode() : 0;
    return inTransaction([&](const QSqlDatabase &db) {
        return writeComment(db, clientCode, operatorCode, code, newConfiguration, comments);
    });
}

} // namespace qel::editor
