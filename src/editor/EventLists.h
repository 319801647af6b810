#pragma once

#include "editor/EditorRecord.h"

#include <cstdint>
#include <vector>

// The two lists of report events enabled for sending ("Eventos Habilitados"):
// each item is one bit of an 8-byte bit array of the record.
namespace qel::editor {

constexpr int kEventosAbertura = 513;
constexpr int kEventosFechamento = 521;

enum class EventItemKind : std::uint8_t {
    Event,        // ticked by the operator
    NotAvailable, // "N/A": shown ticked and disabled, written as 1
    Untouched,    // "N/A" shown ticked and disabled, never written (the bit keeps its value)
    Unavailable,  // shown unticked and disabled, written as 0
};

struct EventItem {
    int bit;
    const char *text;
    EventItemKind kind;
};

// In list order, for a model.
std::vector<EventItem> eventosAbertura(std::uint8_t model);
std::vector<EventItem> eventosFechamento(std::uint8_t model);

// Bit k of the array at `base`: byte base + k / 8, bit k % 8.
bool eventBit(const EditorRecord &record, int base, int bit);
void setEventBit(EditorRecord &record, int base, int bit, bool on);

// Whether an item shows ticked after a load.
bool itemChecked(const EditorRecord &record, int base, const EventItem &item);
// Writes one item from its tick (or its fixed value).
void saveItem(EditorRecord &record, int base, const EventItem &item, bool checked);

} // namespace qel::editor
