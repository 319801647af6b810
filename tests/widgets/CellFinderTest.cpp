// The find dialog's search over a list.

#include "widgets/CellFinder.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace qel {
namespace {

// Tests that findNext resumes after its previous match while the text and options stay the same,
// and starts again from the top when either changes. kGrid is the three-column table that every
// call searches.
const QList<QStringList> kGrid = {
    {"1", "Loja Centro", "Maria"},
    {"2", "Casa", "centro comercial"},
    {"3", "CentrOeste", "Pedro"},
};

// Passes the row count, the fixed three columns and a cell reader over kGrid, so each test only
// supplies text and options.
std::optional<CellPosition> find(CellFinder &finder, const QString &text, FindOptions options = {})
{
    return finder.findNext(text, options, kGrid.size(), 3, [](int r, int c) { return kGrid[r][c]; });
}

TEST(CellFinder, SameTextAgainContinuesAfterTheLastMatchThenReportsNone)
{
    CellFinder finder;
    EXPECT_EQ(find(finder, "centro"), (CellPosition{0, 1}));
    EXPECT_EQ(find(finder, "centro"), (CellPosition{1, 2}));
    EXPECT_EQ(find(finder, "centro"), (CellPosition{2, 1}));
    // After the last match the search reports none rather than wrapping round.
    EXPECT_EQ(find(finder, "centro"), std::nullopt);
}

TEST(CellFinder, NewTextOrOptionsStartAgainAtTheTop)
{
    CellFinder finder;
    EXPECT_EQ(find(finder, "centro"), (CellPosition{0, 1}));
    // With the first option set, case counts, so the search starts again and skips "Loja Centro".
    EXPECT_EQ(find(finder, "centro", {true, false}), (CellPosition{1, 2}));
    EXPECT_EQ(find(finder, "Centro", {true, false}), (CellPosition{0, 1}));
    EXPECT_EQ(find(finder, "centro", {false, true}), (CellPosition{0, 1}));
    EXPECT_EQ(find(finder, "centro", {false, true}), (CellPosition{1, 2}));
    // "CentrOeste" holds the text but not as a word.
    EXPECT_EQ(find(finder, "centro", {false, true}), std::nullopt);
    EXPECT_EQ(find(finder, "nada"), std::nullopt);
    // Empty text finds nothing.
    EXPECT_EQ(find(finder, ""), std::nullopt);
}

} // namespace
} // namespace qel
