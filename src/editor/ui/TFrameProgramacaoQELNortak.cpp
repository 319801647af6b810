#include "editor/ui/TFrameProgramacaoQELNortak.h"

#include "base/Language.h"
#include "editor/ui/GridEditors.h"
#include "editor/ui/NortakPasswordsPage.h"
#include "editor/ui/NortakUserPgmPage.h"

#include <QPlainTextEdit>
#include <QScopedValueRollback>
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

    m_passwords = new NortakPasswordsPage(this);
    m_passwords->setObjectName(QStringLiteral("pgSenhas"));
    connect(m_passwords, &NortakPasswordsPage::changed, this, &TFrameProgramacaoQELNortak::marcaAlterado);
    // Both pages work on the users the passwords page lists.
    m_userPgm = new NortakUserPgmPage(m_passwords->table(), this);
    m_userPgm->setObjectName(QStringLiteral("pgPGMUsuarios"));
    connect(m_userPgm, &NortakUserPgmPage::changed, this, &TFrameProgramacaoQELNortak::marcaAlterado);
    connect(m_passwords, &NortakPasswordsPage::usersChanged, m_userPgm, &NortakUserPgmPage::usersChanged);

    m_commentsPage = new QWidget(this);
    m_commentsPage->setObjectName(QStringLiteral("pgComentarios"));
    auto *comments = new QVBoxLayout(m_commentsPage);
    m_comments = new QPlainTextEdit(m_commentsPage);
    m_comments->setObjectName(QStringLiteral("memoComentarios"));
    comments->addWidget(m_comments);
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
    const QScopedValueRollback loading(m_loading, m_loading + 1);
    m_core.compare = false;
    m_passwords->setReadOnly(false);
    m_userPgm->setReadOnly(false);
    m_comments->setReadOnly(false);
    AjustaAbas();
}

void TFrameProgramacaoQELNortak::AjustaAbas()
{
    const QScopedValueRollback loading(m_loading, m_loading + 1);
    while (m_pager->count() > 0)
        m_pager->removeTab(0);
    // The users' codes are for administrators only.
    if (m_core.operatorLevel <= 1)
        m_pager->addTab(m_passwords, TranslateCaption(QStringLiteral("Senhas")));
    else
        m_passwords->hide();
    m_pager->addTab(m_userPgm, TranslateCaption(QStringLiteral("PGM de usuário")));
    m_pager->addTab(m_commentsPage, TranslateCaption(QStringLiteral("Comentários")));
}

void TFrameProgramacaoQELNortak::CarregaPaginas(int number)
{
    if (!m_core.record)
        return;
    const QScopedValueRollback loading(m_loading, m_loading + 1);
    if (number == 0)
        AjustaAbas();
    // The users first: the output permissions are those of the listed users.
    if (number == 0 || number == 5 || number == 11) {
        m_passwords->load(*m_core.record, m_core.reference);
        m_userPgm->load(*m_core.record, m_core.reference);
    }
    if (number != 0)
        return;
    m_comments->setPlainText(m_core.comments.join(QLatin1Char('\n')));
    if (m_core.readOnly)
        DesabilitaEdicao();
    m_pager->setCurrentIndex(0);
}

void TFrameProgramacaoQELNortak::CarregaCoresPaginas()
{
    // Against the reference as it is now (a backup view's current
    // configuration after a restore; the editor's own record after an
    // upload).
    m_passwords->setReference(m_core.reference);
    m_userPgm->setReference(m_core.reference);
    m_passwords->setCompare(m_core.compare);
    m_userPgm->setCompare(m_core.compare);
}

void TFrameProgramacaoQELNortak::RemoveFocoEdicao()
{
    commitFocusedCell(*this);
}

int TFrameProgramacaoQELNortak::currentPageNumber() const
{
    if (m_pager->currentWidget() == m_passwords)
        return 5;
    if (m_pager->currentWidget() == m_userPgm)
        return 11;
    return 0;
}

QString TFrameProgramacaoQELNortak::VerificaPaginas() const
{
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
    if (verify && m_pager->indexOf(m_passwords) >= 0) {
        if (const std::optional<NortakUserTable::Problem> problem = m_passwords->verify()) {
            showMessage(Translate(QStringLiteral("Aviso")), problem->message);
            m_pager->setCurrentWidget(m_passwords);
            m_passwords->selectRow(problem->row);
            return false;
        }
    }
    m_passwords->save(*m_core.record);
    m_userPgm->save(*m_core.record);
    const QString text = m_comments->toPlainText();
    m_core.comments = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    return true;
}

void TFrameProgramacaoQELNortak::DesabilitaEdicao()
{
    m_passwords->setReadOnly(true);
    m_userPgm->setReadOnly(true);
    m_comments->setReadOnly(true);
}

Status TFrameProgramacaoQELNortak::abreCliente()
{
    IniciaFrame();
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
    CarregaCoresPaginas();
    return true;
}

bool TFrameProgramacaoQELNortak::aposRecepcao(int page)
{
    m_core.ImagemParaRegistro();
    CarregaPaginas(page);
    m_core.compare = true;
    CarregaCoresPaginas();
    m_core.changed = true;
    // What the panel holds is stored as it came: the checks of the
    // operator's edits must not lose a download.
    return salvar(false);
}

bool TFrameProgramacaoQELNortak::preparaEnvio()
{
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
    if (m_message)
        m_message(caption, text);
}

} // namespace qel::editor
