// The frame's answer to a new panel firmware: the pages rebuilt when the
// operator switches tabs, what they show afterwards, and what must survive it.

#include "base/ModelCatalogue.h"
#include "editor/ZoneRules.h"
#include "editor/ui/ZonasPage.h"

#include "EditorFrame.h"

#include <algorithm>

#include <QCheckBox>
#include <QRadioButton>
#include <QTableWidget>

namespace qel::editor {
namespace {

using namespace qel::model;

constexpr int kAtivaColumn = 2;

QTableWidget *zoneGrid(const TFrameProgramacao &frame)
{
    return static_cast<ZonasPage *>(frame.page(PageId::Zonas))->grid();
}

bool zoneOneShownActive(const TFrameProgramacao &frame)
{
    return zoneGrid(frame)->item(0, kAtivaColumn)->checkState() == Qt::Checked;
}

// The operator picks another tab.
void switchTab(TFrameProgramacao &frame)
{
    QTabWidget *pager = frame.pager();
    pager->setCurrentIndex(pager->currentIndex() == 1 ? 2 : 1);
}

// The editing frame's mark that the panel reported another firmware.
class RebuildFlag : public ::testing::Test {};

struct RebuildCase {
    const char *name;
    std::uint8_t model;
    std::uint8_t firmware;
    bool tabSwitchRebuilds; // the operator's tab switch rebuilds
    bool callReloadsZonas;  // a direct call reloads the zone page
};

void PrintTo(const RebuildCase &c, std::ostream *os)
{
    *os << c.name;
}

class Rebuild : public RebuildFlag, public ::testing::WithParamInterface<RebuildCase> {};

// Zone 1 becomes active in the record behind the pages' back, as a new
// firmware's mapping may do; only a reload shows it.
TEST_P(Rebuild, TabSwitchAndDirectCallTouchOnlyTheModelsVersionedPages)
{
    const RebuildCase &c = GetParam();
    Editor editor(c.model, c.firmware);
    setZoneBit(editor.record, zone_array::Ativa, zoneOfRow(c.model, 0), true);
    editor.record[503] ^= 0x02; // chkFastArm, on Geral 1: never versioned
    const bool fastArm = editor.find<QCheckBox>("chkFastArm")->isChecked();

    editor.frame.core().rebuildPending = true;
    switchTab(editor.frame);
    EXPECT_EQ(zoneOneShownActive(editor.frame), c.tabSwitchRebuilds);
    EXPECT_EQ(editor.frame.core().rebuildPending, !c.tabSwitchRebuilds)
        << "only the models that rebuild on a tab switch spend the flag";

    editor.frame.core().rebuildPending = true;
    editor.frame.ReiniciaPaginasVersionadas();
    EXPECT_FALSE(editor.frame.core().rebuildPending);
    EXPECT_EQ(zoneOneShownActive(editor.frame), c.callReloadsZonas);
    EXPECT_EQ(editor.find<QCheckBox>("chkFastArm")->isChecked(), fastArm) << "Geral 1 was reloaded";
    EXPECT_FALSE(editor.frame.temAlteracoes()) << "a rebuild is no edit";
}

INSTANTIATE_TEST_SUITE_P(Models, Rebuild,
                         ::testing::Values(RebuildCase{"QEL Mezvin", QELMezvin, 0x30, true, true},
                                           RebuildCase{"QEL Drumel", QELDrumel, 0x27, true, true},
                                           RebuildCase{"QEL Fosken", QELFosken, 0x50, true, true},
                                           // Only its GPRS page follows the firmware, and only on the
                                           // main window's call.
                                           RebuildCase{"QEL Pirano", QELPirano, 0x20, false, false},
                                           RebuildCase{"QEL Lupard", QELLupard, 0x20, false, false}),
                         [](const auto &info) {
                             std::string name = info.param.name;
                             name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
                             return name;
                         });

TEST_F(RebuildFlag, RebuiltPagesFollowTheNewFirmwareAndAPageItBringsIsShown)
{
    EditorRecord r{};
    r[510] = 0xFF; // Geral 3 of QEL Fosken, which firmware 1.30 does not have
    Editor editor(QELFosken, 0x13, r);
    ASSERT_FALSE(editor.tabShown("pgGeral3"));
    ASSERT_EQ(zoneGrid(editor.frame)->objectName(), QStringLiteral("GridZonas"));

    zoneGrid(editor.frame)->item(0, kAtivaColumn)->setCheckState(Qt::Checked);

    // The panel reported 5.00 and the owner took it over.
    editor.frame.core().firmware = 0x50;
    editor.frame.core().rebuildPending = true;
    // Saved before the rebuild: the pages are still those of 1.30 (the zone
    // tick is in the small grid, not in the extended one 5.00 uses), and a
    // Geral 3 that was never built has nothing to write.
    ASSERT_TRUE(editor.frame.SalvaPaginas());
    EXPECT_TRUE(zoneBit(editor.record, zone_array::Ativa, 1)) << "the operator's tick was lost";
    EXPECT_EQ(editor.record[510], 0xFF);

    switchTab(editor.frame);
    EXPECT_EQ(zoneGrid(editor.frame)->objectName(), QStringLiteral("GridZonasExt"));
    EXPECT_EQ(zoneGrid(editor.frame)->rowCount(), 64);
    EXPECT_TRUE(editor.find<QRadioButton>("rbTmpSupPeriodico5")->isChecked()) << "Geral 2 of 5.00";
    EXPECT_FALSE(editor.find<QRadioButton>("rbTmpSupPeriodico5")->parentWidget()->isEnabled());
    EXPECT_TRUE(editor.tabShown("pgGeral3"));
    EXPECT_TRUE(editor.find<QCheckBox>("cbKPDVanto1")->isChecked()) << "Geral 3 loaded from the record";
    ASSERT_TRUE(editor.frame.SalvaPaginas());
    EXPECT_EQ(editor.record[510], 0xFF);
}

TEST_F(RebuildFlag, EditsNotYetSavedOnARebuiltPageSurviveTheRebuild)
{
    Editor editor(QELMezvin, 0x30);
    QTableWidgetItem *cell = zoneGrid(editor.frame)->item(0, kAtivaColumn);
    cell->setCheckState(Qt::Checked);
    ASSERT_TRUE(editor.frame.temAlteracoes());

    editor.frame.core().rebuildPending = true;
    switchTab(editor.frame);
    ASSERT_FALSE(editor.frame.core().rebuildPending);
    EXPECT_TRUE(zoneOneShownActive(editor.frame));
    EXPECT_TRUE(editor.frame.temAlteracoes());
    ASSERT_TRUE(editor.frame.SalvaPaginas());
    EXPECT_TRUE(zoneBit(editor.record, zone_array::Ativa, 1));
}

TEST_F(RebuildFlag, TabsChangedByALoadAreNoOperatorSwitch)
{
    Editor editor(QELDrumel, 0x30);
    editor.frame.pager()->setCurrentIndex(3);
    editor.frame.core().rebuildPending = true;
    // A download shown: the pages load and the first tab comes to the front.
    editor.frame.CarregaPaginas(0);
    EXPECT_EQ(editor.frame.pager()->currentIndex(), 0);
    EXPECT_TRUE(editor.frame.core().rebuildPending) << "spent by a load, not by the operator";
    switchTab(editor.frame);
    EXPECT_FALSE(editor.frame.core().rebuildPending);
}

// The backup browser's frame: read-only, comparing against the client's
// current record.
class ReadOnlyFrame : public RebuildFlag {
protected:
    void SetUp() override
    {
        test::installLanguageFile(home);
        frame.core().model = QELMezvin;
        frame.core().firmware = 0x30;
        frame.core().record = &record;
        frame.core().reference = &current;
        frame.core().readOnly = true;
    }
    void show()
    {
        frame.IniciaFrame();
        frame.core().compare = true;
        frame.CarregaPaginas(0);
        frame.CarregaCoresPaginas();
    }

    test::TempHome home;
    EditorRecord record{};
    EditorRecord current{};
    TFrameProgramacao frame;
};

// The editing frame waits for the operator's next switch in it; a backup
// shown and browsed beside it neither spends nor clears that.
TEST_F(ReadOnlyFrame, LeavesTheFlagToTheEditingFrame)
{
    Editor editing(QELMezvin, 0x30);
    editing.frame.core().rebuildPending = true;
    show();
    switchTab(frame);
    EXPECT_TRUE(editing.frame.core().rebuildPending) << "the backup's frame spent or cleared it";
    EXPECT_FALSE(frame.core().rebuildPending);
    switchTab(editing.frame);
    EXPECT_FALSE(editing.frame.core().rebuildPending);
}

TEST_F(ReadOnlyFrame, RebuiltPagesStayReadOnlyAndMarked)
{
    setZoneBit(current, zone_array::Ativa, 1, true);
    show();
    frame.ReiniciaPaginasVersionadas();
    QTableWidgetItem *cell = zoneGrid(frame)->item(0, kAtivaColumn);
    EXPECT_FALSE(cell->flags() & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(frame.findChild<QRadioButton *>("rbCorrente1")->parentWidget()->isEnabled()) << "Geral 2";
    EXPECT_EQ(cell->foreground().color(), QColor(0xFF, 0, 0));
    EXPECT_EQ(zoneGrid(frame)->item(1, kAtivaColumn)->foreground().color(), QColor(0x08, 0x37, 0x72));
}

} // namespace
} // namespace qel::editor
