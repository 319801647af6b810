#pragma once

#include "editor/NortakRecord.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <span>

namespace qel::editor {

// One tab of QEL Nortak's programming frame other than "Senhas" and "PGM de
// usuário": record -> controls (CarregaPagina...), controls -> record
// (SalvaPagina..., only the bytes and bits the page owns), the difference
// colours (CarregaCoresPagina...) and read-only mode. A page knows nothing of
// the frame: the frame hands it the record.
class NortakPage : public QWidget {
    Q_OBJECT
public:
    // `number`: the page number transfers of "the page on show" use (0 for
    // none); `caption`: the tab's Portuguese caption, translated when shown.
    NortakPage(int number, const char *caption, QWidget *parent);

    int number() const { return m_number; }
    const char *caption() const { return m_caption; }

    virtual void load(const NortakRecord &record) = 0;
    virtual void save(NortakRecord &record) const = 0;
    // Controls whose record bytes or bits differ from `reference` in red,
    // the others in the equal colour; no reference: every one equal. Grids
    // keep a copy of the reference and colour their cells when drawn.
    virtual void colour(const NortakRecord &record, const NortakRecord *reference) = 0;
    virtual void setReadOnly(bool on) = 0;
    // Checked before any page is saved: a message (translated) stops the
    // save.
    virtual QString verify() const { return {}; }

signals:
    // The operator changed a control (never while loading).
    void changed();

protected:
    // Emits changed() unless the page is loading.
    void marcaAlterado();
    // Set while load() runs: controls changed by it mark nothing.
    class Loading {
    public:
        explicit Loading(NortakPage &page) : m_page(page) { ++m_page.m_loading; }
        ~Loading() { --m_page.m_loading; }
        Loading(const Loading &) = delete;
        Loading &operator=(const Loading &) = delete;

    private:
        NortakPage &m_page;
    };

    // kDiferente where record and reference differ at [offset, offset +
    // length) / at one bit, else kIgual.
    static QColor colourOf(const NortakRecord &record, const NortakRecord *reference, int offset, int length = 1);
    static QColor bitColourOf(const NortakRecord &record, const NortakRecord *reference, int offset, int bit);

private:
    int m_number;
    const char *m_caption;
    int m_loading = 0;
};

// The pages, made by the frame in its tab order. Each returns a new page
// with `parent`.
NortakPage *newNortakGeral1Page(QWidget *parent);
NortakPage *newNortakGeral2Page(QWidget *parent);
NortakPage *newNortakGeral3Page(QWidget *parent);
NortakPage *newNortakZonasPage(QWidget *parent);
NortakPage *newNortakComunicacaoPage(QWidget *parent);
NortakPage *newNortakPgmPage(QWidget *parent);
NortakPage *newNortakBlocoPgmPage(QWidget *parent);
NortakPage *newNortakPgmProgramadaPage(QWidget *parent);
NortakPage *newNortakMonitoramentoIPPage(QWidget *parent);
NortakPage *newNortakEthernetPage(QWidget *parent);
NortakPage *newNortakGPRSPage(QWidget *parent);
NortakPage *newNortakAtvDtvPage(QWidget *parent);
NortakPage *newNortakFusoHorarioPage(QWidget *parent);
NortakPage *newNortakRondaPage(QWidget *parent);
NortakPage *newNortakBarramentoPage(QWidget *parent);

} // namespace qel::editor
