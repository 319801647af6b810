/*
 * Builds and drives the GPRS programming page: group boxes placed from kGroups, flag, IP, byte and
 * text controls bound to the GPRS tables, and a grid of SMS telephone numbers. inicia rebinds the
 * controls to the model and firmware and decides which groups show. carrega fills the controls
 * from the record, then applies the SMS presence and the chip ticks; salva writes back, including
 * the SMS parts only while SMS is Enabled. m_filling keeps grid updates made by code from marking
 * the page changed, and m_smsPresence, set in both inicia and carrega, decides both applySms and
 * salva.
 */
#include "editor/ui/GPRSPage.h"

#include "base/Language.h"
#include "base/ModelCatalogue.h"
#include "editor/FieldCodecs.h"
#include "editor/ProgramacaoCore.h"
#include "editor/ui/EthernetPage.h"
#include "editor/ui/GridEditors.h"
#include "editor/ui/PageLayout.h"
#include "editor/ui/TFrameProgramacao.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qel::editor {
namespace {

namespace G = gprs_group;

// Column 0 of the SMS grid holds the fixed "01".."05" labels; the numbers sit in this column.
constexpr int kColumnNumero = 1;

// Groups fill grid rows 0 to 3 in two columns; row 4 is left for the SMS telephones, whose box
// spans both columns.
const GroupPlace kGroups[] = {
    {G::Chip1, "gbGPRSChip1", nullptr, 0, 0},
    {G::Chip2, "gbGPRSChip2", nullptr, 0, 1},
    {G::DNS, "gbGPRSDNS", QEL_TEXT("DNS"), 1, 0},
    {G::Teste, "gbGPRSTeste", nullptr, 1, 1},
    {G::Rede, "gbConexaoRede", QEL_TEXT("Conexão na rede"), 2, 0},
    {G::Ligacoes, "gbLigacoes", nullptr, 2, 1},
    {G::SMS, "gbSMS", nullptr, 3, 0},
    {G::EventosSMS, "gbEventosSMS", nullptr, 3, 1},
};

} // namespace

GPRSPage::GPRSPage(TFrameProgramacao &frame) : ProgramacaoPage(frame, PageId::GPRS)
{
    QGridLayout *layout = placeGroups(this, kGroups, m_groups);
    auto changed = [this] { marcaAlterado(); };
    auto groupOf = [this](int number) { return group(number); };

    // The flag table has to be built first, because it creates the chip boxes that findChild looks
    // up by name just below.
    m_flags = std::make_unique<FlagControls>(gprsFlags(), groupOf, changed);
    for (int chip = 1; chip <= kChipCount; ++chip) {
        QCheckBox *box = findChild<QCheckBox *>(QString::fromLatin1(chipControl(chip)));
        // Chip 1 goes to index 0 and chip 2 to index 1.
        m_chips[std::size_t(chip - 1)] = box;
        // chkGPRSChip1Click / chkGPRSChip2Click: the change itself is marked
        // by the box's table.
        connect(box, &QCheckBox::clicked, this, [this] { HabilitaDesabilitaChipGPRS(); });
    }
    for (const TextField &field : gprsTexts()) {
        auto *edit = new QLineEdit;
        edit->setObjectName(QString::fromLatin1(field.control));
        edit->setMaxLength(field.length);
        // What the panel keeps: digits for a PIN, printable ASCII for a text.
        const QString pattern = field.pin ? QStringLiteral("[0-9]{0,%1}").arg(field.length)
                                          : QStringLiteral("[\\x20-\\x7E]{0,%1}").arg(field.length);
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
        // field.chip is used twice: as the group the line goes into, and as the 1-based chip whose
        // box enables the edit in HabilitaDesabilitaChipGPRS.
        auto *line = new QWidget(group(field.chip));
        auto *lineLayout = new QHBoxLayout(line);
        lineLayout->setContentsMargins(0, 0, 0, 0);
        lineLayout->addWidget(new QLabel(translated(field.caption)), 1);
        // A PIN edit keeps its own width; a text edit takes two parts of the line to the label's
        // one.
        lineLayout->addWidget(edit, field.pin ? 0 : 2);
        group(field.chip)->layout()->addWidget(line);
        // textChanged also fires for setText in carrega, not only when the operator types.
        connect(edit, &QLineEdit::textChanged, this, changed);
        m_texts.push_back({&field, edit});
    }
    m_ips = std::make_unique<IpControls>(gprsIpFields(), groupOf, changed);
    m_bytes = std::make_unique<ByteControls>(gprsBytes(), groupOf, changed);
    // Both names must be controls of gprsBytes, since spin() returns null for any other name.
    m_bytes->spin("seGPRSTesteLink")->setSuffix(QStringLiteral(" ") + translated("minutos"));
    m_bytes->spin("SEGPRSReconnectionTime")->setSuffix(QStringLiteral(" ") + translated("minutos para reconectar"));
    auto *nota = new QLabel(translated("Opção válida somente para os módulos celulares 3G e 4G"));
    nota->setObjectName(QStringLiteral("lbSomente2G"));
    nota->setWordWrap(true);
    m_groups[G::Rede]->layout()->addWidget(nota);
    // SMS flags have their own FlagControls, so salva can skip them as one set when SMS is not
    // Enabled.
    m_sms = std::make_unique<FlagControls>(smsFlags(), groupOf, changed);

    m_gbFonesSMS = new QGroupBox(translated("Telefones para SMS"), this);
    m_gbFonesSMS->setObjectName(QStringLiteral("gbFonesSMS"));
    new QVBoxLayout(m_gbFonesSMS);
    m_gridFoneSMS = new QTableWidget(m_gbFonesSMS);
    m_gridFoneSMS->setObjectName(QStringLiteral("GridFoneSMS"));
    m_gridFoneSMS->verticalHeader()->hide();
    // This row height is the section size that fillSmsPhoneGrid uses to fix the grid's height.
    m_gridFoneSMS->verticalHeader()->setDefaultSectionSize(20);
    m_gridFoneSMS->setSelectionMode(QAbstractItemView::SingleSelection);
    auto *numero = new TextCellDelegate(QString::fromLatin1(kPhoneCharacters), kPhoneDigits, m_gridFoneSMS);
    numero->setToolTip(smsPhoneHint());
    m_gridFoneSMS->setItemDelegateForColumn(kColumnNumero, numero);
    // itemChanged also fires for text and colour set by code, which is why cellChanged checks
    // m_filling.
    connect(m_gridFoneSMS, &QTableWidget::itemChanged, this, [this] { cellChanged(); });
    m_gbFonesSMS->layout()->addWidget(m_gridFoneSMS);
    layout->addWidget(m_gbFonesSMS, 4, 0, 1, 2);
    // The grid items are built here, so carrega and carregaCores always find a cell in every row.
    buildGrid();

    // A stretch at the end of each group keeps its controls at the top; every group layout has to
    // be a QVBoxLayout for this cast.
    for (auto &[number, box] : m_groups)
        static_cast<QVBoxLayout *>(box->layout())->addStretch();
    layout->setRowStretch(5, 1);
}

GPRSPage::~GPRSPage() = default;

// std::map::at throws std::out_of_range for a group number that kGroups does not place.
QWidget *GPRSPage::group(int number)
{
    return m_groups.at(number);
}

void GPRSPage::buildGrid()
{
    m_filling = true;
    // Restores the edit triggers that desabilitaEdicao removes; clear() drops all items and
    // headers, which fillSmsPhoneGrid then rebuilds.
    m_gridFoneSMS->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                                   QAbstractItemView::AnyKeyPressed);
    m_gridFoneSMS->clear();
    fillSmsPhoneGrid(m_gridFoneSMS, kSmsPhoneCount);
    m_filling = false;
}

void GPRSPage::IniciaPaginaGPRS()
{
    buildGrid();
    m_flags->inicia(model(), firmware());
    m_sms->inicia(model(), firmware());
    m_ips->inicia(model(), firmware());
    m_bytes->inicia(model(), firmware());
    // A value the model fixes cannot be changed.
    for (const ByteField &field : gprsBytes()) {
        // Every control of gprsBytes has a spin, because the ByteControls constructor made one per
        // name; for example, a range of 0..0 leaves the spin disabled.
        QSpinBox *spin = m_bytes->spin(field.control);
        if (spin->minimum() == spin->maximum())
            spin->setEnabled(false);
    }
    // A group counts as shown when any row of the given table placed in it applies to the current
    // model and firmware.
    auto anyApplies = [this](std::span<const FlagField> table, int number) {
        for (const FlagField &field : table) {
            if (field.group == number && flagFor(table, field.control, model(), firmware()))
                return true;
        }
        return false;
    };
    for (auto &[number, box] : m_groups) {
        bool shown = true;
        // Only the network, call and SMS groups depend on their rows; every other group is always
        // shown.
        if (number == G::Rede || number == G::Ligacoes)
            shown = anyApplies(gprsFlags(), number);
        else if (number == G::SMS || number == G::EventosSMS)
            shown = anyApplies(smsFlags(), number);
        box->setVisible(shown);
        // Re-enables the groups and the telephone box that desabilitaEdicao turned off.
        box->setEnabled(true);
    }
    m_gbFonesSMS->setEnabled(true);
    // Set here as well as in carrega, so a salva before any carrega still follows the current
    // firmware.
    m_smsPresence = smsNow();
}

Presence GPRSPage::smsNow() const
{
    // Where a new firmware only reloads this page (its shape stays), the
    // SMS rule follows the panel's firmware as it is now.
    const bool reloadedOnly = modelInfo(model()).firmwarePages == FirmwarePages::GprsContent;
    // For example, on a model whose firmwarePages is GprsContent, the rule reads core().firmware
    // instead of the page's firmware().
    return smsPresence(model(), reloadedOnly ? core().firmware : firmware());
}

void GPRSPage::applySms()
{
    // Cleared only empties the controls; because salva writes SMS values only when Enabled, the
    // record's SMS bytes are left as they are.
    if (m_smsPresence == Presence::Cleared) {
        for (const FlagField &field : smsFlags()) {
            if (auto *box = findChild<QCheckBox *>(QString::fromLatin1(field.control)))
                box->setChecked(false);
        }
        // setChecked emits no clicked, so only the grid needs m_filling to keep these clears from
        // marking a change.
        m_filling = true;
        for (int row = 0; row < kSmsPhoneCount; ++row)
            m_gridFoneSMS->item(row, kColumnNumero)->setText(QString());
        m_filling = false;
    }
    // Any presence other than Enabled, and read-only mode too, leaves the SMS groups and
    // telephones disabled.
    const bool enabled = m_smsPresence == Presence::Enabled && !readOnly();
    for (QWidget *box : {static_cast<QWidget *>(m_groups.at(G::SMS)),
                         static_cast<QWidget *>(m_groups.at(G::EventosSMS)), static_cast<QWidget *>(m_gbFonesSMS)})
        box->setEnabled(enabled);
}

void GPRSPage::HabilitaDesabilitaChipGPRS()
{
    for (const Text &text : m_texts)
        text.edit->setEnabled(m_chips[std::size_t(text.field->chip - 1)]->isChecked());
}

void GPRSPage::CarregaPaginaGPRS()
{
    const EditorRecord &r = record();
    for (const Text &text : m_texts)
        text.edit->setText(loadTextField(r, *text.field));
    m_ips->carrega(r);
    m_flags->carrega(r);
    m_sms->carrega(r);
    m_bytes->carrega(r);
    // The number cells are set with m_filling raised, so the load's itemChanged signals mark
    // nothing.
    m_filling = true;
    for (int n = 1; n <= kSmsPhoneCount; ++n)
        m_gridFoneSMS->item(n - 1, kColumnNumero)->setText(loadSmsPhone(r, n));
    m_filling = false;
    // Presence is worked out after the values are loaded, so applySms can clear what was just
    // shown; chip enabling comes last.
    m_smsPresence = smsNow();
    applySms();
    HabilitaDesabilitaChipGPRS();
}

void GPRSPage::SalvaPaginaGPRS()
{
    EditorRecord &r = record();
    for (const Text &text : m_texts)
        saveTextField(r, *text.field, text.edit->text());
    m_ips->salva(r);
    m_flags->salva(r);
    m_bytes->salva(r);
    // SMS settings the page cannot change keep their record bytes.
    if (m_smsPresence == Presence::Enabled) {
        m_sms->salva(r);
        for (int n = 1; n <= kSmsPhoneCount; ++n)
            saveSmsPhone(r, n, m_gridFoneSMS->item(n - 1, kColumnNumero)->text());
    }
}

void GPRSPage::CarregaCoresPaginaGPRS()
{
    for (const Text &text : m_texts)
        setTextColour(text.edit, colourOf(text.field->offset, text.field->length));
    auto bits = [this](int offset, int bit) { return bitColourOf(offset, bit); };
    auto bytes = [this](int offset, int length) { return colourOf(offset, length); };
    m_ips->carregaCores(bytes);
    m_flags->carregaCores(bits);
    m_sms->carregaCores(bits);
    m_bytes->carregaCores(bytes);
    // setForeground also emits itemChanged, so m_filling guards the colouring as it guards the
    // load.
    m_filling = true;
    for (int n = 1; n <= kSmsPhoneCount; ++n)
        m_gridFoneSMS->item(n - 1, kColumnNumero)->setForeground(colourOf(smsPhoneOffset(n), kPhoneBytes));
    m_filling = false;
}

void GPRSPage::cellChanged()
{
    // Only operator edits of a cell mark the page; grid updates made by code do not.
    if (!m_filling)
        marcaAlterado();
}

QString GPRSPage::valida() const
{
    // An empty string means every shown address is whole; otherwise the translated message is
    // returned.
    return m_ips->valid() ? QString() : Translate(QString::fromUtf8(QEL_TEXT("Endereço IP inválido")));
}

void GPRSPage::desabilitaEdicao()
{
    // With no edit triggers the cells stay uneditable even when their box is enabled again; only
    // buildGrid restores the triggers.
    m_gridFoneSMS->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (auto &[number, box] : m_groups)
        box->setEnabled(false);
    m_gbFonesSMS->setEnabled(false);
}

} // namespace qel::editor
