#pragma once

#include <QString>

#include <functional>
#include <optional>

// The find dialog's search over a list's cells.
namespace qel {

struct CellPosition {
    int row = 0;
    int column = 0;
    friend bool operator==(const CellPosition &, const CellPosition &) = default;
};

struct FindOptions {
    bool matchCase = false;
    bool wholeWord = false;
    friend bool operator==(const FindOptions &, const FindOptions &) = default;
};

// Searches row by row, left to right. Asked again for the same text with the
// same options it goes on after its last match; a new text or new options
// start again at the first cell.
class CellFinder {
public:
    using Cell = std::function<QString(int row, int column)>;

    std::optional<CellPosition> findNext(const QString &text, const FindOptions &options, int rowCount, int columnCount,
                                         const Cell &cell);

private:
    QString m_text;
    FindOptions m_options;
    std::optional<CellPosition> m_last;
};

} // namespace qel
