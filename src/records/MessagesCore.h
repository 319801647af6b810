#pragma once

#include "base/Result.h"
#include "records/MessageTables.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

// What the "Mensagens" page does, without widgets: the open client's name
// table, read from its newest stored set (or a chosen one for the backup
// view), the changed mark, a download turned into the table and stored, the
// image an upload sends, and the store of the page as a new row.
namespace qel::records {

struct MessagesHost {
    std::function<QSqlDatabase()> database;
    std::function<qint64()> operatorCode;
    // A history entry: action and item.
    std::function<void(int action, qint64 item)> history;
};

class MessagesCore {
public:
    explicit MessagesCore(MessagesHost host) : m_host(std::move(host)) {}

    // The client whose names the page holds (code 0: none): an empty table
    // of its model, no stored set, the changed mark cleared. A client opened
    // is then read(0).
    void setClient(qint64 clientCode, std::uint8_t model);
    // LerMensagens: a stored set of the client (0: its newest) into the
    // table; an empty table when there is none or it cannot be read (never
    // the names read before, which may be another client's).
    Status read(qint64 code);

    qint64 clientCode() const { return m_client; }
    std::uint8_t model() const { return m_model; }
    // The stored set the table was read from or last stored as (MSG_CODIGO);
    // 0: none.
    qint64 shownCode() const { return m_shownCode; }
    const QByteArray &table() const { return m_table; }
    // The model the shown set was stored for; unknown for older rows.
    std::optional<int> shownModel() const { return m_shownModel; }

    // "Recuperar backup": the backup view's names replace the table (marked
    // changed when they differ; "Salvar edição" stores them), history 71
    // with the backup's code. Refused (false, nothing changes) when the
    // backup was stored for another model than the client's.
    bool restore(const MessagesCore &backup);

    // The page's rows and their texts, by the model's mapping.
    const QList<NameRow> &rows(NameGrid grid) const { return m_rows[static_cast<std::size_t>(grid)]; }
    QString text(NameGrid grid, int row) const;
    // Writes a row's text into the table when it differs from what the row
    // shows, so that a name kept as the panel wrote it (a 15th character, a
    // byte the page cannot show) stays so until it is edited. A text the
    // display cannot show (panelTextProblem) is refused, never cut. Returns
    // whether the table changed.
    Result<bool> setText(NameGrid grid, int row, const QString &text);

    // Unsaved edits ("Salvar edição" stores them).
    bool changed() const { return m_changed; }
    void markChanged() { m_changed = true; }

    // SalvarMensagens: the table as a new stored set of the client, history
    // 70 with its code, the mark cleared. A failure keeps the mark.
    Status store();
    // A download the link completed, in the messages image it filled: the
    // panel's names replace the table (QEL Nortak's PC-only device names are
    // kept), history 73, and the table is marked changed until it is stored.
    void downloaded(const QByteArray &image);
    // The image an upload sends, made from the table.
    QByteArray uploadImage() const;
    // An upload the link completed: history 74, and the table is stored when
    // it holds unsaved edits.
    Status uploaded();

private:
    void clearTable();

    MessagesHost m_host;
    qint64 m_client = 0;
    std::uint8_t m_model = 0;
    qint64 m_shownCode = 0;
    std::optional<int> m_shownModel;
    QByteArray m_table;
    bool m_changed = false;
    std::array<QList<NameRow>, kNameGridCount> m_rows; // by NameGrid, for the model
};

} // namespace qel::records
