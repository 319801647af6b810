/*
 * Builds the Ethernet page of the programming frame and moves its values between the editor record
 * and the page's controls. IpControls makes one IP edit per table entry, each in a captioned line
 * inside the group that entry names. EthernetPage adds a DHCP or fixed radio pair per DHCP field,
 * then IP, byte and flag controls from their tables, all into the groups placed from kGroups.
 * IniciaPaginaEthernet must run first for a model and firmware, since it decides which entries
 * apply; loading, saving, colouring and validation then touch only those entries.
 */
#include "editor/ui/EthernetPage.h"

#include "base/Language.h"
#include "editor/ProgramacaoCore.h"
#include "editor/ui/IpEdit.h"
#include "editor/ui/PageLayout.h"
#include "editor/ui/TFrameProgramacao.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace qel::editor {
namespace {

namespace E = ethernet_group;

// Button ids of each DHCP choice; on save the checked id becomes a yes-or-no DHCP value, and an id
// of -1 means neither button is checked.
constexpr int kFixed = 0;
constexpr int kByDhcp = 1;

// Configuracao and ConfiguracaoExt share one grid place; which of them shows depends on which DHCP
// fields apply. Teste has no caption.
const GroupPlace kGroups[] = {
    {E::Configuracao, "gbEthConfigIP", QEL_TEXT("Configurações IP"), 0, 0},
    {E::ConfiguracaoExt, "gbEthConfigIP_Ext", QEL_TEXT("Configurações IP"), 0, 0},
    {E::DNSExt, "gbEthDNS_Ext", QEL_TEXT("DNS"), 0, 1},
    {E::Teste, "gbEthTeste", nullptr, 1, 0},
};

} // namespace

IpControls::IpControls(std::span<const IpField> table, const std::function<QWidget *(int)> &groupOf,
                       const std::function<void()> &changed)
{
    for (const IpField &field : table) {
        auto *line = new QWidget;
        auto *layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new QLabel(translated(field.caption)), 1);
        auto *edit = new IpEdit;
        edit->setObjectName(QString::fromLatin1(field.control));
        layout->addWidget(edit);
        QWidget *group = groupOf(field.group);
        line->setParent(group);
        group->layout()->addWidget(line);
        // `changed` is captured by value because the reference parameter does not outlive the
        // constructor; the edit is the context object, so the connection ends with it.
        QObject::connect(edit, &IpEdit::ipChanged, edit, [changed] { changed(); });
        // Keeps a pointer into the table, so the table's entries must outlive these controls.
        m_edits.push_back({&field, line, edit});
    }
}

void IpControls::inicia(std::uint8_t model, std::uint8_t firmware)
{
    for (Edit &e : m_edits) {
        // Recomputed on each call; an entry that does not apply is hidden and skipped by load,
        // save, colour and validation, so its record bytes are neither shown nor overwritten.
        e.applies = e.field->models.applies(model, firmware);
        e.line->setVisible(e.applies);
    }
}

void IpControls::carrega(const EditorRecord &record)
{
    for (Edit &e : m_edits) {
        if (e.applies)
            e.edit->setText(loadIpField(record, e.field->offset));
    }
}

void IpControls::salva(EditorRecord &record) const
{
    // The page's check has refused an address still being typed; where it
    // was not asked (a page not shown) such an edit keeps the record's.
    for (const Edit &e : m_edits) {
        if (e.applies)
            saveIpField(record, e.field->offset, e.edit->text());
    }
}

void IpControls::carregaCores(const std::function<QColor(int, int)> &colour)
{
    for (Edit &e : m_edits) {
        if (e.applies)
            setTextColour(e.edit, colour(e.field->offset, 4));
    }
}

bool IpControls::valid() const
{
    for (const Edit &e : m_edits) {
        // Only applying edits are checked, so a hidden edit never makes the page invalid.
        if (e.applies && !e.edit->isValid())
            return false;
    }
    return true;
}

EthernetPage::EthernetPage(TFrameProgramacao &frame) : ProgramacaoPage(frame, PageId::Ethernet)
{
    QGridLayout *layout = placeGroups(this, kGroups, m_groups);
    auto changed = [this] { marcaAlterado(); };
    auto groupOf = [this](int number) { return group(number); };

    for (const DhcpField &field : ethernetDhcpFields()) {
        QGroupBox *box = m_groups.at(field.group);
        auto *dhcp = new QRadioButton(translated(field.dhcpCaption), box);
        dhcp->setObjectName(QString::fromLatin1(field.dhcpControl));
        auto *fixed = new QRadioButton(translated("Usar as seguintes configurações"), box);
        fixed->setObjectName(QString::fromLatin1(field.fixedControl));
        auto *choice = new QButtonGroup(box);
        choice->addButton(dhcp, kByDhcp);
        choice->addButton(fixed, kFixed);
        box->layout()->addWidget(dhcp);
        box->layout()->addWidget(fixed);
        connect(choice, &QButtonGroup::buttonClicked, this, changed);
        m_dhcp.push_back({&field, choice, dhcp, fixed});
    }
    m_ips = std::make_unique<IpControls>(ethernetIpFields(), groupOf, changed);
    m_bytes = std::make_unique<ByteControls>(ethernetBytes(), groupOf, changed);
    m_bytes->spin("eeEthTeste")->setSuffix(QStringLiteral(" ") + translated("minutos"));
    m_flags = std::make_unique<FlagControls>(ethernetFlags(), groupOf, changed);

    // The stretch keeps each group's lines at its top; the cast relies on each group having a
    // vertical layout.
    for (auto &[number, box] : m_groups)
        static_cast<QVBoxLayout *>(box->layout())->addStretch();
    // Row 2 and column 2 take the spare space, so the groups in rows 0 and 1 keep their size.
    layout->setRowStretch(2, 1);
    layout->setColumnStretch(2, 1);
}

QWidget *EthernetPage::group(int number)
{
    return m_groups.at(number);
}

void EthernetPage::IniciaPaginaEthernet()
{
    for (Dhcp &d : m_dhcp) {
        d.applies = d.field->models.applies(model(), firmware());
        // Clears the choice to id -1; until a record is loaded, SalvaPaginaEthernet leaves that
        // DHCP bit as it is.
        checkChoice(d.choice, -1);
    }
    m_ips->inicia(model(), firmware());
    m_flags->inicia(model(), firmware());
    m_bytes->inicia(model(), firmware());
    // One layout or the other: a group shows where its choices apply.
    for (auto &[number, box] : m_groups) {
        // The test group always shows; any other group shows when at least one applying DHCP field
        // belongs to it.
        bool shown = number == E::Teste;
        for (const Dhcp &d : m_dhcp)
            shown = shown || (d.applies && d.field->group == number);
        box->setVisible(shown);
        // Undoes desabilitaEdicao for the new model and firmware.
        box->setEnabled(true);
    }
}

void EthernetPage::CarregaPaginaEthernet()
{
    const EditorRecord &r = record();
    for (Dhcp &d : m_dhcp) {
        if (d.applies)
            checkChoice(d.choice, loadDhcp(r, *d.field) ? kByDhcp : kFixed);
    }
    m_ips->carrega(r);
    m_flags->carrega(r);
    m_bytes->carrega(r);
}

void EthernetPage::SalvaPaginaEthernet()
{
    EditorRecord &r = record();
    for (const Dhcp &d : m_dhcp) {
        // An unchecked choice writes nothing, so the record keeps its stored DHCP bit.
        if (d.applies && d.choice->checkedId() >= 0)
            saveDhcp(r, *d.field, d.choice->checkedId() == kByDhcp);
    }
    m_ips->salva(r);
    m_flags->salva(r);
    m_bytes->salva(r);
}

void EthernetPage::CarregaCoresPaginaEthernet()
{
    for (Dhcp &d : m_dhcp) {
        if (!d.applies)
            continue;
        // Both buttons take one colour, from the single DHCP bit compared with the reference.
        const QColor colour = bitColourOf(d.field->offset, d.field->bit);
        setTextColour(d.dhcp, colour);
        setTextColour(d.fixed, colour);
    }
    m_ips->carregaCores([this](int offset, int length) { return colourOf(offset, length); });
    m_flags->carregaCores([this](int offset, int bit) { return bitColourOf(offset, bit); });
    m_bytes->carregaCores([this](int offset, int length) { return colourOf(offset, length); });
}

QString EthernetPage::valida() const
{
    // An empty string means valid; otherwise one message, whichever address failed.
    return m_ips->valid() ? QString() : Translate(QString::fromUtf8(QEL_TEXT("Endereço IP inválido")));
}

void EthernetPage::desabilitaEdicao()
{
    // Disables whole groups, which blocks every control inside them.
    for (auto &[number, box] : m_groups)
        box->setEnabled(false);
}

} // namespace qel::editor
