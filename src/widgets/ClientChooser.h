#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace qel {

// A client picked from the client search to name it (the history's client
// filter): its code and name, or nothing when the search was cancelled.
struct ChosenClient {
    int code = 0;
    QString name;
};
using ClientChooser = std::function<std::optional<ChosenClient>(QWidget *parent)>;

} // namespace qel
