// The keys every list window shares, on a real grid.

#include "widgets/ListGrid.h"

#include <QDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace qel {
namespace {

// Checks that, for each row of a table, a key sent to a grid wired with connectListKeys clicks
// only the button it stands for, and only while that button is enabled. It also checks that the
// key never reaches the dialog's default button or closes it. KeyCase is one row: the key, whether
// the buttons are enabled, and the expected click counts.
struct KeyCase {
    const char *name;
    Qt::Key key;
    bool enabled;     // the button the key stands for
    int addClicks;    // "&Novo"
    int editClicks;   // "&Editar"
    int removeClicks; // "&Apagar"
};

// GoogleTest calls this to show a failing case by its name instead of its raw bytes.
void PrintTo(const KeyCase &c, std::ostream *os)
{
    *os << c.name;
}

class ListKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ListKeys, AKeyClicksItsButtonOnlyWhileEnabledAndNeverReachesTheDialog)
{
    const KeyCase &c = GetParam();
    QDialog dialog;
    QTableWidget *grid = newListGrid({"Cod", "Nome"}, &dialog);
    auto *add = new QPushButton("&Novo", &dialog);
    auto *edit = new QPushButton("&Editar", &dialog);
    auto *remove = new QPushButton("&Apagar", &dialog);
    // A default button would take an Enter the grid lets through.
    auto *fallback = new QPushButton("Ok", &dialog);
    fallback->setDefault(true);
    layOutListWindow(&dialog, nullptr, grid, {add, edit, remove, fallback}, nullptr);
    connectListKeys(grid, add, edit, remove);
    for (QPushButton *button : {add, edit, remove})
        button->setEnabled(c.enabled);
    // The slots follow the order of the loop below: add, edit, remove, then the default button.
    int clicks[4] = {};
    int i = 0;
    for (QPushButton *button : {add, edit, remove, fallback}) {
        // Each lambda holds a pointer to its own slot, so every button counts apart.
        int *count = &clicks[i++];
        QObject::connect(button, &QPushButton::clicked, [count] { ++*count; });
    }

    dialog.show();
    QTest::keyClick(grid, c.key);
    EXPECT_EQ(clicks[0], c.addClicks);
    EXPECT_EQ(clicks[1], c.editClicks);
    EXPECT_EQ(clicks[2], c.removeClicks);
    EXPECT_EQ(clicks[3], 0) << "the key reached the dialog";
    // A dialog still visible shows that Enter did not accept and close it.
    EXPECT_TRUE(dialog.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Keys, ListKeys,
                         ::testing::Values(KeyCase{"Insert", Qt::Key_Insert, true, 1, 0, 0},
                                           KeyCase{"Enter", Qt::Key_Return, true, 0, 1, 0},
                                           KeyCase{"keypad Enter", Qt::Key_Enter, true, 0, 1, 0},
                                           KeyCase{"Delete", Qt::Key_Delete, true, 0, 0, 1},
                                           KeyCase{"Enter on an empty list", Qt::Key_Return, false, 0, 0, 0},
                                           KeyCase{"Delete on an empty list", Qt::Key_Delete, false, 0, 0, 0}),
                         [](const auto &info) {
                             // GoogleTest test names may hold only letters, digits and
                             // underscores, so other characters are dropped: "keypad Enter"
                             // becomes "keypadEnter".
                             std::string name;
                             for (const char *p = info.param.name; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p)))
                                     name += *p;
                             return name;
                         });

} // namespace
} // namespace qel
