// The bypass dialog's zone grid without widgets: layout by model, the
// operator's choice, the panel's report and the cell colours.

#include "online/BypassSelection.h"

#include "base/ModelCatalogue.h"

#include <gtest/gtest.h>

#include <ostream>

namespace qel {
namespace {

struct LayoutCase {
    std::uint8_t model;
    int windowHeight, windowWidth, gridWidth, gridHeight, columns, rows;
};

void PrintTo(const LayoutCase &c, std::ostream *out)
{
    *out << "model " << int(c.model);
}

class BypassLayoutByModel : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(BypassLayoutByModel, SizesTheWindowAndGrid)
{
    const LayoutCase &c = GetParam();
    const BypassLayout layout = bypassLayout(c.model);
    EXPECT_EQ(layout.windowHeight, c.windowHeight);
    EXPECT_EQ(layout.windowWidth, c.windowWidth);
    EXPECT_EQ(layout.gridWidth, c.gridWidth);
    EXPECT_EQ(layout.gridHeight, c.gridHeight);
    EXPECT_EQ(layout.columns, c.columns);
    EXPECT_EQ(layout.rows, c.rows);
}

// Models 52, 54 and 65 share the 8 by 8 grid; model 37 gets 10 by 25; models 8, 97 and 0xFF all
// get the same 8 by 6 layout.
INSTANTIATE_TEST_SUITE_P(
    Models, BypassLayoutByModel,
    ::testing::Values(LayoutCase{37, 410, 362, 330, 284, 10, 25}, LayoutCase{52, 350, 278, 252, 228, 8, 8},
                      LayoutCase{54, 350, 278, 252, 228, 8, 8}, LayoutCase{65, 350, 278, 252, 228, 8, 8},
                      LayoutCase{8, 294, 272, 252, 172, 8, 6}, LayoutCase{97, 294, 272, 252, 172, 8, 6},
                      LayoutCase{0xFF, 294, 272, 252, 172, 8, 6}));

class Bypass : public ::testing::Test {
protected:
    // Declared before `selection`, which is given these flags when it is built; the report test
    // expects `applyBypassReport` to change this array.
    BypassedFlags flags{};
    BypassSelection selection{flags};
};

TEST_F(Bypass, NortakGridHoldsZones01To250)
{
    selection.setModel(model::QELNortak);
    // Cells are numbered along each row, ten per row here: column 9 of row 0 holds "10", column 0
    // of row 1 holds "11", and column 9 of row 24 holds "250"; numbers below 10 get a leading
    // zero.
    selection.fillNumbered(250);
    EXPECT_EQ(selection.cellText(0, 0), "01");
    EXPECT_EQ(selection.cellText(9, 0), "10");
    EXPECT_EQ(selection.cellText(0, 1), "11");
    EXPECT_EQ(selection.cellText(9, 24), "250");
    EXPECT_EQ(selection.cellText(0, 25), "");
}

TEST_F(Bypass, ClickingAZoneTwiceLeavesTheSelectionEmptyAndOkDisabled)
{
    selection.setModel(model::QELZorvel);
    selection.fillNumbered(48);
    // Right after `prepareForShow`, nothing is chosen and OK is disabled.
    selection.prepareForShow();
    EXPECT_FALSE(selection.okEnabled());
    // In this model's grid, row 1 starts at zone 9, so column 2 of row 1 is zone 11.
    ASSERT_TRUE(selection.toggle(2, 1));
    EXPECT_EQ(selection.selection(), QStringList{"11"});
    EXPECT_TRUE(selection.okEnabled());
    ASSERT_TRUE(selection.toggle(2, 1));
    EXPECT_TRUE(selection.selection().isEmpty());
    EXPECT_FALSE(selection.okEnabled());
}

TEST_F(Bypass, CellWithoutZoneCannotBeChosen)
{
    selection.setModel(model::QELZorvel);
    selection.fillNumbered(10);
    selection.prepareForShow();
    // Column 5 of row 3 would be zone 3 × 8 + 5 + 1 = 30, beyond the 10 zones filled, so the empty
    // cell refuses the toggle.
    EXPECT_FALSE(selection.toggle(5, 3));
    EXPECT_TRUE(selection.selection().isEmpty());
    EXPECT_FALSE(selection.okEnabled());
}

TEST_F(Bypass, ReportMarksFlagsSelectsTheZonesAndEnablesOk)
{
    selection.setModel(model::QELNortak);
    selection.fillNumbered(250);
    selection.prepareForShow();
    BypassedFlags report{};
    // Flag index i stands for zone i + 1: index 2 is zone "03" and index 249 is zone "250".
    report[2] = 1;
    report[249] = 1;
    selection.applyBypassReport(report);
    EXPECT_EQ(flags, report);
    EXPECT_EQ(selection.selection(), (QStringList{"03", "250"}));
    EXPECT_TRUE(selection.okEnabled());
    // A later report replaces the earlier one.
    selection.applyBypassReport(BypassedFlags{});
    EXPECT_TRUE(selection.selection().isEmpty());
    EXPECT_EQ(flags, BypassedFlags{});
}

// Colours: a zone the panel reports bypassed is yellow on older firmware only;
// the operator's choice is navy and wins over the report.
struct LookCase {
    const char *name;
    std::uint8_t firmware;
    bool flagged;
    bool chosen;
    BypassCellLook look;
};

void PrintTo(const LookCase &c, std::ostream *out)
{
    *out << c.name;
}

class BypassLook : public Bypass, public ::testing::WithParamInterface<LookCase> {};

TEST_P(BypassLook, PaintsTheCell)
{
    const LookCase &c = GetParam();
    selection.setModel(model::QELZorvel);
    // The firmware boundary lies between 0x1F and 0x20: a flag on 0x1F paints the cell yellow,
    // while the same flag on 0x20 leaves it plain.
    selection.setFirmware(c.firmware);
    selection.fillNumbered(48);
    // The test writes the flag directly into the array that the selection shares; column 5 keeps
    // flag 0, so its cell must stay plain.
    flags[4] = c.flagged ? 1 : 0; // zone 05 at column 4, row 0
    if (c.chosen) {
        ASSERT_TRUE(selection.toggle(4, 0));
    }
    EXPECT_EQ(selection.look(4, 0), c.look);
    EXPECT_EQ(selection.look(5, 0), BypassCellLook::Plain);
}

INSTANTIATE_TEST_SUITE_P(Cells, BypassLook,
                         ::testing::Values(LookCase{"NothingSet", 0x10, false, false, BypassCellLook::Plain},
                                           LookCase{"FlaggedOldFirmware", 0x1F, true, false, BypassCellLook::Bypassed},
                                           LookCase{"FlaggedNewFirmware", 0x20, true, false, BypassCellLook::Plain},
                                           LookCase{"Chosen", 0x26, false, true, BypassCellLook::Selected},
                                           LookCase{"ChosenWinsOverFlagged", 0x10, true, true,
                                                    BypassCellLook::Selected}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Bypass, OddCellTextsAreNeverFlagLookups)
{
    // Texts outside 1..250 must not index the flags.
    flags.fill(1);
    // Every flag is set and the firmware is old, so any lookup that reached the flags would paint
    // the cell as bypassed; "0", "251" and "Z9" must all stay plain.
    selection.setFirmware(0x10);
    selection.setCellText(0, 0, "0");
    selection.setCellText(1, 0, "251");
    selection.setCellText(2, 0, "Z9");
    for (int column = 0; column < 3; ++column)
        EXPECT_EQ(selection.look(column, 0), BypassCellLook::Plain);
}

} // namespace
} // namespace qel
