/*
 * Places the first monitoring account for each editor kind, compares it between record and image,
 * formats it, and points an editor core at a client's buffers.
 */
#include "shell/session/EditorPort.h"

#include "base/PanelCodings.h"

namespace qel::session {

AccountPlace monitoringAccountPlace(EditorFrameKind kind)
{
    switch (kind) {
    case EditorFrameKind::ProgramacaoQELNortak:
        return {27915, 3337};
    case EditorFrameKind::Programacao:
        break;
    }
    // Programacao, and any other value, takes the default pair.
    return {360, 512};
}

bool accountConverted(std::span<const std::uint8_t> record, const editor::ConfigImage &image, AccountPlace place)
{
    // Both bytes must lie inside both buffers; otherwise the check fails.
    if (place.record + 2 > static_cast<int>(record.size()) || place.image + 2 > static_cast<int>(image.size()))
        return false;
    return record[place.record] == image[place.image] && record[place.record + 1] == image[place.image + 1];
}

QString configuredAccount(const editor::ConfigImage &image, AccountPlace place)
{
    if (place.image + 2 > static_cast<int>(image.size()))
        return {};
    // Each byte goes through DecodePanelDigits and is printed as two zero-padded hex digits, so
    // decoded values 0x12 and 0xAB give "12AB".
    return QStringLiteral("%1%2")
        .arg(DecodePanelDigits(image[place.image]), 2, 16, QLatin1Char('0'))
        .arg(DecodePanelDigits(image[place.image + 1]), 2, 16, QLatin1Char('0'))
        .toUpper();
}

namespace {

void attachFields(editor::EditorCore &core, const EditorClient &client)
{
    core.model = client.model;
    core.firmware = client.firmware;
    core.clientCode = client.clientCode;
    core.operatorLevel = client.operatorLevel;
}

} // namespace

void attachClient(editor::ProgramacaoCore &core, const EditorClient &client)
{
    attachFields(core, client);
    core.record = client.record;
    // The reference is the record itself, so colouring shows no differences until another
    // reference is set.
    core.reference = client.record;
    core.image = client.image;
}

void attachClient(editor::NortakCore &core, const EditorClient &client)
{
    attachFields(core, client);
    core.record = client.nortakRecord;
    core.reference = client.nortakRecord;
    core.image = client.image;
}

} // namespace qel::session
