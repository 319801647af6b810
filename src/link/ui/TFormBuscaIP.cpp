/*
 * A dialog that runs a PanelScanner over a chosen subnet and lists each panel it finds. buscar
 * reads the prefix from the combo box, starts the scan and locks the inputs. The progress and
 * panelFound signals fill the bar and the grid, and finished unlocks the inputs and shows a
 * notice. Closing the dialog stops the scanner first.
 */
#include "link/ui/TFormBuscaIP.h"

#include "base/Language.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qel::link {

TFormBuscaIP::TFormBuscaIP(Clock &clock, QList<LocalSubnet> subnets, QWidget *parent)
    : QDialog(parent), m_subnets(std::move(subnets)), m_scanner(clock), m_prompter(Prompter::boxes())
{
    setObjectName(QStringLiteral("TFormBuscaIP"));
    setWindowTitle(TranslateCaption(QStringLiteral("Buscador")));
    auto *layout = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(Translate(QStringLiteral("Rede")) + QLatin1Char(':'), this));
    m_prefix = new QComboBox(this);
    m_prefix->setObjectName(QStringLiteral("cbRede"));
    m_prefix->setEditable(true);
    m_prefix->setMinimumWidth(260);
    // One entry per subnet of a connected adapter; another prefix may be
    // typed.
    for (const LocalSubnet &subnet : m_subnets)
        m_prefix->addItem(QStringLiteral("%1  (%2, %3)").arg(subnet.prefix, subnet.adapter, subnet.ownAddress),
                          subnet.prefix);
    top->addWidget(m_prefix, 1);
    m_search = new QPushButton(Translate(QStringLiteral("&Buscar")), this);
    m_search->setObjectName(QStringLiteral("btnBuscar"));
    top->addWidget(m_search);
    layout->addLayout(top);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("pbBusca"));
    // 254 is only the starting maximum; the progress handler replaces it with the scanner's total.
    m_progress->setRange(0, 254);
    m_progress->setValue(0);
    layout->addWidget(m_progress);

    m_grid = new QTableWidget(0, ColumnCount, this);
    m_grid->setObjectName(QStringLiteral("gridBusca"));
    m_grid->setHorizontalHeaderLabels({QString(), Translate(QStringLiteral("IP")), Translate(QStringLiteral("MAC")),
                                       Translate(QStringLiteral("Nome")), Translate(QStringLiteral("Fabricante"))});
    // The hidden first column holds the zero-padded host number, which the grid sorts by.
    m_grid->setColumnHidden(ColKey, true);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setColumnWidth(ColIP, 130);
    m_grid->setColumnWidth(ColMAC, 150);
    layout->addWidget(m_grid, 1);
    resize(620, 420);

    connect(m_search, &QPushButton::clicked, this, &TFormBuscaIP::buscar);
    connect(&m_scanner, &PanelScanner::progress, this, [this](int done, int total) {
        m_progress->setMaximum(total);
        m_progress->setValue(done);
    });
    connect(&m_scanner, &PanelScanner::panelFound, this, &TFormBuscaIP::addRow);
    connect(&m_scanner, &PanelScanner::finished, this, [this] {
        m_search->setEnabled(true);
        m_prefix->setEnabled(true);
        if (m_prompter.show)
            m_prompter.show(this, captionInformacao(), Translate(QStringLiteral("Busca finalizada")));
    });
}

TFormBuscaIP::~TFormBuscaIP() = default;

void TFormBuscaIP::buscar()
{
    if (m_scanner.running())
        return;
    // The item's own prefix, or what was typed.
    const int index = m_prefix->findText(m_prefix->currentText());
    QString prefix = index >= 0 ? m_prefix->itemData(index).toString() : m_prefix->currentText().trimmed();
    // A typed "192.168.0" becomes "192.168.0." when that is a valid prefix; other text is left for
    // start() to refuse.
    if (!prefix.isEmpty() && !prefix.endsWith(QLatin1Char('.')) && isSubnetPrefix(prefix + QLatin1Char('.')))
        prefix += QLatin1Char('.');
    PanelScanner::Options options;
    options.prefix = prefix;
    options.port = m_port;
    // The own address is left out only when the prefix equals an adapter's subnet; a typed prefix
    // matching none leaves it empty.
    for (const LocalSubnet &subnet : m_subnets) {
        if (subnet.prefix == prefix)
            options.ownAddress = subnet.ownAddress;
    }
    // Old results and progress are cleared before start, so they are gone even when the prefix is
    // refused.
    m_grid->setRowCount(0);
    m_progress->setValue(0);
    if (!m_scanner.start(options)) {
        if (m_prompter.show)
            m_prompter.show(this, captionAviso(),
                            Translate(QStringLiteral("Informe a rede a buscar, por exemplo 192.168.0.")));
        return;
    }
    m_search->setEnabled(false);
    m_prefix->setEnabled(false);
}

void TFormBuscaIP::addRow(const FoundPanel &panel)
{
    const int row = m_grid->rowCount();
    m_grid->insertRow(row);
    // The host is padded to three digits, 7 giving "007", so a text sort follows numeric order:
    // "007", "037", "120". The name cell stays empty.
    const QString cells[ColumnCount] = {QStringLiteral("%1").arg(panel.host, 3, 10, QLatin1Char('0')), panel.address,
                                        panel.mac, QString(), QStringLiteral("Norvastel")};
    for (int c = 0; c < ColumnCount; ++c)
        m_grid->setItem(row, c, new QTableWidgetItem(cells[c]));
    // Re-sorting after each insert keeps the grid in host order while panels arrive in any order.
    m_grid->sortItems(ColKey);
}

void TFormBuscaIP::done(int result)
{
    // Closing ends the probes at once; none is left to wait for.
    m_scanner.stop();
    QDialog::done(result);
}

} // namespace qel::link
