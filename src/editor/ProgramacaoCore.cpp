#include "editor/ProgramacaoCore.h"

#include "editor/ConfigStore.h"
#include "editor/RecordMapping.h"

#include <algorithm>

namespace qel::editor {

ProgramacaoCore::ProgramacaoCore(EditorHost host) : EditorCore(std::move(host)) {}

Status ProgramacaoCore::LerConfiguracoes(qint64 code)
{
    Result<Stored> stored = readStored(code, kConfigImageSize);
    if (!stored)
        return stored.error();
    if (record) {
        record->fill(0);
        if (stored->code > 0) {
            editor::ImagemParaRegistro(stored->image, *record, model, firmware);
            RecuperaSombraChime(*record);
        }
    }
    if (image)
        *image = std::move(stored->image);
    configCode = stored->code;
    comments = stored->comments;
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
    return store(image, record && image && (changed || (commentsChanged && configCode == 0)));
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
