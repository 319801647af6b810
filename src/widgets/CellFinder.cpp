/*
 * Finds the next cell that holds a text, going row by row from the top and left to right within
 * each row. The finder keeps the last text, options and match between calls, so asking again with
 * the same text and options resumes one cell past the previous match. The helper tests either a
 * plain substring or, for whole words, a pattern that allows no word character on either side of
 * the text.
 */
#include "widgets/CellFinder.h"

#include <QRegularExpression>

namespace qel {
namespace {

bool matches(const QString &cell, const QString &text, const FindOptions &options)
{
    const Qt::CaseSensitivity cs = options.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    if (!options.wholeWord)
        return cell.contains(text, cs);
    // The text is escaped so characters such as "." or "(" match literally; with whole words, "ab"
    // matches in "ab-c" but not in "abc".
    QRegularExpression word(QStringLiteral("(?<!\\w)") + QRegularExpression::escape(text) + QStringLiteral("(?!\\w)"),
                            options.matchCase ? QRegularExpression::UseUnicodePropertiesOption
                                              : QRegularExpression::CaseInsensitiveOption |
                                                    QRegularExpression::UseUnicodePropertiesOption);
    return word.match(cell).hasMatch();
}

} // namespace

std::optional<CellPosition> CellFinder::findNext(const QString &text, const FindOptions &options, int rowCount,
                                                 int columnCount, const Cell &cell)
{
    // A new text or new options drop the last match, so the search starts again at cell (0, 0).
    if (text != m_text || !(options == m_options))
        m_last.reset();
    m_text = text;
    m_options = options;
    // Text and options are stored before this check, so an empty search still counts as the last
    // one asked.
    if (text.isEmpty() || columnCount <= 0)
        return std::nullopt;
    int row = 0;
    int column = 0;
    // Resumes one cell past the last match: with 4 columns, a match at (2, 3) resumes at (3, 0).
    if (m_last) {
        row = m_last->row;
        column = m_last->column + 1;
        if (column >= columnCount) {
            column = 0;
            ++row;
        }
    }
    // There is no wrap to the top: once nothing is found, m_last stays at the final match, so
    // later calls with the same text keep returning nothing.
    for (; row < rowCount; ++row, column = 0) {
        for (; column < columnCount; ++column) {
            if (matches(cell(row, column), text, options)) {
                m_last = CellPosition{row, column};
                return m_last;
            }
        }
    }
    return std::nullopt;
}

} // namespace qel
