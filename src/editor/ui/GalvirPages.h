#pragma once

#include "editor/GalvirSettings.h"
#include "editor/ui/ProgramacaoPage.h"
#include "editor/ui/TFrameProgramacao.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QSpinBox;

namespace qel::editor {

class GalvirAvancadoPage;

// "Geral" of QEL Galvir, the GPRS communicator: both SIM cards, the two
// servers, the account and how events are reported.
//
// The communicator's record is written as one buffer from the values of both
// of its pages (saveGalvir), and its check needs fields of both: this page
// saves and checks for the two; "Avançado" only shows and gathers its own
// values.
class GalvirGeralPage : public ProgramacaoPage {
    Q_OBJECT
public:
    explicit GalvirGeralPage(TFrameProgramacao &frame);

    void inicia() override { IniciaPaginaQELGalvir(); }
    void carrega() override { CarregaPaginaQELGalvir(); }
    void salva() override { SalvaPaginaQELGalvir(); }
    void carregaCores() override { CarregaCoresPaginaQELGalvir(); }
    QString valida() const override;

    void IniciaPaginaQELGalvir() {}
    void CarregaPaginaQELGalvir();
    void SalvaPaginaQELGalvir();
    void CarregaCoresPaginaQELGalvir();

    void mostra(const GalvirSettings &values);
    void colhe(GalvirSettings &values) const;

private:
    struct Chip {
        QCheckBox *usar = nullptr;
        QLineEdit *apn = nullptr;
        QLineEdit *login = nullptr;
        QLineEdit *senha = nullptr;
        QLineEdit *pin = nullptr;
    };
    // Both pages' values; the record's where the other page is missing.
    GalvirSettings valores() const;
    GalvirAvancadoPage *avancado() const;

    Chip m_chips[2];
    QLineEdit *m_ip1 = nullptr;
    QSpinBox *m_porta1 = nullptr;
    QLineEdit *m_ip2 = nullptr;
    QSpinBox *m_porta2 = nullptr;
    QButtonGroup *m_contaEnviada = nullptr;
    QSpinBox *m_testeLink = nullptr;
    QLineEdit *m_conta = nullptr;
    QButtonGroup *m_reporte = nullptr;
};

// "Avançado" of QEL Galvir: the output, the input, the telephone line and the
// remote-connection password. The input and line groups are for advanced
// installations (settings file, Interface/Avancado); hidden, they still hold
// their values and are saved.
class GalvirAvancadoPage : public ProgramacaoPage {
    Q_OBJECT
public:
    explicit GalvirAvancadoPage(TFrameProgramacao &frame);

    void inicia() override { IniciaPaginaAvancadoQELGalvir(); }
    void carrega() override { CarregaPaginaAvancadoQELGalvir(); }
    // Saved by the "Geral" page together with its own values.
    void salva() override {}
    void carregaCores() override { CarregaCoresPaginaAvancadoQELGalvir(); }

    void IniciaPaginaAvancadoQELGalvir();
    void CarregaPaginaAvancadoQELGalvir();
    void CarregaCoresPaginaAvancadoQELGalvir();

    void mostra(const GalvirSettings &values);
    void colhe(GalvirSettings &values) const;
    // The second typing of the remote password.
    QString confirmacao() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void edConfirmaSenhaRemotaExit();

    QButtonGroup *m_pgm = nullptr;
    QSpinBox *m_tempoPulso = nullptr;
    QGroupBox *m_gbEntrada = nullptr;
    QButtonGroup *m_entrada = nullptr;
    QLineEdit *m_numeroZona = nullptr;
    QButtonGroup *m_associaPgm = nullptr;
    QLineEdit *m_eventoAtivacao = nullptr;
    QLineEdit *m_eventoRestauracao = nullptr;
    QGroupBox *m_gbLinha = nullptr;
    QButtonGroup *m_pausaPabx = nullptr;
    QSpinBox *m_tempoEsperaPabx = nullptr;
    QButtonGroup *m_supervisionaLinha = nullptr;
    QLineEdit *m_senhaRemota = nullptr;
    QLineEdit *m_confirmaSenhaRemota = nullptr;
};

} // namespace qel::editor
