#pragma once

#include "base/Result.h"
#include "editor/EditorCore.h"
#include "editor/NortakRecord.h"

#include <QTime>

#include <functional>

namespace qel::editor {

// The state of QEL Nortak's programming frame and its database work, without
// widgets: as the common frame's core, on the model's own image (254241
// bytes), its own record (46698 bytes) and the packed user list the image
// carries.
class NortakCore : public EditorCore {
public:
    explicit NortakCore(EditorHost host = {});

    // Set by the owner before the first load; the core never allocates or
    // frees them. The image is sized by the core.
    NortakRecord *record = nullptr;
    const NortakRecord *reference = nullptr;
    ConfigImage *image = nullptr;
    // The computer's local time (the panel stamps each packed user with its
    // minute). Tests set a fixed one.
    std::function<QTime()> localTime = [] { return QTime::currentTime(); };

    // What the last conversion of an image found in its user list: the
    // entries it read and the damaged ones it skipped.
    const UserListReport &userList() const { return m_userList; }

    // Database -> image -> record, then the comment; `code` 0 reads the
    // client's newest configuration, a client without one gets a zero image
    // and a record without users. On a database error nothing changes.
    Status LerConfiguracoes(qint64 code);
    // Record -> image (onto the current image), and, when changed, a new
    // configuration row with a new comment row, in one transaction; as the
    // common frame's store.
    Status SalvarConfiguracoes();

    // The panel reported another firmware version: the record is laid out
    // the same for every version.
    void AtualizaFirmware(std::uint8_t version) { firmware = version; }

    // Image -> record (after a download).
    void ImagemParaRegistro();
    // Record -> image, onto the client's current image: bytes no row writes
    // go back to the panel as they were read.
    void RegistroParaImagem();
    // The image a page download starts from: the current configuration for
    // one page, zeros for the whole memory.
    void PreparaImagemParaRecepcao(int page);

    // Whether record and reference differ at [offset, offset + length) / at
    // one bit. False while compare is off or there is no reference.
    bool differs(int offset, int length = 1) const;
    bool bitDiffers(int offset, int bit) const;

private:
    UserListReport m_userList;
};

// Stored configuration `code` as QEL Nortak's editor reads it (a shorter
// image loads what it holds). An error when the row cannot be read.
Result<NortakRecord> readNortakRecord(const QSqlDatabase &db, qint64 code);

} // namespace qel::editor
