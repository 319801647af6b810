/*
 * Declares the page that shows sensor wiring, output current, periodic supervision and two
 * reporting event lists. The frame drives it through the four ProgramacaoPage overrides, and each
 * override forwards to the matching Pagina method.
 */
#pragma once

#include "editor/EventLists.h"
#include "editor/ui/ProgramacaoPage.h"

#include <vector>

class QButtonGroup;
class QGroupBox;
class QListWidget;

namespace qel::editor {

// "Geral 2": sensor wiring, output current, periodic supervision and the two
// lists of events enabled for reporting.
class Geral2Page : public ProgramacaoPage {
    Q_OBJECT
public:
    explicit Geral2Page(TFrameProgramacao &frame);

    void inicia() override { IniciaPaginaGeral2(); }
    void carrega() override { CarregaPaginaGeral2(); }
    void salva() override { SalvaPaginaGeral2(); }
    void carregaCores() override { CarregaCoresPaginaGeral2(); }
    void desabilitaEdicao() override;

    void IniciaPaginaGeral2();
    void CarregaPaginaGeral2();
    void SalvaPaginaGeral2();
    void CarregaCoresPaginaGeral2();

private:
    // One reporting list: the widget that shows it, a base value and the items it holds. fillList
    // fills these.
    struct EventList {
        QListWidget *list = nullptr;
        int base = 0;
        std::vector<EventItem> items;
    };
    bool hasCorrente() const;
    bool writesSupervisao() const;
    bool choosesSupervisao() const;
    // Takes the items by value, so a caller can move a built vector in.
    void fillList(EventList &list, std::vector<EventItem> items);

    QGroupBox *m_gbLigacao = nullptr;
    QGroupBox *m_gbCorrente = nullptr;
    QGroupBox *m_gbSupervisao = nullptr;
    QButtonGroup *m_ligacao = nullptr;
    QButtonGroup *m_corrente = nullptr;
    QButtonGroup *m_supervisao = nullptr;
    EventList m_abertura;
    EventList m_fechamento;
};

} // namespace qel::editor
