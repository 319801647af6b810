#pragma once

#include "base/Result.h"
#include "editor/ConfigStore.h"
#include "editor/EditorRecord.h"
#include "editor/FieldDiff.h"
#include "editor/NortakCore.h"
#include "editor/ProgramacaoCore.h"
#include "widgets/HostedFrames.h"

#include <QWidget>

#include <cstdint>
#include <memory>
#include <utility>

class QLabel;
class QListWidget;
class QTabWidget;

namespace qel {

class TFrameMensagens;
namespace records {
class MessagesCore;
struct MessagesHost;
} // namespace records
namespace editor {
class ConfigurationReader;
class TFrameProgramacao;
class TFrameProgramacaoQELNortak;
} // namespace editor

// The open client as a backup view needs it.
struct BackupClient {
    qint64 clientCode = 0;
    std::uint8_t model = 0;
    std::uint8_t firmware = 0;
    int operatorLevel = 0;
};

// Beside a backup: how many fields differ from the current configuration,
// and one line per field (page / path: backup value -> current value).
// Picking a line shows its page in the backup's pager.
class BackupDifferences : public QWidget {
    Q_OBJECT
public:
    BackupDifferences(QTabWidget &pager, QWidget *parent);

    void show(QList<editor::FieldChange> changes, int unshownBytes);
    QListWidget *list() const { return m_list; }
    const QList<editor::FieldChange> &changes() const { return m_changes; }

private:
    QTabWidget &m_pager;
    QLabel *m_title = nullptr;
    QListWidget *m_list = nullptr;
    QList<editor::FieldChange> m_changes;
};

// "Backup programação": one stored configuration of the open client in a
// read-only editor of its own, its fields that differ from the current
// configuration in red, and beside it the list of those differences by page
// and field (backup value -> current value). Made on the first opening and
// reused; every opening takes the model, firmware and level it is given.
// One for the common editor (BackupConfigPage), one for QEL Nortak's
// (NortakBackupPage).
template <class Frame, class Record> class BackupView : public QWidget {
public:
    ~BackupView() override;

    // Reads stored configuration `code` and shows it against `current`. The
    // backup is shown with the model and firmware it was stored for when the
    // row says so. On a read failure the view stays as it was.
    Status mostra(const BackupClient &client, qint64 code, const Record &current);
    // The current configuration changed (a restore): colours and list again.
    void comparaCom(const Record &current);

    qint64 code() const { return m_code; }
    const Record &record() const { return m_record; }
    // What the shown row was stored for (unknown for older rows).
    const editor::ImageShape &shape() const { return m_shape; }
    const BackupClient &client() const { return m_client; }
    Frame *frame() const { return m_frame; }
    QListWidget *differences() const;
    const QList<editor::FieldChange> &changes() const;

protected:
    BackupView(editor::EditorHost host, QWidget *parent);
    // The fields that differ, and the bytes no field shows.
    virtual std::pair<QList<editor::FieldChange>, int> compare(const Record &backup, const Record &current) = 0;

private:
    void fillDifferences();

    Frame *m_frame = nullptr;
    BackupDifferences *m_differences = nullptr;
    Record m_record{};
    Record m_current{};
    editor::ConfigImage m_image;
    editor::ImageShape m_shape;
    BackupClient m_client;
    qint64 m_code = 0;
};

class BackupConfigPage : public BackupView<editor::TFrameProgramacao, editor::EditorRecord> {
public:
    BackupConfigPage(editor::EditorHost host, editor::ConfigurationReader &reader, QWidget *parent = nullptr);

private:
    std::pair<QList<editor::FieldChange>, int> compare(const editor::EditorRecord &backup,
                                                       const editor::EditorRecord &current) override;

    editor::ConfigurationReader &m_reader;
};

// The users' codes and rights are compared for administrators only, as
// their page is shown.
class NortakBackupPage : public BackupView<editor::TFrameProgramacaoQELNortak, editor::NortakRecord> {
public:
    explicit NortakBackupPage(editor::EditorHost host, QWidget *parent = nullptr);

private:
    std::pair<QList<editor::FieldChange>, int> compare(const editor::NortakRecord &backup,
                                                       const editor::NortakRecord &current) override;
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
QString changesAgainstStored(const QSqlDatabase &db, qint64 storedCode, const editor::NortakRecord &record);

} // namespace qel
