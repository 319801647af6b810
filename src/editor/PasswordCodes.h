#pragma once

#include "editor/EditorRecord.h"
#include "editor/ModelRule.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

// The password pages without widgets: the coding of the panel's access codes
// in the record, the rights bit arrays of the user codes, the grids each
// model shows (columns and rows as data) and the check made before a save.
namespace qel::editor {

namespace password {
// 64 code slots of 3 bytes; slot n at record 3n - 3.
constexpr int kSlots = 64;
constexpr int kSlotSize = 3;
constexpr int Master = 1;
constexpr int Coacao = 62; // duress
constexpr int Instalador = 63;
constexpr int ConfigRemota = 64; // always six digits
constexpr int FirstUser = 2;     // user 01
constexpr int LastUser = 61;     // user 60
constexpr int Users = 60;

// QEL Fosken's temporary codes (one slot per user), the expiry of each user
// code in hours (16 bits, high byte first; 0 = none) and the codes of its 19
// PGMs.
constexpr int TemporaryBase = 1888;
constexpr int ExpiryBase = 2068;
constexpr int PgmCodeBase = 2252;
constexpr int PgmCodes = 19;
// The longest expiry an operator can type, in hours.
constexpr int MaxExpiry = 1000;

// Rights bit arrays, 8 bytes each: user n is bit (n - 2) % 8 of byte
// base + (n - 2) / 8. The last byte's four high bits belong to no user.
constexpr int ParticaoA = 192;
constexpr int ParticaoB = 200;
constexpr int ParticaoC = 208; // "Permite Dtv" on QEL Mezvin and QEL Drumel
constexpr int ParticaoD = 216; // "Permanente" there
constexpr int SomenteAtiva = 224;
constexpr int Bypass = 232;
constexpr int PermiteDtv = ParticaoC;
constexpr int Permanente = ParticaoD;
constexpr int PermiteAtv = SomenteAtiva;
} // namespace password

int slotOffset(int slot);
int temporaryOffset(int slot);
int expiryOffset(int slot);
int pgmCodeOffset(int pgm);

// A code of up to six digits in 3 bytes. Writing: empty is three zero bytes;
// otherwise the bytes start as 0xAA and the digits follow two per byte, high
// nibble first, digit 0 as 0xA, an odd digit count leaving the low nibble of
// its byte 0. Characters past the sixth are not written (the slot holds six).
void saveCode(std::span<std::uint8_t, 3> field, const QString &code);
// Reading: the six nibbles, high nibble first; 0xA is "0", 1..9 that digit,
// any other nibble no digit. The text is cut to `digits` and, when not empty,
// padded with "0" to that length.
QString loadCode(std::span<const std::uint8_t, 3> field, int digits);
// A slot holding 0x00 0x00 0xAA holds no code: its last byte becomes 0.
void normalizeCode(std::span<std::uint8_t, 3> field);

// The digits a code has: six for the remote-configuration code, else six or
// four by the "Senha com 6 dígitos" option.
int codeDigits(int slot, bool sixDigits);

// The read side of the slots, as the page shows them; each first normalizes
// the slot it reads.
QString PegaSenhaUsuario(EditorRecord &record, int slot, bool sixDigits);
QString PegaSenhaTMPUsuario(EditorRecord &record, int slot, bool sixDigits);
QString PegaSenhaPGM(EditorRecord &record, int pgm, bool sixDigits);
// Empty for no expiry (0).
QString PegaTMPExpiraUsuario(const EditorRecord &record, int slot);

// What the expiry cell keeps of a typed text: a number, at most MaxExpiry.
QString expiryText(const QString &typed);

bool userRight(const EditorRecord &record, int base, int slot);
void setUserRight(EditorRecord &record, int base, int slot, bool on);

// --- the grids ---------------------------------------------------------------

enum class PasswordColumnKind : std::uint8_t {
    Usuario,   // the row's label
    Senha,     // the code
    SenhaTemp, // the temporary code
    Expira,    // the expiry in hours
    Choice,    // a rights bit shown as one of two texts (drop-down)
    Check,     // a rights bit shown as a check box
};

struct PasswordColumn {
    PasswordColumnKind kind;
    const char *header; // through the language table
    int width;
    int base = -1;               // rights array of a Choice or Check column
    const char *set = nullptr;   // Choice: the text of a set bit
    const char *clear = nullptr; // Choice: the text of a clear bit (listed first)
    ModelRule models = allModels();
};

enum class PasswordRowKind : std::uint8_t { Special, User, Pgm };

struct PasswordRow {
    PasswordRowKind kind;
    int number;                  // code slot (Special, User) or PGM number
    const char *label = nullptr; // Special: its name, through the language table
    int pgmAlias = 0;            // the user code also serves as the code of this PGM
};

struct PasswordGrid {
    const char *name; // object name of the grid
    std::vector<PasswordColumn> columns;
    std::vector<PasswordRow> rows;

    int columnOf(PasswordColumnKind kind) const;
};

// "Senhas 4P" on the models with the extended memory, "Senhas" on the others.
bool usesFourPartitionPasswords(std::uint8_t model);
// The grid a model shows.
PasswordGrid passwordGrid(std::uint8_t model);

// Whether a cell holds anything of the record: the label and code columns
// on every row, the other columns on user rows only (the rest show "N/A").
bool cellApplies(const PasswordGrid &grid, int row, int column);
bool cellEditable(const PasswordGrid &grid, int row, int column, bool readOnly);
// The digits the code cells of a row take.
int rowDigits(const PasswordGrid &grid, int row, bool sixDigits);

// One grid row's values: texts of the code cells, and per column the rights
// bit of a Choice or Check column (false elsewhere).
struct PasswordRowValues {
    QString code;
    QString temporary;
    QString expiry;
    std::vector<bool> rights;

    friend bool operator==(const PasswordRowValues &, const PasswordRowValues &) = default;
};

// CarregaPaginaSenhas for one row (normalizing the slots it reads).
PasswordRowValues loadPasswordRow(EditorRecord &record, const PasswordGrid &grid, int row, bool sixDigits);
// SalvaPaginaSenhas for one row: the cells that apply to it, each trimmed.
void savePasswordRow(EditorRecord &record, const PasswordGrid &grid, int row, const PasswordRowValues &values);

// --- the check before a save ---------------------------------------------------

// The codes of one grid row, as the check sees them.
struct PasswordRowCodes {
    QString code;
    QString temporary;
    int digits = 4;
};

// A failed check: the message for the operator and the grid row (0-based) to
// select. An empty message: the codes may be saved.
struct PasswordCheck {
    QString message;
    int row = -1;

    bool ok() const { return message.isEmpty(); }
};

// VerificaPaginaSenhas. In this order, the first failure wins: the master,
// installer and remote-configuration codes (rows 0, 2, 3) must have more
// than three characters; no code of the code column may repeat one above
// it; every code that is not empty must have all its digits and nothing
// else. `translate` turns each fixed text into the operator's language.
PasswordCheck VerificaPaginaSenhas(std::span<const PasswordRowCodes> rows,
                                   const std::function<QString(const QString &)> &translate);

} // namespace qel::editor
