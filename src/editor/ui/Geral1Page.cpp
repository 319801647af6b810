/*
 * Builds the "Geral 1" page as a grid of titled group boxes and fills them with flag and byte
 * controls taken from geral1Flags() and geral1Bytes(), plus a separate auto-arming time editor.
 * The frame calls the page's steps in turn: inicia adapts the page to the model and firmware,
 * carrega copies record bytes into the controls, salva writes them back, and carregaCores colours
 * the controls by the state of their record offsets. The controls find their boxes through
 * group(number), so every group number they use must appear in kGroups.
 */
#include "editor/ui/Geral1Page.h"

#include "base/Language.h"
#include "base/ModelCatalogue.h"
#include "base/TextHelpers.h"
#include "editor/ProgramacaoCore.h"
#include "editor/ui/TFrameProgramacao.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace qel::editor {
namespace {

// kAutoAtivacao is the number of the "Auto-ativação" box in kGroups; the other constants are
// record offsets: hour and minute of auto-arming, then the entry times of partitions A and B.
constexpr int kAutoAtivacao = 6;
constexpr int kHora = 376;
constexpr int kMinuto = 377;
constexpr int kEntradaA = 384;
constexpr int kEntradaB = 385;

// number is the key used in m_groups and by group(); row and column place the box in the grid
// below the model label.
struct GroupPlace {
    int number;
    const char *caption;
    int row;
    int column;
};

const GroupPlace kGroups[] = {
    {1, "Configurações gerais 1", 0, 0},
    {2, "Configurações gerais 2", 0, 1},
    {3, "Configurações gerais 3", 0, 2},
    {4, "Configurações gerais 4", 1, 0},
    {5, "Sensores", 1, 1},
    {6, "Auto-ativação", 1, 2},
    {7, "Temporizações", 2, 0},
};

} // namespace

Geral1Page::Geral1Page(TFrameProgramacao &frame) : ProgramacaoPage(frame, PageId::Geral1)
{
    auto *layout = new QGridLayout(this);
    m_labelModelo = new QLabel(this);
    m_labelModelo->setObjectName(QStringLiteral("labelModelo"));
    QFont bold = m_labelModelo->font();
    bold.setBold(true);
    m_labelModelo->setFont(bold);
    // The model name spans all three grid columns on row 0, which is why each box's row is shifted
    // by one below.
    layout->addWidget(m_labelModelo, 0, 0, 1, 3);
    for (const GroupPlace &place : kGroups) {
        auto *box = new QGroupBox(Translate(QString::fromUtf8(place.caption)), this);
        new QVBoxLayout(box);
        layout->addWidget(box, place.row + 1, place.column);
        m_groups[place.number] = box;
    }
    m_groups[kAutoAtivacao]->setObjectName(QStringLiteral("gbAutoAtivacao"));
    m_labelAutoAtivacao =
        new QLabel(Translate(QStringLiteral("Estas programações foram alteradas para a aba Atv/Dtv")));
    m_labelAutoAtivacao->setWordWrap(true);
    m_groups[kAutoAtivacao]->layout()->addWidget(m_labelAutoAtivacao);
    // The label and time editor share one container widget, so IniciaPaginaGeral1 can hide both at
    // once through the editor's parentWidget().
    auto *horaLine = new QWidget;
    auto *horaLayout = new QHBoxLayout(horaLine);
    horaLayout->setContentsMargins(0, 0, 0, 0);
    horaLayout->addWidget(new QLabel(Translate(QStringLiteral("Horário de auto ativação"))), 1);
    m_dtHoraAutoAtiv = new QTimeEdit;
    m_dtHoraAutoAtiv->setObjectName(QStringLiteral("dtHoraAutoAtiv"));
    m_dtHoraAutoAtiv->setDisplayFormat(QStringLiteral("HH:mm"));
    horaLayout->addWidget(m_dtHoraAutoAtiv);
    m_groups[kAutoAtivacao]->layout()->addWidget(horaLine);
    connect(m_dtHoraAutoAtiv, &QTimeEdit::timeChanged, this, [this] { marcaAlterado(); });

    auto changed = [this] { marcaAlterado(); };
    auto groupOf = [this](int number) { return group(number); };
    m_flags = std::make_unique<FlagControls>(geral1Flags(), groupOf, changed);
    m_bytes = std::make_unique<ByteControls>(geral1Bytes(), groupOf, changed);
    // Each box gets a trailing stretch, so its rows gather at the top instead of spreading over
    // the box's height.
    for (auto &[number, box] : m_groups)
        static_cast<QVBoxLayout *>(box->layout())->addStretch();
}

// std::map::at throws std::out_of_range for a number that is not one of the seven in kGroups.
QWidget *Geral1Page::group(int number)
{
    return m_groups.at(number);
}

void Geral1Page::IniciaPaginaGeral1()
{
    m_labelModelo->setText(ModelName(model()));
    m_flags->inicia(model(), firmware());
    m_bytes->inicia(model(), firmware());
    // The extended memory keeps auto-arming with the "Atv/Dtv Programada" page.
    const bool autoAtivacaoHere = !modelInfo(model()).extendedMemory();
    m_groups[kAutoAtivacao]->setEnabled(autoAtivacaoHere);
    m_labelAutoAtivacao->setVisible(!autoAtivacaoHere);
    m_dtHoraAutoAtiv->parentWidget()->setVisible(autoAtivacaoHere);
}

void Geral1Page::CarregaPaginaGeral1()
{
    EditorRecord &r = record();
    m_flags->carrega(r);
    m_bytes->carrega(r);
    if (!modelInfo(model()).extendedMemory()) {
        // An out-of-range stored time is reset to 00:00 in the record itself before it is shown;
        // for example, hour 24 with minute 10 becomes 0 and 0.
        if (r[kHora] > 23 || r[kMinuto] > 59) {
            r[kHora] = 0;
            r[kMinuto] = 0;
        }
        m_dtHoraAutoAtiv->setTime(TimeOf(r[kHora], r[kMinuto]));
    }
}

void Geral1Page::SalvaPaginaGeral1()
{
    EditorRecord &r = record();
    m_flags->salva(r);
    m_bytes->salva(r);
    if (!modelInfo(model()).extendedMemory()) {
        // QTime gives hour 0 to 23 and minute 0 to 59, so both fit a byte.
        r[kHora] = static_cast<std::uint8_t>(m_dtHoraAutoAtiv->time().hour());
        r[kMinuto] = static_cast<std::uint8_t>(m_dtHoraAutoAtiv->time().minute());
    }
    // Firmware before 1.20 takes an entry time of 0 for "no entry delay" badly:
    // such panels get 1 second instead. The rule is on bytes 384/385 (image
    // 556/557) on every model, also where the spins edit other bytes (QEL
    // Mezvin, QEL Drumel, QEL Fosken); a panel without partitions has no
    // partition B, so its 385 stays as it is.
    if (firmware() < 0x12) {
        if (r[kEntradaA] == 0)
            r[kEntradaA] = 1;
        // For example, on firmware 0x11 with both bytes 0, a two-partition panel stores 1 and 1,
        // while a single-partition panel stores 1 in A and keeps 0 in B.
        if (modelInfo(model()).partitionCount >= 2 && r[kEntradaB] == 0)
            r[kEntradaB] = 1;
    }
}

void Geral1Page::CarregaCoresPaginaGeral1()
{
    m_flags->carregaCores([this](int offset, int bit) { return bitColourOf(offset, bit); });
    m_bytes->carregaCores([this](int offset, int length) { return colourOf(offset, length); });
    // The colour covers two bytes starting at kHora, which takes in the minute at the next offset.
    setTextColour(m_dtHoraAutoAtiv, colourOf(kHora, 2));
}

// Disabling each box also disables the controls inside it; the model label is outside the boxes
// and is left alone.
void Geral1Page::desabilitaEdicao()
{
    for (auto &[number, box] : m_groups)
        box->setEnabled(false);
}

} // namespace qel::editor
