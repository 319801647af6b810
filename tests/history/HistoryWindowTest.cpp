// The history window driven through its widgets (offscreen).

#include "history/ui/TFormHistorico.h"

#include "support/QelTestDatabase.h"
#include "support/RecordingPrompter.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace qel {
namespace {

// Two history rows on 10 March 2024, at 09:00 for the new client and at 09:05 with client 0, both
// by operator 1; the form gets its filters but is not applied, and any save prompt answers
// saida.csv in the temporary home so the export can be read back.
class HistoryWindow : public test::QelDatabaseTest {
protected:
    void SetUp() override
    {
        QelDatabaseTest::SetUp();
        client = addClient("Loja", "Maria");
        addHistory(QDateTime(QDate(2024, 3, 10), QTime(9, 0)), client, 1, 48, 0);
        addHistory(QDateTime(QDate(2024, 3, 10), QTime(9, 5)), 0, 1, 1, 0);
        form = std::make_unique<TFormHistorico>(db());
        prompts.saveFile = [this](const QString &) { return home.file("saida.csv"); };
        form->setPrompter(prompts.prompter());
        form->CarregaFiltros(QDate(2024, 3, 10), "Loja");
        form->show();
    }
    void TearDown() override
    {
        // The form was built on db(), so it goes before the base TearDown closes the connection.
        form.reset();
        QelDatabaseTest::TearDown();
    }

    int client = 0;
    test::RecordingPrompter prompts;
    std::unique_ptr<TFormHistorico> form;
};

TEST_F(HistoryWindow, ListStaysEmptyUntilAppliedThenExports)
{
    // The from-date starts one day before the date passed to CarregaFiltros: 10 March gives 9
    // March.
    EXPECT_EQ(form->fromEdit()->date(), QDate(2024, 3, 9));
    EXPECT_EQ(form->browser().model().rowCount(), 0);
    EXPECT_FALSE(form->exportButton()->isEnabled());
    QTest::mouseClick(form->applyButton(), Qt::LeftButton);
    // Both rows of the day are listed, including the one with client 0.
    EXPECT_EQ(form->browser().model().rowCount(), 2);
    EXPECT_TRUE(form->exportButton()->isEnabled());

    form->exportCsv();
    // The suggested name is the client text plus ".CSV" in the home, while the data goes where the
    // prompt answered.
    EXPECT_EQ(prompts.suggestedPaths, QStringList{home.file("Loja.CSV")});
    EXPECT_TRUE(home.read("saida.csv")
                    .startsWith("\xEF\xBB\xBF"
                                "Cod,Data,"));
    EXPECT_TRUE(prompts.shown.empty());

    // The first search finds a row and shows nothing; the second, going on past it, finds none and
    // shows the information message.
    form->findNext("Conexão", {});
    EXPECT_TRUE(prompts.shown.empty());
    form->findNext("Conexão", {});
    EXPECT_EQ(prompts.shownLines(), QStringList{"Informação: Nenhuma ocorrência encontrada"});
}

TEST_F(HistoryWindow, TypingInTheClientFieldOpensTheClientSearch)
{
    int opened = 0;
    form->setClientChooser([&](QWidget *) {
        ++opened;
        return std::optional<TFormHistorico::ChosenClient>({client, "Maria"});
    });
    // Space and backspace do not open the client search; only the typed letter does.
    QTest::keyClick(form->clientEdit(), Qt::Key_Space);
    QTest::keyClick(form->clientEdit(), Qt::Key_Backspace);
    EXPECT_EQ(opened, 0);
    QTest::keyClick(form->clientEdit(), Qt::Key_M);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(form->clientEdit()->text(), "Maria");
    QTest::mouseClick(form->applyButton(), Qt::LeftButton);
    // With the chosen client applied, only the row tied to that client is left.
    EXPECT_EQ(form->browser().model().rowCount(), 1);
}

} // namespace
} // namespace qel
