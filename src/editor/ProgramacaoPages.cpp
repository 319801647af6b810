#include "editor/ProgramacaoPages.h"

#include "base/ModelCatalogue.h"
#include "base/NameTables.h"
#include "base/TextHelpers.h"

#include <algorithm>

namespace qel::editor {
namespace {

using namespace qel::model;

const PageInfo kPages[] = {
    {PageId::Geral1, 1, "pgGeral1", "Geral 1"},
    {PageId::Geral2, 2, "pgGeral2", "Geral 2"},
    {PageId::Geral3, 3, "pgGeral3", "Geral 3"},
    {PageId::Zonas, 4, "pgZonas", "Zonas"},
    {PageId::Senhas, 5, "pgSenhas", "Senhas"},
    // Shares the caption of "Senhas" (and PGM19 that of "PGM").
    {PageId::Senhas4P, 6, "pgSenhas4P", "Senhas"},
    {PageId::Comunicacao, 7, "pgComunicacao", "Comunicação"},
    {PageId::PGM, 8, "pgPGM", "PGM"},
    {PageId::PGM19, 9, "pgPGM19", "PGM"},
    {PageId::PGMUsuarios, 11, "pgPGMUsuarios", "PGM de usuário"},
    {PageId::BlocoPGM, 10, "pgBlocoPGM", "Bloco PGM"},
    {PageId::PGMProgramada, 21, "pgPGMProgramada", "PGM Programada"},
    {PageId::CodEventos, 12, "pgCodEventos", "Cód. Eventos"},
    {PageId::MonitoramentoIP, 13, "pgMonitoramentoIP", "Monitoramento IP"},
    {PageId::Ethernet, 14, "pgEthernet", "Ethernet"},
    {PageId::GPRS, 15, "pgGPRS", "GPRS"},
    {PageId::ControleRemoto, 16, "pgControleRemoto", "Controle Remoto"},
    {PageId::AtvDtvPrograma, 17, "pgAtvDtvPrograma", "Atv/Dtv Programada"},
    {PageId::FusoHorario, 18, "pgFusoHorario", "Fuso horário"},
    {PageId::QELGalvir, 0, "pgQELGalvir", "Geral"},
    {PageId::AvancadoQELGalvir, 0, "pgAvancadoQELGalvir", "Avançado"},
    {PageId::Comentarios, 0, "pgComentarios", "Comentários"},
};

bool g_rebuild = false;

} // namespace

bool isMezvinOrDrumel(std::uint8_t m)
{
    return m == QELMezvin || m == QELDrumel;
}
bool isExtendedFamily(std::uint8_t m)
{
    return isMezvinOrDrumel(m) || m == QELFosken;
}

std::span<const PageInfo> pageTable()
{
    return kPages;
}

const PageInfo &pageInfo(PageId id)
{
    return *std::find_if(std::begin(kPages), std::end(kPages), [id](const PageInfo &p) { return p.id == id; });
}

const PageInfo *pageByNumber(int number)
{
    if (number <= 0)
        return nullptr;
    auto it =
        std::find_if(std::begin(kPages), std::end(kPages), [number](const PageInfo &p) { return p.number == number; });
    return it == std::end(kPages) ? nullptr : &*it;
}

bool firmwareTextAtLeast(std::uint8_t firmware, const char *text)
{
    return FirmwareVersionText(firmware).compare(QLatin1String(text)) >= 0;
}

bool hasGeral3(std::uint8_t m, std::uint8_t firmware)
{
    switch (m) {
    case QELIxtera:
    case QELJovrak:
    case QELKelmor:
    case QELLupard:
    case QELMezvin:
    case QELDrumel:
    case QELHostra:
        return true;
    case QELFosken:
        return firmwareTextAtLeast(firmware, "1.40");
    default:
        return false;
    }
}

std::vector<PageId> pagesShown(std::uint8_t m, std::uint8_t firmware, int operatorLevel)
{
    using P = PageId;
    if (m == QELGalvir)
        return {P::QELGalvir, P::AvancadoQELGalvir, P::Comentarios};

    const bool passwords = operatorLevel <= operator_level::Administrador;
    std::vector<P> shown;
    auto add = [&shown](P page, bool on = true) {
        if (on)
            shown.push_back(page);
    };
    switch (m) {
    case QELZorvel:
    case QELTamiro:
    case QELVeskal:
    case QELCorvia:
    case QELIxtera:
        add(P::Geral1), add(P::Geral2), add(P::Geral3, m == QELIxtera), add(P::Zonas), add(P::Senhas, passwords),
            add(P::Comunicacao), add(P::PGM), add(P::CodEventos);
        break;
    case QELHostra:
        add(P::Geral1), add(P::Geral2), add(P::Geral3), add(P::Zonas), add(P::Senhas, passwords), add(P::Comunicacao),
            add(P::PGM), add(P::MonitoramentoIP), add(P::Ethernet), add(P::AtvDtvPrograma), add(P::FusoHorario);
        break;
    case QELMezvin:
    case QELDrumel:
        add(P::Geral1), add(P::Geral2), add(P::Geral3), add(P::Zonas), add(P::Senhas4P, passwords), add(P::Comunicacao),
            add(P::PGM19), add(P::PGMUsuarios), add(P::PGMProgramada), add(P::MonitoramentoIP), add(P::Ethernet),
            add(P::GPRS), add(P::ControleRemoto), add(P::AtvDtvPrograma), add(P::FusoHorario);
        break;
    case QELFosken:
        add(P::Geral1), add(P::Geral2), add(P::Geral3, hasGeral3(m, firmware)), add(P::Zonas),
            add(P::Senhas4P, passwords), add(P::Comunicacao), add(P::PGM19), add(P::PGMUsuarios), add(P::BlocoPGM),
            add(P::CodEventos, firmware < 0x50), add(P::MonitoramentoIP), add(P::Ethernet), add(P::GPRS),
            add(P::AtvDtvPrograma), add(P::FusoHorario);
        break;
    default: // QEL Pirano, QEL Jovrak, QEL Kelmor, QEL Lupard and codes the catalogue does not know
        add(P::Geral1), add(P::Geral2), add(P::Geral3, m != QELPirano), add(P::Zonas), add(P::Senhas, passwords),
            add(P::Comunicacao), add(P::PGM), add(P::CodEventos), add(P::MonitoramentoIP), add(P::Ethernet),
            add(P::GPRS), add(P::AtvDtvPrograma), add(P::FusoHorario, m == QELPirano || m == QELLupard);
        break;
    }
    add(P::Comentarios);
    // The table lists each model's pages in tab order already; sorting by the
    // enum (which is the tab order) keeps it so should a row ever be reordered.
    std::stable_sort(shown.begin(), shown.end());
    return shown;
}

VersionedPages versionedPages(std::uint8_t m)
{
    using P = PageId;
    if (isExtendedFamily(m))
        return {true, {P::Geral2, P::Zonas, P::Comunicacao, P::MonitoramentoIP, P::GPRS}};
    // QEL Pirano keeps the shape of its GPRS page: a new firmware only
    // reloads it.
    if (m == QELPirano)
        return {false, {P::GPRS}};
    return {};
}

bool rebuildFlag()
{
    return g_rebuild;
}
void setRebuildFlag(bool on)
{
    g_rebuild = on;
}

} // namespace qel::editor
