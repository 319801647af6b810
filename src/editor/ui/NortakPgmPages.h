#pragma once

#include "editor/ui/FieldControls.h"
#include "editor/ui/NortakPage.h"

#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QSpinBox;
class QTableWidget;
class QTimeEdit;

// QEL Nortak's output pages ("PGM", "PGM Programada") and its arming
// schedule ("Atv/Dtv Programada").
namespace qel::editor {

namespace nortakpgm {
// Output 1 (the panel's own): event in the low nibble, mode in the high one.
constexpr int kSaida1 = 28586;
// Expander outputs, grid rows 2..17: event at kEventoExpansor + row, mode at
// kModoExpansor + row.
constexpr int kEventoExpansor = 28568;
constexpr int kModoExpansor = 28585;
// Wireless outputs, grid rows 18..33 (row 33 is not shown).
constexpr int kEventoSemFio = 45778;
constexpr int kModoSemFio = 45794;
// Partitions that may switch output 1: bits 0..7 = A..H.
constexpr int kParticoesSaida1 = 28603;
constexpr int kLinhas = 33;
constexpr int kLinhasVisiveis = 32;

// Weekly switching of grid row r = i + 1, i = 1..31, day d = 0..6: minute,
// then hour, at kAtiva / kDesativa + 14 (i - 1) + 2 d.
constexpr int kAtiva = 45828;
constexpr int kDesativa = 46262;
constexpr int kSaidasProgramadas = 31;

// Arming schedule.
constexpr int kHoraAutoAtivacao = 28511; // two bytes, always 0
constexpr int kTempoInatividade = 28513;
constexpr int kIntervaloSincronismo = 28514;
constexpr int kAtivaDias = 28515;
constexpr int kAtivaHorarios = 28516;
constexpr int kDesativaDias = 28532;
constexpr int kDesativaHorarios = 28533;
constexpr int kFeriados = 28549;
} // namespace nortakpgm

// Record offset of the event and of the mode of grid row 1..33 (row 1: the
// same byte, nibbles apart).
int nortakPgmEventOffset(int row);
int nortakPgmModeOffset(int row);
// The mode of a mode text: the fixed texts give 0..9, a pulse text the number
// it ends with (10 when it ends with none in 10..255); anything else 0.
int nortakPgmModeCode(const QString &text);
QString nortakPgmModeText(int mode);

// "PGM": the 33 outputs in a grid, with the partitions of output 1.
class NortakPgmPage : public NortakPage {
    Q_OBJECT
public:
    enum Column { ColPgm, ColEvento, ColModo, Columns };

    explicit NortakPgmPage(QWidget *parent);

    void load(const NortakRecord &record) override;
    void save(NortakRecord &record) const override;
    void colour(const NortakRecord &record, const NortakRecord *reference) override;
    void setReadOnly(bool on) override;

    QTableWidget *grid() const { return m_grid; }
    // The texts the drop-downs of grid row 1..33 offer now.
    QStringList eventChoices(int row) const;
    QStringList modeChoices(int row) const;
    // The event code grid row 1..33 holds now.
    int eventCode(int row) const;
    int modeCode(int row) const;

private:
    void GridPGMCellsChanged(int row, int column);
    void HabilitaParticaoAcionamento(int event);
    QColor cellColour(int row, int column) const;

    class Item;
    QTableWidget *m_grid = nullptr;
    QGroupBox *m_gbParticoes = nullptr;
    std::array<QCheckBox *, 8> m_particoes{};
    // What each row showed when loaded, and the codes behind it: a cell left
    // as loaded writes its code back even when no text stands for it.
    struct Loaded {
        QString event;
        QString mode;
        int eventCode = 0;
        int modeCode = 0;
    };
    std::array<Loaded, nortakpgm::kLinhas> m_loaded{};
    std::optional<NortakRecord> m_reference;
    bool m_filling = false;
    bool m_readOnly = false;
};

// "PGM Programada": switch-on and switch-off time per day of outputs 2..32.
class NortakPgmProgramadaPage : public NortakPage {
    Q_OBJECT
public:
    explicit NortakPgmProgramadaPage(QWidget *parent);

    void load(const NortakRecord &record) override;
    void save(NortakRecord &record) const override;
    void colour(const NortakRecord &record, const NortakRecord *reference) override;
    void setReadOnly(bool on) override;

    QTableWidget *grid() const { return m_grid; }
    // Shows a refused time (caption, text); a message box unless replaced.
    std::function<void(const QString &, const QString &)> showError;

    // Grid places: two caption rows, then outputs i = 1..31; the caption
    // column, then per day its switch-on and switch-off columns.
    static int rowOf(int output) { return output + 1; }
    static int columnOf(int day, bool switchOn) { return 1 + 2 * day + (switchOn ? 0 : 1); }
    static int offsetOf(int output, int day, bool switchOn);

private:
    void GridPGMProgramadaCellValidate(int row, int column);

    class Item;
    QTableWidget *m_grid = nullptr;
    std::optional<NortakRecord> m_reference;
    bool m_filling = false;
};

// "Atv/Dtv Programada".
class NortakAtvDtvPage : public NortakPage {
    Q_OBJECT
public:
    explicit NortakAtvDtvPage(QWidget *parent);
    ~NortakAtvDtvPage() override;

    void load(const NortakRecord &record) override;
    void save(NortakRecord &record) const override;
    void colour(const NortakRecord &record, const NortakRecord *reference) override;
    void setReadOnly(bool on) override;

private:
    void cbFerClick(int k);

    using Day = ScheduleDayControls;
    std::array<std::array<Day, 8>, 2> m_days{};
    std::array<HolidayControls, 10> m_holidays{};
    QSpinBox *m_seIntervSinc = nullptr;
    QSpinBox *m_seTmpInatividade = nullptr;
    std::array<QCheckBox *, 8> m_particoes{};
    bool m_readOnly = false;
};

} // namespace qel::editor
