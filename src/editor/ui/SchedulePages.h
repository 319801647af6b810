#pragma once

#include "editor/ScheduleFields.h"
#include "editor/ui/FieldControls.h"
#include "editor/ui/GridEditors.h"
#include "editor/ui/PgmPages.h"
#include "editor/ui/ProgramacaoPage.h"

#include <array>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QTableWidget;
class QTimeEdit;

namespace qel::editor {

// "Cód. Eventos": the two-hex-digit code the panel reports for each event in
// the older report format (GridCodEventos).
class CodEventosPage : public ProgramacaoPage {
    Q_OBJECT
public:
    explicit CodEventosPage(TFrameProgramacao &frame);

    void inicia() override { IniciaPaginaCodEventos(); }
    void carrega() override { CarregaPaginaCodEventos(); }
    void salva() override { SalvaPaginaCodEventos(); }
    void carregaCores() override { CarregaCoresPaginaCodEventos(); }
    void desabilitaEdicao() override;

    void IniciaPaginaCodEventos();
    void CarregaPaginaCodEventos();
    void SalvaPaginaCodEventos();
    void CarregaCoresPaginaCodEventos();

    QTableWidget *grid() const { return m_grid; }
    // Grid row of event row 1..188.
    static int rowOf(int eventRow) { return eventRow - 1; }
    static constexpr int kColEvento = 0;
    static constexpr int kColCodigo = 1;

private:
    PgmTexts m_texts;
    QTableWidget *m_grid = nullptr;
    bool m_filling = false;
};

// "Atv/Dtv Programada": arming and disarming per weekday and on holidays, the
// holidays, the clock synchronisation interval and, on the panels with the
// extended memory, auto-arming.
class AtvDtvProgramadaPage : public ProgramacaoPage {
    Q_OBJECT
public:
    explicit AtvDtvProgramadaPage(TFrameProgramacao &frame);

    void inicia() override { IniciaPaginaAtvDtvPrograma(); }
    void carrega() override { CarregaPaginaAtvDtvPrograma(); }
    void salva() override { SalvaPaginaAtvDtvPrograma(); }
    void carregaCores() override { CarregaCoresPaginaAtvDtvPrograma(); }

    void IniciaPaginaAtvDtvPrograma();
    void CarregaPaginaAtvDtvPrograma();
    void SalvaPaginaAtvDtvPrograma();
    void CarregaCoresPaginaAtvDtvPrograma();
    // cbFer0Click..cbFer9Click.
    void cbFerClick(int k);

private:
    using Day = ScheduleDayControls;
    QWidget *group(int number) const;

    PgmTexts m_texts;
    // [0] arming, [1] disarming; days 0..6 and the holidays.
    std::array<std::array<Day, schedule::kDias>, 2> m_days{};
    std::array<HolidayControls, schedule::kNumFeriados> m_holidays{};
    QGroupBox *m_gbRelogio = nullptr;
    QGroupBox *m_gbTempos = nullptr;
    QGroupBox *m_gbParticoes = nullptr;
    QTimeEdit *m_dtHoraAutoAtivSmart = nullptr;
    QWidget *m_unidade = nullptr;
    QButtonGroup *m_unidadeGroup = nullptr;
    std::unique_ptr<FlagControls> m_flags;
    std::unique_ptr<ByteControls> m_bytes;
};

// "Fuso horário": the time zone and, on QEL Pirano, daylight saving.
class FusoHorarioPage : public ProgramacaoPage {
    Q_OBJECT
public:
    explicit FusoHorarioPage(TFrameProgramacao &frame);

    void inicia() override { IniciaPaginaFusoHorario(); }
    void carrega() override { CarregaPaginaFusoHorario(); }
    void salva() override { SalvaPaginaFusoHorario(); }
    void carregaCores() override { CarregaCoresPaginaFusoHorario(); }

    void IniciaPaginaFusoHorario();
    void CarregaPaginaFusoHorario();
    void SalvaPaginaFusoHorario();
    void CarregaCoresPaginaFusoHorario();

private:
    PgmTexts m_texts;
    QGroupBox *m_gbFuso = nullptr;
    QGroupBox *m_gbVerao = nullptr;
    QButtonGroup *m_fuso = nullptr;
    std::unique_ptr<FlagControls> m_flags;
};

// "Controle Remoto": the function of each button of every user's remote
// control (GridControleRemoto).
class ControleRemotoPage : public ProgramacaoPage {
    Q_OBJECT
public:
    explicit ControleRemotoPage(TFrameProgramacao &frame);

    void inicia() override { IniciaPaginaControleRemoto(); }
    void carrega() override { CarregaPaginaControleRemoto(); }
    void salva() override { SalvaPaginaControleRemoto(); }
    void carregaCores() override { CarregaCoresPaginaControleRemoto(); }
    void desabilitaEdicao() override;

    void IniciaPaginaControleRemoto();
    void CarregaPaginaControleRemoto();
    void SalvaPaginaControleRemoto();
    void CarregaCoresPaginaControleRemoto();

    QTableWidget *grid() const { return m_grid; }
    // Row 0 is the master's remote; column b is button b.
    static int rowOf(int remote) { return remote; }
    static int columnOf(int button) { return button; }

private:
    PgmTexts m_texts;
    QTableWidget *m_grid = nullptr;
    ChoiceDelegate *m_choices = nullptr;
    bool m_filling = false;
};

} // namespace qel::editor
