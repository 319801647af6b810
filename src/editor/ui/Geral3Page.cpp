/*
 * Builds the "Geral 3" page as a grid of group boxes, each holding its own controls.
 * IniciaPaginaGeral3 shows or hides controls for the current model and firmware, and fills the
 * zone combo and its m_elZonas map. CarregaPaginaGeral3 copies record bytes and bits into the
 * controls, and SalvaPaginaGeral3 writes them back. Carrega and Salva look items up by the
 * position Inicia gave them, so Inicia must run first for each model. CarregaCoresPaginaGeral3
 * colours each control by the byte or bit it edits.
 */
#include "editor/ui/Geral3Page.h"

#include "base/Language.h"
#include "base/ModelCatalogue.h"
#include "editor/ProgramacaoCore.h"
#include "editor/ui/TFrameProgramacao.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qel::editor {
namespace {

// Group numbers key m_groups. FlagControls also receives them through its lambda, so each flag in
// geral3Flags must name one of these numbers, or m_groups.at throws.
constexpr int kGeral = 1;
constexpr int kEntradaLigaGroup = 2;
constexpr int kBarramento = 3;
constexpr int kTrelvo = 4;
constexpr int kIdiomaGroup = 5;

// Offsets into the EditorRecord. kTecladoParticoes starts kTeclados consecutive bytes, one per
// keypad, whose bits 0 and 1 are partitions A and B; kAmbasParticoes (3) sets both bits.
constexpr int kEntradaLiga = 2310;
constexpr int kPerfilLinhaByte = 506;
constexpr int kPerfilLinhaBit = 4;
constexpr int kIdioma = 3245;
constexpr int kPortugues = 0;
constexpr int kEspanhol = 1;
constexpr int kDigitoCoacao = 3246;
constexpr int kTecladoParticoes = 3247;
constexpr int kTeclados = 4;
constexpr std::uint8_t kAmbasParticoes = 3;

// Items of the duress digit combo. Salva parses the chosen text back with toInt, so each item must
// be a decimal number.
const char *const kDigitosCoacao[] = {"0", "5", "6", "7", "8", "9"};

// "Entrada Liga" zones of a model: from 1, past the numbers it skips.
std::vector<int> entradaLigaZonas(std::uint8_t model)
{
    const ModelInfo info = modelInfo(model);
    std::vector<int> zones;
    // For example, a last zone of 8 with zone 3 missing gives 1, 2, 4, 5, 6, 7, 8. A last zone of
    // 0 or less gives an empty list.
    for (int z = 1; z <= info.entradaLigaLastZone; ++z) {
        if (!info.missingZones.contains(z))
            zones.push_back(z);
    }
    return zones;
}

} // namespace

Geral3Page::Geral3Page(TFrameProgramacao &frame) : ProgramacaoPage(frame, PageId::Geral3)
{
    auto *layout = new QGridLayout(this);
    // Each entry gives a group's number, its caption and its cell in the grid layout. "Idioma"
    // sits alone in row 2.
    const struct {
        int number;
        const char *caption;
        int row, column;
    } groups[] = {{kGeral, "Geral", 0, 0},
                  {kEntradaLigaGroup, "Entrada Liga", 0, 1},
                  {kBarramento, "Barramento", 1, 0},
                  {kTrelvo, "Trelvo", 1, 1},
                  {kIdiomaGroup, "Idioma", 2, 0}};
    for (const auto &g : groups) {
        auto *box = new QGroupBox(Translate(QString::fromUtf8(g.caption)), this);
        // The layout installs itself on the box, so box->layout() later returns it, and controls
        // are stacked in the order they are added.
        new QVBoxLayout(box);
        layout->addWidget(box, g.row, g.column);
        m_groups[g.number] = box;
    }
    // Every control below calls this on an operator change, which marks the page as altered.
    auto changed = [this] { marcaAlterado(); };

    m_cbElZona = new QComboBox;
    m_cbElZona->setObjectName(QStringLiteral("cbElZona"));
    m_groups[kEntradaLigaGroup]->layout()->addWidget(m_cbElZona);
    // activated fires only on the operator's choice and not on setCurrentIndex, so loading a
    // record does not mark the page altered.
    connect(m_cbElZona, &QComboBox::activated, this, changed);

    // FlagControls places each checkbox in the box its group number names.
    m_flags = std::make_unique<FlagControls>(
        geral3Flags(), [this](int n) -> QWidget * { return m_groups.at(n); }, changed);

    auto *perfil = new QButtonGroup(this);
    m_rbPerfilLinha1 = new QRadioButton(Translate(QStringLiteral("Perfil 1")));
    m_rbPerfilLinha1->setObjectName(QStringLiteral("rbPerfilLinha1"));
    m_rbPerfilLinha2 = new QRadioButton(Translate(QStringLiteral("Perfil 2")));
    m_rbPerfilLinha2->setObjectName(QStringLiteral("rbPerfilLinha2"));
    for (QRadioButton *rb : {m_rbPerfilLinha1, m_rbPerfilLinha2}) {
        perfil->addButton(rb);
        m_groups[kBarramento]->layout()->addWidget(rb);
        // clicked is not emitted by setChecked, so Carrega checking a profile does not mark the
        // page altered.
        connect(rb, &QRadioButton::clicked, this, changed);
    }

    m_idioma = new QButtonGroup(this);
    m_rbIdiomaPT = new QRadioButton(Translate(QStringLiteral("Português")));
    m_rbIdiomaPT->setObjectName(QStringLiteral("rbIdiomaPT"));
    m_rbIdiomaES = new QRadioButton(Translate(QStringLiteral("Espanhol")));
    m_rbIdiomaES->setObjectName(QStringLiteral("rbIdiomaES"));
    // The ids are the record values, so Carrega can pass the byte straight to checkChoice and
    // Salva can write checkedId straight back.
    m_idioma->addButton(m_rbIdiomaPT, kPortugues);
    m_idioma->addButton(m_rbIdiomaES, kEspanhol);
    for (QRadioButton *rb : {m_rbIdiomaPT, m_rbIdiomaES}) {
        m_groups[kIdiomaGroup]->layout()->addWidget(rb);
        connect(rb, &QRadioButton::clicked, this, changed);
    }
    auto *coacao = new QWidget;
    auto *coacaoLayout = new QHBoxLayout(coacao);
    coacaoLayout->setContentsMargins(0, 0, 0, 0);
    coacaoLayout->addWidget(new QLabel(Translate(QStringLiteral("Dígito de coação"))), 1);
    m_cbDigitaoCoacao = new QComboBox;
    m_cbDigitaoCoacao->setObjectName(QStringLiteral("cbDigitaoCoacao"));
    for (const char *digit : kDigitosCoacao)
        m_cbDigitaoCoacao->addItem(QString::fromLatin1(digit));
    coacaoLayout->addWidget(m_cbDigitaoCoacao);
    m_groups[kIdiomaGroup]->layout()->addWidget(coacao);
    connect(m_cbDigitaoCoacao, &QComboBox::activated, this, changed);

    // Four rows, one per keypad. Column 0 holds the keypad number, and columns 1 and 2 hold
    // checkboxes for partitions A and B. Text is never edited; the boxes change through
    // ItemIsUserCheckable.
    m_gridParticoesTeclados = new QTableWidget(kTeclados, 3);
    m_gridParticoesTeclados->setObjectName(QStringLiteral("gridParticoesTeclados"));
    m_gridParticoesTeclados->setHorizontalHeaderLabels({QString(), QStringLiteral("A"), QStringLiteral("B")});
    m_gridParticoesTeclados->verticalHeader()->hide();
    m_gridParticoesTeclados->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int row = 0; row < kTeclados; ++row) {
        m_gridParticoesTeclados->setItem(row, 0, new QTableWidgetItem(QString::number(row + 1)));
        for (int column = 1; column <= 2; ++column) {
            auto *item = new QTableWidgetItem;
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
            m_gridParticoesTeclados->setItem(row, column, item);
        }
    }
    auto *tecladosLabel = new QLabel(Translate(QStringLiteral("Partições dos teclados")));
    m_groups[kTrelvo]->layout()->addWidget(tecladosLabel);
    m_groups[kTrelvo]->layout()->addWidget(m_gridParticoesTeclados);
    connect(m_gridParticoesTeclados, &QTableWidget::itemChanged, this, changed);
    // Row 3 takes the spare height, so the groups stay packed at the top.
    layout->setRowStretch(3, 1);
}

bool Geral3Page::hasEntradaLiga() const
{
    // An address of 0 means the model has no "Entrada Liga" byte.
    return modelInfo(model()).entradaLigaAddress != 0;
}
bool Geral3Page::hasPerfilLinha() const
{
    return modelInfo(model()).lineProfileChoice;
}
bool Geral3Page::hasIdioma() const
{
    // Language and duress digit live in the relocated memory.
    return modelInfo(model()).relocatedMemory();
}
bool Geral3Page::hasTrelvo() const
{
    return firmwareFrom(modelInfo(model()).trelvoOptionsFrom, firmware());
}
bool Geral3Page::hasTecladoParticoes() const
{
    // When hasTrelvo holds, exactly one of this and forcesTecladoParticoes is true.
    return hasTrelvo() && modelInfo(model()).partitionCount >= 2;
}
// Without partitions every keypad serves both.
bool Geral3Page::forcesTecladoParticoes() const
{
    return hasTrelvo() && modelInfo(model()).partitionCount < 2;
}

void Geral3Page::IniciaPaginaGeral3()
{
    m_flags->inicia(model(), firmware());
    m_cbElZona->clear();
    // Index 0 is "Desabilitado" and maps to 0, so m_elZonas[i] is the zone of combo item i. Zones
    // 1, 2, 4 give {0, 1, 2, 4}, and item 3 reads "Zona 04".
    m_elZonas = {0};
    m_cbElZona->addItem(Translate(QStringLiteral("Desabilitado")));
    for (int zone : entradaLigaZonas(model())) {
        m_elZonas.push_back(zone);
        m_cbElZona->addItem(Translate(QStringLiteral("Zona")) +
                            QStringLiteral(" %1").arg(zone, 2, 10, QLatin1Char('0')));
    }
    // The group follows entradaLigaInput while the combo follows hasEntradaLiga, so the group can
    // be shown holding only its flags.
    m_groups[kEntradaLigaGroup]->setVisible(modelInfo(model()).entradaLigaInput);
    m_cbElZona->setVisible(hasEntradaLiga());
    for (QRadioButton *rb : {m_rbPerfilLinha1, m_rbPerfilLinha2})
        rb->setVisible(hasPerfilLinha());
    m_groups[kBarramento]->setVisible(modelInfo(model()).busOptions);
    m_groups[kIdiomaGroup]->setVisible(hasIdioma());
    m_groups[kTrelvo]->setVisible(hasTrelvo());
    // Hides the caption label together with the grid. It is found as item 0 of the grid's box
    // layout, so that label must stay the box's first widget.
    m_gridParticoesTeclados->parentWidget()->layout()->itemAt(0)->widget()->setVisible(hasTecladoParticoes());
    m_gridParticoesTeclados->setVisible(hasTecladoParticoes());
}

void Geral3Page::CarregaPaginaGeral3()
{
    const EditorRecord &r = record();
    m_flags->carrega(r);
    if (hasEntradaLiga()) {
        // A record zone missing from m_elZonas selects index -1 and leaves the combo blank. Salva
        // then writes 0.
        const auto found = std::find(m_elZonas.begin(), m_elZonas.end(), r[kEntradaLiga]);
        m_cbElZona->setCurrentIndex(found == m_elZonas.end() ? -1 : int(found - m_elZonas.begin()));
    }
    if (hasPerfilLinha()) {
        // Bit 4 set means profile 1. A byte of 0x10 checks "Perfil 1", and 0x00 checks "Perfil 2".
        const bool perfil1 = (r[kPerfilLinhaByte] >> kPerfilLinhaBit & 1) != 0;
        m_rbPerfilLinha1->setChecked(perfil1);
        m_rbPerfilLinha2->setChecked(!perfil1);
    }
    if (hasIdioma()) {
        // Another value shows no choice (the page is reused from client to
        // client), and the save then keeps it.
        checkChoice(m_idioma, r[kIdioma]);
        // The byte is matched as decimal text. A value not among the digits gives index -1, and
        // Salva then fails toInt on the empty text and writes 0.
        m_cbDigitaoCoacao->setCurrentIndex(m_cbDigitaoCoacao->findText(QString::number(r[kDigitoCoacao])));
    }
    if (hasTecladoParticoes()) {
        for (int k = 0; k < kTeclados; ++k) {
            for (int p = 0; p < 2; ++p) {
                // Bit p of keypad k's byte ticks column p + 1. A byte of 0x02 ticks only B.
                const bool on = (r[kTecladoParticoes + k] >> p & 1) != 0;
                m_gridParticoesTeclados->item(k, p + 1)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
            }
        }
    }
}

void Geral3Page::SalvaPaginaGeral3()
{
    EditorRecord &r = record();
    m_flags->salva(r);
    if (hasEntradaLiga()) {
        // The zone comes from the item's position (the item text is
        // translated, so it cannot be parsed back reliably).
        const int index = m_cbElZona->currentIndex();
        r[kEntradaLiga] = static_cast<std::uint8_t>(index > 0 ? m_elZonas[static_cast<std::size_t>(index)] : 0);
    }
    // If neither button is checked, the bit is left as it was.
    if (hasPerfilLinha() && (m_rbPerfilLinha1->isChecked() || m_rbPerfilLinha2->isChecked())) {
        const auto mask = static_cast<std::uint8_t>(1U << kPerfilLinhaBit);
        // Only bit 4 changes; the other bits of the byte are kept.
        r[kPerfilLinhaByte] = static_cast<std::uint8_t>(m_rbPerfilLinha1->isChecked() ? r[kPerfilLinhaByte] | mask
                                                                                      : r[kPerfilLinhaByte] & ~mask);
    }
    if (hasIdioma()) {
        // checkedId is -1 when no language is checked, and then the record keeps its value.
        if (const int idioma = m_idioma->checkedId(); idioma >= 0)
            r[kIdioma] = static_cast<std::uint8_t>(idioma);
        bool ok = false;
        const int digit = m_cbDigitaoCoacao->currentText().toInt(&ok);
        r[kDigitoCoacao] = static_cast<std::uint8_t>(ok ? digit : 0);
    }
    if (hasTecladoParticoes()) {
        for (int k = 0; k < kTeclados; ++k) {
            // Clears bits 0 and 1 and keeps the rest. A byte of 0xF1 with only B ticked becomes
            // 0xF2.
            std::uint8_t byte = r[kTecladoParticoes + k] & ~kAmbasParticoes;
            for (int p = 0; p < 2; ++p) {
                if (m_gridParticoesTeclados->item(k, p + 1)->checkState() == Qt::Checked)
                    byte |= static_cast<std::uint8_t>(1U << p);
            }
            r[kTecladoParticoes + k] = byte;
        }
    }
    // QEL Drumel has no partitions: every keypad serves both.
    if (forcesTecladoParticoes()) {
        for (int k = 0; k < kTeclados; ++k)
            r[kTecladoParticoes + k] = kAmbasParticoes;
    }
}

void Geral3Page::CarregaCoresPaginaGeral3()
{
    // Each flag is coloured by the difference colour of its own byte and bit.
    m_flags->carregaCores([this](int offset, int bit) { return bitColourOf(offset, bit); });
    setTextColour(m_cbElZona, colourOf(kEntradaLiga));
    // Both profile buttons edit the same bit, so they share its colour.
    setTextColour(m_rbPerfilLinha1, bitColourOf(kPerfilLinhaByte, kPerfilLinhaBit));
    setTextColour(m_rbPerfilLinha2, bitColourOf(kPerfilLinhaByte, kPerfilLinhaBit));
    setTextColour(m_rbIdiomaPT, colourOf(kIdioma));
    setTextColour(m_rbIdiomaES, colourOf(kIdioma));
    setTextColour(m_cbDigitaoCoacao, colourOf(kDigitoCoacao));
    for (int k = 0; k < kTeclados; ++k) {
        for (int p = 0; p < 2; ++p)
            m_gridParticoesTeclados->item(k, p + 1)->setForeground(bitColourOf(kTecladoParticoes + k, p));
    }
}

void Geral3Page::desabilitaEdicao()
{
    // Disabling a box disables every control inside it.
    for (auto &[number, box] : m_groups)
        box->setEnabled(false);
}

} // namespace qel::editor
