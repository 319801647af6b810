#pragma once

#include "base/Result.h"

#include <QString>
#include <QStringList>

namespace qel {

// Panel users are numbered 1..3996.
constexpr int kFirstPanelUser = 1;
constexpr int kLastPanelUser = 3996;

// A validated user number or range; end is 0 when no end user was given.
struct PanelUserRange {
    int start = 0;
    int end = 0;
    bool operator==(const PanelUserRange &) const = default;
};

// The checks of the insertion and removal dialogs, rules in order; the error
// carries the message the operator sees. `existing` holds the decimal numbers
// of the users the table already has. Field texts may carry the padding
// spaces of a 4-character mask edit.
Result<PanelUserRange> checkPanelUserInsertion(const QString &start, const QString &end, const QStringList &existing);
Result<PanelUserRange> checkPanelUserRemoval(const QString &start, const QString &end, const QStringList &existing);

// True when the end field holds a user, which makes the entry a range: a
// range gets no password.
bool panelUserEndGiven(const QString &end);

} // namespace qel
