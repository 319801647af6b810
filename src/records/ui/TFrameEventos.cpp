/*
 * Shows records::EventsCore on a page with a combo of the client's stored event downloads and a
 * grid with a fixed row count for the lines of the chosen one. The page also has buttons for a new
 * download, the two exports and a second storing attempt. carregaCliente only remembers the
 * client; IniciaFrame then hands it to the core and lists its downloads. A received image goes to
 * the core, which may keep it as unstored when writing fails. While it stays unstored, selecting
 * the placeholder entry keeps it on display instead of clearing it, and "Gravar eventos novamente"
 * retries the write. Errors appear in a red label above the grid rather than in boxes.
 */
#include "records/ui/TFrameEventos.h"

#include "base/Language.h"
#include "base/ProgramDirectory.h"
#include "base/Settings.h"
#include "history/TableExport.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qel {
namespace {

// There are six data columns and a seventh, hidden "Bl" column that holds each line's blocked flag
// as "1" or "0".
constexpr int kColumns = 7;
constexpr int kBlockedColumn = 6;
// Widths are indexed by column; the last one is tiny because that column is hidden.
constexpr int kWidths[kColumns] = {52, 156, 320, 78, 52, 43, 5};

// Columns 0, 3, 4 and 5 are centred, and the rest stay left-aligned.
bool centred(int column)
{
    return column == 0 || column == 3 || column == 4 || column == 5;
}

} // namespace

TFrameEventos::TFrameEventos(records::EventsHost host, QWidget *parent) : EventsFrame(parent), m_core(std::move(host))
{
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(Translate("Eventos baixados"), this);
    auto *row = new QHBoxLayout(group);
    row->addWidget(new QLabel(Translate("Registro"), group));
    m_combo = new QComboBox(group);
    m_combo->setObjectName(QStringLiteral("cbEventos"));
    m_combo->setMinimumWidth(280);
    row->addWidget(m_combo, 1);
    m_download = new QPushButton(Translate("Baixar novos eventos"), group);
    m_download->setObjectName(QStringLiteral("BtnBaixarEventos"));
    m_download->setEnabled(false);
    row->addWidget(m_download);
    m_export = new QPushButton(Translate("Exportar"), group);
    m_export->setObjectName(QStringLiteral("BtnExportar"));
    m_export->setEnabled(false);
    auto *menu = new QMenu(m_export);
    // Each menu entry tells exportTo whether to write HTML (true) or CSV (false).
    menu->addAction(Translate("Exportar para formato CVS"), this, [this] { exportTo(false); });
    menu->addAction(Translate("Exportar para formato HTML"), this, [this] { exportTo(true); });
    m_export->setMenu(menu);
    row->addWidget(m_export);
    m_storeAgain = new QPushButton(Translate("Gravar eventos novamente"), group);
    m_storeAgain->setObjectName(QStringLiteral("BtnGravarEventos"));
    // Stays hidden until eventosRecebidos finds that the core still holds events it could not
    // store.
    m_storeAgain->setVisible(false);
    row->addWidget(m_storeAgain);
    layout->addWidget(group);

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("lblMensagem"));
    // The label only ever shows errors, so its colour is set once here.
    m_message->setStyleSheet(QStringLiteral("color: #b00000"));
    m_message->setWordWrap(true);
    m_message->setVisible(false);
    layout->addWidget(m_message);

    // The row count is fixed at records::kEventRecords; clearGrid numbers every row even when
    // fewer lines exist.
    m_grid = new QTableWidget(records::kEventRecords, kColumns, this);
    m_grid->setObjectName(QStringLiteral("GridEventos"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->setVisible(false);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    for (int c = 0; c < kColumns; ++c)
        m_grid->setColumnWidth(c, kWidths[c]);
    m_grid->setColumnHidden(kBlockedColumn, true);
    layout->addWidget(m_grid, 1);

    connect(m_combo, &QComboBox::currentIndexChanged, this, &TFrameEventos::cbEventosChange);
    connect(m_download, &QPushButton::clicked, this, [this] { emit downloadRequested(); });
    connect(m_storeAgain, &QPushButton::clicked, this, &TFrameEventos::storeAgain);
}

void TFrameEventos::carregaCliente(const HostedClient &client)
{
    m_client = client;
    m_message->setVisible(false);
    // A new client clears the previous client's error and retry button; the core only learns of
    // the client in IniciaFrame.
    m_storeAgain->setVisible(false);
}

// IniciaPaginaEventos.
void TFrameEventos::IniciaFrame()
{
    QStringList titles = records::eventColumnTitles();
    titles << QStringLiteral("Bl");
    m_grid->setHorizontalHeaderLabels(titles);
    // The usual widths, or the title's where a translation needs more.
    const QFontMetrics metrics(m_grid->horizontalHeader()->font());
    for (int c = 0; c < kColumns; ++c)
        m_grid->setColumnWidth(c, std::max(kWidths[c], metrics.horizontalAdvance(titles.value(c)) + 12));
    m_message->setVisible(false);
    const Status listed =
        m_core.setClient(m_client.clientCode, static_cast<std::uint8_t>(m_client.model), m_clientName);
    // The combo is rebuilt whether or not setClient succeeded, and only then is any error shown.
    ListaRegistroEventos();
    if (!listed)
        showError(Translate("Falha ao ler os registros de eventos"), listed);
}

void TFrameEventos::setTransfersEnabled(bool enabled)
{
    m_transfers = enabled;
    // Only the download button follows the transfer state; the export button depends on whether
    // lines are shown.
    m_download->setEnabled(enabled);
}

// ListaRegistroEventos: the combo from the core's list, keyed by row code.
void TFrameEventos::ListaRegistroEventos()
{
    // Blocking signals keeps clear, addItem and setCurrentIndex from each calling cbEventosChange;
    // the one call that is needed is made below.
    const QSignalBlocker block(m_combo);
    m_combo->clear();
    // The placeholder sits at index 0 with code 0, which cbEventosChange treats as no download
    // chosen.
    m_combo->addItem(Translate("Selecione um registro de eventos"), qint64{0});
    for (const records::EventDownload &d : m_core.downloads())
        m_combo->addItem(records::eventDownloadText(d), d.code);
    // findData returns -1 when the shown code is no longer listed, and std::max turns that into
    // the placeholder; for example, a shown code of 42 that has gone from the list gives -1 and
    // then 0.
    const int shown = m_core.shownCode() != 0 ? m_combo->findData(m_core.shownCode()) : 0;
    m_combo->setCurrentIndex(std::max(0, shown));
    // With the placeholder selected and nothing unstored, the core is cleared and the grid
    // emptied. When unstored events exist, refreshing the grid is left to the caller.
    if (m_combo->currentIndex() == 0 && !m_core.hasUnstored())
        cbEventosChange(0);
}

void TFrameEventos::cbEventosChange(int index)
{
    // Choosing an entry hides any earlier error; the label stays visible only on the placeholder
    // while a download is unstored, still showing the text showError last set.
    m_message->setVisible(m_core.hasUnstored() && index <= 0);
    if (index <= 0) {
        // Clearing is skipped while events are unstored, so they survive until "Gravar eventos
        // novamente".
        if (!m_core.hasUnstored())
            m_core.clear();
        CarregaPaginaEventos();
        return;
    }
    // The grid is redrawn even when show fails, with whatever lines the core holds at that point.
    const Status shown = m_core.show(m_combo->itemData(index).toLongLong());
    CarregaPaginaEventos();
    if (!shown)
        showError(Translate("Falha ao ler o registro de eventos"), shown);
}

void TFrameEventos::clearGrid()
{
    // clearContents also removes the number column, so the numbers are put back for every row.
    m_grid->clearContents();
    for (int r = 0; r < records::kEventRecords; ++r) {
        auto *number = new QTableWidgetItem(QString::number(r + 1));
        number->setTextAlignment(Qt::AlignCenter);
        m_grid->setItem(r, 0, number);
    }
}

// CarregaPaginaEventos: the lines of the download on display, newest first.
void TFrameEventos::CarregaPaginaEventos()
{
    clearGrid();
    const std::vector<records::EventLine> &lines = m_core.lines();
    // Exporting is enabled only when there are lines to export.
    m_export->setEnabled(!lines.empty());
    // Lines beyond the grid's row count are not shown.
    for (int r = 0; r < static_cast<int>(lines.size()) && r < records::kEventRecords; ++r) {
        const records::EventLine &line = lines[static_cast<std::size_t>(r)];
        QStringList cells = records::eventCells(line);
        // This seventh cell fills the hidden blocked column.
        cells << (line.blocked ? QStringLiteral("1") : QStringLiteral("0"));
        for (int c = 0; c < kColumns; ++c) {
            auto *item = new QTableWidgetItem(cells.value(c));
            if (centred(c))
                item->setTextAlignment(Qt::AlignCenter);
            if (line.blocked)
                item->setForeground(QColor(Qt::red));
            m_grid->setItem(r, c, item);
        }
    }
}

void TFrameEventos::eventosRecebidos(const QByteArray &image, std::uint8_t firmware)
{
    // The dump to Eventos.txt is written only when the logEventos setting is on, and it is written
    // even when storing fails.
    const bool dump = settings::logEventos();
    const Status stored = m_core.downloaded(image, firmware);
    ListaRegistroEventos();
    CarregaPaginaEventos();
    if (dump)
        writeDump();
    // The retry button is shown exactly while the core still holds unstored events.
    m_storeAgain->setVisible(m_core.hasUnstored());
    if (!stored)
        showError(Translate("Os eventos recebidos não foram gravados"), stored);
    else
        m_message->setVisible(false);
}

void TFrameEventos::storeAgain()
{
    const Status stored = m_core.storeAgain();
    if (!stored) {
        showError(Translate("Os eventos recebidos não foram gravados"), stored);
        return;
    }
    m_storeAgain->setVisible(false);
    m_message->setVisible(false);
    // After a successful retry the combo is rebuilt from the core's list, so it can include the
    // download just stored.
    ListaRegistroEventos();
}

void TFrameEventos::showError(const QString &what, const Status &status)
{
    // The text has the form "<what>: <error text>".
    m_message->setText(what + QStringLiteral(": ") + status.errorMessage());
    m_message->setVisible(true);
}

void TFrameEventos::writeDump()
{
    // Eventos.txt in the program directory is truncated and rewritten at each dump.
    QFile file(QDir(programDirectory()).filePath(QStringLiteral("Eventos.txt")));
    // If the file cannot be opened, the dump is skipped without any message.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        file.write(m_core.dump().join(QLatin1Char('\n')).toUtf8() + '\n');
}

Status TFrameEventos::exportCsv(const QString &path) const
{
    return saveExportFile(path, tableToCsv(m_core.table()));
}

Status TFrameEventos::exportHtml(const QString &path) const
{
    // Only the HTML export gets a title, "Eventos - <client name>"; the CSV carries the table
    // alone.
    return saveExportFile(path,
                          tableToHtml(m_core.table(), Translate("Eventos") + QStringLiteral(" - ") + m_clientName));
}

void TFrameEventos::exportTo(bool html)
{
    // The suggested file, named after the client, goes in the program directory with an upper-case
    // extension matching the chosen format.
    const QString suggested =
        QDir(programDirectory()).filePath(m_clientName + (html ? QStringLiteral(".HTML") : QStringLiteral(".CSV")));
    const QString filter = html ? Translate("Documento HTML") + QStringLiteral(" (*.HTML)")
                                : Translate("Texto CSV") + QStringLiteral(" (*.CSV)");
    const QString path = QFileDialog::getSaveFileName(this, Translate("Exportar"), suggested, filter);
    // An empty path means the dialog was cancelled, and nothing is written.
    if (path.isEmpty())
        return;
    const Status saved = html ? exportHtml(path) : exportCsv(path);
    if (!saved)
        showError(Translate("Falha ao exportar"), saved);
}

} // namespace qel
