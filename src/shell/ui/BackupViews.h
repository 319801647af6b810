#pragma once

#include "base/Result.h"
#include "editor/ConfigStore.h"
#include "editor/EditorRecord.h"
#include "editor/FieldDiff.h"
#include "editor/ProgramacaoCore.h"
#include "widgets/HostedFrames.h"

#include <QWidget>

#include <cstdint>
#include <memory>

class QLabel;
class QListWidget;

namespace qel {

class TFrameMensagens;
namespace records {
class MessagesCore;
struct MessagesHost;
} // namespace records
namespace editor {
class ConfigurationReader;
class TFrameProgramacao;
} // namespace editor

// The open client as a backup view needs it.
struct BackupClient {
    qint64 clientCode = 0;
    std::uint8_t model = 0;
    std::uint8_t firmware = 0;
    int operatorLevel = 0;
};

// "Backup programação": one stored configuration of the open client in a
// read-only editor of its own, its fields that differ from the current
// configuration in red, and beside it the list of those differences by page
// and field (backup value -> current value). Made on the first opening and
// reused; every opening takes the model, firmware and level it is given.
class BackupConfigPage : public QWidget {
    Q_OBJECT
public:
    BackupConfigPage(editor::EditorHost host, editor::ConfigurationReader &reader, QWidget *parent = nullptr);
    ~BackupConfigPage() override;

    // Reads stored configuration `code` and shows it against `current`. The
    // backup is shown with the model and firmware it was stored for when the
    // row says so. On a read failure the view stays as it was.
    Status mostra(const BackupClient &client, qint64 code, const editor::EditorRecord &current);
    // The current configuration changed (a restore): colours and list again.
    void comparaCom(const editor::EditorRecord &current);

    qint64 code() const { return m_code; }
    const editor::EditorRecord &record() const { return m_record; }
    // What the shown row was stored for (unknown for older rows).
    const editor::ImageShape &shape() const { return m_shape; }
    const BackupClient &client() const { return m_client; }
    editor::TFrameProgramacao *frame() const { return m_frame; }
    QListWidget *differences() const { return m_list; }
    const QList<editor::FieldChange> &changes() const { return m_changes; }

private:
    void fillDifferences();

    editor::ConfigurationReader &m_reader;
    editor::TFrameProgramacao *m_frame = nullptr;
    QLabel *m_title = nullptr;
    QListWidget *m_list = nullptr;
    editor::EditorRecord m_record{};
    editor::EditorRecord m_current{};
    editor::ConfigImage m_image = editor::emptyImage();
    editor::ImageShape m_shape;
    BackupClient m_client;
    qint64 m_code = 0;
    QList<editor::FieldChange> m_changes;
    int m_unshown = 0;
};

// Why a stored configuration cannot replace the open client's: empty when
// it can (the same model, and a firmware version that lays the record out
// the same way; or a row that does not say).
QString backupRefusal(const editor::ImageShape &shape, const BackupClient &client);

// The configuration store's and upload's line for the history: what
// `record` changes against stored configuration `storedCode` of the client
// (empty when there is none to compare with or it cannot be read).
QString changesAgainstStored(editor::ConfigurationReader &reader, const QSqlDatabase &db, const BackupClient &client,
                             qint64 storedCode, const editor::EditorRecord &record);

} // namespace qel
