/*
 * Builds the IP monitoring page: one box per server, a Cloud box and a priority box. Each server
 * chooses between an IP address and a DNS name. ByteControls and FlagControls place their controls
 * into these boxes by group number. Inicia sets visibility and which priorities may be chosen.
 * Carrega and Salva map each server through loadServer and saveServer and apply a model's fixed
 * priority. valida refuses any server whose IP text is not a whole address.
 */
#include "editor/ui/MonitoramentoIPPage.h"

#include "base/Language.h"
#include "editor/ProgramacaoCore.h"
#include "editor/ui/ComunicacaoPage.h"
#include "editor/ui/IpEdit.h"
#include "editor/ui/PageLayout.h"
#include "editor/ui/TFrameProgramacao.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace qel::editor {
namespace {

namespace M = monitoramento_group;

// Button ids of each server's kind group. Salva treats any id but kByName as by address, including
// -1 when nothing is checked.
constexpr int kByAddress = 0;
constexpr int kByName = 1;

QGroupBox *newGroup(const char *name, const QString &title, QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    box->setObjectName(QString::fromLatin1(name));
    new QVBoxLayout(box);
    return box;
}

} // namespace

MonitoramentoIPPage::MonitoramentoIPPage(TFrameProgramacao &frame) : ProgramacaoPage(frame, PageId::MonitoramentoIP)
{
    auto *layout = new QGridLayout(this);
    auto changed = [this] { marcaAlterado(); };
    // Places one box per server across row 0.
    for (int i = 0; i < kServerCount; ++i) {
        const ServerControls &names = serverControls()[std::size_t(i)];
        QGroupBox *box = newGroup(names.box, translated(names.title), this);
        m_groups[names.group] = box;
        layout->addWidget(box, 0, i);
        Server &server = m_servers[std::size_t(i)];
        server.ip = new IpEdit;
        server.ip->setObjectName(QString::fromLatin1(names.ip));
        server.name = new QLineEdit;
        server.name->setObjectName(QString::fromLatin1(names.name));
        server.name->setMaxLength(kServerNameLength);
        server.kind = new QButtonGroup(box);
        server.kind->addButton(addChoiceLine(box, names.byAddress, translated("IP"), server.ip), kByAddress);
        server.kind->addButton(addChoiceLine(box, names.byName, translated("DNS"), server.name), kByName);
        // ipeSrv1IPChange, edMonIPSrv1DNSChange and those of server 2.
        connect(server.ip, &IpEdit::ipChanged, this, changed);
        connect(server.name, &QLineEdit::textChanged, this, changed);
        connect(server.kind, &QButtonGroup::buttonClicked, this, changed);
    }
    m_groups[M::Cloud] = newGroup("gbCloud", translated("Cloud"), this);
    layout->addWidget(m_groups[M::Cloud], 1, 1);

    auto groupOf = [this](int number) { return group(number); };
    // Both look boxes up with m_groups.at, which throws on an unknown number, so the server boxes
    // and Cloud must already be in m_groups here.
    m_bytes = std::make_unique<ByteControls>(monitoramentoBytes(), groupOf, changed);
    m_flags = std::make_unique<FlagControls>(monitoramentoFlags(), groupOf, changed);
    for (const ServerControls &names : serverControls()) {
        QSpinBox *port = m_bytes->spin(names.port);
        const QSignalBlocker quiet(port); // not the operator's change
        // The range is set before the value, because a QSpinBox defaults to a maximum of 99 and
        // would clamp a larger port.
        port->setRange(0, 65535);
        port->setValue(kDefaultPort);
    }

    m_gbPrioridade = newGroup("gbPrioridade", translated("Prioridade na comunicação"), this);
    m_prioridade = addChoiceButtons(m_gbPrioridade, priorityChoices());
    connect(m_prioridade, &QButtonGroup::buttonClicked, this, changed);
    layout->addWidget(m_gbPrioridade, 1, 0);

    // The stretch goes after every control, so the controls stay at the top of each box.
    for (auto &[number, box] : m_groups)
        static_cast<QVBoxLayout *>(box->layout())->addStretch();
    static_cast<QVBoxLayout *>(m_gbPrioridade->layout())->addStretch();
    layout->setRowStretch(2, 1);
}

QWidget *MonitoramentoIPPage::group(int number)
{
    return m_groups.at(number);
}

void MonitoramentoIPPage::IniciaPaginaMonitoramentoIP()
{
    m_flags->inicia(model(), firmware());
    m_bytes->inicia(model(), firmware());
    // Re-enables what desabilitaEdicao disabled.
    for (auto &[number, box] : m_groups)
        box->setEnabled(true);
    m_gbPrioridade->setEnabled(true);
    // The Cloud box is shown only when the flag table offers chkCloud for this model and firmware.
    m_groups[M::Cloud]->setVisible(flagFor(monitoramentoFlags(), "chkCloud", model(), firmware()) != nullptr);
    const std::uint8_t fw = firmware();
    applyChoiceUse(m_prioridade, [this, fw](int value) { return priorityUse(model(), fw, value); });
}

void MonitoramentoIPPage::CarregaPaginaMonitoramentoIP()
{
    const EditorRecord &r = record();
    m_flags->carrega(r);
    m_bytes->carrega(r);
    for (int i = 0; i < kServerCount; ++i) {
        const MonitoringServer value = loadServer(r, i);
        Server &server = m_servers[std::size_t(i)];
        checkChoice(server.kind, value.byName ? kByName : kByAddress);
        server.ip->setText(value.ip);
        server.name->setText(value.name);
    }
    const int prioridade = r[monitoramento::kPrioridade];
    const std::optional<int> fixed = fixedPriority(model(), firmware());
    // A model's fixed priority overrides the record's byte when loading.
    checkChoice(m_prioridade, fixed ? *fixed : loadedChoice(prioridade, priorityUse(model(), firmware(), prioridade)));
}

void MonitoramentoIPPage::SalvaPaginaMonitoramentoIP()
{
    EditorRecord &r = record();
    m_flags->salva(r);
    m_bytes->salva(r);
    for (int i = 0; i < kServerCount; ++i) {
        const Server &server = m_servers[std::size_t(i)];
        // valida() has refused an address still being typed; where it was
        // not asked (a page not shown) such an address keeps the record's.
        saveServer(r, i, {server.kind->checkedId() == kByName, server.ip->text(), server.name->text()});
    }
    std::uint8_t &prioridade = r[monitoramento::kPrioridade];
    const std::optional<int> fixed = fixedPriority(model(), firmware());
    // When saving, a fixed priority is written whatever button is checked.
    prioridade = std::uint8_t(fixed ? *fixed : savedChoice(m_prioridade->checkedId(), prioridade));
}

void MonitoramentoIPPage::CarregaCoresPaginaMonitoramentoIP()
{
    m_flags->carregaCores([this](int offset, int bit) { return bitColourOf(offset, bit); });
    m_bytes->carregaCores([this](int offset, int length) { return colourOf(offset, length); });
    for (int i = 0; i < kServerCount; ++i) {
        const Server &server = m_servers[std::size_t(i)];
        const ServerPlace place = serverPlace(i);
        // Both kind buttons edit the same bit and share its colour. The IP spans 4 bytes and the
        // name spans kServerNameLength bytes.
        const QColor kind = bitColourOf(monitoramento::kServidores, place.byNameBit);
        for (QAbstractButton *button : server.kind->buttons())
            setTextColour(button, kind);
        setTextColour(server.ip, colourOf(place.ip, 4));
        setTextColour(server.name, colourOf(place.name, kServerNameLength));
    }
    setTextColour(m_gbPrioridade, colourOf(monitoramento::kPrioridade));
}

QString MonitoramentoIPPage::valida() const
{
    // Returns the first error, or an empty string when every server's IP text is a whole address.
    // The IP is checked even for a server set by name.
    for (const Server &server : m_servers) {
        if (!server.ip->isValid())
            return Translate(QStringLiteral("Endereço IP inválido"));
    }
    return {};
}

void MonitoramentoIPPage::desabilitaEdicao()
{
    // Disabling the boxes disables all the controls inside them.
    for (auto &[number, box] : m_groups)
        box->setEnabled(false);
    m_gbPrioridade->setEnabled(false);
}

} // namespace qel::editor
