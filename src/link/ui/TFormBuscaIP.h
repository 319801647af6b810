#pragma once

#include "base/Clock.h"
#include "link/setup/LocalSubnets.h"
#include "link/setup/PanelScanner.h"
#include "widgets/Prompter.h"

#include <QDialog>

class QComboBox;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace qel::link {

// "Buscador": looks for panels with an Ethernet module on a subnet of this
// machine (or one typed in) and lists each with its address and MAC. The
// scan runs on the event loop; closing the window ends it at once.
class TFormBuscaIP : public QDialog {
    Q_OBJECT
public:
    // Grid columns: a hidden sort key (the host as three digits), "IP",
    // "MAC", "Nome", "Fabricante".
    enum Column { ColKey, ColIP, ColMAC, ColNome, ColFabricante, ColumnCount };

    TFormBuscaIP(Clock &clock, QList<LocalSubnet> subnets, QWidget *parent = nullptr);
    ~TFormBuscaIP() override;

    void setPrompter(Prompter prompter) { m_prompter = std::move(prompter); }
    // The TCP port asked (tests use a port of their own).
    void setPort(quint16 port) { m_port = port; }

    // "&Buscar": scans the prefix in the box; a prefix that is not "a.b.c."
    // is refused with a message.
    void buscar();
    bool scanning() const { return m_scanner.running(); }

    QComboBox *prefixBox() const { return m_prefix; }
    QPushButton *searchButton() const { return m_search; }
    QProgressBar *progressBar() const { return m_progress; }
    QTableWidget *grid() const { return m_grid; }

protected:
    void done(int result) override;

private:
    void addRow(const FoundPanel &panel);

    QList<LocalSubnet> m_subnets;
    PanelScanner m_scanner;
    Prompter m_prompter;
    quint16 m_port = kDiscoveryPort;
    QComboBox *m_prefix = nullptr;
    QPushButton *m_search = nullptr;
    QProgressBar *m_progress = nullptr;
    QTableWidget *m_grid = nullptr;
};

} // namespace qel::link
