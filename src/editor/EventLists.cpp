/*
 * Builds, for a panel model, the lists of opening and closing event items, each tied to one bit of
 * a bit array in the editor record at a caller-given base, and maps between those bits and
 * checkbox states. The texts come from fixed tables indexed by bit. An "N/A" text, or the
 * telephone-line item on a model without a line, gives an item a kind that fixes how itemChecked
 * shows it and how saveItem writes it. The number of items depends on the memory layout modelInfo
 * reports.
 */
#include "editor/EventLists.h"

#include "base/ModelCatalogue.h"

#include <cstring>

namespace qel::editor {
namespace {

constexpr const char *kNA = "N/A";

// Indexed by bit: 40 common items (0..39), then 9 for extended memory (40..48), then 10 for
// relocated memory (49..58), 59 in all, matching 40 + extraItems(model, 9, 19).
const char *const kAbertura[] = {
    "(1 401) - Desativação pelo usuário",
    kNA,
    kNA,
    "(1 133) - Disparo de zona 24h",
    kNA,
    "(1 131) - Disparo perimetral",
    "(1 371) - Corte da fiação dos sensores",
    "(1 372) - Curto-circuito na fiação dos sensores",
    "(1 383) - Tamper do sensor",
    "(1 333) - Problema em teclado ou receptor",
    "(1 145) - Tamper do teclado",
    "(1 570) - Anulação temporária de zona",
    "(1 573) - Anulação por disparo",
    "(1 301) - Falha na rede elétrica",
    "(1 302) - Bateria principal baixa ou em curto-circuito",
    "(1 311) - Bateria principal ausente ou invertida",
    "(1 300) - Sobrecarga na saída auxiliar",
    "(1 321) - Corte ou curto-circuito na sirene",
    "(1 351) - Falha na linha telefônica",
    "(1 384) - Bateria baixa de sensor sem fio",
    "(1 407) - Desativação via App",
    "(1 403) - Auto-desativação",
    kNA,
    "(1 100) - Emergência Médica",
    "(1 110) - Disparo ou pânico de incêndio",
    "(1 121) - Senha de coação",
    "(1 122) - Pânico silencioso",
    "(1 120) - Pânico audível ou silencioso",
    "(1 305) - Reset pelo modo de programação",
    "(1 306) - Alteração da programação do painel",
    "(1 354) - Falha ao comunicar evento",
    "(1 461) - Senha incorreta",
    "(1 410) - Acesso remoto pelo software de download/upload",
    "(1 413) - Falha no download",
    "(1 601) - Teste manual",
    "(1 602) - Teste periódico",
    "(1 616) - Solicitação de manutenção",
    "(1 621) - Reset do buffer de eventos",
    "(1 624) - Log de eventos cheio",
    "(1 625) - Data e hora foram reiniciadas",
    // 40.. QEL Mezvin, QEL Drumel and QEL Fosken
    kNA,
    kNA,
    "(1 147) - Falha da supervisão Smart",
    "(1 422) - Acionamento de PGM",
    "(1 322) - Toque de porteiro",
    kNA,
    "(1 360) - Falha no Keep Alive do GPRS",
    "(1 361) - Falha no Keep Alive da ETH",
    "(1 342) - Falha na rede elétrica módulo expansão",
    // 49.. QEL Mezvin and QEL Drumel
    "(1 533) - Inclusão de dispositivo RF",
    "(1 534) - Inclusão/cadastro de senha",
    "(1 416) - Atualização do FW com sucesso",
    "(1 417) - Falha na atualização do FW",
    "(1 535) - Zona Habilitada",
    "(1 134) - Alarme de porta aberta",
    kNA,
    "(1 409) - Desativação via Controle Remoto",
    kNA,
    "(1 415) - Desativação via Entrada Liga",
};

// Closing bits 0..24; its four "N/A" entries (4, 11, 12, 23) are not in kFechamentoUntouched, so
// they become NotAvailable.
const char *const kFechamento[] = {
    "(3 401) - Ativação pelo usuário",
    "(3 456) - Ativação parcial",
    "(3 130) - Restauração disparo de zona",
    "(3 133) - Restauração disparo de zona 24h",
    kNA,
    "(3 131) - Restauração disparo perimetral",
    "(3 371) - Restauração corte da fiação dos sensores",
    "(3 372) - Restauração curto-circuito na fiação dos sensores",
    "(3 383) - Restauração tamper do sensor",
    "(3 333) - Restauração problema em teclado ou receptor",
    "(3 145) - Restauração tamper do teclado",
    kNA,
    kNA,
    "(3 301) - Restauração falha na rede elétrica",
    "(3 302) - Restauração bateria principal baixa ou em curto-circuito",
    "(3 311) - Restauração bateria principal ausente ou invertida",
    "(3 300) - Restauração sobrecarga na saída auxiliar",
    "(3 321) - Restauração corte ou curto-circuito na sirene",
    "(3 351) - Restauração linha telefônica",
    "(3 384) - Restauração bateria baixa de sensor sem fio",
    "(3 407) - Ativação via App",
    "(3 403) - Auto-ativação",
    "(3 408) - Ativação por uma tecla",
    kNA,
    "(3 110) - Restauração de incêndio",
};

// Closing items from 25 on sit at bit 42 and up (bits 25..41 are unused).
const char *const kFechamentoEstendido[] = {
    // 42.. QEL Mezvin, QEL Drumel and QEL Fosken
    "(3 147) - Restauração da supervisão Smart",
    "(3 422) - Desacionamento de PGM",
    kNA,
    "(3 531) - Adição de dispositivo no barramento",
    "(3 360) - Restauração falha no Keep Alive do GPRS",
    "(3 361) - Restauração falha no Keep Alive da ETH",
    "(3 342) - Restauração rede elétrica módulo expansão",
    // 49.. QEL Mezvin and QEL Drumel
    "(3 533) - Exclusão de dispositivo RF",
    "(3 534) - Exclusão de senha",
    kNA,
    kNA,
    "(3 535) - Zona Desabilitada",
    "(3 134) - Restauração do alarme de porta aberta",
    "(3 412) - Ativação Stay via App",
    "(3 409) - Ativação via Controle Remoto",
    "(3 414) - Ativação Stay via Controle Remoto",
    "(3 415) - Ativação via Entrada Liga",
    "(3 418) - Auto-ativação Stay",
};

// "N/A" items whose bits the page leaves alone.
constexpr int kAberturaUntouched[] = {40, 41, 45, 55, 57};
// These are the "N/A" entries of kFechamentoEstendido at indices 2, 9 and 10, that is bits 42 + 2,
// 42 + 9 and 42 + 10.
constexpr int kFechamentoUntouched[] = {44, 51, 52};
// A panel without a telephone line has item 18 of both lists off.
constexpr int kSemLinhaTelefonica = 18;

template <std::size_t N> bool listed(const int (&bits)[N], int bit)
{
    for (int b : bits) {
        if (b == bit)
            return true;
    }
    return false;
}

template <std::size_t N> EventItem item(int bit, const char *text, const int (&untouched)[N], std::uint8_t model)
{
    EventItemKind kind = EventItemKind::Event;
    // The N/A test runs first and the telephone-line test second, so bit 18 on a model without a
    // line is Unavailable whatever its text; the text is compared by content, not by pointer.
    if (std::strcmp(text, kNA) == 0)
        kind = listed(untouched, bit) ? EventItemKind::Untouched : EventItemKind::NotAvailable;
    if (bit == kSemLinhaTelefonica && !modelInfo(model).telephoneLine)
        kind = EventItemKind::Unavailable;
    return {bit, text, kind};
}

// Items past the common ones: the events of the extended memory, and more
// of the relocated one.
int extraItems(std::uint8_t model, int extended, int relocated)
{
    const ModelInfo info = modelInfo(model);
    // Relocated memory is checked first, so a model that reports both memories gets the relocated
    // count.
    if (info.relocatedMemory())
        return relocated;
    return info.extendedMemory() ? extended : 0;
}

} // namespace

std::vector<EventItem> eventosAbertura(std::uint8_t model)
{
    // Example: a relocated model gets 40 + 19 = 59 items, all of kAbertura; an extended one gets
    // 49; any other model gets 40.
    const int count = 40 + extraItems(model, 9, 19);
    std::vector<EventItem> items;
    for (int bit = 0; bit < count; ++bit)
        items.push_back(item(bit, kAbertura[bit], kAberturaUntouched, model));
    return items;
}

std::vector<EventItem> eventosFechamento(std::uint8_t model)
{
    std::vector<EventItem> items;
    for (int bit = 0; bit < 25; ++bit)
        items.push_back(item(bit, kFechamento[bit], kFechamentoUntouched, model));
    // Extra closing items go to bits 42 and up while their text comes from index i, so a relocated
    // model gets bits 42..59 and an extended one bits 42..48.
    const int extra = extraItems(model, 7, 18);
    for (int i = 0; i < extra; ++i)
        items.push_back(item(42 + i, kFechamentoEstendido[i], kFechamentoUntouched, model));
    return items;
}

bool eventBit(const EditorRecord &record, int base, int bit)
{
    // Bit n sits at bit n % 8 of byte base + n / 8, least significant first: bit 13 is bit 5 of
    // byte base + 1.
    return (record[base + bit / 8] >> (bit % 8) & 1) != 0;
}

void setEventBit(EditorRecord &record, int base, int bit, bool on)
{
    auto &byte = record[base + bit / 8];
    // Only the one bit changes; the other seven bits of the byte keep their value.
    const auto mask = static_cast<std::uint8_t>(1U << (bit % 8));
    byte = static_cast<std::uint8_t>(on ? byte | mask : byte & ~mask);
}

bool itemChecked(const EditorRecord &record, int base, const EventItem &item)
{
    switch (item.kind) {
    // Every "N/A" looks the same to the operator, whatever the page does
    // with its bit.
    case EventItemKind::NotAvailable:
    case EventItemKind::Untouched:
        return true;
    case EventItemKind::Unavailable:
        return false;
    default:
        // Only Event items show the record's bit.
        return eventBit(record, base, item.bit);
    }
}

void saveItem(EditorRecord &record, int base, const EventItem &item, bool checked)
{
    // The checkbox state counts only for Event items: NotAvailable always sets its bit,
    // Unavailable always clears it, and Untouched leaves the byte as loaded.
    switch (item.kind) {
    case EventItemKind::Untouched:
        return;
    case EventItemKind::NotAvailable:
        setEventBit(record, base, item.bit, true);
        return;
    case EventItemKind::Unavailable:
        setEventBit(record, base, item.bit, false);
        return;
    case EventItemKind::Event:
        setEventBit(record, base, item.bit, checked);
        return;
    }
}

} // namespace qel::editor
