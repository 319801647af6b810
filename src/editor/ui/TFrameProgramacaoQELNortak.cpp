/*
 * Builds QEL Nortak's tabbed programming editor and runs its load, check, save and colour cycle
 * against the core's record. The constructor wraps each factory page in a scroll area and adds the
 * two users' pages, which share the passwords table, as tabs of their own; AjustaAbas turns m_tabs
 * into the visible tabs, with the comments tab last. Every fill done by the code raises m_loading,
 * so the change signals that pages and the comments editor send meanwhile mark nothing. Only edits
 * made while m_loading is zero set the core's flags, and alterado is emitted once, when the first
 * flag is set.
 */
#include "editor/ui/TFrameProgramacaoQELNortak.h"

#include "base/Language.h"
#include "editor/ui/GridEditors.h"
#include "editor/ui/NortakPage.h"
#include "editor/ui/NortakPasswordsPage.h"
#include "editor/ui/NortakUserPgmPage.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qel::editor {

TFrameProgramacaoQELNortak::TFrameProgramacaoQELNortak(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pager = new QTabWidget(this);
    m_pager->setObjectName(QStringLiteral("pgcProgramacao"));
    layout->addWidget(m_pager);

    // The pages in tab order; "Senhas" and "PGM de usuário" take their
    // places among them.
    using Factory = NortakPage *(*)(QWidget *);
    // A factory may return null; that page then gets no tab and no change connection, and the
    // pages after it keep their relative order.
    const auto addPages = [this](std::initializer_list<Factory> factories) {
        for (Factory make : factories) {
            if (NortakPage *page = make(this)) {
                m_pages.push_back(page);
                // The pages scroll, so the frame fits a laptop's screen.
                auto *scroll = new QScrollArea(this);
                scroll->setFrameShape(QFrame::NoFrame);
                scroll->setWidgetResizable(true);
                scroll->setWidget(page);
                // The tab holds the scroll area, not the page, which is why currentPageNumber and
                // salvaPaginas look through it.
                m_tabs.push_back({scroll, page->caption()});
                connect(page, &NortakPage::changed, this, &TFrameProgramacaoQELNortak::marcaAlterado);
            }
        }
    };
    addPages({newNortakGeral1Page, newNortakGeral2Page, newNortakGeral3Page, newNortakZonasPage});
    // Senhas and PGM de usuário go into m_tabs directly, without a scroll area, and stay out of
    // m_pages, so the loops over m_pages never load or save them.
    m_passwords = new NortakPasswordsPage(this);
    m_tabs.push_back({m_passwords, "Senhas"});
    m_passwords->setObjectName(QStringLiteral("pgSenhas"));
    connect(m_passwords, &NortakPasswordsPage::changed, this, &TFrameProgramacaoQELNortak::marcaAlterado);
    // Both pages work on the users the passwords page lists.
    m_userPgm = new NortakUserPgmPage(m_passwords->table(), this);
    m_userPgm->setObjectName(QStringLiteral("pgPGMUsuarios"));
    connect(m_userPgm, &NortakUserPgmPage::changed, this, &TFrameProgramacaoQELNortak::marcaAlterado);
    connect(m_passwords, &NortakPasswordsPage::usersChanged, m_userPgm, &NortakUserPgmPage::usersChanged);
    addPages({newNortakComunicacaoPage, newNortakPgmPage});
    // Created above, but placed in tab order after Comunicação and PGM.
    m_tabs.push_back({m_userPgm, "PGM de usuário"});
    addPages({newNortakBlocoPgmPage, newNortakPgmProgramadaPage, newNortakMonitoramentoIPPage, newNortakEthernetPage,
              newNortakGPRSPage, newNortakAtvDtvPage, newNortakFusoHorarioPage, newNortakRondaPage,
              newNortakBarramentoPage});
    // "Senha com 6 dígitos" of "Geral 1" turns the codes of "Senhas".
    if (auto *sixDigits = findChild<QCheckBox *>(QStringLiteral("chkSenhaSeisDigitos"))) {
        // The check box is looked up only after the Geral pages exist as descendants; toggles
        // caused by a load are ignored, so only the operator's toggle reaches setSixDigits.
        connect(sixDigits, &QCheckBox::toggled, this, [this](bool on) {
            if (m_loading == 0)
                m_passwords->setSixDigits(on);
        });
    }

    m_commentsPage = new QWidget(this);
    m_commentsPage->setObjectName(QStringLiteral("pgComentarios"));
    auto *comments = new QVBoxLayout(m_commentsPage);
    m_comments = new QPlainTextEdit(m_commentsPage);
    m_comments->setObjectName(QStringLiteral("memoComentarios"));
    comments->addWidget(m_comments);
    // Same rule as marcaAlterado, but for commentsChanged: fills and read-only views mark nothing,
    // and alterado fires only when neither flag was set before.
    connect(m_comments, &QPlainTextEdit::textChanged, this, [this] {
        if (m_loading > 0 || m_core.readOnly)
            return;
        const bool before = temAlteracoes();
        m_core.commentsChanged = true;
        if (!before)
            emit alterado();
    });
}

TFrameProgramacaoQELNortak::~TFrameProgramacaoQELNortak() = default;

void TFrameProgramacaoQELNortak::IniciaFrame()
{
    // The rollback restores m_loading on return, so the nested AjustaAbas stays guarded until this
    // outer step ends.
    const QScopedValueRollback loading(m_loading, m_loading + 1);
    m_core.compare = false;
    m_passwords->setReadOnly(false);
    m_userPgm->setReadOnly(false);
    m_comments->setReadOnly(false);
    for (NortakPage *page : m_pages)
        page->setReadOnly(false);
    AjustaAbas();
}

void TFrameProgramacaoQELNortak::AjustaAbas()
{
    const QScopedValueRollback loading(m_loading, m_loading + 1);
    // Every tab is removed and added again, so a new operatorLevel takes effect; removeTab leaves
    // the widgets alive for re-adding.
    while (m_pager->count() > 0)
        m_pager->removeTab(0);
    for (const Tab &tab : m_tabs) {
        // The users' codes are for administrators only.
        if (tab.page == m_passwords && m_core.operatorLevel > 1) {
            // Hidden because it remains a child widget without a tab; operators of level 1 or
            // lower get the tab.
            m_passwords->hide();
            continue;
        }
        m_pager->addTab(tab.page, TranslateCaption(QString::fromUtf8(tab.caption)));
    }
    // Comments are always the last tab, after everything in m_tabs.
    m_pager->addTab(m_commentsPage, TranslateCaption(QStringLiteral("Comentários")));
}

void TFrameProgramacaoQELNortak::CarregaPaginas(int number)
{
    // Without a record nothing is loaded, not even the comments or the tab layout.
    if (!m_core.record)
        return;
    const QScopedValueRollback loading(m_loading, m_loading + 1);
    if (number == 0)
        AjustaAbas();
    for (NortakPage *page : m_pages) {
        // 0 loads every page; a positive number loads the pages bearing it, e.g. 3 loads only
        // pages whose number() is 3; any number below 1 also reaches the pages numbered 1.
        if (number == 0 || page->number() == number || (number <= 1 && page->number() == 1))
            page->load(*m_core.record);
    }
    // The users first: the output permissions are those of the listed users.
    if (number == 0 || number == 5 || number == 11) {
        // 5 and 11 are the numbers currentPageNumber gives Senhas and PGM de usuário; either one
        // reloads both.
        m_passwords->load(*m_core.record, m_core.reference);
        m_userPgm->load(*m_core.record, m_core.reference);
    }
    // A partial load, such as one received page, leaves the comments, the edit state and the
    // current tab as they were.
    if (number != 0)
        return;
    m_comments->setPlainText(m_core.comments.join(QLatin1Char('\n')));
    if (m_core.readOnly)
        DesabilitaEdicao();
    m_pager->setCurrentIndex(0);
}

void TFrameProgramacaoQELNortak::CarregaCoresPaginas()
{
    // Colouring a page's items is no edit of the operator's.
    const QScopedValueRollback loading(m_loading, m_loading + 1);
    // Against the reference as it is now (a backup view's current
    // configuration after a restore; the editor's own record after an
    // upload).
    m_passwords->setReference(m_core.reference);
    m_userPgm->setReference(m_core.reference);
    m_passwords->setCompare(m_core.compare);
    m_userPgm->setCompare(m_core.compare);
    // The users' pages get the reference even without a record; the other pages are coloured only
    // when a record exists, and against nothing when compare is off.
    if (!m_core.record)
        return;
    for (NortakPage *page : m_pages)
        page->colour(*m_core.record, m_core.compare ? m_core.reference : nullptr);
}

void TFrameProgramacaoQELNortak::RemoveFocoEdicao()
{
    commitFocusedCell(*this);
}

int TFrameProgramacaoQELNortak::currentPageNumber() const
{
    // The two users' pages are tabs themselves; every other page sits inside a scroll area, hence
    // the unwrap below. The comments tab gives 0.
    if (m_pager->currentWidget() == m_passwords)
        return 5;
    if (m_pager->currentWidget() == m_userPgm)
        return 11;
    if (auto *scroll = qobject_cast<QScrollArea *>(m_pager->currentWidget())) {
        if (auto *page = qobject_cast<NortakPage *>(scroll->widget()))
            return page->number();
    }
    return 0;
}

QString TFrameProgramacaoQELNortak::VerificaPaginas() const
{
    // Only the passwords table is checked here, and only while its tab is shown; for an operator
    // above level 1 the answer is always empty.
    if (m_pager->indexOf(m_passwords) < 0)
        return {};
    const std::optional<NortakUserTable::Problem> problem = m_passwords->verify();
    return problem ? problem->message : QString();
}

bool TFrameProgramacaoQELNortak::SalvaPaginas()
{
    return salvaPaginas(true);
}

bool TFrameProgramacaoQELNortak::salvaPaginas(bool verify)
{
    if (!m_core.record)
        return false;
    // A page that shows what it saved (the SMS numbers) marks nothing.
    const QScopedValueRollback loading(m_loading, m_loading + 1);
    // Users are checked first; on a problem their tab and the offending row are brought up and
    // nothing is written to the record.
    if (verify && m_pager->indexOf(m_passwords) >= 0) {
        if (const std::optional<NortakUserTable::Problem> problem = m_passwords->verify()) {
            showMessage(Translate(QStringLiteral("Aviso")), problem->message);
            m_pager->setCurrentWidget(m_passwords);
            m_passwords->selectRow(problem->row);
            return false;
        }
    }
    if (verify) {
        for (NortakPage *page : m_pages) {
            if (const QString problem = page->verify(); !problem.isEmpty()) {
                showMessage(Translate(QStringLiteral("Aviso")), problem);
                // The page's parent is the scroll area's viewport, and the viewport's parent is
                // the scroll area the tab widget knows.
                m_pager->setCurrentWidget(page->parentWidget()->parentWidget()); // its scroll area
                return false;
            }
        }
    }
    // Pages are saved only once every check has passed, so a refused save leaves the record as it
    // was.
    for (NortakPage *page : m_pages)
        page->save(*m_core.record);
    m_passwords->save(*m_core.record);
    m_userPgm->save(*m_core.record);
    const QString text = m_comments->toPlainText();
    // An empty text becomes an empty list rather than a single empty line, since splitting an
    // empty string yields one empty element.
    m_core.comments = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    return true;
}

void TFrameProgramacaoQELNortak::DesabilitaEdicao()
{
    m_passwords->setReadOnly(true);
    m_userPgm->setReadOnly(true);
    for (NortakPage *page : m_pages)
        page->setReadOnly(true);
    m_comments->setReadOnly(true);
}

Status TFrameProgramacaoQELNortak::abreCliente()
{
    IniciaFrame();
    // The read's status is returned only after the rest runs, so a failed read still leaves a
    // reset frame with both change flags cleared.
    const Status read = m_core.LerConfiguracoes(0);
    m_core.compare = false;
    CarregaPaginas(0);
    m_core.changed = false;
    m_core.commentsChanged = false;
    return read;
}

bool TFrameProgramacaoQELNortak::salvarEdicao()
{
    return salvar(true);
}

bool TFrameProgramacaoQELNortak::salvar(bool verify)
{
    // Nothing edited means nothing is stored, and that counts as success.
    if (!temAlteracoes())
        return true;
    if (!salvaPaginas(verify))
        return false;
    if (const Status stored = m_core.SalvarConfiguracoes(); !stored) {
        // The edits are not in the database: they stay marked, so that
        // "Salvar edição" stays enabled and the operator can try again.
        showMessage(Translate(QStringLiteral("Erro")),
                    Translate(QStringLiteral("Não foi possível gravar a configuração")) + QStringLiteral("\n\n") +
                        stored.errorMessage());
        return false;
    }
    // Recoloured after the store so the marks follow the reference as it now stands.
    CarregaCoresPaginas();
    return true;
}

bool TFrameProgramacaoQELNortak::aposRecepcao(int page)
{
    // The received image goes into the record first, only the received page is reloaded, and then
    // compare is turned on to mark differences.
    m_core.ImagemParaRegistro();
    CarregaPaginas(page);
    m_core.compare = true;
    CarregaCoresPaginas();
    // Forced so that salvar does not skip the store as "nothing edited".
    m_core.changed = true;
    // What the panel holds is stored as it came: the checks of the
    // operator's edits must not lose a download.
    return salvar(false);
}

bool TFrameProgramacaoQELNortak::preparaEnvio()
{
    // Checks and saves the pages; when they refuse, the image is left untouched.
    if (!SalvaPaginas())
        return false;
    m_core.RegistroParaImagem();
    return true;
}

void TFrameProgramacaoQELNortak::marcaAlterado()
{
    if (m_loading > 0 || m_core.readOnly)
        return;
    const bool before = temAlteracoes();
    m_core.changed = true;
    if (!before)
        emit alterado();
}

void TFrameProgramacaoQELNortak::showMessage(const QString &caption, const QString &text) const
{
    // Without a sink the message is dropped; the failing call still returns false.
    if (m_message)
        m_message(caption, text);
}

} // namespace qel::editor
