#pragma once

#include "editor/PgmFields.h"
#include "editor/ui/ProgramacaoPage.h"

#include <QHash>

#include <array>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QTableWidget;

namespace qel::editor {

// The fixed texts of a page, each looked up once: a text the language file
// lacks reads differently on its first lookup, and the cells, drop-downs and
// code lookups of a page must all hold the same words.
class PgmTexts {
public:
    QString operator()(const QString &text);
    QString operator()(const char *text) { return (*this)(QString::fromUtf8(text)); }
    PgmTranslate translator();

private:
    QHash<QString, QString> m_texts;
};

// What the PGM pages share.
class PgmPageBase : public ProgramacaoPage {
    Q_OBJECT
public:
    using ProgramacaoPage::ProgramacaoPage;

protected:
    QString texto(const char *text) { return m_texts(text); }
    PgmTranslate translator() { return m_texts.translator(); }
    // Colour of one nibble (shift 0 or 4) of a record byte.
    QColor nibbleColour(int offset, int shift) const;

    PgmTexts m_texts;
};

// "PGM" (the panels with the common memory): the two outputs of the panel,
// each with a radio group of events and one of modes.
class PgmPage : public PgmPageBase {
    Q_OBJECT
public:
    explicit PgmPage(TFrameProgramacao &frame);

    void inicia() override { IniciaPaginaPGM(); }
    void carrega() override { CarregaPaginaPGM(); }
    void salva() override { SalvaPaginaPGM(); }
    void carregaCores() override { CarregaCoresPaginaPGM(); }
    void desabilitaEdicao() override;

    void IniciaPaginaPGM();
    void CarregaPaginaPGM();
    void SalvaPaginaPGM();
    void CarregaCoresPaginaPGM();

private:
    struct Output {
        QGroupBox *eventos = nullptr;
        QGroupBox *modos = nullptr;
        QButtonGroup *evento = nullptr;
        QButtonGroup *modo = nullptr;
        PgmRow loaded;
    };
    std::array<Output, 2> m_outputs;
};

// "PGM19" (the panels with the extended memory): GridPGM with the event and
// mode of every output, and the partitions that may switch the panel's own
// outputs.
class Pgm19Page : public PgmPageBase {
    Q_OBJECT
public:
    explicit Pgm19Page(TFrameProgramacao &frame);

    void inicia() override { IniciaPaginaPGM(); }
    void carrega() override { CarregaPaginaPGM(); }
    void salva() override { SalvaPaginaPGM(); }
    void carregaCores() override { CarregaCoresPaginaPGM(); }
    void desabilitaEdicao() override;

    void IniciaPaginaPGM();
    void CarregaPaginaPGM();
    void SalvaPaginaPGM();
    void CarregaCoresPaginaPGM();
    void HabilitaParticaoAcionamento(int output, int event);
    void GridPGMCellsChanged(int row);

    QTableWidget *grid() const { return m_grid; }

private:
    // Output of a grid row (0-based).
    static int outputOf(int row) { return row + 1; }
    PgmRow rowCodes(int row);
    QStringList eventChoices(int row);
    QStringList modeChoices(int row);

    QTableWidget *m_grid = nullptr;
    QGroupBox *m_gbParticoes = nullptr;
    // PGM1_PA .. PGM3_PD.
    std::array<std::array<QCheckBox *, 4>, 3> m_particoes{};
    std::vector<PgmRow> m_loaded;
    bool m_filling = false;
};

// "PGM de usuário": which users may switch each output (GridPGMUsuario).
class PgmUsuariosPage : public PgmPageBase {
    Q_OBJECT
public:
    explicit PgmUsuariosPage(TFrameProgramacao &frame);

    void inicia() override { IniciaPaginaPGMUsuarios(); }
    void carrega() override { CarregaPaginaPGMUsuarios(); }
    void salva() override { SalvaPaginaPGMUsuarios(); }
    void carregaCores() override { CarregaCoresPaginaPGMUsuarios(); }
    void desabilitaEdicao() override;

    void IniciaPaginaPGMUsuarios();
    void CarregaPaginaPGMUsuarios();
    void SalvaPaginaPGMUsuarios();
    void CarregaCoresPaginaPGMUsuarios();

    QTableWidget *grid() const { return m_grid; }
    // Grid rows: "Master" first, then the users from 1.
    static constexpr int kMasterRow = 0;

private:
    QTableWidget *m_grid = nullptr;
    bool m_filling = false;
};

// "Bloco PGM": the zones of each of the eight zone blocks (GridBlocoPGM).
class BlocoPgmPage : public PgmPageBase {
    Q_OBJECT
public:
    explicit BlocoPgmPage(TFrameProgramacao &frame);

    void inicia() override { IniciaPaginaBlocoPGM(); }
    void carrega() override { CarregaPaginaBlocoPGM(); }
    void salva() override { SalvaPaginaBlocoPGM(); }
    void carregaCores() override { CarregaCoresPaginaBlocoPGM(); }
    void desabilitaEdicao() override;

    void IniciaPaginaBlocoPGM();
    void CarregaPaginaBlocoPGM();
    void SalvaPaginaBlocoPGM();
    void CarregaCoresPaginaBlocoPGM();

    QTableWidget *grid() const { return m_grid; }

private:
    QTableWidget *m_grid = nullptr;
    bool m_filling = false;
};

// "PGM Programada": weekly switch-on and switch-off times of the panel's two
// outputs (GridPGMProgramada).
class PgmProgramadaPage : public PgmPageBase {
    Q_OBJECT
public:
    explicit PgmProgramadaPage(TFrameProgramacao &frame);

    void inicia() override { IniciaPaginaPGMProgramada(); }
    void carrega() override { CarregaPaginaPGMProgramada(); }
    void salva() override { SalvaPaginaPGMProgramada(); }
    void carregaCores() override { CarregaCoresPaginaPGMProgramada(); }
    void desabilitaEdicao() override;

    void IniciaPaginaPGMProgramada();
    void CarregaPaginaPGMProgramada();
    void SalvaPaginaPGMProgramada();
    void CarregaCoresPaginaPGMProgramada();
    void GridPGMProgramadaCellValidate(int row, int column);

    QTableWidget *grid() const { return m_grid; }
    // The grid cell of an output's time on a day (the two rows above the
    // outputs hold the day captions and "Ativa" / "Desat.").
    static int rowOf(int output) { return output + 1; }
    static int columnOf(int day, bool switchOn) { return 1 + 2 * day + (switchOn ? 0 : 1); }

private:
    QTableWidget *m_grid = nullptr;
    bool m_filling = false;
};

} // namespace qel::editor
