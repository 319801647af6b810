/*
 * Keeps a QEL Nortak configuration both as a stored image and as an editable record, and converts
 * between them. imageAsRead marks an image that is exactly as read, so saving stores it as it came
 * instead of rebuilding it from the record. differs and bitDiffers compare the record with a
 * reference record to highlight changed fields.
 */
#include "editor/NortakCore.h"

#include "editor/ConfigStore.h"

#include <algorithm>

namespace qel::editor {

NortakCore::NortakCore(EditorHost host) : EditorCore(std::move(host)) {}

Status NortakCore::LerConfiguracoes(qint64 code)
{
    Result<Stored> stored = readStored(code, kNortakImageSize);
    if (!stored)
        return stored.error();
    // Converting the image into the record also yields the user list.
    if (record)
        m_userList = nortakImageToRecord(stored->image, *record);
    if (image)
        *image = std::move(stored->image);
    configCode = stored->code;
    comments = stored->comments;
    return {};
}

Status NortakCore::SalvarConfiguracoes()
{
    // An image just read from the panel is stored as it came.
    if (record && !imageAsRead)
        RegistroParaImagem();
    // The record counts as changed when it was edited, or when only the comments changed on a
    // configuration whose code is 0.
    return store(image, record && image && (changed || (commentsChanged && configCode == 0)));
}

void NortakCore::ImagemParaRegistro()
{
    if (record && image) {
        // Resizing pads or cuts the image to the Nortak size before it is converted.
        image->resize(kNortakImageSize);
        m_userList = nortakImageToRecord(*image, *record);
        imageAsRead = true;
    }
}

void NortakCore::RegistroParaImagem()
{
    if (record && image) {
        image->resize(kNortakImageSize);
        // The time comes from localTime when set, otherwise from the clock.
        nortakRecordToImage(*record, *image, localTime ? localTime() : QTime::currentTime());
        imageAsRead = false;
    }
}

void NortakCore::PreparaImagemParaRecepcao(int page)
{
    if (!image)
        return;
    // Page 0, or a missing record, gets an all-zero image to receive into.
    if (page == 0 || !record) {
        image->assign(kNortakImageSize, 0);
        return;
    }
    RegistroParaImagem();
}

bool NortakCore::differs(int offset, int length) const
{
    // Returns false if comparing is off, a record is missing, or the range leaves the record.
    if (!compare || !record || !reference || offset < 0 || length < 0 || offset + length > kNortakRecordSize)
        return false;
    return !std::equal(record->begin() + offset, record->begin() + offset + length, reference->begin() + offset);
}

bool NortakCore::bitDiffers(int offset, int bit) const
{
    if (!compare || !record || !reference || offset < 0 || offset >= kNortakRecordSize)
        return false;
    // XORs the two bytes and tests a single bit.
    return (((*record)[offset] ^ (*reference)[offset]) >> bit & 1) != 0;
}

Result<NortakRecord> readNortakRecord(const QSqlDatabase &db, qint64 code)
{
    const Result<ConfigImage> image = readConfigurationImage(db, code, kNortakImageSize);
    if (!image)
        return image.error();
    NortakRecord record{};
    nortakImageToRecord(*image, record);
    return record;
}

} // namespace qel::editor
