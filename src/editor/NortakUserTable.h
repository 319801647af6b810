#pragma once

#include "base/Language.h"
#include "editor/NortakRecord.h"

#include <QString>

#include <array>
#include <bitset>
#include <functional>
#include <optional>
#include <vector>

// QEL Nortak's user table without widgets: what the "Senhas" page (the
// password grid) and the "PGM de usuário" page (the two output-permission
// grids) hold, how they load from and save to the editor record, the check
// made before a save, and the changes the operator makes (codes, expiry,
// rights, inserting and removing users, the six-digit switch). The grid
// widgets only show this table and pass edits to it.
namespace qel::editor {

// Turns a fixed Portuguese text into the operator's language.
using NortakTranslate = std::function<QString(const QString &)>;

// The rights columns of the password grid (grid columns 3..16), as indexes
// into NortakUserRow::rights.
enum NortakRight : int {
    RightPermiteAtivar,
    RightPermiteDesativar,
    RightBypass,
    RightStay,
    RightRonda,
    RightParticaoA, // partitions A..H: RightParticaoA + p
    RightPermanente = RightParticaoA + 8,
    NortakRightCount,
};

// Record offset of the 512-byte array behind a rights column; -1 for another
// index.
int nortakRightArray(int right);

// One row of the password grid.
struct NortakUserRow {
    int slot = 0;                                // 0, 3997, 3998, 3999, or the user number 1..3996
    QString code;                                // as the grid shows it
    int expiryHours = 0;                         // users only; 0 = the code does not expire
    std::array<bool, NortakRightCount> rights{}; // users only

    friend bool operator==(const NortakUserRow &, const NortakUserRow &) = default;
};

class NortakUserTable {
public:
    // Rows of rows(): the four special codes, then the users in ascending
    // number.
    static constexpr int MasterRow = 0;
    static constexpr int CoacaoRow = 1;
    static constexpr int InstaladorRow = 2;
    static constexpr int ConfigRemotaRow = 3;
    static constexpr int FirstUserRow = 4;
    // The longest expiry an operator can type, in hours.
    static constexpr int MaxExpiry = 1000;

    NortakUserTable();

    // --- "Senhas" -------------------------------------------------------------

    // CarregaPaginaSenhas: the special rows, then one row per slot 1..3996
    // that holds a user. Six-digit mode comes from record byte 0 bit 4 (the
    // "Senha com 6 dígitos" box of "Geral 1", which owns that bit). The output
    // permissions of users listed before and after keep their cells; the
    // others start empty until loadPermissions.
    void load(const NortakRecord &record);
    // SalvaPaginaSenhas: clears the code table, the fourteen rights arrays and
    // the expiry table, then writes every row. Record byte 0 is left alone.
    void save(NortakRecord &record) const;

    // VerificaPaginaSenhas: the first problem found, or nothing when the page
    // may be saved. `row` is the row of rows() to select.
    struct Problem {
        QString message;
        int row = -1;
    };
    std::optional<Problem> verify(const NortakTranslate &translate = Translate) const;

    const std::vector<NortakUserRow> &rows() const { return m_rows; }
    int userCount() const { return static_cast<int>(m_rows.size()) - FirstUserRow; }
    bool sixDigits() const { return m_sixDigits; }
    // "&Novo" is enabled below 3996 users, "&Apagar" from one user on.
    bool canInsert() const;
    bool canRemove() const { return userCount() > 0; }
    // The row of a user number, -1 when it is not listed.
    int rowOf(int user) const;
    // The listed user numbers, ascending: what the user dialogs are given.
    std::vector<int> userNumbers() const;
    // PegaNomeUsuario: "Master", "Coação", "Instalador", "Cfg Remota", or the
    // user number in decimal. Empty for a row that does not exist.
    QString rowCaption(int row, const NortakTranslate &translate = Translate) const;
    // The digits a row's code takes: 6 for "Cfg Remota" or in six-digit mode,
    // else 4 (the cell's edit mask). 0 for a row that does not exist.
    int codeDigits(int row) const;

    // "&Novo" with the dialog's result: user numbers `start`..`end` (`end` 0
    // or not above `start`: `start` alone), each given the code, expiry and
    // rights of `settings`. Numbers already listed are skipped; numbers
    // outside 1..3996 are refused, so is a code setCode would refuse. Returns
    // the rows added; the new users start without output permissions.
    int insertUsers(int start, int end, const NortakUserRow &settings);
    // "&Apagar" with the dialog's result: the user numbered `start` (`end` 0 or
    // below `start`), or every listed user numbered `start`..`end`. Returns
    // the rows removed. The other users keep everything, output permissions
    // included.
    int removeUsers(int start, int end);

    // chkSenhaSeisDigitosClick: switching on pads every non-empty code with
    // "0" to six digits, switching off cuts every code to its first four. The
    // "Cfg Remota" code always has six and is not converted.
    void setSixDigits(bool on);
    // A code typed into a row: digits only (surrounding blanks are dropped),
    // at most codeDigits(row) of them; empty clears it. False (nothing
    // changes) otherwise.
    bool setCode(int row, const QString &code);
    // Expiry and rights exist on user rows only; false elsewhere. The expiry
    // is clamped (clampExpiry).
    bool setExpiry(int row, int hours);
    bool setRight(int row, int right, bool on);
    // What the expiry cell keeps of a typed number: 0..MaxExpiry.
    static int clampExpiry(int hours);

    // --- "PGM de usuário" ------------------------------------------------------

    // Rows of both permission grids: 0 is "Master" (fixed, always allowed),
    // row r >= 1 is the user of rows()[FirstUserRow + r - 1].
    int permissionRowCount() const { return userCount() + 1; }
    // PegaUsuarioPGM: 0 for "Master", the user number, -1 for no such row.
    int permissionUser(int row) const;

    // CarregaPaginaPGMUsuario: the cells of every listed user from the record
    // arrays (user number = bit index).
    void loadPermissions(const NortakRecord &record);
    // SalvaPaginaPGMUsuario: clears all 17 wired and 15 wireless arrays, sets
    // bit 0 ("Master") in each, then the bits of the listed users.
    void savePermissions(NortakRecord &record) const;

    static constexpr int WiredOutputs = 17;
    static constexpr int WirelessOutputs = 15;
    // Wired outputs 1..17 and wireless outputs 1..15. "Master" reads true and
    // cannot be changed; a setter returns false for a fixed or missing cell.
    bool wired(int row, int output) const;
    bool setWired(int row, int output, bool on);
    bool wireless(int row, int output) const;
    bool setWireless(int row, int output, bool on);

private:
    struct Permissions {
        std::bitset<WiredOutputs> wired;
        std::bitset<WirelessOutputs> wireless;
    };

    bool isUserRow(int row) const;
    Permissions *permissionsOf(int row);
    const Permissions *permissionsOf(int row) const;
    // Digits only, at most `digits` of them (0: no such row).
    static bool acceptsCode(int digits, const QString &code);

    // Rows of the password grid, special rows first.
    std::vector<NortakUserRow> m_rows;
    // One entry per user row, in the same order. The permission cells live
    // beside the users (not only in the record), so inserting or removing a
    // user moves no other user's cells and loses none of their unsaved edits.
    std::vector<Permissions> m_permissions;
    bool m_sixDigits = false;
};

} // namespace qel::editor
