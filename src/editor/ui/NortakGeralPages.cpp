// QEL Nortak's "Geral 1", "Geral 3", "Barramento", "Fuso horário" and "Ronda"
// pages. Their fields sit in the first bytes of the editor record (the general
// flag bytes and times) and in a few scattered bytes; each page writes only the
// bits and bytes of its own controls, since the general flag bytes are shared
// with "Zonas", "Comunicação" and "Atv/Dtv Programada".

#include "editor/ui/NortakPage.h"

#include "base/Language.h"
#include "base/ModelCatalogue.h"
#include "editor/PageFields.h"
#include "editor/ui/EditorColours.h"
#include "editor/ui/FieldControls.h"
#include "editor/ui/PageLayout.h"
#include "editor/ui/ProgramacaoPage.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

namespace qel::editor {
namespace {

// The model number handed to every table's inicia() and to ModelName(); the network pages' file
// uses the same value for the same calls.
constexpr std::uint8_t kNortakModel = 37;

// Adds a stretch under the content of every group box.
void closeGroups(std::map<int, QGroupBox *> &groups)
{
    // The cast is unchecked, so every box in the map must carry a QVBoxLayout; the stretch goes
    // after whatever the box already holds, so it must be added once all of its lines are in.
    for (auto &[number, box] : groups)
        static_cast<QVBoxLayout *>(box->layout())->addStretch();
}

// Disabling a group box disables every control inside it; setReadOnly() passes the negation of its
// flag here.
void setEnabledAll(std::map<int, QGroupBox *> &groups, bool on)
{
    for (auto &[number, box] : groups)
        box->setEnabled(on);
}

// A unit label after the spin box that ByteControls made for `control`.
void addUnit(ByteControls &bytes, const char *control, const char *unit)
{
    // The label is appended to the layout of the spin box's parent widget; when there is no such
    // spin box, parent or layout, nothing is added.
    QSpinBox *spin = bytes.spin(control);
    if (spin && spin->parentWidget() && spin->parentWidget()->layout())
        spin->parentWidget()->layout()->addWidget(new QLabel(translated(unit)));
}

// --- "Geral 1" ---------------------------------------------------------------------------------

enum Geral1Group { kCfg1 = 1, kCfg2, kCfg3, kCfg4, kSensores, kTemporizacoes };

// Each entry gives the group number, object name, title, row and column; row 0 is left free for
// the model label, and Temporizações is placed again in the constructor to span rows 1 and 2.
const GroupPlace kGeral1Groups[] = {
    {kCfg1, "gbConfiguracoesGerais1", "Configurações gerais 1", 1, 0},
    {kCfg2, "gbConfiguracoesGerais2", "Configurações gerais 2", 1, 1},
    {kCfg3, "gbConfiguracoesGerais3", "Configurações gerais 3", 1, 2},
    {kCfg4, "gbConfiguracoesGerais4", "Configurações gerais 4", 2, 0},
    {kSensores, "gbSensores", "Sensores", 2, 1},
    {kTemporizacoes, "gbTemporizacoes", "Temporizações", 1, 3}, // spans both rows
};

// Record bytes 0..6 of the general flags; bits of other pages are not here.
const FlagField kGeral1Flags[] = {
    {"chkPartitioning", "Particionamento", kCfg1, 0, 0},
    {"chkFastArm", "Ativação por uma tecla", kCfg1, 0, 1},
    {"chkBeepOnArmDis", "Bip da sirene no Arme e Desarme", kCfg1, 0, 2},
    {"chkAtvOpenZones", "Ativação com zonas abertas", kCfg1, 0, 3},
    {"chkSenhaSeisDigitos", "Senha com 6 dígitos", kCfg1, 0, 4},
    {"chkCtrlRemotoClrMem", "Controle remoto limpa memória", kCfg1, 0, 7},
    {"chkSilentPanic_0", "Pânico Silencioso pela tecla 0", kCfg2, 1, 0},
    {"chkPanic_2", "Pânico audível pela tecla 2", kCfg2, 1, 1},
    {"chkEmMed_5", "Pânico médico pela tecla 5", kCfg2, 1, 2},
    {"chkFire_8", "Pânico de incêndio pela tecla 8", kCfg2, 1, 3},
    {"chkReqManut_Enter", "Pedido de manutenção pela tecla Enter", kCfg2, 1, 4},
    {"chkBackLight", "Iluminação do display sempre ligada (LCD)", kCfg2, 1, 5},
    {"chkSirenShowTbl", "Indicação de problemas pela sirene", kCfg2, 1, 6},
    {"chkBloqueioReset", "Bloqueio de Reset", kCfg3, 2, 0},
    {"chkBloqueioControleRemoto", "Bloqueio de Controle Remoto", kCfg3, 2, 1},
    {"chkBloqueioTeclado", "Bloqueio do teclado se senha errada", kCfg3, 2, 2},
    {"chkBresendtrouble_atv", "Bloqueia reenvio de problemas na ativação", kCfg3, 2, 4},
    {"chkDetectLowBatRF", "Bloqueia detecção de bateria baixa SF", kCfg3, 2, 5},
    {"chkBlockShowClock", "Bloqueia exibição do relógio", kCfg3, 2, 6},
    {"chkBloqProtBat", "Bloqueia proteção da bateria", kCfg3, 2, 7},
    {"chkSensorCorteSirene", "Sensor de corte da sirene", kSensores, 3, 0},
    {"chkSensorCurtoCircuitoSirene", "Sensor de curto-circuito da sirene", kSensores, 3, 1},
    {"chkMsgEditavel", "Ocultar mensagem editável do teclado", kSensores, 3, 7},
    {"chkDesBipTempo", "Desabilitar bip de tempo de entrada/saída", kSensores, 4, 7},
    {"chkSobrecargaAux", "Sobrecarga na saída auxiliar", kCfg4, 5, 0},
    {"chkProblemaBarram", "Problema em dispositivo do barramento", kCfg4, 5, 1},
    {"chkProblemaSirene", "Problema de sirene", kCfg4, 5, 2},
    {"chkSabotagemFiacao", "Sabotagem na fiação de sensores", kCfg4, 5, 4},
    {"chkNaoGerarDisparos", "Não gerar disparos por falha", kCfg4, 5, 5},
    {"chkSinalBateriaBaixa", "Sinalização de bateria baixa SF (bip)", kCfg4, 5, 6},
    {"chkSupervisaoSmart", "Supervisão Smart", kCfg4, 6, 0},
    {"chkDispSireneSupSmart", "Disparo sirene na supervisão Smart", kCfg4, 6, 1},
};

// The entry times are one per partition, under a common caption.
const ByteField kGeral1Bytes[] = {
    {"seTmpSirene", "Tempo de sirene", kTemporizacoes, 10, 0, 99, allModels(), 1, 15},
    {"seTmpSaida", "Tempo de saída", kTemporizacoes, 11, 0, 255, allModels(), 1, 30},
    {"seTmpEntradaA", "Partição A", kTemporizacoes, 12, 0, 255, allModels(), 1, 30},
    {"seTmpEntradaB", "Partição B", kTemporizacoes, 13, 0, 255, allModels(), 1, 30},
    {"seTmpEntradaC", "Partição C", kTemporizacoes, 14, 0, 255, allModels(), 1, 30},
    {"seTmpEntradaD", "Partição D", kTemporizacoes, 15, 0, 255, allModels(), 1, 30},
    {"seTmpEntradaE", "Partição E", kTemporizacoes, 16, 0, 255, allModels(), 1, 30},
    {"seTmpEntradaF", "Partição F", kTemporizacoes, 17, 0, 255, allModels(), 1, 30},
    {"seTmpEntradaG", "Partição G", kTemporizacoes, 18, 0, 255, allModels(), 1, 30},
    {"seTmpEntradaH", "Partição H", kTemporizacoes, 19, 0, 255, allModels(), 1, 30},
};

// Page 1: the general flag bits of record bytes 0..6, then the siren and exit times (bytes 10 and
// 11) and the eight partition entry times (bytes 12..19), each kept by its own table.
class NortakGeral1Page : public NortakPage {
public:
    explicit NortakGeral1Page(QWidget *parent) : NortakPage(1, "Geral 1", parent)
    {
        // placeGroups() creates the boxes of kGeral1Groups and fills m_groups, which the tables'
        // group lookups and closeGroups() use afterwards.
        QGridLayout *layout = placeGroups(this, kGeral1Groups, m_groups);
        // The model's name in bold across the four columns of the otherwise empty row 0.
        auto *labelModelo = new QLabel(ModelName(kNortakModel), this);
        labelModelo->setObjectName(QStringLiteral("labelModelo"));
        QFont bold = labelModelo->font();
        bold.setBold(true);
        labelModelo->setFont(bold);
        layout->addWidget(labelModelo, 0, 0, 1, 4);
        // The box is taken out and put back at row 1, column 3 with a row span of 2, so it runs
        // beside both rows of configuration groups.
        QGroupBox *temporizacoes = m_groups.at(kTemporizacoes);
        layout->removeWidget(temporizacoes);
        layout->addWidget(temporizacoes, 1, 3, 2, 1);
        // Row 2 takes the spare height, so the groups do not spread out over the whole page.
        layout->setRowStretch(2, 1);

        // One change handler shared by every table of the page.
        auto changed = [this] { marcaAlterado(); };
        // m_groups.at() throws std::out_of_range when a table names a group number that
        // kGeral1Groups does not hold.
        auto groupOf = [this](int number) -> QWidget * { return m_groups.at(number); };
        m_flags = std::make_unique<FlagControls>(kGeral1Flags, groupOf, changed);
        // The entry times follow the exit time under their own caption: the
        // caption goes in before the partition spins are made.
        m_bytes = std::make_unique<ByteControls>(std::span(kGeral1Bytes, 2), groupOf, changed);
        m_groups.at(kTemporizacoes)->layout()->addWidget(new QLabel(translated("Tempo de entrada (segundos)")));
        // subspan(2) is the eight partition entries, table indices 2..9, record bytes 12..19.
        m_entradas = std::make_unique<ByteControls>(std::span(kGeral1Bytes).subspan(2), groupOf, changed);
        // The units are added after both byte tables exist; each label goes to the end of its spin
        // box's parent layout.
        addUnit(*m_bytes, "seTmpSirene", "minutos");
        addUnit(*m_bytes, "seTmpSaida", "segundos");
        // The tables' controls are set up for the fixed model before any record is loaded.
        m_flags->inicia(kNortakModel, 0);
        m_bytes->inicia(kNortakModel, 0);
        m_entradas->inicia(kNortakModel, 0);
        // Shows each table's fallback value until a record arrives: 15 for the siren time and 30
        // for the others; spin() finds the partition spins in m_entradas, since m_bytes holds only
        // the first two.
        for (const ByteField &field : kGeral1Bytes)
            spin(field.control)->setValue(field.fallback);
        // Last, so each stretch sits below every line of its group, including the caption added
        // between the tables.
        closeGroups(m_groups);
    }

    // The three tables read disjoint offsets (bytes 0..6, 10..11 and 12..19), so the order of the
    // loads has no effect on what is shown.
    void load(const NortakRecord &record) override
    {
        Loading guard(*this);
        m_flags->carrega(record);
        m_bytes->carrega(record);
        m_entradas->carrega(record);
    }
    // Same disjoint offsets as load(), so the tables write nothing over one another; bits of bytes
    // 0..6 that are not in kGeral1Flags keep the values already in the record.
    void save(NortakRecord &record) const override
    {
        m_flags->salva(record);
        m_bytes->salva(record);
        m_entradas->salva(record);
    }
    // Flags are coloured bit by bit against the reference record, and both byte tables share one
    // lambda that compares whole byte ranges.
    void colour(const NortakRecord &record, const NortakRecord *reference) override
    {
        m_flags->carregaCores([&](int offset, int bit) { return bitColourOf(record, reference, offset, bit); });
        auto bytes = [&](int offset, int length) { return colourOf(record, reference, offset, length); };
        m_bytes->carregaCores(bytes);
        m_entradas->carregaCores(bytes);
    }
    void setReadOnly(bool on) override { setEnabledAll(m_groups, !on); }

private:
    // Looks in m_bytes first and then in m_entradas, and gives null when neither table has a spin
    // box by that name.
    QSpinBox *spin(const char *control) const
    {
        QSpinBox *found = m_bytes->spin(control);
        return found ? found : m_entradas->spin(control);
    }

    // Group boxes keyed by Geral1Group number.
    std::map<int, QGroupBox *> m_groups;
    std::unique_ptr<FlagControls> m_flags;
    std::unique_ptr<ByteControls> m_bytes;
    // The partition entry times, as a separate table so the caption can go in between them and the
    // exit time.
    std::unique_ptr<ByteControls> m_entradas;
};

// --- "Geral 3" ---------------------------------------------------------------------------------

enum Geral3Group { kCfg5 = 1, kEntradaLiga, kModulacao };

// Three groups in one row; the constructor gives row 1 the spare height.
const GroupPlace kGeral3Groups[] = {
    {kCfg5, "gbConfiguracoesGerais5", "Configurações gerais 5", 0, 0},
    {kEntradaLiga, "gbEntradaLiga", "Entrada Liga", 0, 1},
    {kModulacao, "gbModulacaoRF", "Modulação de RF", 0, 2},
};

// These bits share record bytes with Geral 1 and Barramento without overlapping them: byte 5 bit 7
// and byte 6 bits 2..7 are outside Geral 1's bits of those bytes, and byte 9 bits 0..3 sit beside
// the bus bits 4..7.
const FlagField kGeral3Flags[] = {
    {"cbCfgGer5Bloqueio", "Bloqueio envio da partição 0", kCfg5, 5, 7},
    {"cbCfgGer5KRV", "Bip na Atv/Dtv por KRV", kCfg5, 6, 2},
    {"cbCfgGer5KPD", "Bip na Atv/Dtv por KPD", kCfg5, 6, 3},
    {"cbAbrirZonasMDZ", "Abrir as zonas no problema do MDZ", kCfg5, 8, 3},
    {"cbELParticaoA", "Partição A", kEntradaLiga, 6, 4},
    {"cbELParticaoB", "Partição B", kEntradaLiga, 6, 5},
    {"cbELParticaoC", "Partição C", kEntradaLiga, 6, 6},
    {"cbELParticaoD", "Partição D", kEntradaLiga, 6, 7},
    {"cbELParticaoE", "Partição E", kEntradaLiga, 9, 0},
    {"cbELParticaoF", "Partição F", kEntradaLiga, 9, 1},
    {"cbELParticaoG", "Partição G", kEntradaLiga, 9, 2},
    {"cbELParticaoH", "Partição H", kEntradaLiga, 9, 3},
    {"cbPermiteAtv", "Permite Atv", kEntradaLiga, 8, 1},
    {"cbPermiteDtv", "Permite Dtv", kEntradaLiga, 8, 2},
};

// Record byte of the Entrada Liga zone: 0 is Desabilitado and 1..250 is the zone number, which is
// also the combo box index.
constexpr int kElZona = 39;
constexpr int kElZonaReserved = 40; // cleared with every save
// The combo box holds 251 items: index 0 is Desabilitado and index n is zone n.
constexpr int kElZonas = 250;
// Record offset of the RF modulation byte, which holds the id (1..3) of the checked button.
constexpr int kModulacaoRF = 46696;

// value is both the button's id in the group and the byte saved to the record.
struct Modulacao {
    int value;
    const char *name;
    const char *caption;
};
const Modulacao kModulacoes[] = {
    {1, "rbModulacaoOOK", "Modulação OOK"},
    {2, "rbModulacaoFSK", "Modulação FSK"},
    {3, "rbModulacaoFSKTurbo", "Modulação FSK Turbo"},
};

// Page 3: extra flag bits in bytes 5, 6, 8 and 9, the Entrada Liga zone and the RF modulation.
class NortakGeral3Page : public NortakPage {
public:
    explicit NortakGeral3Page(QWidget *parent) : NortakPage(3, "Geral 3", parent)
    {
        QGridLayout *layout = placeGroups(this, kGeral3Groups, m_groups);
        layout->setRowStretch(1, 1);
        auto changed = [this] { marcaAlterado(); };
        // The lookup uses at(), so every group in kGeral3Flags must be one of the three placed
        // above.
        m_flags = std::make_unique<FlagControls>(
            kGeral3Flags, [this](int number) -> QWidget * { return m_groups.at(number); }, changed);
        m_flags->inicia(kNortakModel, 0);

        m_cbElZona = new QComboBox;
        m_cbElZona->setObjectName(QStringLiteral("cbElZona"));
        m_cbElZona->addItem(translated("Desabilitado"));
        const QString zona = translated("Zona");
        // The number is padded to at least two digits: zone 7 reads "Zona 07", zone 123 reads
        // "Zona 123"; index 0 being Desabilitado keeps each zone at its own number's index.
        for (int zone = 1; zone <= kElZonas; ++zone)
            m_cbElZona->addItem(zona + QLatin1Char(' ') + QStringLiteral("%1").arg(zone, 2, 10, QLatin1Char('0')));
        m_cbElZona->setMaxVisibleItems(20);
        m_groups.at(kEntradaLiga)->layout()->addWidget(m_cbElZona);
        // QComboBox::activated is emitted only for a user's choice, so setCurrentIndex() in load()
        // marks nothing through this connection.
        connect(m_cbElZona, &QComboBox::activated, this, changed);

        // The buttons' ids are the modulation values, so checkedId() is the byte to store and -1
        // when none is checked.
        m_modulacao = new QButtonGroup(this);
        for (const Modulacao &m : kModulacoes) {
            auto *button = new QRadioButton(translated(m.caption));
            button->setObjectName(QString::fromLatin1(m.name));
            m_modulacao->addButton(button, m.value);
            m_groups.at(kModulacao)->layout()->addWidget(button);
        }
        // buttonClicked comes only from clicks, so the check made by load() marks nothing through
        // it.
        connect(m_modulacao, &QButtonGroup::buttonClicked, this, changed);
        closeGroups(m_groups);
    }

    void load(const NortakRecord &record) override
    {
        Loading guard(*this);
        m_flags->carrega(record);
        // A byte beyond the last zone selects nothing (and saves as 0).
        const int zone = record[kElZona];
        // Example: a byte of 251 gives index -1, an empty combo box, and save() then writes 0.
        m_cbElZona->setCurrentIndex(zone <= kElZonas ? zone : -1);
        // The record byte goes straight to checkChoice(); values 1..3 name a button.
        checkChoice(m_modulacao, record[kModulacaoRF]);
    }
    void save(NortakRecord &record) const override
    {
        m_flags->salva(record);
        // No selection (-1) becomes 0, the same as Desabilitado.
        record[kElZona] = static_cast<std::uint8_t>(std::max(0, m_cbElZona->currentIndex()));
        record[kElZonaReserved] = 0;
        // With no modulation button checked, 0 is written.
        record[kModulacaoRF] = static_cast<std::uint8_t>(std::max(0, m_modulacao->checkedId()));
    }
    void colour(const NortakRecord &record, const NortakRecord *reference) override
    {
        m_flags->carregaCores([&](int offset, int bit) { return bitColourOf(record, reference, offset, bit); });
        // The combo box is coloured by its single byte; the three radio buttons below share the
        // colour of the modulation byte.
        setTextColour(m_cbElZona, colourOf(record, reference, kElZona));
        const QColor modulacao = colourOf(record, reference, kModulacaoRF);
        for (QAbstractButton *button : m_modulacao->buttons())
            setTextColour(button, modulacao);
    }
    void setReadOnly(bool on) override { setEnabledAll(m_groups, !on); }

private:
    std::map<int, QGroupBox *> m_groups;
    std::unique_ptr<FlagControls> m_flags;
    QComboBox *m_cbElZona = nullptr;
    QButtonGroup *m_modulacao = nullptr;
};

// --- "Barramento" ------------------------------------------------------------------------------

struct BusDevice {
    // Shown followed by the device's number, as in "RCV 5".
    const char *name; // a product name: shown as it is
    int number;
    // Record byte and bit that enable the device.
    int offset;
    int bit;
};
const BusDevice kBusDevices[] = {
    {"KPD Vanto", 1, 7, 0}, {"KPD Vanto", 2, 7, 1}, {"KPD Vanto", 3, 7, 2}, {"KPD Vanto", 4, 7, 3},
    {"RCV", 1, 7, 4},       {"RCV", 2, 7, 5},       {"RCV", 3, 7, 6},       {"RCV", 4, 7, 7},
    {"RCV", 5, 9, 4},       {"RCV", 6, 9, 5},       {"RCV", 7, 9, 6},       {"RCV", 8, 9, 7},
};

// Page 22: one checkable list of the devices on the bus, one record bit per row.
class NortakBarramentoPage : public NortakPage {
public:
    explicit NortakBarramentoPage(QWidget *parent) : NortakPage(22, "Barramento", parent)
    {
        auto *layout = new QVBoxLayout(this);
        m_group = new QGroupBox(translated("Dispositivos do barramento AB (485)"), this);
        m_group->setObjectName(QStringLiteral("gbDispBarramentoAB"));
        auto *inside = new QVBoxLayout(m_group);
        m_list = new QListWidget;
        m_list->setObjectName(QStringLiteral("clbDispBarramentoAB"));
        m_list->setStyleSheet(QStringLiteral("QListWidget::item:selected, QListWidget::item:focus "
                                             "{ background: #E3F0F2; }"));
        // Items are created in table order, and load(), save() and colour() rely on that to index
        // kBusDevices by row.
        for (const BusDevice &device : kBusDevices) {
            auto *item = new QListWidgetItem(
                QString::fromLatin1(device.name) + QLatin1Char(' ') + QString::number(device.number), m_list);
            // Checkable and selectable but not editable, so the text always stays as built.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
            // The colour shown until colour() is first called.
            item->setForeground(kIgual);
        }
        m_list->setMaximumWidth(320);
        inside->addWidget(m_list);
        auto *note = new QLabel(
            translated("* Uma posição RCV pode ser ocupada por um receptor RCV ou por um teclado com receptor KRV."));
        note->setObjectName(QStringLiteral("lblNotaBarramento"));
        note->setWordWrap(true);
        inside->addWidget(note);
        layout->addWidget(m_group);
        layout->addStretch();
        // itemChanged fires for check-state and foreground changes alike; m_building filters out
        // the ones made by colour().
        connect(m_list, &QListWidget::itemChanged, this, [this] {
            if (!m_building)
                marcaAlterado();
        });
    }

    void load(const NortakRecord &record) override
    {
        Loading guard(*this);
        for (int i = 0; i < m_list->count(); ++i) {
            const BusDevice &device = kBusDevices[i];
            // Shift before mask: byte 7 = 0x30 checks RCV 1 (bit 4) and RCV 2 (bit 5) and unchecks
            // the other six rows of byte 7.
            const bool on = (record[device.offset] >> device.bit & 1) != 0;
            m_list->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        }
    }
    void save(NortakRecord &record) const override
    {
        // Only each device's own bit is set or cleared, so bits 0..3 of byte 9, which belong to
        // Geral 3, keep their values.
        for (int i = 0; i < m_list->count(); ++i) {
            const BusDevice &device = kBusDevices[i];
            // Example: RCV 6 has bit 5, so the mask is 0x20 at byte 9.
            const auto mask = static_cast<std::uint8_t>(1U << device.bit);
            if (m_list->item(i)->checkState() == Qt::Checked)
                record[device.offset] |= mask;
            else
                record[device.offset] &= static_cast<std::uint8_t>(~mask);
        }
    }
    void colour(const NortakRecord &record, const NortakRecord *reference) override
    {
        // Setting a colour is an item change too: it must mark nothing.
        m_building = true;
        // Each row takes the colour of its own bit, compared against the reference record.
        for (int i = 0; i < m_list->count(); ++i) {
            const BusDevice &device = kBusDevices[i];
            m_list->item(i)->setForeground(bitColourOf(record, reference, device.offset, device.bit));
        }
        m_building = false;
    }
    void setReadOnly(bool on) override { m_group->setEnabled(!on); }

private:
    QGroupBox *m_group = nullptr;
    QListWidget *m_list = nullptr;
    // True only while colour() runs.
    bool m_building = false;
};

// --- "Fuso horário" ----------------------------------------------------------------------------

constexpr int kFusoHorario = 28569;
// Buttons 0..12 have the zone as their id: 0 is Desabilitado and n is shown as GMT-n.
constexpr int kMaxFuso = 12;

// Page 18: one byte of time zone chosen with thirteen radio buttons.
class NortakFusoHorarioPage : public NortakPage {
public:
    explicit NortakFusoHorarioPage(QWidget *parent) : NortakPage(18, "Fuso horário", parent)
    {
        auto *layout = new QVBoxLayout(this);
        m_group = new QGroupBox(translated("Fuso horário"), this);
        m_group->setObjectName(QStringLiteral("gbFusoHorario"));
        auto *zones = new QVBoxLayout(m_group);
        // A QButtonGroup is exclusive by default, so at most one zone is checked at a time.
        m_fuso = new QButtonGroup(m_group);
        for (int zone = 0; zone <= kMaxFuso; ++zone) {
            auto *button =
                new QRadioButton(zone == 0 ? translated("Desabilitado") : QStringLiteral("GMT-%1").arg(zone));
            // Object names rbFusoGMT0 for Desabilitado and rbFusoGMT_n for the others.
            button->setObjectName(zone == 0 ? QStringLiteral("rbFusoGMT0") : QStringLiteral("rbFusoGMT_%1").arg(zone));
            m_fuso->addButton(button, zone);
            zones->addWidget(button);
        }
        // Desabilitado is checked from the start, so the group has a checked button before any
        // record is loaded.
        m_fuso->button(0)->setChecked(true);
        connect(m_fuso, &QButtonGroup::buttonClicked, this, [this] { marcaAlterado(); });
        layout->addWidget(m_group);
        layout->addStretch();
    }

    void load(const NortakRecord &record) override
    {
        Loading guard(*this);
        const int zone = record[kFusoHorario];
        // A byte above 12 checks Desabilitado: 13 shows button 0, and save() then writes 0.
        m_fuso->button(zone <= kMaxFuso ? zone : 0)->setChecked(true);
    }
    void save(NortakRecord &record) const override
    {
        // max() guards the -1 of a group with nothing checked by turning it into 0.
        record[kFusoHorario] = static_cast<std::uint8_t>(std::max(0, m_fuso->checkedId()));
    }
    void colour(const NortakRecord &record, const NortakRecord *reference) override
    {
        // The whole group's text takes the colour of the one byte.
        setTextColour(m_group, colourOf(record, reference, kFusoHorario));
    }
    void setReadOnly(bool on) override { m_group->setEnabled(!on); }

private:
    QGroupBox *m_group = nullptr;
    QButtonGroup *m_fuso = nullptr;
};

// --- "Ronda" -----------------------------------------------------------------------------------

constexpr int kInicioRonda = 45788; // minute, then hour
// Minute at this offset and hour at the next, like kInicioRonda.
constexpr int kFimRonda = 45790;
constexpr int kIntervaloRonda = 45792; // 16 bits, low byte first
// 16 bits, low byte first, like the interval.
constexpr int kDuracaoRonda = 45794;

// A patrol time of the record (minute byte, then hour byte): an impossible
// time gives nothing.
std::optional<QTime> rondaTime(const NortakRecord &record, int offset)
{
    const int minute = record[offset];
    const int hour = record[offset + 1];
    // The bytes are unsigned, so only the upper bounds need checking: minute 60 or hour 24 gives
    // no time.
    if (hour > 23 || minute > 59)
        return std::nullopt;
    // QTime(hour, minute) with seconds 0, always valid within these ranges.
    return QTime(hour, minute);
}

int word(const NortakRecord &record, int offset)
{
    // Little-endian: bytes 0x2C then 0x01 read as 300.
    return record[offset] | record[offset + 1] << 8;
}
// Writes the low byte, then the high byte: 300 becomes 0x2C, 0x01; bits above 16 are dropped, and
// the spin boxes never go past 999.
void setWord(NortakRecord &record, int offset, int value)
{
    record[offset] = static_cast<std::uint8_t>(value & 0xFF);
    record[offset + 1] = static_cast<std::uint8_t>(value >> 8 & 0xFF);
}

// Page 20: patrol start and end times (minute then hour) and the interval and duration words, in
// four consecutive pairs of bytes from 45788.
class NortakRondaPage : public NortakPage {
public:
    explicit NortakRondaPage(QWidget *parent) : NortakPage(20, "Ronda", parent)
    {
        auto *layout = new QVBoxLayout(this);
        m_group = new QGroupBox(translated("Rondas"), this);
        m_group->setObjectName(QStringLiteral("gbRondas"));
        auto *grid = new QGridLayout(m_group);
        auto changed = [this] { marcaAlterado(); };

        // Captures grid and changed by reference, which is valid only because both lambdas are
        // called inside this constructor; connect() keeps its own copy of changed.
        auto timeEdit = [&](int row, const char *name, const char *caption) {
            grid->addWidget(new QLabel(translated(caption)), row, 0);
            auto *edit = new QTimeEdit;
            edit->setObjectName(QString::fromLatin1(name));
            edit->setDisplayFormat(QStringLiteral("HH:mm"));
            grid->addWidget(edit, row, 1);
            connect(edit, &QTimeEdit::timeChanged, this, changed);
            return edit;
        };
        // The spin box starts at its minimum; with keyboard tracking off, valueChanged fires when
        // editing ends instead of on each typed digit.
        auto spinEdit = [&](int row, const char *name, const char *caption, int minimum) {
            grid->addWidget(new QLabel(translated(caption)), row, 0);
            auto *spin = new QSpinBox;
            spin->setObjectName(QString::fromLatin1(name));
            // Every patrol value runs from its minimum up to 999 minutes.
            spin->setRange(minimum, 999);
            spin->setValue(minimum);
            spin->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
            spin->setKeyboardTracking(false);
            grid->addWidget(spin, row, 1);
            grid->addWidget(new QLabel(translated("minutos")), row, 2);
            connect(spin, &QSpinBox::valueChanged, this, changed);
            return spin;
        };
        m_inicio = timeEdit(0, "dtInicioRonda", "Horário de início da Ronda");
        m_fim = timeEdit(1, "dtFimRonda", "Horário de fim da Ronda");
        // The interval runs 5..999 and the duration 1..999.
        m_intervalo = spinEdit(2, "seIntervaloRonda", "Intervalo da Ronda", 5);
        m_duracao = spinEdit(3, "seDuracaoRonda", "Duração da Ronda", 1);
        // An empty fourth column takes the spare width, keeping the controls at their natural
        // size.
        grid->setColumnStretch(3, 1);
        layout->addWidget(m_group);
        layout->addStretch();
    }

    void load(const NortakRecord &record) override
    {
        Loading guard(*this);
        // An impossible time shows 00:00:01 and goes back as 00:00.
        m_inicio->setTime(rondaTime(record, kInicioRonda).value_or(QTime(0, 0, 1)));
        m_fim->setTime(rondaTime(record, kFimRonda).value_or(QTime(0, 0, 1)));
        // QSpinBox::setValue clamps to the range: a stored interval of 0 shows 5, and save() then
        // writes 5.
        m_intervalo->setValue(word(record, kIntervaloRonda));
        m_duracao->setValue(word(record, kDuracaoRonda));
    }
    void save(NortakRecord &record) const override
    {
        // Each time goes back minute first, then hour: 07:30 writes 30 at the offset and 7 at
        // offset + 1.
        for (const auto &[edit, offset] : {std::pair{m_inicio, kInicioRonda}, std::pair{m_fim, kFimRonda}}) {
            record[offset] = static_cast<std::uint8_t>(edit->time().minute());
            record[offset + 1] = static_cast<std::uint8_t>(edit->time().hour());
        }
        // Both words fit in 16 bits, since the spin boxes stop at 999.
        setWord(record, kIntervaloRonda, m_intervalo->value());
        setWord(record, kDuracaoRonda, m_duracao->value());
    }
    void colour(const NortakRecord &record, const NortakRecord *reference) override
    {
        // Each control is coloured by its two bytes, so a change in either the minute or the hour
        // shows.
        setTextColour(m_inicio, colourOf(record, reference, kInicioRonda, 2));
        setTextColour(m_fim, colourOf(record, reference, kFimRonda, 2));
        setTextColour(m_intervalo, colourOf(record, reference, kIntervaloRonda, 2));
        setTextColour(m_duracao, colourOf(record, reference, kDuracaoRonda, 2));
    }
    void setReadOnly(bool on) override { m_group->setEnabled(!on); }

private:
    QGroupBox *m_group = nullptr;
    QTimeEdit *m_inicio = nullptr;
    QTimeEdit *m_fim = nullptr;
    QSpinBox *m_intervalo = nullptr;
    QSpinBox *m_duracao = nullptr;
};

} // namespace

// The page classes live in the anonymous namespace; these functions are how the rest of the editor
// creates them, seeing each one only as a NortakPage.
NortakPage *newNortakGeral1Page(QWidget *parent)
{
    return new NortakGeral1Page(parent);
}
NortakPage *newNortakGeral3Page(QWidget *parent)
{
    return new NortakGeral3Page(parent);
}
NortakPage *newNortakBarramentoPage(QWidget *parent)
{
    return new NortakBarramentoPage(parent);
}
NortakPage *newNortakFusoHorarioPage(QWidget *parent)
{
    return new NortakFusoHorarioPage(parent);
}
NortakPage *newNortakRondaPage(QWidget *parent)
{
    return new NortakRondaPage(parent);
}

} // namespace qel::editor
