/*
 * Compares two lists of page fields and renders the result. diffFields indexes the earlier list in
 * a hash by a page-and-path key and looks up each field of the later list. It marks the matched
 * entries so the leftovers can be reported as removed. changeText, changesJson and changeSummary
 * then turn the changes into a line, JSON objects and a short history text, and each hides the
 * values of secret fields.
 */
#include "editor/FieldDiff.h"

#include "base/Language.h"

#include <QHash>
#include <QJsonObject>

namespace qel::editor {
namespace {

const QString kPathSeparator = QStringLiteral(" / ");

// A page and a path as one key; the unit separator cannot occur in a caption.
QString keyOf(const QString &page, const QStringList &path)
{
    return page + QChar(0x1F) + path.join(QChar(0x1F));
}

QString shown(const QString &value)
{
    return value.isEmpty() ? QStringLiteral("(") + Translate(QStringLiteral("vazio")) + QStringLiteral(")") : value;
}

} // namespace

QList<FieldChange> diffFields(const QList<FieldValue> &before, const QList<FieldValue> &after)
{
    QHash<QString, qsizetype> beforeAt;
    beforeAt.reserve(before.size());
    // With a duplicate key, the later index replaces the earlier one, so the earlier entry is
    // never matched and appears as a removed field.
    for (qsizetype i = 0; i < before.size(); ++i)
        beforeAt.insert(keyOf(before[i].page, before[i].path), i);

    QList<FieldChange> changes;
    QList<bool> matched(before.size(), false);
    for (const FieldValue &field : after) {
        const auto found = beforeAt.constFind(keyOf(field.page, field.path));
        if (found == beforeAt.constEnd()) {
            changes.append({field.page, field.path, QString(), field.value, field.secret});
            continue;
        }
        const FieldValue &old = before[*found];
        matched[*found] = true;
        if (old.value != field.value)
            changes.append({field.page, field.path, old.value, field.value, old.secret || field.secret});
    }
    for (qsizetype i = 0; i < before.size(); ++i) {
        if (!matched[i])
            changes.append({before[i].page, before[i].path, before[i].value, QString(), before[i].secret});
    }
    return changes;
}

QString changeText(const FieldChange &change)
{
    const QString field = QStringList{change.page, change.path.join(kPathSeparator)}.join(kPathSeparator);
    if (change.secret)
        return field + QStringLiteral(": ") + Translate(QStringLiteral("alterado"));
    return field + QStringLiteral(": ") + shown(change.before) + QStringLiteral(" → ") + shown(change.after);
}

QJsonArray changesJson(const QList<FieldChange> &changes)
{
    QJsonArray array;
    for (const FieldChange &change : changes) {
        // Secret changes omit before and after altogether rather than sending empty strings.
        QJsonObject object{{QStringLiteral("page"), change.page},
                           {QStringLiteral("field"), change.path.join(kPathSeparator)}};
        if (change.secret) {
            object.insert(QStringLiteral("secret"), true);
        } else {
            object.insert(QStringLiteral("before"), change.before);
            object.insert(QStringLiteral("after"), change.after);
        }
        array.append(object);
    }
    return array;
}

QString changeSummary(const QList<FieldChange> &changes)
{
    if (changes.isEmpty())
        return Translate(QStringLiteral("Nenhum campo alterado"));
    QStringList pages;
    for (const FieldChange &change : changes) {
        // Pages keep the order of their first change and appear once each.
        if (!pages.contains(change.page))
            pages.append(change.page);
    }
    const QString head = QString::number(changes.size()) + u' ' +
                         (changes.size() == 1 ? Translate(QStringLiteral("campo alterado"))
                                              : Translate(QStringLiteral("campos alterados"))) +
                         QStringLiteral(": ");
    const QString whole = head + pages.join(QStringLiteral(", "));
    if (whole.size() <= kChangeSummaryLimit)
        return whole;
    // Not every page fits: as many as leave room for the mark that the list
    // goes on.
    const QString more = QStringLiteral(", ...");
    QString text = head;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const QString next = (i == 0 ? QString() : QStringLiteral(", ")) + pages[i];
        // Room for ", ..." is reserved before each page is added; e.g. with the 20-character head
        // "3 campos alterados: ", a page is added only while the total with it and the mark stays
        // within 400.
        if (text.size() + next.size() + more.size() > kChangeSummaryLimit)
            break;
        text += next;
    }
    // If not even the first page fit, only "..." is appended, and left() still cuts a head that is
    // itself longer than the limit.
    text += text == head ? QStringLiteral("...") : more;
    return text.left(kChangeSummaryLimit);
}

} // namespace qel::editor
