#include "shell/ui/BackupViews.h"

#include "base/Language.h"
#include "base/ModelCatalogue.h"
#include "base/TextHelpers.h"
#include "editor/RecordMapping.h"
#include "editor/ui/ConfigurationFields.h"
#include "editor/ui/TFrameProgramacao.h"

#include <QLabel>
#include <QListWidget>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qel {

BackupConfigPage::BackupConfigPage(editor::EditorHost host, editor::ConfigurationReader &reader, QWidget *parent)
    : QWidget(parent), m_reader(reader)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    m_frame = new editor::TFrameProgramacao(splitter);
    m_frame->setObjectName(QStringLiteral("backupEditor"));
    m_frame->setHost(std::move(host));
    // A backup on show never asks the operator anything.
    m_frame->setMessageSink([](const QString &, const QString &) {});
    auto *side = new QWidget(splitter);
    auto *sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(4, 0, 0, 0);
    m_title = new QLabel(side);
    m_title->setObjectName(QStringLiteral("backupDifferencesTitle"));
    m_title->setWordWrap(true);
    m_list = new QListWidget(side);
    m_list->setObjectName(QStringLiteral("backupDifferences"));
    m_list->setWordWrap(true);
    m_list->setAlternatingRowColors(true);
    sideLayout->addWidget(m_title);
    sideLayout->addWidget(m_list, 1);
    splitter->addWidget(m_frame);
    splitter->addWidget(side);
    // The pages keep most of the width; the list reads well in a quarter.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({900, 300});
    layout->addWidget(splitter);

    // A difference picked in the list shows its page.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row < 0 || row >= m_changes.size())
            return;
        QTabWidget *pager = m_frame->pager();
        for (int i = 0; i < pager->count(); ++i) {
            if (pager->tabText(i).remove(QLatin1Char('&')) == m_changes[row].page) {
                pager->setCurrentIndex(i);
                break;
            }
        }
    });
}

BackupConfigPage::~BackupConfigPage() = default;

Status BackupConfigPage::mostra(const BackupClient &client, qint64 code, const editor::EditorRecord &current)
{
    const QSqlDatabase db = m_frame->core().host().database ? m_frame->core().host().database() : QSqlDatabase();
    Result<editor::ImageShape> shape = editor::configurationShape(db, code);
    if (!shape)
        return shape.error();
    BackupClient shown = client;
    if (shape->model && *shape->model == client.model && shape->firmware)
        shown.firmware = static_cast<std::uint8_t>(*shape->firmware);

    editor::ProgramacaoCore &core = m_frame->core();
    // What the frame holds now stays if the row cannot be read.
    const editor::EditorRecord previous = m_record;
    const editor::ConfigImage previousImage = m_image;
    core.model = shown.model;
    core.firmware = shown.firmware;
    core.clientCode = shown.clientCode;
    core.operatorLevel = shown.operatorLevel;
    core.record = &m_record;
    core.reference = &m_current;
    core.image = &m_image;
    core.readOnly = true;
    if (const Status read = m_frame->LerConfiguracoes(code); !read) {
        m_record = previous;
        m_image = previousImage;
        return read;
    }
    m_client = shown;
    m_shape = *shape;
    m_code = code;
    m_current = current;
    m_frame->IniciaFrame();
    m_frame->CarregaPaginas(0);
    core.compare = true;
    m_frame->CarregaCoresPaginas();
    core.changed = false;
    core.commentsChanged = false;
    fillDifferences();
    return {};
}

void BackupConfigPage::comparaCom(const editor::EditorRecord &current)
{
    if (m_code == 0)
        return;
    m_current = current;
    m_frame->CarregaCoresPaginas();
    fillDifferences();
}

void BackupConfigPage::fillDifferences()
{
    const editor::ConfigurationReader::Comparison comparison =
        m_reader.compare(m_client.model, m_client.firmware, m_client.operatorLevel, m_record, m_current);
    m_changes = comparison.changes;
    m_unshown = comparison.unshownBytes;
    m_list->clear();
    for (const editor::FieldChange &change : m_changes)
        m_list->addItem(editor::changeText(change));
    QString title = m_changes.isEmpty()
                        ? Translate(QStringLiteral("Nenhuma diferença em relação à configuração atual"))
                        : Translate(QStringLiteral("Diferenças entre o backup e a configuração atual")) +
                              QStringLiteral(": %1").arg(m_changes.size());
    // Bytes no page shows matter only when no field differs: a restore then
    // still has something to store.
    if (m_changes.isEmpty() && m_unshown > 0) {
        title += QLatin1Char('\n') + Translate(QStringLiteral("Bytes diferentes fora das páginas")) +
                 QStringLiteral(": %1").arg(m_unshown);
    }
    m_title->setText(title);
}

QString backupRefusal(const editor::ImageShape &shape, const BackupClient &client)
{
    if (shape.model && *shape.model != client.model) {
        return Translate(QStringLiteral("Este backup foi gravado para outro modelo de central")) +
               QStringLiteral(" (%1).").arg(
                   QString::fromUtf8(modelInfo(static_cast<std::uint8_t>(*shape.model)).name)) +
               QLatin1Char('\n') + Translate(QStringLiteral("Não é possível recuperá-lo sobre a configuração atual."));
    }
    // Another firmware version matters where it lays the record out
    // otherwise.
    if (shape.firmware && *shape.firmware != client.firmware &&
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

} // namespace qel
