#pragma once

#include "base/Result.h"
#include "editor/EditorCore.h"
#include "editor/EditorRecord.h"

#include <QSqlDatabase>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace qel::editor {

// The state of a programming frame and its database work, without widgets:
// the fields the owner sets (model, firmware, client, record, reference,
// image), the flags the pages and the store keep, and the stored
// configuration and its comment.
class ProgramacaoCore : public EditorCore {
public:
    explicit ProgramacaoCore(EditorHost host = {});

    // Set by the owner before the first load; the core never allocates or
    // frees the record, the reference or the image.
    EditorRecord *record = nullptr;
    const EditorRecord *reference = nullptr;
    ConfigImage *image = nullptr;

    // Set when the panel reports a firmware version other than the stored
    // one: the editing frame rebuilds its firmware-dependent pages when the
    // operator next switches pages.
    bool rebuildPending = false;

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
};

} // namespace qel::editor
