#pragma once

#include "base/ModelCatalogue.h"
#include "base/Result.h"
#include "editor/EditorRecord.h"
#include "editor/NortakCore.h"
#include "editor/ProgramacaoCore.h"

#include <QString>

#include <cstdint>
#include <span>

// The configuration editor as the work session drives it. The window's
// editor frame implements it over its pages; CoreEditor implements it over
// the editor core alone, for qelctl and the tests.
namespace qel::session {

// The client the editor opens, and the buffers it works on: they belong to
// the work session and outlive the editor's use of them (until the next
// openClient or closeClient).
struct EditorClient {
    qint64 clientCode = 0;
    std::uint8_t model = 0;
    std::uint8_t firmware = 0;
    int operatorLevel = 0;
    editor::EditorRecord *record = nullptr;
    editor::ConfigImage *image = nullptr;
    // QEL Nortak's editor works on a record of its own (the image is shared).
    editor::NortakRecord *nortakRecord = nullptr;
};

// Points the editor core at the client and its buffers (its reference is
// the record itself: nothing is compared yet).
void attachClient(editor::ProgramacaoCore &core, const EditorClient &client);
void attachClient(editor::NortakCore &core, const EditorClient &client);

class EditorPort {
public:
    virtual ~EditorPort() = default;

    // Reads the client's newest configuration into the record and the image
    // and shows it; a failure leaves a zero configuration.
    virtual Status openClient(const EditorClient &client) = 0;
    virtual void closeClient() = 0;
    // Commits a cell the operator is still typing in.
    virtual void commitFocusedCell() {}
    // VerificaPaginaSenhas: a text refuses an upload before it is confirmed.
    virtual QString verificaPaginaSenhas() { return {}; }
    // The image a download of `page` starts from (the rest of the image is
    // kept for a single page).
    virtual void prepareReception(int page) = 0;
    // The image holds a completed download of `page`: into the record and
    // the pages, and stored as a new configuration. False when the store
    // failed (the editor has told the operator and keeps the edits marked).
    virtual bool received(int page) = 0;
    // The pages into the record and the record into the image, before an
    // upload. False when a page refuses its values (it has said why).
    virtual bool takePages() = 0;
    virtual bool hasChanges() const = 0;
    // Stores the edits as a new configuration; false when that failed.
    virtual bool save() = 0;
    // Colours the pages against the reference.
    virtual void recolour() {}
    // What an upload of the record changes against the client's newest
    // stored configuration, as the history keeps it; empty when unknown.
    virtual QString changesToSend() { return {}; }
    // The panel reported another firmware version.
    virtual void firmwareChanged(std::uint8_t version) = 0;
};

// Where a configuration keeps its first monitoring account: two bytes of
// digit-nibble coding in the image, and their place in the editor's record.
struct AccountPlace {
    int record = 0;
    int image = 0;
};
AccountPlace monitoringAccountPlace(EditorFrameKind kind);
// The record's account reads the same in the image made from it (anything
// else means the conversion went wrong, and the panel must not receive that
// image).
bool accountConverted(std::span<const std::uint8_t> record, const editor::ConfigImage &image, AccountPlace place);
// The image's account as four upper-case hexadecimal digits, to compare with
// the account a receiver is asked for.
QString configuredAccount(const editor::ConfigImage &image, AccountPlace place);

// The editor core without pages: the record is the configuration as stored.
// One for the common editor's models, one for QEL Nortak's.
template <class Core> class CoreEditorOf : public EditorPort {
public:
    explicit CoreEditorOf(editor::EditorHost host) : m_core(std::move(host)) {}

    Status openClient(const EditorClient &client) override
    {
        attachClient(m_core, client);
        m_core.compare = false;
        const Status read = m_core.LerConfiguracoes(0);
        m_core.changed = false;
        m_core.commentsChanged = false;
        return read;
    }
    void closeClient() override
    {
        m_core.clientCode = 0;
        m_core.changed = false;
        m_core.commentsChanged = false;
    }
    void prepareReception(int page) override { m_core.PreparaImagemParaRecepcao(page); }
    bool received(int) override
    {
        m_core.ImagemParaRegistro();
        m_core.changed = true;
        return save();
    }
    bool takePages() override
    {
        m_core.RegistroParaImagem();
        return true;
    }
    bool hasChanges() const override { return m_core.changed || m_core.commentsChanged; }
    bool save() override { return !hasChanges() || m_core.SalvarConfiguracoes().ok(); }
    void firmwareChanged(std::uint8_t version) override { m_core.AtualizaFirmware(version); }

    Core &core() { return m_core; }

private:
    Core m_core;
};

using CoreEditor = CoreEditorOf<editor::ProgramacaoCore>;
using CoreNortakEditor = CoreEditorOf<editor::NortakCore>;

} // namespace qel::session
