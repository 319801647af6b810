#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The pages of the programming editor: their numbers (what the main window and
// the link use to load or transfer one page), control names and captions, and
// which pages a model shows, in tab order.
namespace qel::editor {

// In tab order, as the frame lays them out. QEL Galvir's two pages come last
// here; that model shows them first and nothing but them and the comments.
enum class PageId : std::uint8_t {
    Geral1,
    Geral2,
    Geral3,
    Zonas,
    Senhas,
    Senhas4P,
    Comunicacao,
    PGM,
    PGM19,
    PGMUsuarios,
    BlocoPGM,
    PGMProgramada,
    CodEventos,
    MonitoramentoIP,
    Ethernet,
    GPRS,
    ControleRemoto,
    AtvDtvPrograma,
    FusoHorario,
    QELGalvir,
    AvancadoQELGalvir,
    Comentarios,
};

struct PageInfo {
    PageId id;
    int number;          // 0: the page has no number of its own
    const char *control; // object name of the tab
    const char *caption; // Portuguese caption, passed through the language table
};

std::span<const PageInfo> pageTable();
const PageInfo &pageInfo(PageId id);
// The page of a page number (1..22), or none.
const PageInfo *pageByNumber(int number);

// AjustaAbas: the pages a model shows to an operator of `operatorLevel`, in
// tab order.
std::vector<PageId> pagesShown(std::uint8_t model, std::uint8_t firmware, int operatorLevel);

// Geral 3 exists for the models that have its options, on some only from a
// firmware version on (QEL Fosken from 1.40).
bool hasGeral3(std::uint8_t model, std::uint8_t firmware);
// The firmware text ("2.60") compared as text with `text`.
bool firmwareTextAtLeast(std::uint8_t firmware, const char *text);

// The pages ReiniciaPaginasVersionadas touches for a model: rebuilt and then
// reloaded (`rebuild`), or only reloaded. No pages: the model has none whose
// content follows the firmware version.
struct VersionedPages {
    bool rebuild = false;
    std::vector<PageId> pages;
};
VersionedPages versionedPages(std::uint8_t model);

} // namespace qel::editor
