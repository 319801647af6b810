#pragma once

#include "base/Result.h"
#include "history/TableExport.h"
#include "records/EventLog.h"
#include "records/EventStore.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// What the "Eventos" page does, without widgets: the client's stored
// downloads, the download on display, the store of a new download (kept for
// another try when the store fails) and the exports.
namespace qel::records {

struct EventsHost {
    std::function<QSqlDatabase()> database;
    std::function<qint64()> operatorCode;
    std::function<QString()> operatorName;
    // A history entry: action and item.
    std::function<void(int action, qint64 item)> history;
};

class EventsCore {
public:
    explicit EventsCore(EventsHost host) : m_host(std::move(host)) {}

    // IniciaPaginaEventos for a client: nothing shown, the list re-read.
    Status setClient(qint64 clientCode, std::uint8_t model, const QString &clientName);
    qint64 clientCode() const { return m_client; }
    std::uint8_t model() const { return m_model; }
    const QString &clientName() const { return m_clientName; }

    // ListaRegistroEventos: the stored downloads, newest first. On an error
    // the list keeps what was read before.
    Status refreshList();
    const QList<EventDownload> &downloads() const { return m_downloads; }

    // LeEventos + CarregaPaginaEventos: shows a stored download. The lines are
    // cleared first, so an error never leaves another download on display.
    Status show(qint64 downloadCode);
    // "Selecione um registro de eventos": nothing on display.
    void clear();
    // The download on display: its row code (0: none, or one not stored yet).
    qint64 shownCode() const { return m_shownCode; }
    bool hasLines() const { return !m_lines.empty(); }
    const std::vector<EventLine> &lines() const { return m_lines; }

    // A download the link completed: `image` is the memory image it filled,
    // `firmware` the panel's version byte. The events are shown at once and
    // stored as a new row; when the store fails they stay on display,
    // unstored, for storeAgain().
    Status downloaded(const QByteArray &image, std::uint8_t firmware);
    bool hasUnstored() const { return m_unstored.has_value(); }
    Status storeAgain();

    // The dump of [Log] Eventos for the download on display.
    QStringList dump() const;
    // The list as the page shows it, for the exports.
    TextTable table() const;

private:
    struct Download {
        std::uint8_t firmware = 0;
        int last = 255;
        QByteArray ring; // the stored bytes
    };
    void display(const Download &download);
    Status store(const Download &download);

    EventsHost m_host;
    qint64 m_client = 0;
    std::uint8_t m_model = 0;
    QString m_clientName;
    QList<EventDownload> m_downloads;
    std::vector<EventLine> m_lines;
    qint64 m_shownCode = 0;
    std::optional<Download> m_shown;
    std::optional<Download> m_unstored;
};

} // namespace qel::records
