#include "editor/ui/TFrameProgramacao.h"

#include "editor/ui/ProgramacaoPage.h"
#include "shell/Language.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMessageBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qel::editor {

namespace {

// Dark blue (red 0x08, green 0x37, blue 0x72) for values equal to the
// reference; red for a difference.
const QColor kIgual(0x08, 0x37, 0x72);
const QColor kDiferente(0xFF, 0x00, 0x00);

// Holds the frame's loading count up while pages load, so that the changes
// the loads make to controls are not taken for the operator's.
class LoadingGuard {
public:
    explicit LoadingGuard(int &count) : m_count(count) { ++m_count; }
    ~LoadingGuard() { --m_count; }
    LoadingGuard(const LoadingGuard &) = delete;
    LoadingGuard &operator=(const LoadingGuard &) = delete;

private:
    int &m_count;
};

} // namespace

TFrameProgramacao::TFrameProgramacao(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrameProgramacao"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pager = new QTabWidget(this);
    m_pager->setObjectName(QStringLiteral("DisplayPager"));
    layout->addWidget(m_pager);
    for (PageFactory create : programacaoPages()) {
        std::unique_ptr<ProgramacaoPage> page = create(*this);
        page->setParent(this);
        page->hide();
        m_pages.push_back(page.release());
    }
    connect(m_pager, &QTabWidget::currentChanged, this, [this] { DisplayPagerChange(); });
}

TFrameProgramacao::~TFrameProgramacao() = default;

ProgramacaoPage *TFrameProgramacao::page(PageId id) const
{
    for (ProgramacaoPage *p : m_pages) {
        if (p->id() == id)
            return p;
    }
    return nullptr;
}

void TFrameProgramacao::IniciaFrame()
{
    LoadingGuard loading(m_loading);
    m_core.compare = false;
    setRebuildFlag(false);
    for (ProgramacaoPage *p : m_pages) {
        if (p->existsFor(m_core.model, m_core.firmware) || p->id() == PageId::Comentarios)
            p->inicia();
    }
    AjustaAbas();
}

void TFrameProgramacao::AjustaAbas()
{
    LoadingGuard loading(m_loading);
    const std::vector<PageId> shown = pagesShown(m_core.model, m_core.firmware, m_core.operatorLevel);
    QWidget *current = m_pager->currentWidget();
    while (m_pager->count() > 0)
        m_pager->removeTab(0);
    for (PageId id : shown) {
        if (ProgramacaoPage *p = page(id)) {
            m_pager->addTab(p, TranslateCaption(QString::fromUtf8(p->info().caption)));
            p->setEnabled(true);
        }
    }
    for (ProgramacaoPage *p : m_pages) {
        if (m_pager->indexOf(p) < 0) {
            p->setParent(this);
            p->hide();
        }
    }
    if (current && m_pager->indexOf(current) >= 0)
        m_pager->setCurrentWidget(current);
    if (ProgramacaoPage *zonas = page(PageId::Zonas); zonas && m_pager->indexOf(zonas) >= 0 && m_core.record)
        zonas->carrega();
}

void TFrameProgramacao::CarregaPaginas(int number)
{
    if (!m_core.record)
        return;
    LoadingGuard loading(m_loading);
    if (number == 0)
        AjustaAbas();
    for (ProgramacaoPage *p : m_pages) {
        if (p->id() == PageId::Comentarios || !p->existsFor(m_core.model, m_core.firmware))
            continue;
        if (number == 0 || number == p->info().number)
            p->carrega();
    }
    if (number != 0)
        return;
    if (ProgramacaoPage *comentarios = page(PageId::Comentarios))
        comentarios->carrega();
    if (m_core.readOnly)
        DesabilitaEdicao();
    if (m_pager->count() > 0)
        m_pager->setCurrentIndex(0);
}

void TFrameProgramacao::CarregaCoresPaginas()
{
    if (!m_core.record)
        return;
    // Colouring list and grid items signals an item change: not an edit.
    LoadingGuard loading(m_loading);
    for (ProgramacaoPage *p : m_pages) {
        if (m_pager->indexOf(p) >= 0)
            p->carregaCores();
    }
}

bool TFrameProgramacao::SalvaPaginas()
{
    if (!m_core.record)
        return false;
    std::vector<ProgramacaoPage *> saved;
    for (ProgramacaoPage *p : m_pages) {
        if (p->id() == PageId::Comentarios || p->existsFor(m_core.model, m_core.firmware))
            saved.push_back(p);
    }
    for (ProgramacaoPage *p : saved) {
        if (const QString message = p->valida(); !message.isEmpty()) {
            showMessage(Translate(QStringLiteral("Aviso")), Translate(message));
            return false;
        }
    }
    for (ProgramacaoPage *p : saved)
        p->salva();
    return true;
}

Status TFrameProgramacao::SalvarConfiguracoes()
{
    return m_core.SalvarConfiguracoes();
}

void TFrameProgramacao::DesabilitaEdicao()
{
    for (ProgramacaoPage *p : m_pages)
        p->desabilitaEdicao();
}

void TFrameProgramacao::ReiniciaPaginasVersionadas()
{
    setRebuildFlag(false);
    LoadingGuard loading(m_loading);
    for (ProgramacaoPage *p : m_pages) {
        if (p->versioned(m_core.model) && p->existsFor(m_core.model, m_core.firmware)) {
            p->inicia();
            if (m_core.record)
                p->carrega();
        }
    }
}

QColor TFrameProgramacao::GetFontColor(bool equal) const
{
    return !m_core.compare || equal ? kIgual : kDiferente;
}

QColor TFrameProgramacao::BitGetFontColor(std::uint8_t shown, std::uint8_t reference, int bit) const
{
    return GetFontColor(((shown ^ reference) >> bit & 1) == 0);
}

void TFrameProgramacao::GenericClick()
{
    if (isLoading() || m_core.readOnly)
        return;
    const bool before = temAlteracoes();
    m_core.changed = true;
    if (!before)
        emit alterado();
}

void TFrameProgramacao::memoComentariosChange()
{
    if (isLoading() || m_core.readOnly)
        return;
    const bool before = temAlteracoes();
    m_core.commentsChanged = true;
    if (!before)
        emit alterado();
}

void TFrameProgramacao::DisplayPagerChange()
{
    if (rebuildFlag() && isExtendedFamily(m_core.model))
        ReiniciaPaginasVersionadas();
}

Status TFrameProgramacao::abreCliente()
{
    IniciaFrame();
    const Status read = LerConfiguracoes(0);
    m_core.compare = false;
    CarregaPaginas(0);
    m_core.changed = false;
    m_core.commentsChanged = false;
    return read;
}

bool TFrameProgramacao::salvarEdicao()
{
    RemoveFocoEdicao();
    if (!temAlteracoes())
        return true;
    if (!SalvaPaginas())
        return false;
    if (const Status stored = SalvarConfiguracoes(); !stored) {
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

bool TFrameProgramacao::aposRecepcao(int number)
{
    m_core.ImagemParaRegistro();
    CarregaPaginas(number);
    m_core.compare = true;
    CarregaCoresPaginas();
    m_core.changed = true;
    return salvarEdicao();
}

bool TFrameProgramacao::preparaEnvio()
{
    RemoveFocoEdicao();
    if (!SalvaPaginas())
        return false;
    m_core.RegistroParaImagem();
    return true;
}

void TFrameProgramacao::RemoveFocoEdicao()
{
    // A cell editor commits what it holds when it loses the focus.
    QWidget *focused = QApplication::focusWidget();
    if (!focused || !isAncestorOf(focused))
        return;
    for (QWidget *w = focused; w && w != this; w = w->parentWidget()) {
        if (qobject_cast<QAbstractItemView *>(w)) {
            focused->clearFocus();
            return;
        }
    }
}

void TFrameProgramacao::showMessage(const QString &caption, const QString &text) const
{
    if (m_message) {
        m_message(caption, text);
        return;
    }
    QMessageBox::information(const_cast<TFrameProgramacao *>(this), caption, text);
}

} // namespace qel::editor
