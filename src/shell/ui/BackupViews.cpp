/*
 * Shows a stored configuration backup read-only in an editor frame, next to a list of the fields
 * where it differs from the client's current record, and decides whether a backup may be restored
 * over the current configuration. BackupView reads the backup row through the frame's core,
 * colours the pages against the current record and fills BackupDifferences through a compare hook.
 * BackupConfigPage and NortakBackupPage supply that hook for the common record and the QEL Nortak
 * record. Picking a difference in the list turns the editor's pager to the page that difference
 * names. The changesAgainstStored helpers sum up, by page, what a record changes against a stored
 * row.
 */
#include "shell/ui/BackupViews.h"

#include "base/Language.h"
#include "base/ModelCatalogue.h"
#include "base/TextHelpers.h"
#include "editor/NortakChanges.h"
#include "editor/RecordMapping.h"
#include "editor/ui/ConfigurationFields.h"
#include "editor/ui/TFrameProgramacao.h"
#include "editor/ui/TFrameProgramacaoQELNortak.h"

#include <QLabel>
#include <QListWidget>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qel {

BackupDifferences::BackupDifferences(QTabWidget &pager, QWidget *parent) : QWidget(parent), m_pager(pager)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 0, 0);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("backupDifferencesTitle"));
    m_title->setWordWrap(true);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("backupDifferences"));
    m_list->setWordWrap(true);
    m_list->setAlternatingRowColors(true);
    layout->addWidget(m_title);
    layout->addWidget(m_list, 1);
    // Tab captions may carry '&' mnemonic markers, so these are removed before the caption is
    // compared with the change's page name. A change whose page matches no tab leaves the pager
    // where it was.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        // clear() in show() resets the current row to -1, and this guard ignores that signal.
        if (row < 0 || row >= m_changes.size())
            return;
        for (int i = 0; i < m_pager.count(); ++i) {
            if (m_pager.tabText(i).remove(QLatin1Char('&')) == m_changes[row].page) {
                m_pager.setCurrentIndex(i);
                break;
            }
        }
    });
}

void BackupDifferences::show(QList<editor::FieldChange> changes, int unshownBytes)
{
    m_changes = std::move(changes);
    m_list->clear();
    for (const editor::FieldChange &change : m_changes)
        m_list->addItem(editor::changeText(change));
    // The title carries the count, e.g. three changes give "…atual: 3".
    QString title = m_changes.isEmpty()
                        ? Translate(QStringLiteral("Nenhuma diferença em relação à configuração atual"))
                        : Translate(QStringLiteral("Diferenças entre o backup e a configuração atual")) +
                              QStringLiteral(": %1").arg(m_changes.size());
    // Bytes no page shows matter only when no field differs: a restore then
    // still has something to store.
    if (m_changes.isEmpty() && unshownBytes > 0) {
        title += QLatin1Char('\n') + Translate(QStringLiteral("Bytes diferentes fora das páginas")) +
                 QStringLiteral(": %1").arg(unshownBytes);
    }
    m_title->setText(title);
}

template <class Frame, class Record>
BackupView<Frame, Record>::BackupView(editor::EditorHost host, QWidget *parent) : QWidget(parent)
{
    m_frame = new Frame(this);
    m_frame->setHost(std::move(host));
    m_frame->setObjectName(QStringLiteral("backupEditor"));
    // A backup on show never asks the operator anything.
    m_frame->setMessageSink([](const QString &, const QString &) {});
    // The pages keep most of the width; the list reads well in a quarter.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    // The list keeps a reference to the frame's pager, so the frame must be built before the list.
    m_differences = new BackupDifferences(*m_frame->pager(), splitter);
    splitter->addWidget(m_frame);
    splitter->addWidget(m_differences);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({900, 300});
    layout->addWidget(splitter);
}

template <class Frame, class Record> BackupView<Frame, Record>::~BackupView() = default;

template <class Frame, class Record>
Status BackupView<Frame, Record>::mostra(const BackupClient &client, qint64 code, const Record &current)
{
    auto &core = m_frame->core();
    // A host with no database accessor passes a default-constructed connection.
    const QSqlDatabase db = core.host().database ? core.host().database() : QSqlDatabase();
    Result<editor::ImageShape> shape = editor::configurationShape(db, code);
    if (!shape)
        return shape.error();
    BackupClient shown = client;
    // The firmware recorded in the row replaces the client's only when the row names the same
    // model and gives a firmware. For example, with a client on model 5 and firmware 3, a row with
    // model 5 and firmware 2 is read as firmware 2. A row that names no model keeps firmware 3.
    if (shape->model && *shape->model == client.model && shape->firmware)
        shown.firmware = static_cast<std::uint8_t>(*shape->firmware);

    // What the frame holds now stays if the row cannot be read.
    const auto previous = std::make_unique<Record>(m_record);
    const editor::ConfigImage previousImage = m_image;
    // The core is pointed at this view's buffers before the read, because LerConfiguracoes fills
    // m_record and m_image through these pointers.
    core.model = shown.model;
    core.firmware = shown.firmware;
    core.clientCode = shown.clientCode;
    core.operatorLevel = shown.operatorLevel;
    core.record = &m_record;
    // m_current is assigned only after a successful read, so during the read it still holds the
    // previous comparison target.
    core.reference = &m_current;
    core.image = &m_image;
    core.readOnly = true;
    if (const Status read = core.LerConfiguracoes(code); !read) {
        m_record = *previous;
        m_image = previousImage;
        return read;
    }
    m_client = shown;
    m_shape = *shape;
    m_code = code;
    m_current = current;
    m_frame->IniciaFrame();
    m_frame->CarregaPaginas(0);
    // Comparing is switched on only after the pages are loaded, so that the colouring pass alone
    // works against m_current.
    core.compare = true;
    m_frame->CarregaCoresPaginas();
    // Clears any change marks that loading and colouring may have set, so the shown backup starts
    // out unedited.
    core.changed = false;
    core.commentsChanged = false;
    fillDifferences();
    return {};
}

template <class Frame, class Record> void BackupView<Frame, Record>::comparaCom(const Record &current)
{
    // A code of 0 means no backup has been shown yet, so there is nothing to colour or list.
    if (m_code == 0)
        return;
    m_current = current;
    m_frame->CarregaCoresPaginas();
    fillDifferences();
}

template <class Frame, class Record> QListWidget *BackupView<Frame, Record>::differences() const
{
    return m_differences->list();
}

template <class Frame, class Record> const QList<editor::FieldChange> &BackupView<Frame, Record>::changes() const
{
    return m_differences->changes();
}

template <class Frame, class Record> void BackupView<Frame, Record>::fillDifferences()
{
    // The virtual compare hook chooses the record kind's own comparison; it returns the changed
    // fields and the count of differing bytes that no page shows.
    auto [changes, unshown] = compare(m_record, m_current);
    m_differences->show(std::move(changes), unshown);
}

// The template members are defined in this file, so both frame and record pairs are instantiated
// here.
template class BackupView<editor::TFrameProgramacao, editor::EditorRecord>;
template class BackupView<editor::TFrameProgramacaoQELNortak, editor::NortakRecord>;

BackupConfigPage::BackupConfigPage(editor::EditorHost host, editor::ConfigurationReader &reader, QWidget *parent)
    : BackupView(std::move(host), parent), m_reader(reader)
{
}

std::pair<QList<editor::FieldChange>, int> BackupConfigPage::compare(const editor::EditorRecord &backup,
                                                                     const editor::EditorRecord &current)
{
    editor::ConfigurationReader::Comparison comparison =
        m_reader.compare(client().model, client().firmware, client().operatorLevel, backup, current);
    return {std::move(comparison.changes), comparison.unshownBytes};
}

NortakBackupPage::NortakBackupPage(editor::EditorHost host, QWidget *parent) : BackupView(std::move(host), parent) {}

std::pair<QList<editor::FieldChange>, int> NortakBackupPage::compare(const editor::NortakRecord &backup,
                                                                     const editor::NortakRecord &current)
{
    editor::NortakComparison comparison = editor::compareNortak(backup, current);
    // Applies the operator level to the Nortak comparison before it is listed.
    editor::keepVisiblePages(comparison, client().operatorLevel);
    return {std::move(comparison.changes), comparison.unshownBytes};
}

QString backupRefusal(const editor::ImageShape &shape, const BackupClient &client)
{
    // A model mismatch refuses first. A backup whose row names no model skips this check.
    if (shape.model && *shape.model != client.model) {
        return Translate(QStringLiteral("Este backup foi gravado para outro modelo de central")) +
               QStringLiteral(" (%1).").arg(
                   QString::fromUtf8(modelInfo(static_cast<std::uint8_t>(*shape.model)).name)) +
               QLatin1Char('\n') + Translate(QStringLiteral("Não é possível recuperá-lo sobre a configuração atual."));
    }
    // Another firmware version matters where it lays the record out
    // otherwise (QEL Nortak's record is the same for every version).
    const bool nortak = modelInfo(client.model).editorFrame == EditorFrameKind::ProgramacaoQELNortak;
    // The firmware check refuses only when the layouts really differ. For example, a client on
    // firmware 3 and a backup from firmware 2 are refused unless sameRecordLayout accepts that
    // pair. A backup row with no firmware passes.
    if (!nortak && shape.firmware && *shape.firmware != client.firmware &&
        !editor::sameRecordLayout(client.model, static_cast<std::uint8_t>(*shape.firmware), client.firmware)) {
        return Translate(QStringLiteral("Este backup foi gravado para outra versão de firmware")) +
               QStringLiteral(" (%1).").arg(FirmwareVersionText(static_cast<std::uint8_t>(*shape.firmware))) +
               QLatin1Char('\n') + Translate(QStringLiteral("Não é possível recuperá-lo sobre a configuração atual."));
    }
    return {};
}

QString changesAgainstStored(editor::ConfigurationReader &reader, const QSqlDatabase &db, const BackupClient &client,
                             qint64 storedCode, const editor::EditorRecord &record)
{
    // A missing stored row (code of 0 or less) or one that cannot be read gives an empty summary,
    // not an error.
    if (storedCode <= 0)
        return {};
    Result<editor::EditorRecord> stored =
        editor::readConfigurationRecord(db, storedCode, client.model, client.firmware);
    if (!stored)
        return {};
    // Every page counts here, the passwords too: the line names pages, never
    // values.
    return editor::changeSummary(reader.compare(client.model, client.firmware, 1, *stored, record).changes);
}

QString changesAgainstStored(const QSqlDatabase &db, qint64 storedCode, const editor::NortakRecord &record)
{
    if (storedCode <= 0)
        return {};
    const Result<editor::NortakRecord> stored = editor::readNortakRecord(db, storedCode);
    if (!stored)
        return {};
    return editor::changeSummary(editor::compareNortak(*stored, record).changes);
}

} // namespace qel
