#pragma once

#include "base/Result.h"
#include "editor/ProgramacaoCore.h"
#include "editor/ProgramacaoPages.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QScrollArea;
class QTabWidget;

namespace qel::editor {

class ProgramacaoPage;

// The programming editor ("Programação"): the pages of one client's
// configuration in tabs, their load/save cycle against the editor record,
// change and difference marking, and the stored configurations.
//
// The main window owns one for the open client and drives it:
//   per client:     core() fields (model, firmware, clientCode, operatorLevel,
//                   record, reference = record, image), then abreCliente();
//   "Salvar edição": salvarEdicao() (stores a new row; tells the operator when
//                   the store fails and keeps the edits marked unsaved);
//   before a page download: core().PreparaImagemParaRecepcao(page);
//   after a download: aposRecepcao(page) (shows and stores the configuration);
//   before an upload: preparaEnvio() (pages -> record -> image);
//   edit-watch timer: temAlteracoes() enables "Salvar edição".
//   the panel reports another firmware: core().firmware = the new version,
//                   then core().rebuildPending = true; the frame rebuilds its
//                   versioned pages at the operator's next tab switch (QEL
//                   Mezvin, Drumel, Fosken), or the owner calls
//                   ReiniciaPaginasVersionadas() itself. Until then every
//                   page keeps working with the firmware it was built for.
// The backup browser owns a second one with readOnly and compare set, whose
// reference is the client's current record.
class TFrameProgramacao : public QWidget {
    Q_OBJECT
public:
    explicit TFrameProgramacao(QWidget *parent = nullptr);
    ~TFrameProgramacao() override;

    ProgramacaoCore &core() { return m_core; }
    const ProgramacaoCore &core() const { return m_core; }
    void setHost(EditorHost host) { m_core.setHost(std::move(host)); }
    // How operator messages are shown; a modal box by default (tests replace it).
    using MessageSink = std::function<void(const QString &caption, const QString &text)>;
    void setMessageSink(MessageSink sink) { m_message = std::move(sink); }
    // Shows a message to the operator through the sink (pages use it).
    void mensagem(const QString &caption, const QString &text) const { showMessage(caption, text); }

    void IniciaFrame();
    void AjustaAbas();
    void CarregaPaginas(int page);
    void CarregaCoresPaginas();
    bool SalvaPaginas();
    // The checks of the shown pages before a save or an upload: the first
    // message (translated) of a page that refuses, or empty.
    QString VerificaPaginas() const;
    Status LerConfiguracoes(qint64 code) { return m_core.LerConfiguracoes(code); }
    Status SalvarConfiguracoes();
    Status LerComentarios(qint64 code) { return m_core.LerComentarios(code); }
    Status SalvarComentarios(qint64 code, bool newConfiguration)
    {
        return m_core.SalvarComentarios(code, newConfiguration);
    }
    void DesabilitaEdicao();
    void ReiniciaPaginasVersionadas();
    QColor GetFontColor(bool equal) const;
    QColor BitGetFontColor(std::uint8_t shown, std::uint8_t reference, int bit) const;

    // Change notifications of the controls (ignored while pages load).
    void GenericClick();
    void memoComentariosChange();

    // The main window's work-session steps (see the class comment).
    Status abreCliente();
    bool salvarEdicao();
    bool aposRecepcao(int page);
    bool preparaEnvio();
    bool temAlteracoes() const { return m_core.changed || m_core.commentsChanged; }
    // Commits any cell editor open in a grid of the editor, so that a save
    // sees what the operator typed.
    void RemoveFocoEdicao();

    ProgramacaoPage *page(PageId id) const;
    // The tabs hold each page in a frame of its own that scrolls it.
    QTabWidget *pager() const { return m_pager; }
    ProgramacaoPage *pageAt(int tabIndex) const;
    ProgramacaoPage *currentPage() const;

signals:
    // changed or comments changed went from clear to set.
    void alterado();

private:
    void DisplayPagerChange();
    // `verify`: the pages' checks run first (the operator's save and upload;
    // not the store of a download).
    bool salvaPaginas(bool verify);
    bool salvar(bool verify);
    // The built pages the page set shows, in tab order.
    std::vector<ProgramacaoPage *> pagesToShow() const;
    bool isLoading() const { return m_loading > 0; }
    QScrollArea *frameOf(const ProgramacaoPage *page) const;
    bool isShown(const ProgramacaoPage *page) const;
    void showMessage(const QString &caption, const QString &text) const;

    ProgramacaoCore m_core;
    QTabWidget *m_pager = nullptr;
    std::vector<ProgramacaoPage *> m_pages; // in load order
    std::vector<QScrollArea *> m_frames;    // the frame of each page, children of this
    int m_loading = 0;
    MessageSink m_message;
};

} // namespace qel::editor
