// Every window of the program shows its whole title and fits the screen.
#include "widgets/WindowFit.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace qel {
namespace {

class WindowFit : public ::testing::Test {
protected:
    void SetUp() override { installWindowFitter(); }
    static QSize available() { return QApplication::primaryScreen()->availableGeometry().size(); }
};

// A small form under a long title: the title bar would cut the title
// ("Edição...suário") if the window kept the width of its fields.
TEST_F(WindowFit, ADialogIsWideEnoughForItsTitle)
{
    QDialog dialog;
    dialog.setWindowTitle("Edição de usuário");
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel("Ok"));
    dialog.resize(120, 80);
    dialog.show();
    QFont bold = dialog.font();
    bold.setBold(true);
    EXPECT_GE(dialog.width(), QFontMetrics(bold).horizontalAdvance("Edição de usuário") + 100);
    EXPECT_EQ(dialog.height(), 80) << "only the width follows the title";
}

TEST_F(WindowFit, AWindowLargerThanTheScreenIsBroughtOntoIt)
{
    QMainWindow window;
    window.setWindowTitle("Qeltrix");
    window.resize(available().width() + 400, available().height() + 300);
    window.show();
    EXPECT_LE(window.width(), available().width());
    EXPECT_LE(window.height() + kFrameHeightAllowance, available().height());
}

TEST_F(WindowFit, AWindowThatFitsKeepsItsSize)
{
    QDialog dialog;
    dialog.setWindowTitle("Login");
    dialog.resize(300, 150);
    dialog.show();
    EXPECT_EQ(dialog.size(), QSize(300, 150));
}

// Sizing is a matter of windows: a widget shown inside one keeps its size.
TEST_F(WindowFit, AChildWidgetIsLeftAlone)
{
    QDialog dialog;
    auto *label = new QLabel(&dialog);
    label->setWindowTitle("A title far too long for a label of ten pixels");
    label->resize(10, 10);
    dialog.resize(300, 150);
    dialog.show();
    EXPECT_EQ(label->size(), QSize(10, 10));
}

} // namespace
} // namespace qel
