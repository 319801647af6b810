#include "base/ModelCatalogue.h"

#include <array>

namespace qel {
namespace {

constexpr int kImage = 29183;
constexpr int kRecord = 3261;
constexpr int kNortakImage = 254241;
constexpr int kNortakRecord = 46698;

using E = EditorFrameKind;
using O = OnlineFrameKind;

// clang-format off
//  code  name           zones 24bit  ip    rcvOnly serial aes   fwStat  trb52  editor              online  image  record  communicator  connectPage
constexpr std::array<ModelInfo, 15> kModels = {{
    {8,  "QEL Zorvel",   24, false, false, false, false, false, false, false, E::Programacao, O::Online, kImage, kRecord, false,  0},
    {16, "QEL Tamiro",   32, false, false, false, false, false, false, false, E::Programacao, O::Online, kImage, kRecord, false,  0},
    {24, "QEL Veskal",   48, false, false, false, false, false, false, false, E::Programacao, O::Online, kImage, kRecord, false,  0},
    {30, "QEL Pirano",   48, false, true,  false, false, false, true,  false, E::Programacao, O::Online, kImage, kRecord, false,  0},
    {32, "QEL Ixtera",   32, false, false, false, false, false, false, false, E::Programacao, O::Online, kImage, kRecord, false,  0},
    {37, "QEL Nortak",  250, true,  true,  false, false, false, false, false, E::ProgramacaoQELNortak, O::OnlineQELNortak, kNortakImage, kNortakRecord, false,  0},
    {46, "QEL Jovrak",   48, false, true,  false, false, false, false, false, E::Programacao, O::Online, kImage, kRecord, false,  0},
    {48, "QEL Corvia",   32, false, false, false, false, false, false, false, E::Programacao, O::Online, kImage, kRecord, false,  0},
    {49, "QEL Kelmor",   48, false, true,  false, false, false, false, false, E::Programacao, O::Online, kImage, kRecord, false,  0},
    {50, "QEL Lupard",   48, false, true,  false, false, false, false, false, E::Programacao, O::Online, kImage, kRecord, false,  0},
    {52, "QEL Mezvin",   48, false, true,  false, true,  true,  false, true,  E::Programacao, O::OnlineQELMezvin, kImage, kRecord, false, 16},
    {54, "QEL Drumel",   36, false, true,  false, true,  true,  false, true,  E::Programacao, O::OnlineQELMezvin, kImage, kRecord, false, 16},
    {65, "QEL Fosken",   64, false, true,  false, true,  false, true,  false, E::Programacao, O::OnlineNovo, kImage, kRecord, false,  0},
    {81, "QEL Galvir",   48, false, false, true,  true,  false, false, false, E::Programacao, O::OnlineGPRS, kImage, kRecord, true ,  0},
    {97, "QEL Hostra",   48, false, true,  false, false, false, false, false, E::Programacao, O::Online, kImage, kRecord, false,  0},
}};
// clang-format on

} // namespace

std::span<const ModelInfo> modelCatalogue() { return kModels; }

const ModelInfo *findModel(std::uint8_t code)
{
    for (const ModelInfo &info : kModels) {
        if (info.code == code)
            return &info;
    }
    return nullptr;
}

ModelInfo modelInfo(std::uint8_t code)
{
    if (const ModelInfo *info = findModel(code))
        return *info;
    return ModelInfo{code, nullptr, 48, false, false, false, false, false, false, false,
                     E::Programacao, O::Online, kImage, kRecord, false, 0};
}

QString ModelName(std::uint8_t code)
{
    if (const ModelInfo *info = findModel(code))
        return QString::fromLatin1(info->name);
    return QStringLiteral("QEL modelo ") + QStringLiteral("%1").arg(code, 2, 16, QLatin1Char('0')).toUpper();
}

int ZoneCount(std::uint8_t code) { return modelInfo(code).zoneCount; }

} // namespace qel
