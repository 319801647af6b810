#pragma once

#include "base/Result.h"
#include "editor/EditorRecord.h"

#include <QSqlDatabase>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace qel::editor {

// What the editor needs from the program around it. The main window fills it
// from its data module and work session; tests fill it with a test database.
struct EditorHost {
    // The main database connection.
    std::function<QSqlDatabase()> database;
    // Code of the logged-in operator (USU_CODIGO).
    std::function<qint64()> operatorCode;
    // GravaHistorico(action, item code). May be empty.
    std::function<void(int action, qint64 item)> gravaHistorico;
    // Called after a failed statement (the data module reopens a lost
    // connection). May be empty.
    std::function<void()> afterDatabaseError;
};

// What every programming frame keeps, whatever the layout of its record: the
// fields the owner sets, the flags the pages and the store keep, and the
// stored configuration and its comment in the database. The frames' cores
// add their record, reference and image and the conversions between them.
class EditorCore {
public:
    explicit EditorCore(EditorHost host = {});

    void setHost(EditorHost host) { m_host = std::move(host); }
    const EditorHost &host() const { return m_host; }

    // Set by the owner before the first load.
    std::uint8_t model = 0;
    std::uint8_t firmware = 0;
    qint64 clientCode = 0;
    int operatorLevel = 1;
    bool readOnly = false;

    bool changed = false;
    bool commentsChanged = false;
    // The image was just turned into the record (a download): storing it
    // keeps it as read, without converting the record back.
    bool imageAsRead = false;
    bool compare = false;
    qint64 configCode = 0;
    QStringList comments;

    Status LerComentarios(qint64 code);
    Status SalvarComentarios(qint64 code, bool newConfiguration);

protected:
    QSqlDatabase database() const;
    // Runs `work` in one transaction, committed when it succeeds.
    Status inTransaction(const std::function<Status(const QSqlDatabase &)> &work) const;
    // Stored configuration `code` (0: the client's newest) with its comment:
    // its code (0 when the client has none), its image cut or zero-padded to
    // `imageSize` bytes (all zero when there is none). On a database error
    // nothing is read.
    struct Stored {
        qint64 code = 0;
        ConfigImage image;
        QStringList comments;
    };
    Result<Stored> readStored(qint64 code, int imageSize) const;
    // The store of a save: `image` as a new configuration row when `newRow`,
    // and the comment, in one transaction; then the flags are cleared and
    // history 67 written for a new row. On failure the flags stay set (the
    // edits are not in the database) and the error is returned.
    Status store(const ConfigImage *image, bool newRow);

private:
    EditorHost m_host;
};

} // namespace qel::editor
