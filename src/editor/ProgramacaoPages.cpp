/*
 * Holds one table of the editor's pages, each with its number, tab object name and Portuguese
 * caption, and answers lookups on it by id or by number. pagesShown builds a model's tab list from
 * the catalogue facts that modelInfo returns and from the operator's level. versionedPages names
 * the pages whose content depends on the firmware version. Numbers come from the table, not from
 * the enum, so they do not follow tab order (PGMUsuarios is 11, BlocoPGM 10).
 */
#include "editor/ProgramacaoPages.h"

#include "base/ModelCatalogue.h"
#include "base/NameTables.h"
#include "base/TextHelpers.h"

#include <algorithm>

namespace qel::editor {
namespace {

// Every PageId has exactly one row here, which pageInfo relies on; the three pages with number 0
// cannot be reached through pageByNumber.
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

} // namespace

std::span<const PageInfo> pageTable()
{
    return kPages;
}

const PageInfo &pageInfo(PageId id)
{
    // Precondition: id must have a row in kPages, which every PageId does; the search result is
    // dereferenced without a check against the end.
    return *std::find_if(std::begin(kPages), std::end(kPages), [id](const PageInfo &p) { return p.id == id; });
}

const PageInfo *pageByNumber(int number)
{
    // Zero and negatives are refused first, since three pages carry number 0 and a lookup of 0
    // would otherwise return the QELGalvir row.
    if (number <= 0)
        return nullptr;
    auto it =
        std::find_if(std::begin(kPages), std::end(kPages), [number](const PageInfo &p) { return p.number == number; });
    return it == std::end(kPages) ? nullptr : &*it;
}

bool firmwareTextAtLeast(std::uint8_t firmware, const char *text)
{
    // Compares the version text as text, character by character: "2.60" against "2.40" gives '6'
    // over '4', so true; an equal text also counts as reached.
    return FirmwareVersionText(firmware).compare(QLatin1String(text)) >= 0;
}

bool hasGeral3(std::uint8_t m, std::uint8_t firmware)
{
    const ModelInfo info = modelInfo(m);
    if (!info.geral3Page)
        return false;
    // A model that has the page but no starting version shows it on every firmware.
    return !info.geral3PageFromVersion || firmwareTextAtLeast(firmware, info.geral3PageFromVersion);
}

std::vector<PageId> pagesShown(std::uint8_t m, std::uint8_t firmware, int operatorLevel)
{
    using P = PageId;
    const ModelInfo info = modelInfo(m);
    // The communicator's pages are decided before any other rule, so no other page is offered to
    // it.
    if (info.communicator)
        return {P::QELGalvir, P::AvancadoQELGalvir, P::Comentarios};

    // A level number above Administrador hides the passwords page.
    const bool passwords = operatorLevel <= operator_level::Administrador;
    const bool extended = info.extendedMemory();
    const bool relocated = info.relocatedMemory();
    std::vector<P> shown;
    auto add = [&shown](P page, bool on = true) {
        if (on)
            shown.push_back(page);
    };
    // In tab order.
    add(P::Geral1);
    add(P::Geral2);
    add(P::Geral3, hasGeral3(m, firmware));
    add(P::Zonas);
    // Extended memory picks the wider variant of both the passwords page and the PGM page, so a
    // model shows one page of each pair.
    add(extended ? P::Senhas4P : P::Senhas, passwords);
    add(P::Comunicacao);
    add(extended ? P::PGM19 : P::PGM);
    add(P::PGMUsuarios, extended);
    add(P::BlocoPGM, info.pgmBlockPage);
    add(P::PGMProgramada, relocated);
    add(P::CodEventos, !firmwareFrom(info.noEventCodesPageFrom, firmware));
    add(P::MonitoramentoIP, info.ethernetPages);
    add(P::Ethernet, info.ethernetPages);
    add(P::GPRS, info.gprsPage);
    add(P::ControleRemoto, relocated);
    add(P::AtvDtvPrograma, info.armingSchedulePage);
    add(P::FusoHorario, info.timeZoneAddress != 0);
    add(P::Comentarios);
    // Added in tab order already; sorting by the enum (which is the tab
    // order) keeps it so should a line above ever move.
    std::stable_sort(shown.begin(), shown.end());
    return shown;
}

VersionedPages versionedPages(std::uint8_t m)
{
    using P = PageId;
    // Only PageShapes models rebuild pages; None falls through to an empty list with rebuild
    // false.
    switch (modelInfo(m).firmwarePages) {
    case FirmwarePages::PageShapes:
        return {true, {P::Geral2, P::Zonas, P::Comunicacao, P::MonitoramentoIP, P::GPRS}};
    case FirmwarePages::GprsContent:
        // The GPRS page keeps its shape: a new firmware only reloads it.
        return {false, {P::GPRS}};
    case FirmwarePages::None:
        break;
    }
    return {};
}

} // namespace qel::editor
