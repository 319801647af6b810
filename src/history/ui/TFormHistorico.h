#pragma once

#include "history/HistoryBrowser.h"
#include "widgets/CellFinder.h"
#include "widgets/ClientChooser.h"
#include "widgets/Prompter.h"

#include <QDialog>

#include <functional>
#include <optional>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTableView;

namespace qel {

// The history window: filters, the list, the column filters, search and
// export. A thin view over HistoryBrowser.
class TFormHistorico : public QDialog {
    Q_OBJECT
public:
    // The client search window, opened from the "Cliente" field.
    using ChosenClient = qel::ChosenClient;
    using ClientChooser = qel::ClientChooser;

    explicit TFormHistorico(QSqlDatabase db, QWidget *parent = nullptr);

    void setPrompter(Prompter prompter) { m_prompter = std::move(prompter); }
    void setClientChooser(ClientChooser chooser);

    // Resets the filters each time the main window opens the window;
    // `openClientName` names the export files.
    void CarregaFiltros(const QDate &today, const QString &openClientName);
    // "Aplicar filtros".
    void CarregaItens();
    // A drop-down filter of a column header.
    void showColumnFilterMenu(int column);
    void applyColumnFilter(int column, const QString &choice);
    // "&Buscar" once the text is given.
    void findNext(const QString &text, const FindOptions &options);
    // The two exports; the save dialog comes from the prompter.
    void exportCsv();
    void exportHtml();

    HistoryBrowser &browser() { return m_browser; }
    QComboBox *operatorBox() const { return m_operator; }
    QComboBox *actionBox() const { return m_action; }
    QLineEdit *clientEdit() const { return m_client; }
    QDateEdit *fromEdit() const { return m_from; }
    QDateEdit *toEdit() const { return m_to; }
    QPushButton *applyButton() const { return m_apply; }
    QPushButton *exportButton() const { return m_export; }
    QTableView *table() const { return m_table; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void chooseClient();
    void exportAs(bool html);
    void updateButtons();

    HistoryBrowser m_browser;
    Prompter m_prompter;
    ClientChooser m_chooser;
    CellFinder m_finder;
    QString m_openClientName;
    QComboBox *m_operator;
    QComboBox *m_action;
    QLineEdit *m_client;
    QPushButton *m_select;
    QDateEdit *m_from;
    QDateEdit *m_to;
    QPushButton *m_apply;
    QTableView *m_table;
    QPushButton *m_export;
    QPushButton *m_find;
};

} // namespace qel
