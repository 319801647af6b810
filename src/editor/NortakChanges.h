#pragma once

#include "editor/FieldDiff.h"
#include "editor/NortakRecord.h"
#include "editor/NortakUserTable.h" // NortakTranslate, NortakUserTable

#include <QList>

// QEL Nortak's users compared field by field without widgets, as the
// "Senhas" page (the password grid) and the "PGM de usuário" page (the wired
// and wireless permission grids) show them: for the backup comparison and the
// history line.
namespace qel::editor {

struct NortakComparison {
    QList<FieldChange> changes;
    int unshownBytes = 0; // record bytes that differ where neither page shows them
};

// The rows of both records' user tables matched by slot: the four special
// rows, then every user listed on either side in ascending number.
//  - "Senhas": path {row, column}; the row is "Master", "Coação",
//    "Instalador", "Cfg Remota" or "Usuário N"; the columns are "Senha"
//    (secret), "Expira horas" (hours in decimal) and the fourteen rights
//    ("Y"/"N"). The special rows have "Senha" only.
//  - "PGM de usuário": path {"PGM" or "PGM sem fio", row, "01".."17" or
//    "18".."32"}, "Y"/"N". "Master" is fixed and never changes.
// A user listed on one side only changes every field of its rows, the other
// side empty. Changes come page by page ("Senhas", then "PGM", then "PGM sem
// fio"), rows in grid order, fields in column order. Captions pass through
// `translate`.
//
// unshownBytes counts the differing bytes that reach no field: bytes outside
// the code table, the rights, expiry and permission arrays (record byte 0
// among them: the six-digit switch belongs to "Geral 1"), and bytes inside
// them that belong to no row on either side (a slot or bit of a number
// listed on neither side, slots and bits past the last user, the fixed
// "Master" permissions) or to a code that reads the same on both sides.
NortakComparison compareNortak(const NortakRecord &before, const NortakRecord &after,
                               const NortakTranslate &translate = Translate);

// Leaves what an operator of `operatorLevel` may see: the "Senhas" page, as
// its tab, is for level 1 only.
void keepVisiblePages(NortakComparison &comparison, int operatorLevel, const NortakTranslate &translate = Translate);

} // namespace qel::editor
