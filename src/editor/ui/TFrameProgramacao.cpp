#include "editor/ui/TFrameProgramacao.h"

#include "base/Language.h"
#include "editor/ui/EditorColours.h"
#include "editor/ui/GridEditors.h"
#include "editor/ui/ProgramacaoPage.h"

#include <QMessageBox>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace qel::editor {

namespace {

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
        // Each page scrolls in its tab, so the window fits a small screen.
        auto *frame = new QScrollArea(this);
        frame->setObjectName(page->objectName() + QStringLiteral("Frame"));
        frame->setFrameShape(QFrame::NoFrame);
        frame->setWidgetResizable(true);
        frame->setWidget(page.get());
        frame->hide();
        m_frames.push_back(frame);
        m_pages.push_back(page.release());
    }
    connect(m_pager, &QTabWidget::currentChanged, this, [this] { DisplayPagerChange(); });
}

TFrameProgramacao::~TFrameProgramacao() = default;

QScrollArea *TFrameProgramacao::frameOf(const ProgramacaoPage *page) const
{
    const auto found = std::find(m_pages.begin(), m_pages.end(), page);
    return m_frames[size_t(found - m_pages.begin())];
}

bool TFrameProgramacao::isShown(const ProgramacaoPage *page) const
{
    return m_pager->indexOf(frameOf(page)) >= 0;
}

ProgramacaoPage *TFrameProgramacao::pageAt(int index) const
{
    auto *frame = qobject_cast<QScrollArea *>(m_pager->widget(index));
    return frame ? static_cast<ProgramacaoPage *>(frame->widget()) : nullptr;
}

ProgramacaoPage *TFrameProgramacao::currentPage() const
{
    return pageAt(m_pager->currentIndex());
}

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
    // The flag asks the editing frame to catch up with the panel's firmware;
    // a read-only frame (a backup on show) building its pages has not done
    // that for it.
    if (!m_core.readOnly)
        m_core.rebuildPending = false;
    for (ProgramacaoPage *p : m_pages) {
        if (p->existsFor(m_core.model, m_core.firmware))
            p->build(m_core.firmware);
        else
            p->forget();
    }
    AjustaAbas();
}

void TFrameProgramacao::AjustaAbas()
{
    LoadingGuard loading(m_loading);
    QWidget *current = m_pager->currentWidget();
    while (m_pager->count() > 0)
        m_pager->removeTab(0);
    for (ProgramacaoPage *p : pagesToShow()) {
        m_pager->addTab(frameOf(p), TranslateCaption(QString::fromUtf8(p->info().caption)));
        p->setEnabled(true);
    }
    for (ProgramacaoPage *p : m_pages) {
        if (!isShown(p)) {
            frameOf(p)->setParent(this);
            frameOf(p)->hide();
        }
    }
    if (current && m_pager->indexOf(current) >= 0)
        m_pager->setCurrentWidget(current);
    if (ProgramacaoPage *zonas = page(PageId::Zonas); zonas && isShown(zonas) && m_core.record)
        zonas->carrega();
}

std::vector<ProgramacaoPage *> TFrameProgramacao::pagesToShow() const
{
    // A page that exists for the firmware but was not built for it yet (the
    // firmware changed since) would show controls that hold nothing.
    std::vector<ProgramacaoPage *> shown;
    for (PageId id : pagesShown(m_core.model, m_core.firmware, m_core.operatorLevel)) {
        if (ProgramacaoPage *p = page(id); p && p->built())
            shown.push_back(p);
    }
    return shown;
}

void TFrameProgramacao::CarregaPaginas(int number)
{
    if (!m_core.record)
        return;
    LoadingGuard loading(m_loading);
    if (number == 0)
        AjustaAbas();
    for (ProgramacaoPage *p : m_pages) {
        if (p->id() == PageId::Comentarios || !p->built())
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
        if (isShown(p))
            p->carregaCores();
    }
}

bool TFrameProgramacao::SalvaPaginas()
{
    return salvaPaginas(true);
}

bool TFrameProgramacao::salvaPaginas(bool verify)
{
    if (!m_core.record)
        return false;
    std::vector<ProgramacaoPage *> saved;
    for (ProgramacaoPage *p : m_pages) {
        // A page not built for this client holds nothing of its record.
        if (p->built())
            saved.push_back(p);
    }
    if (verify) {
        if (const QString message = VerificaPaginas(); !message.isEmpty()) {
            showMessage(Translate(QStringLiteral("Aviso")), message);
            return false;
        }
    }
    for (ProgramacaoPage *p : saved)
        p->salva();
    return true;
}

QString TFrameProgramacao::VerificaPaginas() const
{
    // Only what the operator can see and mend is checked: a level that is
    // not shown the password pages cannot be held up by their codes.
    for (ProgramacaoPage *p : m_pages) {
        if (!p->built() || !isShown(p))
            continue;
        if (QString message = p->valida(); !message.isEmpty())
            return message;
    }
    return {};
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
    if (!m_core.readOnly)
        m_core.rebuildPending = false;
    const VersionedPages versioned = versionedPages(m_core.model);
    if (versioned.pages.empty())
        return;
    LoadingGuard loading(m_loading);
    auto isVersioned = [&versioned](const ProgramacaoPage *p) {
        return std::find(versioned.pages.begin(), versioned.pages.end(), p->id()) != versioned.pages.end();
    };
    // Edits not yet saved live only in the controls: they go into the record
    // first, or the reload would silently drop them while the configuration
    // still reads as changed.
    if (m_core.record && m_core.changed && !m_core.readOnly) {
        for (ProgramacaoPage *p : m_pages) {
            if (p->built() && isVersioned(p))
                p->salva();
        }
    }
    std::vector<ProgramacaoPage *> touched;
    for (ProgramacaoPage *p : m_pages) {
        const bool exists = p->existsFor(m_core.model, m_core.firmware);
        if (versioned.rebuild && exists && (isVersioned(p) || !p->built())) {
            // Rebuilt for the new firmware; a page the new firmware brings
            // (Geral 3 of QEL Fosken from 1.40) is built for the first time.
            p->build(m_core.firmware);
            touched.push_back(p);
        } else if (!versioned.rebuild && p->built() && isVersioned(p)) {
            touched.push_back(p);
        }
    }
    for (ProgramacaoPage *p : touched) {
        if (!m_core.record)
            break;
        p->carrega();
        if (m_core.compare)
            p->carregaCores();
        if (m_core.readOnly)
            p->desabilitaEdicao();
    }
    // The firmware may change the page set (QEL Fosken); the tabs are laid
    // out again only then, as this runs while the operator switches tabs.
    if (versioned.rebuild) {
        std::vector<ProgramacaoPage *> tabs;
        for (int i = 0; i < m_pager->count(); ++i)
            tabs.push_back(pageAt(i));
        if (tabs != pagesToShow())
            AjustaAbas();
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
    // Only the operator's switch counts: the tabs also change while pages
    // load (a download shown in the middle of a rebuild would be overwritten
    // by the edits the rebuild keeps), and a read-only frame leaves the flag
    // to the editing frame.
    if (isLoading() || m_core.readOnly)
        return;
    if (m_core.rebuildPending && versionedPages(m_core.model).rebuild)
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
    return salvar(true);
}

bool TFrameProgramacao::salvar(bool verify)
{
    RemoveFocoEdicao();
    if (!temAlteracoes())
        return true;
    if (!salvaPaginas(verify))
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
    // What the panel holds is stored as it came: the checks of the operator's
    // edits (a master code missing, say) must not lose a download.
    return salvar(false);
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
    commitFocusedCell(*this);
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
