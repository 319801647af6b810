/*
 * MessagesCore keeps one client's name table in memory and moves it between the database, the page
 * and the panel link. setClient rebuilds the row maps for the model and empties the table, read
 * fills it from a stored set, and the page's edits reach it through setText. store writes the
 * table as a new stored image inside a transaction. downloaded and uploaded are the link's two
 * completions: a download replaces the table and marks it changed, and an upload stores it only
 * when edits are unsaved.
 */
#include "records/MessagesCore.h"

#include "base/Language.h"
#include "base/NameTables.h"
#include "db/Sql.h"
#include "records/MessageStore.h"

namespace qel::records {

void MessagesCore::clearTable()
{
    // The table is sized for the current model, so setClient must set m_model before calling this.
    m_table = QByteArray(nameTableMap(m_model).tableSize, '\0');
    m_shownCode = 0;
    m_shownModel.reset();
}

void MessagesCore::setClient(qint64 clientCode, std::uint8_t model)
{
    m_client = clientCode;
    m_model = model;
    m_changed = false;
    // Rows are rebuilt here so that text and setText index the new model's mapping; m_rows has one
    // entry per NameGrid value.
    for (std::size_t g = 0; g < m_rows.size(); ++g)
        m_rows[g] = nameRows(static_cast<NameGrid>(g), model);
    clearTable();
}

Status MessagesCore::read(qint64 code)
{
    // Clearing first means every return below, success or failure, leaves no names from an earlier
    // read.
    clearTable();
    if (m_client == 0)
        return {};
    const QSqlDatabase db = m_host.database();
    if (code == 0) {
        Result<qint64> newest = newestMessagesCode(db, m_client);
        if (!newest)
            return newest.error();
        // A newest code of 0 means the client has no stored set; the empty table stands and no
        // error is returned.
        if (*newest == 0)
            return {};
        code = *newest;
    }
    Result<StoredMessages> stored = readMessages(db, m_client, code);
    if (!stored)
        return stored.error();
    m_table = imageToNameTable(stored->image, m_model);
    m_shownCode = code;
    m_shownModel = stored->model;
    return {};
}

bool MessagesCore::restore(const MessagesCore &backup)
{
    // Refused for a backup view opened under another model, or whose shown set records another
    // model; a set with no recorded model passes.
    if (backup.m_model != m_model || (backup.m_shownModel && *backup.m_shownModel != m_model))
        return false;
    // Only a real difference sets the changed mark; the history entry is written either way.
    if (backup.m_table != m_table) {
        m_table = backup.m_table;
        m_changed = true;
    }
    if (m_host.history)
        m_host.history(history_action::RecuperacaoMensagens, backup.m_shownCode);
    return true;
}

QString MessagesCore::text(NameGrid grid, int row) const
{
    const QList<NameRow> &r = rows(grid);
    return row >= 0 && row < r.size() ? fieldText(m_table, r[row]) : QString();
}

Result<bool> MessagesCore::setText(NameGrid grid, int row, const QString &text)
{
    const QList<NameRow> &r = rows(grid);
    // An unchanged text returns false before any check, so a stored name the page could not accept
    // stays untouched.
    if (row < 0 || row >= r.size() || fieldText(m_table, r[row]) == text)
        return false;
    // Example: a 24-byte field is the keypad message and accepts 24 characters; a 16-byte name
    // field accepts 14.
    const int maxChars = r[row].fieldBytes == kKeypadFieldBytes ? kKeypadChars : kNameChars;
    if (const QString problem = panelTextProblem(text, maxChars); !problem.isEmpty())
        return makeError(problem);
    setFieldText(m_table, r[row], text);
    return true;
}

Status MessagesCore::store()
{
    if (m_client == 0)
        return makeError(Translate(QStringLiteral("Nenhum cliente aberto")));
    const QSqlDatabase db = m_host.database();
    // The store and its commit share one transaction; m_shownCode and the mark change only after
    // the commit succeeds.
    db::Transaction tx(db);
    if (!tx.started())
        return tx.started();
    // Without an operatorCode callback the set is stored under operator 0.
    Result<qint64> code = storeMessages(db, m_client, m_host.operatorCode ? m_host.operatorCode() : 0,
                                        nameTableToStoredImage(m_table, m_model), m_model);
    if (!code)
        return code.error();
    if (const Status committed = tx.commit(); !committed)
        return committed;
    m_shownCode = *code;
    m_changed = false;
    if (m_host.history)
        m_host.history(history_action::AlteracaoMensagens, *code);
    return {};
}

void MessagesCore::downloaded(const QByteArray &image)
{
    if (m_host.history)
        m_host.history(history_action::RecepcaoMensagens, 0);
    // Only the transferred bytes: whatever lies past them is not the panel's.
    QByteArray table = imageToNameTable(image.left(nameTableMap(m_model).transferSize), m_model);
    // The PC-only names come from the table as it was before this download, since the panel image
    // carries none.
    copyPcOnlyNames(m_table, table, m_model);
    m_table = table;
    m_changed = true;
}

QByteArray MessagesCore::uploadImage() const
{
    return nameTableToUploadImage(m_table, m_model);
}

Status MessagesCore::uploaded()
{
    if (m_host.history)
        m_host.history(history_action::EnvioMensagens, 0);
    // An upload with no unsaved edits writes nothing to the database.
    return m_changed ? store() : Status{};
}

} // namespace qel::records
