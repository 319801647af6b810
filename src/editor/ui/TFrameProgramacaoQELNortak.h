#pragma once

#include "base/Result.h"
#include "editor/NortakCore.h"

#include <QWidget>

#include <functional>
#include <vector>

class QPlainTextEdit;
class QTabWidget;

namespace qel::editor {

class NortakPage;
class NortakPasswordsPage;
class NortakUserPgmPage;

// QEL Nortak's programming editor: the common editor's life cycle on the
// model's own image and record, with its users managed as a list. The owner
// drives it as it drives TFrameProgramacao:
//   per client:     core() fields (clientCode, operatorLevel, record,
//                   reference, image), then abreCliente();
//   "Salvar edição": salvarEdicao();
//   before a page download: core().PreparaImagemParaRecepcao(page);
//   after a download: aposRecepcao(page) (shows and stores it);
//   before an upload: preparaEnvio() (pages -> record -> image);
//   edit-watch timer: temAlteracoes().
// A backup view is a second one with readOnly and compare set.
//
// "Senhas" is shown to operators of level 1 only.
class TFrameProgramacaoQELNortak : public QWidget {
    Q_OBJECT
public:
    explicit TFrameProgramacaoQELNortak(QWidget *parent = nullptr);
    ~TFrameProgramacaoQELNortak() override;

    NortakCore &core() { return m_core; }
    const NortakCore &core() const { return m_core; }
    void setHost(EditorHost host) { m_core.setHost(std::move(host)); }
    // How operator messages are shown; nothing is shown until one is set.
    using MessageSink = std::function<void(const QString &caption, const QString &text)>;
    void setMessageSink(MessageSink sink) { m_message = std::move(sink); }

    void IniciaFrame();
    void AjustaAbas();
    // Loads the pages of page number `number` (0: all of them, the tabs laid
    // out again and the first one shown).
    void CarregaPaginas(int number);
    void CarregaCoresPaginas();
    // The checks of the shown pages: the first message (translated), or empty.
    QString VerificaPaginas() const;
    bool SalvaPaginas();
    void DesabilitaEdicao();

    Status abreCliente();
    bool salvarEdicao();
    bool aposRecepcao(int page);
    bool preparaEnvio();
    bool temAlteracoes() const { return m_core.changed || m_core.commentsChanged; }

    // A grid cell still being typed in commits what it holds.
    void RemoveFocoEdicao();
    // The page number of the page on show ("Senhas" 5, "PGM de usuário"
    // 11), 0 for a page without one.
    int currentPageNumber() const;

    QTabWidget *pager() const { return m_pager; }
    NortakPasswordsPage *passwordsPage() const { return m_passwords; }
    NortakUserPgmPage *userPgmPage() const { return m_userPgm; }
    QPlainTextEdit *commentsEdit() const { return m_comments; }

signals:
    // changed or comments changed went from clear to set.
    void alterado();

private:
    bool salvaPaginas(bool verify);
    bool salvar(bool verify);
    void marcaAlterado();
    void showMessage(const QString &caption, const QString &text) const;

    NortakCore m_core;
    QTabWidget *m_pager = nullptr;
    // The pages besides the two users' pages, and every page in tab order
    // with its caption.
    std::vector<NortakPage *> m_pages;
    struct Tab {
        QWidget *page;
        const char *caption;
    };
    std::vector<Tab> m_tabs;
    NortakPasswordsPage *m_passwords = nullptr;
    NortakUserPgmPage *m_userPgm = nullptr;
    QWidget *m_commentsPage = nullptr;
    QPlainTextEdit *m_comments = nullptr;
    int m_loading = 0;
    MessageSink m_message;
};

} // namespace qel::editor
