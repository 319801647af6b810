/*
 * Builds the "Geral 2" page: three radio groups for sensor wiring, siren and auxiliary current,
 * and periodic supervision time, plus two checkable lists of events reported on opening and on
 * closing. Each radio button's id is the value stored in its record byte, so loading checks the
 * button whose id equals the byte, and saving writes checkedId() back. inicia fills the lists for
 * the model and enables, hides or presets the groups by model and firmware. carrega and salva then
 * move values between these widgets and the record, and they skip the current and supervision
 * bytes on models that lack those settings.
 */
#include "editor/ui/Geral2Page.h"

#include "base/Language.h"
#include "base/ModelCatalogue.h"
#include "editor/PageFields.h"
#include "editor/ProgramacaoCore.h"
#include "editor/ui/FieldControls.h"
#include "editor/ui/GridEditors.h"
#include "editor/ui/TFrameProgramacao.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qel::editor {
namespace {

// Record offsets of the wiring, current and supervision bytes; kSupervisao180 is the id of the
// choice captioned 180 minutes.
constexpr int kLigacao = 381;
constexpr int kCorrente = 1772;
constexpr int kSupervisao = 2309;
constexpr int kSupervisao180 = 5;

// value becomes the button's id in its QButtonGroup; control is the button's object name.
struct Choice {
    int value;
    const char *control;
    const char *caption;
};

const Choice kLigacaoChoices[] = {
    {0, "rbZSsemRFL", "Zonas simples, sem RFL (Resistor de Final de Linha)"},
    {1, "rbZSsemRFLDT", "Zonas simples, sem RFL e detecção de tamper"},
    {2, "rbZScomRFLDSF", "Zonas simples, com RFL e detecção de sabotagem da fiação"},
    {3, "rbZScomRFLDTSF", "Zonas simples, com RFL, detecção de tamper e de sabotagem de fiação"},
    {4, "rbZDsemRFL", "Zonas duplas, sem RFL (Resistor de Final de Linha)"},
    {5, "rbZDsemRFLDT", "Zonas duplas, sem RFL e detecção de tamper"},
    {6, "rbZDcomRFLDTSF", "Zonas duplas, com RFL, detecção de tamper e de sabotagem de fiação"},
    {7, "rbDupParalelo", "Duplicação em paralelo com detecção de curto-circuito"},
};

const Choice kCorrenteChoices[] = {
    {0, "rbCorrente1", "1,0A Sirene / 0,5A Auxiliar"},
    {1, "rbCorrente2", "1,0A Sirene / 1,0A Auxiliar"},
    {2, "rbCorrente3", "1,3A Sirene / 0,7A Auxiliar"},
    {3, "rbCorrente4", "1,5A Sirene / 0,5A Auxiliar"},
};

const Choice kSupervisaoChoices[] = {
    {1, "rbTmpSupPeriodico1", "36"},  {2, "rbTmpSupPeriodico2", "72"},  {3, "rbTmpSupPeriodico3", "108"},
    {4, "rbTmpSupPeriodico4", "144"}, {5, "rbTmpSupPeriodico5", "180"},
};

// Translated captions get no suffix, while untranslated captions get it appended; for example "36"
// with suffix " minutos" gives "36 minutos".
QButtonGroup *radioGroup(QGroupBox *box, std::span<const Choice> choices, bool translate, const QString &suffix)
{
    auto *group = new QButtonGroup(box);
    auto *layout = new QVBoxLayout(box);
    for (const Choice &choice : choices) {
        const QString caption =
            translate ? Translate(QString::fromUtf8(choice.caption)) : QString::fromUtf8(choice.caption) + suffix;
        auto *button = new QRadioButton(caption, box);
        button->setObjectName(QString::fromLatin1(choice.control));
        group->addButton(button, choice.value);
        layout->addWidget(button);
    }
    return group;
}

} // namespace

Geral2Page::Geral2Page(TFrameProgramacao &frame) : ProgramacaoPage(frame, PageId::Geral2)
{
    auto *layout = new QGridLayout(this);
    m_gbLigacao = new QGroupBox(Translate(QStringLiteral("Ligação dos Sensores")), this);
    m_gbCorrente = new QGroupBox(Translate(QStringLiteral("Seleção da corrente da saída sirene/auxiliar")), this);
    m_gbSupervisao = new QGroupBox(Translate(QStringLiteral("Seleção do tempo de supervisão periódica")), this);
    m_ligacao = radioGroup(m_gbLigacao, kLigacaoChoices, true, {});
    m_corrente = radioGroup(m_gbCorrente, kCorrenteChoices, true, {});
    m_supervisao = radioGroup(m_gbSupervisao, kSupervisaoChoices, false,
                              QStringLiteral(" ") + Translate(QStringLiteral("minutos")));
    for (QButtonGroup *group : {m_ligacao, m_corrente, m_supervisao})
        connect(group, &QButtonGroup::buttonClicked, this, [this] { marcaAlterado(); });
    // The wiring group spans rows 0 and 1 of the first column, and the two event lists take row 2.
    layout->addWidget(m_gbLigacao, 0, 0, 2, 1);
    layout->addWidget(m_gbCorrente, 0, 1);
    layout->addWidget(m_gbSupervisao, 1, 1);

    // base is the first record offset of the list's bit field; an item's bit number selects byte
    // base + bit / 8 and bit bit % 8 within that byte.
    auto addList = [this, layout](EventList &list, const char *name, const char *caption, int base, int column) {
        auto *box = new QGroupBox(Translate(QString::fromUtf8(caption)), this);
        auto *boxLayout = new QVBoxLayout(box);
        list.list = new QListWidget(box);
        list.list->setObjectName(QString::fromLatin1(name));
        list.list->setItemDelegate(new EventItemDelegate(list.list));
        list.base = base;
        boxLayout->addWidget(list.list);
        layout->addWidget(box, 2, column);
        connect(list.list, &QListWidget::itemChanged, this, [this] { marcaAlterado(); });
    };
    addList(m_abertura, "clEventosHabOpen", "Eventos Habilitados (Abertura)", kEventosAbertura, 0);
    addList(m_fechamento, "clEventosHabClose", "Eventos Habilitados (Fechamento)", kEventosFechamento, 1);
}

bool Geral2Page::hasCorrente() const
{
    return modelInfo(model()).outputCurrentChoice;
}

// The supervision time lives in the extended memory; the operator chooses it
// until the panel's firmware fixes it at 180 minutes.
bool Geral2Page::writesSupervisao() const
{
    return modelInfo(model()).extendedMemory();
}

// This is true only with extended memory on firmware before supervisionFixedFrom; on later
// firmware the group stays disabled with 180 minutes checked.
bool Geral2Page::choosesSupervisao() const
{
    return writesSupervisao() && !firmwareFrom(modelInfo(model()).supervisionFixedFrom, firmware());
}

// list.items keeps the same order as the list rows, so row i is always paired with items[i] when
// loading, saving and colouring. Rows whose kind is not Event lack ItemIsEnabled, so they appear
// greyed and cannot be toggled. Every row starts unchecked until carrega runs.
void Geral2Page::fillList(EventList &list, std::vector<EventItem> items)
{
    list.items = std::move(items);
    list.list->clear();
    for (const EventItem &event : list.items) {
        auto *item = new QListWidgetItem(Translate(QString::fromUtf8(event.text)), list.list);
        const bool fixed = event.kind != EventItemKind::Event;
        item->setFlags(fixed ? Qt::ItemIsUserCheckable
                             : Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
    }
}

void Geral2Page::IniciaPaginaGeral2()
{
    fillList(m_abertura, eventosAbertura(model()));
    fillList(m_fechamento, eventosFechamento(model()));
    const ModelInfo info = modelInfo(model());
    // The event lists can be edited only from the firmware given by the model's reportEventsFrom.
    const bool listsEnabled = firmwareFrom(info.reportEventsFrom, firmware());
    m_abertura.list->setEnabled(listsEnabled);
    m_fechamento.list->setEnabled(listsEnabled);
    m_gbCorrente->setEnabled(hasCorrente());
    if (!hasCorrente())
        checkChoice(m_corrente, -1);
    // Fixed on every firmware: nothing to show.
    m_gbSupervisao->setVisible(info.supervisionFixedFrom != kEveryFirmware);
    m_gbSupervisao->setEnabled(choosesSupervisao());
    // Fixed firmware forces 180 minutes; a model that cannot choose is left with nothing checked.
    if (firmwareFrom(info.supervisionFixedFrom, firmware()))
        checkChoice(m_supervisao, kSupervisao180);
    else if (!choosesSupervisao())
        checkChoice(m_supervisao, -1);
}

void Geral2Page::CarregaPaginaGeral2()
{
    const EditorRecord &r = record();
    checkChoice(m_ligacao, digitNibbleValue(r[kLigacao]));
    if (hasCorrente())
        checkChoice(m_corrente, r[kCorrente]);
    if (choosesSupervisao())
        checkChoice(m_supervisao, r[kSupervisao]);
    for (EventList *list : {&m_abertura, &m_fechamento}) {
        for (int i = 0; i < list->list->count(); ++i) {
            const bool on = itemChecked(r, list->base, list->items[static_cast<std::size_t>(i)]);
            list->list->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        }
    }
}

void Geral2Page::SalvaPaginaGeral2()
{
    EditorRecord &r = record();
    // If no wiring button is checked, checkedId() is -1 and the byte keeps its old value.
    if (const int value = m_ligacao->checkedId(); value >= 0)
        r[kLigacao] = digitNibbleByte(value);
    if (hasCorrente())
        r[kCorrente] = static_cast<std::uint8_t>(std::max(0, m_corrente->checkedId()));
    if (writesSupervisao())
        r[kSupervisao] = static_cast<std::uint8_t>(std::max(0, m_supervisao->checkedId()));
    for (EventList *list : {&m_abertura, &m_fechamento}) {
        for (int i = 0; i < list->list->count(); ++i) {
            saveItem(r, list->base, list->items[static_cast<std::size_t>(i)],
                     list->list->item(i)->checkState() == Qt::Checked);
        }
    }
}

void Geral2Page::CarregaCoresPaginaGeral2()
{
    setTextColour(m_gbLigacao, colourOf(kLigacao));
    setTextColour(m_gbCorrente, colourOf(kCorrente));
    setTextColour(m_gbSupervisao, colourOf(kSupervisao));
    for (EventList *list : {&m_abertura, &m_fechamento}) {
        for (int i = 0; i < list->list->count(); ++i) {
            const int bit = list->items[static_cast<std::size_t>(i)].bit;
            // For example, bit 11 is coloured by byte base + 1, bit 3.
            list->list->item(i)->setForeground(bitColourOf(list->base + bit / 8, bit % 8));
        }
    }
}

void Geral2Page::desabilitaEdicao()
{
    for (QWidget *w : std::initializer_list<QWidget *>{m_gbLigacao, m_gbCorrente, m_gbSupervisao})
        w->setEnabled(false);
    // Rows lose ItemIsEnabled one by one; the list widgets themselves stay enabled.
    for (EventList *list : {&m_abertura, &m_fechamento}) {
        for (int i = 0; i < list->list->count(); ++i)
            list->list->item(i)->setFlags(list->list->item(i)->flags() & ~Qt::ItemIsEnabled);
    }
}

} // namespace qel::editor
