// CSV and HTML exports of the history list.

#include "history/TableExport.h"
#include "history/HistoryBrowser.h"

#include "support/QelTestDatabase.h"

#include <QFile>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace qel {
namespace {

// Builds a HistoryBrowser on the test database and turns its list into a TextTable, which the free
// functions tableToCsv and tableToHtml then render.
class HistoryExport : public test::QelDatabaseTest {
protected:
    // One entry by an operator whose name holds a comma, a quote, a line
    // break and markup.
    TextTable exportedList()
    {
        // The name mixes what CSV must quote (comma, quote, line break) with what HTML must escape
        // (angle brackets, ampersand).
        const int awkward = addOperator("Silva, \"Zé\"\n<b>&co", "silvaze", "1234", 3);
        // Client 0 and action 1; the row then reads "Login" as its occurrence with an empty client
        // column.
        addHistory(QDateTime(QDate(2024, 3, 10), QTime(9, 30, 5)), 0, awkward, 1, 0);
        // Built here, after the rows exist, and held in an optional so it can be made from db()
        // inside the test.
        browser.emplace(db());
        EXPECT_TRUE(browser->CarregaFiltros(QDate(2024, 3, 10)));
        // An empty search text loads every row that matches the date filter.
        EXPECT_TRUE(browser->CarregaItens(QString()));
        auto table = browser->model().textTable();
        EXPECT_TRUE(table);
        // An empty table stands in when textTable fails, after the expectation above has reported
        // it.
        return table.valueOr(TextTable{});
    }

    void TearDown() override
    {
        // The browser holds the connection's database, so it goes first.
        browser.reset();
        QelDatabaseTest::TearDown();
    }

    std::optional<HistoryBrowser> browser;
};

TEST_F(HistoryExport, CsvQuotesAsRfc4180WithHeaderAndBom)
{
    const QByteArray csv = tableToCsv(exportedList());
    // Byte order mark, then header, each record ended by CRLF; the awkward field is wrapped in
    // double quotes with its quotes doubled and its line break kept as a bare LF, and the two
    // empty trailing fields are left unquoted.
    const QByteArray expected = "\xEF\xBB\xBF"
                                "Cod,Data,Responsável,Ocorrência,Cliente/Usuário,Alterações\r\n"
                                "1,10/03/2024 09:30:05,\"Silva, \"\"Zé\"\"\n<b>&co\",Login,,\r\n";
    EXPECT_EQ(csv, expected);
}

TEST_F(HistoryExport, HtmlIsOneWellFormedTableWithEveryCellEscaped)
{
    const QByteArray html = tableToHtml(exportedList(), "Histórico <de> atividades");
    EXPECT_TRUE(html.startsWith("<!DOCTYPE html>"));
    // No raw "<b>" survives: quotes, angle brackets and ampersands all become entities.
    EXPECT_FALSE(html.contains("<b>"));
    EXPECT_TRUE(html.contains("Silva, &quot;Zé&quot;\n&lt;b&gt;&amp;co"));

    // Read back as XML (the document is also well-formed XHTML apart from its
    // doctype and meta tag), the cells give back the texts exactly.
    QByteArray body = html.mid(html.indexOf("<table"));
    // The 8 is the length of "</table>", so the closing tag stays in the slice and the XML parse
    // sees a complete element.
    body = body.left(body.indexOf("</table>") + 8);
    QStringList headers;
    QStringList cells;
    QXmlStreamReader xml(body);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("th"))
            headers << xml.readElementText();
        else if (xml.isStartElement() && xml.name() == QLatin1String("td"))
            cells << xml.readElementText();
    }
    // A parse error here would mean a cell's markup was not escaped.
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    ASSERT_EQ(headers.size(), 6);
    EXPECT_EQ(headers[2], "Responsável");
    EXPECT_EQ(headers[5], "Alterações");
    ASSERT_EQ(cells.size(), 6);
    // Decoding the entities gives back the original name, line break included.
    EXPECT_EQ(cells[2], "Silva, \"Zé\"\n<b>&co");
    EXPECT_EQ(cells[3], "Login");
}

TEST_F(HistoryExport, AFailedSaveLeavesTheEarlierFile)
{
    const QString path = home.file("Loja.CSV");
    ASSERT_TRUE(saveExportFile(path, "first"));
    EXPECT_EQ(home.read("Loja.CSV"), "first");
    // The folder does not exist, so the save fails, and the file written earlier keeps its
    // content.
    EXPECT_FALSE(saveExportFile(home.file("missing/Loja.CSV"), "x"));
    EXPECT_EQ(home.read("Loja.CSV"), "first");
}

} // namespace
} // namespace qel
