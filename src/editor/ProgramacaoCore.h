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

// The state of a programming frame and its database work, without widgets:
// the fields the owner sets (model, firmware, client, record, reference,
// image), the flags the pages and the store keep, and the stored
// configuration and its comment.
class ProgramacaoCore {
public:
    explicit ProgramacaoCore(EditorHost host = {});

    void setHost(EditorHost host) { m_host = std::move(host); }
    const EditorHost &host() const { return m_host; }

    // Set by the owner before the first load; the core never allocates or
    // frees the record, the reference or the image.
    std::uint8_t model = 0;
    std::uint8_t firmware = 0;
    qint64 clientCode = 0;
    int operatorLevel = 1;
    EditorRecord *record = nullptr;
    const EditorRecord *reference = nullptr;
    ConfigImage *image = nullptr;
    bool readOnly = false;

    bool changed = false;
    bool commentsChanged = false;
    // The image was just turned into the record (a download): storing it
    // keeps it as read, without converting the record back.
    bool imageAsRead = false;
    bool compare = false;
    // Set when the panel reports a firmware version other than the stored
    // one: the editing frame rebuilds its firmware-dependent pages when the
    // operator next switches pages.
    bool rebuildPending = false;
    qint64 configCode = 0;
    QStringList comments;

    // Database -> image -> record, then the comment. `code` 0 reads the
    // client's newest configuration; a client without one gets a zero image
    // and a zero record. The record is zero-filled before the mapping (it is
    // reused for every client: bytes no row covers must not carry the last
    // client's values). On a database error nothing changes.
    Status LerConfiguracoes(qint64 code);
    // Record -> image, and, when changed, a new configuration row with a new
    // comment row; when only the comment changed, the comment row of the
    // configuration shown. Both in one transaction. On success the flags are
    // cleared and history action 67 is written for a new row; on failure the
    // flags stay set (the edits are not in the database) and the error is
    // returned for the operator.
    Status SalvarConfiguracoes();
    Status LerComentarios(qint64 code);
    Status SalvarComentarios(qint64 code, bool newConfiguration);

    // Image -> record, for the model and firmware (after a download).
    void ImagemParaRegistro();
    // The panel reported another firmware version: the rows it brings are
    // read from the image into the record (the rest of the record, edits
    // included, stays).
    void AtualizaFirmware(std::uint8_t version);
    // Record -> image (before an upload or a store).
    void RegistroParaImagem();
    // The image a page download starts from: for one page (n > 0) the current
    // configuration, so that only that page's bytes change; for the whole
    // memory (n = 0) zeros.
    void PreparaImagemParaRecepcao(int page);

    // Whether record and reference differ at [offset, offset + length) / at
    // one bit. False while compare is off or there is no reference.
    bool differs(int offset, int length = 1) const;
    bool bitDiffers(int offset, int bit) const;

private:
    QSqlDatabase database() const;
    // Runs `work` in one transaction, committed when it succeeds.
    Status inTransaction(const std::function<Status(const QSqlDatabase &)> &work) const;

    EditorHost m_host;
};

} // namespace qel::editor
