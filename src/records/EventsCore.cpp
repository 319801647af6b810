/*
 * Drives the events page without widgets. setClient resets everything and re-reads the client's
 * stored downloads, show decodes a stored download into m_lines, and downloaded cuts the ring out
 * of a fresh memory image, displays it and stores it. m_shown backs dump(), and m_unstored keeps a
 * download whose store failed until storeAgain succeeds; m_shownCode stays 0 while no stored row
 * is behind the display.
 */
#include "records/EventsCore.h"

#include "base/Language.h"
#include "base/NameTables.h"
#include "db/Sql.h"

#include <QDateTime>

namespace qel::records {

Status EventsCore::setClient(qint64 clientCode, std::uint8_t model, const QString &clientName)
{
    m_client = clientCode;
    m_model = model;
    m_clientName = clientName;
    m_downloads.clear();
    // Switching client drops an unstored download of the previous client, so it is never stored
    // under the new one.
    m_unstored.reset();
    clear();
    return refreshList();
}

Status EventsCore::refreshList()
{
    if (m_client == 0)
        return {};
    Result<QList<EventDownload>> list = listEventDownloads(m_host.database(), m_client);
    if (!list)
        return list.error();
    m_downloads = *list;
    return {};
}

void EventsCore::clear()
{
    m_lines.clear();
    m_shown.reset();
    m_shownCode = 0;
}

Status EventsCore::show(qint64 downloadCode)
{
    clear();
    Result<StoredEvents> stored = readEventDownload(m_host.database(), m_client, downloadCode);
    if (!stored)
        return stored.error();
    // The code is set only after a successful read, so an error leaves shownCode at 0; an unstored
    // download is not touched here and remains for storeAgain.
    display({stored->firmware, stored->last, stored->ring});
    m_shownCode = downloadCode;
    return {};
}

void EventsCore::display(const Download &download)
{
    const EventFormat format = eventFormat(m_model, download.firmware);
    const std::span<const std::uint8_t> ring(reinterpret_cast<const std::uint8_t *>(download.ring.constData()),
                                             static_cast<std::size_t>(download.ring.size()));
    // Only the first 2048 bytes go to the decoder; the whole stored array, with the byte after the
    // ring, is kept in m_shown for dump().
    m_lines = eventLines(ring.first(std::min<std::size_t>(ring.size(), kEventRingBytes)), download.last, format,
                         download.firmware);
    m_shown = download;
}

Status EventsCore::downloaded(const QByteArray &image, std::uint8_t firmware)
{
    const EventFormat format = eventFormat(m_model, firmware);
    // With a ringStart of 6144 the image must hold at least 8192 bytes and reach the pointer byte;
    // a shorter image is refused before the display changes.
    if (format.ringStart < 0 || image.size() < format.ringStart + kEventRingBytes ||
        image.size() <= format.pointerAddress)
        return makeError(Translate("A imagem recebida não contém os eventos"));
    Download d;
    d.firmware = firmware;
    d.last = lastEventIndex(static_cast<std::uint8_t>(image.at(format.pointerAddress)));
    // The ring and the image byte after it (zero where the image ends).
    d.ring = image.mid(format.ringStart, kStoredEventBytes);
    // An image of exactly 8192 bytes gives only 2048 bytes from mid(); the resize pads the 2049th
    // with zero so the store's size check passes.
    d.ring.resize(kStoredEventBytes, '\0');
    clear();
    display(d);
    // Kept before the store is tried, so a failed store leaves it for storeAgain(), which clears
    // it only on success.
    m_unstored = d;
    return storeAgain();
}

Status EventsCore::storeAgain()
{
    if (!m_unstored)
        return {};
    const Status stored = store(*m_unstored);
    if (!stored)
        return stored;
    m_unstored.reset();
    return {};
}

Status EventsCore::store(const Download &download)
{
    const QSqlDatabase db = m_host.database();
    db::Transaction tx(db);
    if (!tx.started())
        return tx.started();
    Result<qint64> code =
        storeEventDownload(db, m_client, m_host.operatorCode(), download.firmware, download.last, download.ring);
    if (!code)
        return code.error();
    if (const Status committed = tx.commit(); !committed)
        return committed;
    // Set only after the commit, so shownCode always names a committed row.
    m_shownCode = *code;
    if (m_host.history)
        m_host.history(history_action::RecepcaoEventos, *code);
    // The new row heads the list; a failed re-read leaves the rest as it was.
    const Status listed = refreshList();
    // If the re-read fails or lacks the new row, an entry built from the local clock and the
    // host's operator is put at the head so the list still shows the download.
    if (!listed ||
        std::none_of(m_downloads.begin(), m_downloads.end(), [&](const EventDownload &d) { return d.code == *code; })) {
        EventDownload d;
        d.code = *code;
        d.when = QDateTime::currentDateTime();
        d.operatorCode = static_cast<int>(m_host.operatorCode());
        d.operatorName = m_host.operatorName ? m_host.operatorName() : QString();
        m_downloads.prepend(d);
    }
    return {};
}

QStringList EventsCore::dump() const
{
    if (!m_shown)
        return {};
    const std::span<const std::uint8_t> ring(reinterpret_cast<const std::uint8_t *>(m_shown->ring.constData()),
                                             static_cast<std::size_t>(m_shown->ring.size()));
    return eventDump(ring, eventFormat(m_model, m_shown->firmware));
}

TextTable EventsCore::table() const
{
    TextTable t;
    t.headers = eventColumnTitles();
    t.rowCount = static_cast<int>(m_lines.size());
    // The lambda captures this and reads m_lines on every call, so cells follow later changes to
    // the lines and the table must not outlive the core; a column past the cells yields an empty
    // string through QList::value.
    t.cell = [this](int row, int column) { return eventCells(m_lines[static_cast<std::size_t>(row)]).value(column); };
    return t;
}

} // namespace qel::records
