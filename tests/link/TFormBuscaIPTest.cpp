// "Buscador" on loopback addresses only: two simulated panels answer on
// 127.0.0.2 and 127.0.0.5; every other 127.0.0.x refuses.

#include "link/ui/TFormBuscaIP.h"

#include "sim/SimDiscovery.h"
#include "support/RecordingPrompter.h"
#include "support/SimulatorSupport.h"
#include "support/TempHome.h"
#include "support/Waiting.h"

#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace qel::link {
namespace {

class BuscaIP : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::startDiscoveryPanel(panels, "127.0.0.2", 0, {0x00, 0x1A, 0x3F, 0x00, 0x00, 0x02});
        ASSERT_FALSE(panels.empty());
        test::startDiscoveryPanel(panels, "127.0.0.5", panels[0]->discovery()->port(),
                                  {0x00, 0x1A, 0x3F, 0xAB, 0xCD, 0xEF});
        window = std::make_unique<TFormBuscaIP>(clock, QList<LocalSubnet>{{"127.0.0.", "127.0.0.1", "lo"}});
        window->setPrompter(prompts.prompter());
        window->setPort(panels[0]->discovery()->port());
    }

    // Reads every column of row r, the hidden key column included, so each expected list has
    // ColumnCount entries; an empty cell in a found row is compared as "".
    QStringList row(int r) const
    {
        QStringList cells;
        for (int c = 0; c < TFormBuscaIP::ColumnCount; ++c)
            cells << window->grid()->item(r, c)->text();
        return cells;
    }

    // The texts come from the shipped language file, installed before the
    // window asks for its first one.
    struct Home : test::TempHome {
        Home() { test::installLanguageFile(*this); }
    } home;
    ManualClock clock;
    std::vector<std::unique_ptr<sim::Simulator>> panels;
    test::RecordingPrompter prompts;
    std::unique_ptr<TFormBuscaIP> window;
};

TEST_F(BuscaIP, ListsThePanelsFoundAndSaysWhenTheSearchEnded)
{
    EXPECT_EQ(window->windowTitle(), "Buscador");
    EXPECT_TRUE(window->grid()->isColumnHidden(TFormBuscaIP::ColKey));
    window->searchButton()->click();
    EXPECT_FALSE(window->searchButton()->isEnabled()) << "one search at a time";
    ASSERT_TRUE(test::waitFor([&] { return !prompts.shownLines().isEmpty(); }));
    EXPECT_EQ(prompts.shownLines(), QStringList{"Informação: Busca finalizada"});
    EXPECT_EQ(window->progressBar()->value(), 254);
    ASSERT_EQ(window->grid()->rowCount(), 2);
    // The first cell is the host's last octet padded to three digits (.2 gives "002"), and the MAC
    // bytes are printed as upper-case hex joined by hyphens.
    EXPECT_EQ(row(0), (QStringList{"002", "127.0.0.2", "00-1A-3F-00-00-02", "", "Norvastel"}));
    EXPECT_EQ(row(1), (QStringList{"005", "127.0.0.5", "00-1A-3F-AB-CD-EF", "", "Norvastel"}));
    EXPECT_TRUE(window->searchButton()->isEnabled());
}

TEST_F(BuscaIP, TakesATypedPrefixAndRefusesOneItCannotScan)
{
    // "127.0.0" lacks its final dot and is still scanned after completion, while "127.0." is
    // refused at once: no scan starts and the last prompt is a warning.
    window->prefixBox()->setEditText("127.0.0");
    window->buscar();
    ASSERT_TRUE(test::waitFor([&] { return !prompts.shownLines().isEmpty(); }));
    EXPECT_EQ(window->grid()->rowCount(), 2) << "the missing dot is added";

    window->prefixBox()->setEditText("127.0.");
    window->buscar();
    EXPECT_FALSE(window->scanning());
    EXPECT_TRUE(prompts.shownLines().last().startsWith("Aviso: ")) << prompts.shownLines().last().toStdString();
}

// Resetting the window and then draining posted events lets any queued end-of-search notice run;
// the test passes only if none reaches the prompter after reject().
TEST_F(BuscaIP, ClosingDuringASearchEndsIt)
{
    window->searchButton()->click();
    ASSERT_TRUE(window->scanning());
    window->reject();
    EXPECT_FALSE(window->scanning());
    window.reset();
    test::drainPostedEvents();
    EXPECT_TRUE(prompts.shownLines().isEmpty()) << "no end is announced after closing";
}

} // namespace
} // namespace qel::link
