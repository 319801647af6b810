#include "online/PanelUserChecks.h"

#include "base/Language.h"

#include <algorithm>
#include <optional>

namespace qel {
namespace {

// The number in a field, or nothing when it is empty, not all digits or
// outside the panel's user numbers.
std::optional<int> userNumber(const QString &field)
{
    const QString text = field.trimmed();
    if (text.isEmpty() || text.size() > 4 ||
        !std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; }))
        return std::nullopt;
    const int number = text.toInt();
    if (number < kFirstPanelUser || number > kLastPanelUser)
        return std::nullopt;
    return number;
}

bool listed(const QStringList &existing, int number)
{
    return std::any_of(existing.begin(), existing.end(), [number](const QString &text) {
        bool ok = false;
        return text.trimmed().toInt(&ok) == number && ok;
    });
}

Error rangeError()
{
    return makeError(Translate("Informe um número (entre 1 e 3996) para o usuário"));
}

Error userError(int number, const QString &what)
{
    return makeError(Translate("Usuário") + ' ' + QString::number(number) + ' ' + what);
}

// Both dialogs check the same way; they differ in whether a user must be
// missing from the table (insertion) or present in it (removal).
Result<PanelUserRange> checkRange(const QString &start, const QString &end, const QStringList &existing, bool mustExist,
                                  const QString &what)
{
    const auto first = userNumber(start);
    if (!first)
        return rangeError();
    if (listed(existing, *first) != mustExist)
        return userError(*first, what);
    if (!panelUserEndGiven(end))
        return PanelUserRange{*first, 0};
    const auto last = userNumber(end);
    if (!last)
        return rangeError();
    if (listed(existing, *last) != mustExist)
        return userError(*last, what);
    if (*first >= *last)
        return makeError(Translate("Usuário final deve ser maior que usuário inicial"));
    return PanelUserRange{*first, *last};
}

} // namespace

bool panelUserEndGiven(const QString &end)
{
    return !end.trimmed().isEmpty();
}

Result<PanelUserRange> checkPanelUserInsertion(const QString &start, const QString &end, const QStringList &existing)
{
    return checkRange(start, end, existing, false, Translate("já existe"));
}

Result<PanelUserRange> checkPanelUserRemoval(const QString &start, const QString &end, const QStringList &existing)
{
    return checkRange(start, end, existing, true, Translate("não existe"));
}

} // namespace qel
