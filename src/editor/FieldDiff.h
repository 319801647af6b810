#pragma once

#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>

// Field-level differences between two configurations: the fields as the
// editor's pages show them, matched by page and path, and the texts that
// tell the operator (the backup comparison, "qelctl backups diff", the
// history) what changed.
namespace qel::editor {

// One field as a page shows it: the page's caption, the path to the field
// (titles of the groups around it, then its own label; in a grid the row and
// column titles) and the text it shows. A secret field (a code of the
// password pages, a password edit) is compared but its text never leaves.
struct FieldValue {
    QString page;
    QStringList path;
    QString value;
    bool secret = false;
};

struct FieldChange {
    QString page;
    QStringList path;
    QString before;
    QString after;
    bool secret = false;
};

// Fields matched by (page, path); a field present on one side only is a
// change with the other side empty. Order: the order of `after` (pages in tab
// order, fields in page order), then the fields only in `before`.
QList<FieldChange> diffFields(const QList<FieldValue> &before, const QList<FieldValue> &after);

// "Zonas / Zona 12 / Tipo: Comum → Temporizada"; an empty value reads
// "(vazio)". A secret field shows neither value: "Senhas / Usuário 01 /
// Senha: alterado".
QString changeText(const FieldChange &change);

// Objects {page, field (the path joined by " / "), before, after}; a secret
// field has "secret": true instead of its values.
QJsonArray changesJson(const QList<FieldChange> &changes);

// For the history: "3 campos alterados: Zonas, Comunicação" (each page once,
// in order), "1 campo alterado: Zonas", or "Nenhum campo alterado". At most
// kChangeSummaryLimit characters: a page list that does not fit is cut and
// ends with "...".
constexpr int kChangeSummaryLimit = 400;
QString changeSummary(const QList<FieldChange> &changes);

} // namespace qel::editor
