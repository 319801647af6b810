// QEL Nortak's communication pages: "Comunicação", "Monitoramento IP",
// "Ethernet" and "GPRS/3G". Same controls and codings as the common
// editor's pages, on QEL Nortak's record offsets and without model rules.
#include "editor/ui/NortakPage.h"

#include "base/Language.h"
#include "editor/CommunicationFields.h"
#include "editor/FieldCodecs.h"
#include "editor/PageFields.h"
#include "editor/ui/EditorColours.h"
#include "editor/ui/FieldControls.h"
#include "editor/ui/GridEditors.h"
#include "editor/ui/IpEdit.h"
#include "editor/ui/PageLayout.h"
#include "editor/ui/ProgramacaoPage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

namespace qel::editor {
namespace {

constexpr std::uint8_t kNortakModel = 37;

// --- record offsets --------------------------------------------------------
namespace rec {
constexpr int kOpcoesComunicacao = 4; // bits 2..5
constexpr int kContas = 27915;        // eight accounts of two bytes
constexpr int kIntervaloTeste = 27931;
constexpr int kHoraTeste = 27932; // the minute follows
constexpr int kTmpFalhaAC = 27934;
constexpr int kModoReportagem = 27935;
constexpr int kEthOpcoes = 27936; // bit 0 DHCP, bit 1 DNS by DHCP
constexpr int kEthIps = 27937;    // five addresses of four bytes
constexpr int kEthTeste = 27957;
constexpr int kWifiSSID = 27970;
constexpr int kWifiSenha = 28003;
constexpr int kServidores = 28035; // bits 0..3
constexpr int kPrioridade = 28036;
constexpr int kGprsTesteLink = 28362;
constexpr int kGprsDNS1 = 28443;
constexpr int kGprsDNS2 = 28447;
constexpr int kGprsReconexao = 28451;
constexpr int kGprsOpcoes = 28453; // bits 0..3, 6, 7; bit 4 is the smartphone's
constexpr int kEventosSMS = 28460; // bits 0..3
constexpr int kFonesSMS = 28461;   // five numbers of ten bytes
} // namespace rec

constexpr int kAccountCount = 8;
constexpr int kWifiFieldLength = 32;
constexpr int kWifiEditLimit = 16;
constexpr int kPortDigits = 5;
constexpr int kSmsCount = 5;
constexpr int kChipCount = 2;

using Record = std::span<std::uint8_t>;
using ConstRecord = std::span<const std::uint8_t>;

QGroupBox *newGroup(const char *name, const char *title, QWidget *parent)
{
    auto *box = new QGroupBox(title ? translated(title) : QString(), parent);
    box->setObjectName(QString::fromLatin1(name));
    new QVBoxLayout(box);
    return box;
}

// A caption and a control side by side, as one line of a group.
QWidget *labelled(QGroupBox *box, const QString &caption, QWidget *control, int stretch = 0)
{
    auto *line = new QWidget(box);
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(caption), 1);
    layout->addWidget(control, stretch);
    box->layout()->addWidget(line);
    return line;
}

void addStretch(QGroupBox *box)
{
    static_cast<QVBoxLayout *>(box->layout())->addStretch();
}

// --- codings on QEL Nortak's record ---------------------------------------

// An account: four hexadecimal digits, two per byte; a nibble 0xA reads as
// digit 0 and a digit 0 is written as 0xA.
QString loadNortakAccount(ConstRecord r, int offset)
{
    QString text;
    for (int i = 0; i < 2; ++i) {
        const int byte = r[std::size_t(offset + i)];
        for (int nibble : {byte >> 4, byte & 0x0F})
            text += QString::number(nibble == 0xA ? 0 : nibble, 16).toUpper();
    }
    return text;
}

void saveNortakAccount(Record r, int offset, const QString &account)
{
    const QString digits = account.trimmed().left(kAccountLength).rightJustified(kAccountLength, QLatin1Char('0'));
    for (int i = 0; i < 2; ++i) {
        int byte = 0;
        for (int k = 0; k < 2; ++k) {
            bool ok = false;
            int nibble = QString(digits[2 * i + k]).toInt(&ok, 16);
            if (!ok || nibble == 0)
                nibble = 0xA;
            byte = byte << 4 | nibble;
        }
        r[std::size_t(offset + i)] = std::uint8_t(byte);
    }
}

std::span<std::uint8_t, 4> ipAt(Record r, int offset)
{
    return r.subspan(std::size_t(offset)).first<4>();
}
std::span<const std::uint8_t, 4> ipAt(ConstRecord r, int offset)
{
    return r.subspan(std::size_t(offset)).first<4>();
}

// Address edits bound to four bytes each.
class IpEdits {
public:
    void add(IpEdit *edit, int offset, const std::function<void()> &changed)
    {
        QObject::connect(edit, &IpEdit::ipChanged, edit, [changed] { changed(); });
        m_edits.push_back({edit, offset});
    }
    void load(ConstRecord r)
    {
        for (const Entry &e : m_edits) {
            e.edit->setText(QStringLiteral("255.255.255.255"));
            e.edit->setText(loadIp(ipAt(r, e.offset)));
        }
    }
    // An address still being typed keeps the record's (verify() refuses it).
    void save(Record r) const
    {
        for (const Entry &e : m_edits)
            saveIp(ipAt(r, e.offset), e.edit->text());
    }
    void colour(const std::function<QColor(int, int)> &colourOf)
    {
        for (const Entry &e : m_edits)
            setTextColour(e.edit, colourOf(e.offset, 4));
    }
    bool valid() const
    {
        for (const Entry &e : m_edits) {
            if (!e.edit->isValid())
                return false;
        }
        return true;
    }

private:
    struct Entry {
        IpEdit *edit;
        int offset;
    };
    std::vector<Entry> m_edits;
};

QString invalidAddress()
{
    return translated("Endereço IP inválido");
}

// A line edit of a zero-padded text field (and its edit limit).
struct TextEdit {
    QLineEdit *edit;
    int offset;
    int length;
    bool pin = false;
};

void loadTextEdit(const TextEdit &t, ConstRecord r)
{
    const auto field = r.subspan(std::size_t(t.offset), std::size_t(t.length));
    t.edit->setText(t.pin ? loadPin(field) : loadText(field));
}

void saveTextEdit(const TextEdit &t, Record r)
{
    const auto field = r.subspan(std::size_t(t.offset), std::size_t(t.length));
    if (t.pin)
        savePin(field, t.edit->text());
    else
        saveText(field, t.edit->text());
}

// The common base of the four pages: the groups the tables fill.
class NetworkPage : public NortakPage {
public:
    using NortakPage::NortakPage;

    void setReadOnly(bool on) override
    {
        m_readOnly = on;
        for (QGroupBox *box : m_boxes)
            box->setEnabled(!on);
        readOnlyChanged();
    }

protected:
    QGroupBox *addGroup(int number, const char *name, const char *title)
    {
        QGroupBox *box = newGroup(name, title, this);
        m_boxes.push_back(box);
        if (number > 0)
            m_groups[number] = box;
        return box;
    }
    QWidget *group(int number) const { return m_groups.at(number); }
    std::function<QWidget *(int)> groupOf()
    {
        return [this](int number) { return group(number); };
    }
    std::function<void()> changedHandler()
    {
        return [this] { marcaAlterado(); };
    }
    virtual void readOnlyChanged() {}

    bool m_readOnly = false;

private:
    std::vector<QGroupBox *> m_boxes;
    std::map<int, QGroupBox *> m_groups;
};

// ============================================================================
// "Comunicação"
// ============================================================================

namespace comunicacao_groups {
constexpr int Contas = 1;
constexpr int Teste = 2;
constexpr int Opcoes = 3;
constexpr int Smartphone = 4;
} // namespace comunicacao_groups

const FlagField kComunicacaoFlags[] = {
    {"chkReportRealTime", QEL_TEXT("Reportagem em tempo real"), comunicacao_groups::Opcoes, rec::kOpcoesComunicacao, 2},
    {"chkTensaoBateria", QEL_TEXT("Reportar tensão da bateria"), comunicacao_groups::Opcoes, rec::kOpcoesComunicacao,
     3},
    {"chkBloqReportFalhaCom", QEL_TEXT("Não reportar falha ao comunicar evento"), comunicacao_groups::Opcoes,
     rec::kOpcoesComunicacao, 4},
    {"chkBloqReportSenhaErrada", QEL_TEXT("Não reportar senha incorreta"), comunicacao_groups::Opcoes,
     rec::kOpcoesComunicacao, 5},
};

const ByteField kComunicacaoBytes[] = {
    {"seIntervaloTmp", QEL_TEXT("Intervalo de tempo"), comunicacao_groups::Teste, rec::kIntervaloTeste, 0, 255},
    {"seTmpFalhaAC", QEL_TEXT("Tempo para reportar falha de AC"), comunicacao_groups::Opcoes, rec::kTmpFalhaAC, 1, 99},
};

const FlagField kSmartphoneFlag[] = {
    {"cbSmartphone", QEL_TEXT("Habilitar comunicação com Smartphone (Android e iOS)"), comunicacao_groups::Smartphone,
     rec::kGprsOpcoes, 4},
};

const Choice kReportModes[] = {
    {0, "rbRepDesabilitado", QEL_TEXT("Desabilitado")},
    {4, "rbRepRegularIP", QEL_TEXT("Regular IP")},
    {6, "rbRepDuploIP", QEL_TEXT("Duplo IP")},
    {8, "rbRepRadio", QEL_TEXT("Rádio")},
};

const char *const kAccountNames[kAccountCount] = {"meConta0", "meConta1", "meConta2", "meConta3",
                                                  "meConta4", "meConta5", "meConta6", "meConta7"};

QButtonGroup *addChoices(QGroupBox *box, std::span<const Choice> choices)
{
    auto *group = new QButtonGroup(box);
    for (const Choice &choice : choices) {
        auto *button = new QRadioButton(translated(choice.caption), box);
        button->setObjectName(QString::fromLatin1(choice.control));
        group->addButton(button, choice.value);
        box->layout()->addWidget(button);
    }
    return group;
}

// A byte of choices: the button of the record's value, or none; with none
// checked the byte keeps its value.
void loadChoice(QButtonGroup *group, int value)
{
    checkChoice(group, group->button(value) ? value : -1);
}
void saveChoice(const QButtonGroup *group, std::uint8_t &byte)
{
    if (group->checkedId() >= 0)
        byte = std::uint8_t(group->checkedId());
}

class ComunicacaoPage : public NetworkPage {
public:
    explicit ComunicacaoPage(QWidget *parent) : NetworkPage(7, QEL_TEXT("Comunicação"), parent)
    {
        namespace G = comunicacao_groups;
        auto *layout = new QGridLayout(this);
        auto changed = changedHandler();

        QGroupBox *contas = addGroup(G::Contas, "gbContas", QEL_TEXT("Contas Monitoramento"));
        const QString pattern = QStringLiteral("[%1]{0,%2}")
                                    .arg(QRegularExpression::escape(QString::fromLatin1(kAccountCharacters)))
                                    .arg(kAccountLength);
        for (int n = 0; n < kAccountCount; ++n) {
            auto *edit = new QLineEdit;
            edit->setObjectName(QString::fromLatin1(kAccountNames[n]));
            edit->setMaxLength(kAccountLength);
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
            labelled(contas, Translate(QStringLiteral("Conta")) + QLatin1Char(' ') + QString::number(n), edit);
            connect(edit, &QLineEdit::textEdited, this, changed);
            m_accounts[std::size_t(n)] = edit;
        }
        layout->addWidget(contas, 0, 0, 3, 1);

        QGroupBox *teste = addGroup(G::Teste, "gbTestePeriodico", QEL_TEXT("Teste periódico"));
        layout->addWidget(teste, 0, 1);
        QGroupBox *opcoes = addGroup(G::Opcoes, "gbOpcoesComunicacao", nullptr);
        layout->addWidget(opcoes, 1, 1);
        m_bytes = std::make_unique<ByteControls>(kComunicacaoBytes, groupOf(), changed);
        m_bytes->inicia(kNortakModel, 0);
        m_bytes->spin("seIntervaloTmp")->setSuffix(QStringLiteral(" ") + translated("horas"));
        m_bytes->spin("seTmpFalhaAC")->setSuffix(QStringLiteral(" ") + translated("minutos"));
        m_flags = std::make_unique<FlagControls>(kComunicacaoFlags, groupOf(), changed);
        m_flags->inicia(kNortakModel, 0);

        m_chkHorario = new QCheckBox(translated("Horário"));
        m_chkHorario->setObjectName(QStringLiteral("chkHorarioTestePer"));
        m_dtHora = new QTimeEdit;
        m_dtHora->setObjectName(QStringLiteral("dtHoraTestePeriodico"));
        m_dtHora->setDisplayFormat(QStringLiteral("HH:mm"));
        auto *horario = new QWidget(teste);
        auto *horarioLayout = new QHBoxLayout(horario);
        horarioLayout->setContentsMargins(0, 0, 0, 0);
        horarioLayout->addWidget(m_chkHorario, 1);
        horarioLayout->addWidget(m_dtHora);
        teste->layout()->addWidget(horario);
        // chkHorarioTestePerClick
        connect(m_chkHorario, &QCheckBox::clicked, this, [this](bool checked) {
            m_dtHora->setVisible(checked);
            marcaAlterado();
        });
        connect(m_dtHora, &QTimeEdit::timeChanged, this, [this] { marcaAlterado(); });

        m_gbModo = addGroup(0, "gbModoReportagem", QEL_TEXT("Modo de Reportagem"));
        m_modo = addChoices(m_gbModo, kReportModes);
        connect(m_modo, &QButtonGroup::buttonClicked, this, changed);
        layout->addWidget(m_gbModo, 2, 1);

        QGroupBox *smartphone = addGroup(G::Smartphone, "gbSmartphone", QEL_TEXT("Smartphone"));
        m_smartphone = std::make_unique<FlagControls>(kSmartphoneFlag, groupOf(), changed);
        m_smartphone->inicia(kNortakModel, 0);
        m_cbSmartphone = findChild<QCheckBox *>(QStringLiteral("cbSmartphone"));
        layout->addWidget(smartphone, 3, 0, 1, 2);

        for (QGroupBox *box : {contas, teste, opcoes, m_gbModo, smartphone})
            addStretch(box);
        layout->setRowStretch(4, 1);
        layout->setColumnStretch(2, 1);
    }

    void load(const NortakRecord &record) override
    {
        Loading guard(*this);
        const ConstRecord r(record);
        for (int n = 0; n < kAccountCount; ++n)
            m_accounts[std::size_t(n)]->setText(loadNortakAccount(r, rec::kContas + 2 * n));
        m_bytes->carrega(r);
        m_flags->carrega(r);
        m_smartphone->carrega(r);
        const int hour = record[rec::kHoraTeste];
        const int minute = record[rec::kHoraTeste + 1];
        const bool fixed = hour <= 23 && minute <= 59;
        m_chkHorario->setChecked(fixed);
        m_dtHora->setTime(fixed ? QTime(hour, minute) : QTime(0, 0, 1));
        m_dtHora->setVisible(fixed);
        loadChoice(m_modo, record[rec::kModoReportagem]);
    }

    void save(NortakRecord &record) const override
    {
        const Record r(record);
        for (int n = 0; n < kAccountCount; ++n)
            saveNortakAccount(r, rec::kContas + 2 * n, m_accounts[std::size_t(n)]->text());
        m_bytes->salva(r);
        m_flags->salva(r);
        // The smartphone option is written only while its box can be used.
        if (m_cbSmartphone->isEnabled())
            m_smartphone->salva(r);
        const bool fixed = m_chkHorario->isChecked();
        const QTime time = m_dtHora->time();
        record[rec::kHoraTeste] = fixed ? std::uint8_t(time.hour()) : 0xFF;
        record[rec::kHoraTeste + 1] = fixed ? std::uint8_t(time.minute()) : 0xFF;
        saveChoice(m_modo, record[rec::kModoReportagem]);
    }

    void colour(const NortakRecord &record, const NortakRecord *reference) override
    {
        auto bits = [&](int offset, int bit) { return bitColourOf(record, reference, offset, bit); };
        auto bytes = [&](int offset, int length) { return colourOf(record, reference, offset, length); };
        for (int n = 0; n < kAccountCount; ++n)
            setTextColour(m_accounts[std::size_t(n)], bytes(rec::kContas + 2 * n, 2));
        m_bytes->carregaCores(bytes);
        m_flags->carregaCores(bits);
        m_smartphone->carregaCores(bits);
        setTextColour(m_chkHorario, bytes(rec::kHoraTeste, 2));
        setTextColour(m_dtHora, bytes(rec::kHoraTeste, 2));
        setTextColour(m_gbModo, bytes(rec::kModoReportagem, 1));
    }

private:
    std::array<QLineEdit *, kAccountCount> m_accounts{};
    std::unique_ptr<ByteControls> m_bytes;
    std::unique_ptr<FlagControls> m_flags;
    std::unique_ptr<FlagControls> m_smartphone;
    QCheckBox *m_cbSmartphone = nullptr;
    QCheckBox *m_chkHorario = nullptr;
    QTimeEdit *m_dtHora = nullptr;
    QGroupBox *m_gbModo = nullptr;
    QButtonGroup *m_modo = nullptr;
};

// ============================================================================
// "Monitoramento IP"
// ============================================================================

namespace monitoramento_groups {
constexpr int Servidor1 = 1;
constexpr int Servidor2 = 2;
} // namespace monitoramento_groups

const FlagField kMonitoramentoFlags[] = {
    {"chkMonIPSrv1Habilitar", QEL_TEXT("Habilitar transmissão e recepção de eventos através deste servidor"),
     monitoramento_groups::Servidor1, rec::kServidores, 0},
    {"chkMonIPSrv2Habilitar", QEL_TEXT("Habilitar transmissão e recepção de eventos através deste servidor"),
     monitoramento_groups::Servidor2, rec::kServidores, 1},
};

const ByteField kMonitoramentoPorts[] = {
    {"seMonIPSrv1Porta", QEL_TEXT("Porta"), monitoramento_groups::Servidor1, 28041, 1024, 65535, allModels(), 2},
    {"seMonIPSrv2Porta", QEL_TEXT("Porta"), monitoramento_groups::Servidor2, 28087, 1024, 65535, allModels(), 2},
};

const Choice kPriorities[] = {
    {0, "rbSomenteEthernet", QEL_TEXT("Somente Ethernet")},
    {1, "rbSomenteGPRS", QEL_TEXT("Somente GPRS")},
    {2, "rbEthernetDepoisGPRS", QEL_TEXT("Ethernet depois GPRS")},
    {3, "rbGPRSDepoisEthernet", QEL_TEXT("GPRS depois Ethernet")},
};

struct ServerLayout {
    int group;
    const char *box;
    const char *title;
    const char *byAddress;
    const char *byName;
    const char *ip;
    const char *name;
    const char *port;
    int ipOffset;
    int nameOffset;
    int byNameBit;
};

const ServerLayout kServers[kServerCount] = {
    {monitoramento_groups::Servidor1, "gbMonIPSrv1", QEL_TEXT("Servidor 1"), "rbMonIPSrv1IP", "rbMonIPSrv1DNS",
     "ipeSrv1IP", "edMonIPSrv1DNS", "seMonIPSrv1Porta", 28037, 28043, 2},
    {monitoramento_groups::Servidor2, "gbMonIPSrv2", QEL_TEXT("Servidor 2"), "rbMonIPSrv2IP", "rbMonIPSrv2DNS",
     "ipeSrv2IP", "edMonIPSrv2DNS", "seMonIPSrv2Porta", 28083, 28089, 3},
};

constexpr int kByAddress = 0;
constexpr int kByName = 1;

class MonitoramentoIPPage : public NetworkPage {
public:
    explicit MonitoramentoIPPage(QWidget *parent) : NetworkPage(13, QEL_TEXT("Monitoramento IP"), parent)
    {
        auto *layout = new QGridLayout(this);
        auto changed = changedHandler();
        for (int i = 0; i < kServerCount; ++i) {
            const ServerLayout &names = kServers[i];
            QGroupBox *box = addGroup(names.group, names.box, names.title);
            layout->addWidget(box, 0, i);
            Server &server = m_servers[std::size_t(i)];
            server.ip = new IpEdit;
            server.ip->setObjectName(QString::fromLatin1(names.ip));
            server.name = new QLineEdit;
            server.name->setObjectName(QString::fromLatin1(names.name));
            server.name->setMaxLength(kServerNameLength);
            server.kind = new QButtonGroup(box);
            for (auto [id, control, caption, edit] :
                 {std::tuple{kByAddress, names.byAddress, "IP", static_cast<QWidget *>(server.ip)},
                  std::tuple{kByName, names.byName, "DNS", static_cast<QWidget *>(server.name)}}) {
                auto *button = new QRadioButton(translated(caption));
                button->setObjectName(QString::fromLatin1(control));
                auto *line = new QWidget(box);
                auto *lineLayout = new QHBoxLayout(line);
                lineLayout->setContentsMargins(0, 0, 0, 0);
                lineLayout->addWidget(button);
                lineLayout->addWidget(edit, 1);
                box->layout()->addWidget(line);
                server.kind->addButton(button, id);
            }
            m_ips.add(server.ip, names.ipOffset, changed);
            connect(server.name, &QLineEdit::textChanged, this, changed);
            connect(server.kind, &QButtonGroup::buttonClicked, this, changed);
        }
        m_flags = std::make_unique<FlagControls>(kMonitoramentoFlags, groupOf(), changed);
        m_flags->inicia(kNortakModel, 0);
        m_ports = std::make_unique<ByteControls>(kMonitoramentoPorts, groupOf(), changed);
        m_ports->inicia(kNortakModel, 0);
        for (const ServerLayout &names : kServers) {
            QSpinBox *port = m_ports->spin(names.port);
            const QSignalBlocker quiet(port);
            port->setValue(kDefaultPort);
            // Five digits: 65535 is a port.
            if (auto *edit = port->findChild<QLineEdit *>())
                edit->setMaxLength(kPortDigits);
        }

        m_gbPrioridade = addGroup(0, "gbPrioridade", QEL_TEXT("Prioridade na comunicação"));
        m_prioridade = addChoices(m_gbPrioridade, kPriorities);
        connect(m_prioridade, &QButtonGroup::buttonClicked, this, changed);
        layout->addWidget(m_gbPrioridade, 1, 0);

        for (QGroupBox *box : findChildren<QGroupBox *>(Qt::FindDirectChildrenOnly))
            addStretch(box);
        layout->setRowStretch(2, 1);
    }

    void load(const NortakRecord &record) override
    {
        Loading guard(*this);
        const ConstRecord r(record);
        m_flags->carrega(r);
        m_ports->carrega(r);
        m_ips.load(r);
        for (int i = 0; i < kServerCount; ++i) {
            const ServerLayout &place = kServers[i];
            const Server &server = m_servers[std::size_t(i)];
            const bool byName = (record[rec::kServidores] >> place.byNameBit & 1) != 0;
            checkChoice(server.kind, byName ? kByName : kByAddress);
            server.name->setText(loadText(r.subspan(std::size_t(place.nameOffset), kServerNameLength)));
        }
        loadChoice(m_prioridade, record[rec::kPrioridade]);
    }

    void save(NortakRecord &record) const override
    {
        const Record r(record);
        m_flags->salva(r);
        m_ports->salva(r);
        m_ips.save(r);
        for (int i = 0; i < kServerCount; ++i) {
            const ServerLayout &place = kServers[i];
            const Server &server = m_servers[std::size_t(i)];
            const std::uint8_t mask = std::uint8_t(1u << place.byNameBit);
            if (server.kind->checkedId() == kByName)
                record[rec::kServidores] |= mask;
            else
                record[rec::kServidores] &= std::uint8_t(~mask);
            saveText(r.subspan(std::size_t(place.nameOffset), kServerNameLength), server.name->text());
        }
        saveChoice(m_prioridade, record[rec::kPrioridade]);
    }

    void colour(const NortakRecord &record, const NortakRecord *reference) override
    {
        auto bits = [&](int offset, int bit) { return bitColourOf(record, reference, offset, bit); };
        auto bytes = [&](int offset, int length) { return colourOf(record, reference, offset, length); };
        m_flags->carregaCores(bits);
        m_ports->carregaCores(bytes);
        m_ips.colour(bytes);
        for (int i = 0; i < kServerCount; ++i) {
            const ServerLayout &place = kServers[i];
            const Server &server = m_servers[std::size_t(i)];
            const QColor kind = bits(rec::kServidores, place.byNameBit);
            for (QAbstractButton *button : server.kind->buttons())
                setTextColour(button, kind);
            setTextColour(server.name, bytes(place.nameOffset, kServerNameLength));
        }
        setTextColour(m_gbPrioridade, bytes(rec::kPrioridade, 1));
    }

    QString verify() const override { return m_ips.valid() ? QString() : invalidAddress(); }

private:
    struct Server {
        IpEdit *ip = nullptr;
        QLineEdit *name = nullptr;
        QButtonGroup *kind = nullptr;
    };
    std::array<Server, kServerCount> m_servers{};
    IpEdits m_ips;
    std::unique_ptr<FlagControls> m_flags;
    std::unique_ptr<ByteControls> m_ports;
    QGroupBox *m_gbPrioridade = nullptr;
    QButtonGroup *m_prioridade = nullptr;
};

// ============================================================================
// "Ethernet"
// ============================================================================

namespace ethernet_groups {
constexpr int ConfigIP = 1;
constexpr int DNS = 2;
constexpr int Teste = 3;
constexpr int Wifi = 4;
} // namespace ethernet_groups

const ByteField kEthernetBytes[] = {
    {"eeEthTeste", QEL_TEXT("Transmitir sinal de LINK ETH a cada"), ethernet_groups::Teste, rec::kEthTeste, 1, 255},
};

struct DhcpLayout {
    int group;
    int bit;
    const char *dhcp;
    const char *dhcpCaption;
    const char *fixed;
};

const DhcpLayout kDhcp[] = {
    {ethernet_groups::ConfigIP, 0, "rbEthDHCP", QEL_TEXT("Obter endereço IP automaticamente (DHCP)"), "rbEthUsarConf"},
    {ethernet_groups::DNS, 1, "rbEthDNSDHCP_Ext", QEL_TEXT("Obter servidores DNS automaticamente (DHCP)"),
     "rbEthUsarConfDNS_Ext"},
};

struct IpLayout {
    int group;
    const char *control;
    const char *caption;
};

// At rec::kEthIps + 4i.
const IpLayout kEthernetIps[] = {
    {ethernet_groups::ConfigIP, "ipeEthIpLocal", QEL_TEXT("Endereço IP local")},
    {ethernet_groups::ConfigIP, "ipeEthMascara", QEL_TEXT("Máscara de sub-rede")},
    {ethernet_groups::ConfigIP, "ipeEthGateway", QEL_TEXT("Gateway")},
    {ethernet_groups::DNS, "ipeEthServDNS1", QEL_TEXT("Servidor DNS 1")},
    {ethernet_groups::DNS, "ipeEthServDNS2", QEL_TEXT("Servidor DNS 2")},
};

IpEdit *addIpLine(QGroupBox *box, const char *control, const char *caption)
{
    auto *edit = new IpEdit;
    edit->setObjectName(QString::fromLatin1(control));
    labelled(box, translated(caption), edit);
    return edit;
}

class EthernetPage : public NetworkPage {
public:
    explicit EthernetPage(QWidget *parent) : NetworkPage(14, QEL_TEXT("Ethernet"), parent)
    {
        namespace G = ethernet_groups;
        auto *layout = new QGridLayout(this);
        auto changed = changedHandler();
        layout->addWidget(addGroup(G::ConfigIP, "gbEthConfigIP", QEL_TEXT("Configurações IP")), 0, 0);
        layout->addWidget(addGroup(G::DNS, "gbEthDNS", QEL_TEXT("DNS")), 0, 1);
        layout->addWidget(addGroup(G::Teste, "gbEthTeste", nullptr), 1, 0);
        QGroupBox *wifi = addGroup(G::Wifi, "gbWifi", QEL_TEXT("WiFi"));
        layout->addWidget(wifi, 1, 1);

        for (const DhcpLayout &d : kDhcp) {
            auto *box = static_cast<QGroupBox *>(group(d.group));
            auto *dhcp = new QRadioButton(translated(d.dhcpCaption), box);
            dhcp->setObjectName(QString::fromLatin1(d.dhcp));
            auto *fixed = new QRadioButton(translated("Usar as seguintes configurações"), box);
            fixed->setObjectName(QString::fromLatin1(d.fixed));
            auto *choice = new QButtonGroup(box);
            choice->addButton(dhcp, 1);
            choice->addButton(fixed, 0);
            box->layout()->addWidget(dhcp);
            box->layout()->addWidget(fixed);
            connect(choice, &QButtonGroup::buttonClicked, this, changed);
            m_dhcp.push_back({choice, d.bit});
        }
        for (std::size_t i = 0; i < std::size(kEthernetIps); ++i) {
            const IpLayout &ip = kEthernetIps[i];
            m_ips.add(addIpLine(static_cast<QGroupBox *>(group(ip.group)), ip.control, ip.caption),
                      rec::kEthIps + 4 * int(i), changed);
        }
        m_bytes = std::make_unique<ByteControls>(kEthernetBytes, groupOf(), changed);
        m_bytes->inicia(kNortakModel, 0);
        m_bytes->spin("eeEthTeste")->setSuffix(QStringLiteral(" ") + translated("minutos"));

        for (auto [control, caption, offset, secret] : {std::tuple{"edWifiSSID", "SSID", rec::kWifiSSID, false},
                                                        std::tuple{"edWifiSenha", "Senha", rec::kWifiSenha, true}}) {
            auto *edit = new QLineEdit;
            edit->setObjectName(QString::fromLatin1(control));
            edit->setMaxLength(kWifiEditLimit);
            if (secret)
                edit->setEchoMode(QLineEdit::Password);
            labelled(wifi, translated(caption), edit, 2);
            connect(edit, &QLineEdit::textChanged, this, changed);
            m_wifi.push_back({edit, offset, kWifiFieldLength});
        }

        for (QGroupBox *box : findChildren<QGroupBox *>(Qt::FindDirectChildrenOnly))
            addStretch(box);
        layout->setRowStretch(2, 1);
        layout->setColumnStretch(2, 1);
    }

    void load(const NortakRecord &record) override
    {
        Loading guard(*this);
        const ConstRecord r(record);
        for (const Dhcp &d : m_dhcp)
            checkChoice(d.choice, record[rec::kEthOpcoes] >> d.bit & 1);
        m_ips.load(r);
        m_bytes->carrega(r);
        for (const TextEdit &t : m_wifi)
            loadTextEdit(t, r);
    }

    void save(NortakRecord &record) const override
    {
        const Record r(record);
        for (const Dhcp &d : m_dhcp) {
            const std::uint8_t mask = std::uint8_t(1u << d.bit);
            if (d.choice->checkedId() == 1)
                record[rec::kEthOpcoes] |= mask;
            else if (d.choice->checkedId() == 0)
                record[rec::kEthOpcoes] &= std::uint8_t(~mask);
        }
        m_ips.save(r);
        m_bytes->salva(r);
        for (const TextEdit &t : m_wifi)
            saveTextEdit(t, r);
    }

    void colour(const NortakRecord &record, const NortakRecord *reference) override
    {
        auto bytes = [&](int offset, int length) { return colourOf(record, reference, offset, length); };
        for (const Dhcp &d : m_dhcp) {
            const QColor c = bitColourOf(record, reference, rec::kEthOpcoes, d.bit);
            for (QAbstractButton *button : d.choice->buttons())
                setTextColour(button, c);
        }
        m_ips.colour(bytes);
        m_bytes->carregaCores(bytes);
        for (const TextEdit &t : m_wifi)
            setTextColour(t.edit, bytes(t.offset, t.length));
    }

    QString verify() const override { return m_ips.valid() ? QString() : invalidAddress(); }

private:
    struct Dhcp {
        QButtonGroup *choice;
        int bit;
    };
    std::vector<Dhcp> m_dhcp;
    IpEdits m_ips;
    std::unique_ptr<ByteControls> m_bytes;
    std::vector<TextEdit> m_wifi;
};

// ============================================================================
// "GPRS/3G"
// ============================================================================

namespace gprs_groups {
constexpr int Chip1 = 1;
constexpr int Chip2 = 2;
constexpr int DNS = 3;
constexpr int Teste = 4;
constexpr int SMS = 5;
constexpr int EventosSMS = 6;
} // namespace gprs_groups

const FlagField kGprsFlags[] = {
    {"chkGPRSChip1", QEL_TEXT("Utilizar Chip 1"), gprs_groups::Chip1, rec::kGprsOpcoes, 0},
    {"chkGPRSChip2", QEL_TEXT("Utilizar Chip 2"), gprs_groups::Chip2, rec::kGprsOpcoes, 1},
    {"cbEnviaSMS", QEL_TEXT("Habilitar o envio de SMS"), gprs_groups::SMS, rec::kGprsOpcoes, 2},
    {"cbRecebeSMS", QEL_TEXT("Habilitar o recebimento de SMS"), gprs_groups::SMS, rec::kGprsOpcoes, 3},
    {"cbSomenteSMS", QEL_TEXT("Modo somente SMS"), gprs_groups::SMS, rec::kGprsOpcoes, 6},
    {"cbHabilitarLigacoes", QEL_TEXT("Discagem pelo"), gprs_groups::SMS, rec::kGprsOpcoes, 7},
    {"cbEvSMS01", QEL_TEXT("Ativação do sistema"), gprs_groups::EventosSMS, rec::kEventosSMS, 0},
    {"cbEvSMS02", QEL_TEXT("Desativação do sistema"), gprs_groups::EventosSMS, rec::kEventosSMS, 1},
    {"cbEvSMS03", QEL_TEXT("Disparo"), gprs_groups::EventosSMS, rec::kEventosSMS, 2},
    {"cbEvSMS04", QEL_TEXT("Senha de coação"), gprs_groups::EventosSMS, rec::kEventosSMS, 3},
};

const ByteField kGprsBytes[] = {
    {"seGPRSTesteLink", QEL_TEXT("Transmitir sinal de LINK GPRS a cada"), gprs_groups::Teste, rec::kGprsTesteLink, 0,
     255},
    {"SEGPRSReconnectionTime", QEL_TEXT("Em caso de falha na comunicação aguardar"), gprs_groups::Teste,
     rec::kGprsReconexao, 0, 20},
};

struct ChipText {
    int chip;
    const char *control;
    const char *caption;
    int offset;
    int length;
    bool pin = false;
};

const ChipText kChipTexts[] = {
    {1, "edGPRSLoginChip1", QEL_TEXT("Login"), 28189, 16}, {1, "edGPRSSenhaChip1", QEL_TEXT("Senha"), 28205, 16},
    {1, "edGPRSAPNChip1", QEL_TEXT("APN"), 28221, 34},     {1, "medGPRSPINChip1", QEL_TEXT("PIN"), 28255, 4, true},
    {2, "edGPRSLoginChip2", QEL_TEXT("Login"), 28285, 16}, {2, "edGPRSSenhaChip2", QEL_TEXT("Senha"), 28301, 16},
    {2, "edGPRSAPNChip2", QEL_TEXT("APN"), 28317, 34},     {2, "medGPRSPINChip2", QEL_TEXT("PIN"), 28351, 4, true},
};

constexpr int kGprsDefaultTesteLink = 1;
constexpr int kGprsDefaultReconexao = 5;
constexpr int kColumnTelefone = 0;
constexpr int kColumnNumero = 1;

class GPRSPage : public NetworkPage {
public:
    explicit GPRSPage(QWidget *parent) : NetworkPage(15, QEL_TEXT("GPRS/3G"), parent)
    {
        namespace G = gprs_groups;
        auto *layout = new QGridLayout(this);
        auto changed = changedHandler();
        layout->addWidget(addGroup(G::Chip1, "gbGPRSChip1", nullptr), 0, 0);
        layout->addWidget(addGroup(G::Chip2, "gbGPRSChip2", nullptr), 0, 1);
        layout->addWidget(addGroup(G::DNS, "gbGPRSDNS", QEL_TEXT("DNS")), 1, 0);
        layout->addWidget(addGroup(G::Teste, "gbGPRSTeste", nullptr), 1, 1);
        layout->addWidget(addGroup(G::SMS, "gbSMS", nullptr), 2, 0);
        layout->addWidget(addGroup(G::EventosSMS, "gbEventosSMS", nullptr), 2, 1);

        m_flags = std::make_unique<FlagControls>(kGprsFlags, groupOf(), changed);
        m_flags->inicia(kNortakModel, 0);
        for (int chip = 1; chip <= kChipCount; ++chip) {
            QCheckBox *box = findChild<QCheckBox *>(QStringLiteral("chkGPRSChip%1").arg(chip));
            m_chips[std::size_t(chip - 1)] = box;
            // chkGPRSChip1Click / chkGPRSChip2Click: the box's table marks the
            // change.
            connect(box, &QCheckBox::clicked, this, [this] { HabilitaDesabilitaChipGPRS(); });
        }
        for (const ChipText &field : kChipTexts) {
            auto *edit = new QLineEdit;
            edit->setObjectName(QString::fromLatin1(field.control));
            edit->setMaxLength(field.length);
            const QString pattern = field.pin ? QStringLiteral("[0-9]{0,%1}").arg(field.length)
                                              : QStringLiteral("[\\x20-\\x7E]{0,%1}").arg(field.length);
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
            labelled(static_cast<QGroupBox *>(group(field.chip)), translated(field.caption), edit, field.pin ? 0 : 2);
            connect(edit, &QLineEdit::textChanged, this, changed);
            m_texts.push_back({{edit, field.offset, field.length, field.pin}, field.chip});
        }
        auto *dns = static_cast<QGroupBox *>(group(G::DNS));
        m_ips.add(addIpLine(dns, "ipeGPRSServDNS1", QEL_TEXT("Servidor primário")), rec::kGprsDNS1, changed);
        m_ips.add(addIpLine(dns, "ipeGPRSServDNS2", QEL_TEXT("Servidor secundário")), rec::kGprsDNS2, changed);

        m_bytes = std::make_unique<ByteControls>(kGprsBytes, groupOf(), changed);
        m_bytes->inicia(kNortakModel, 0);
        QSpinBox *teste = m_bytes->spin("seGPRSTesteLink");
        QSpinBox *reconexao = m_bytes->spin("SEGPRSReconnectionTime");
        teste->setSuffix(QStringLiteral(" ") + translated("minutos"));
        reconexao->setSuffix(QStringLiteral(" ") + translated("minutos para reconectar"));
        {
            const QSignalBlocker quiet1(teste);
            const QSignalBlocker quiet2(reconexao);
            teste->setValue(kGprsDefaultTesteLink);
            reconexao->setValue(kGprsDefaultReconexao);
        }

        m_gbFonesSMS = addGroup(0, "gbFonesSMS", QEL_TEXT("Telefones para SMS"));
        m_grid = makeGrid("GridFoneSMS", m_gbFonesSMS);
        m_gbFonesSMS->layout()->addWidget(m_grid);
        const QString hint = translated("Digite o caracter \",\" vírgula para representar espaço (pausa)");
        auto *numero = new TextCellDelegate(QString::fromLatin1(kPhoneCharacters), kPhoneDigits, m_grid);
        numero->setToolTip(hint);
        m_grid->setItemDelegateForColumn(kColumnNumero, numero);
        m_grid->setColumnCount(2);
        m_grid->setRowCount(kSmsCount);
        m_grid->setHorizontalHeaderLabels({translated("Telef."), translated("Número")});
        m_grid->setColumnWidth(kColumnTelefone, 50);
        m_grid->horizontalHeader()->setStretchLastSection(true);
        for (int row = 0; row < kSmsCount; ++row) {
            auto *telefone = new QTableWidgetItem(QStringLiteral("%1").arg(row + 1, 2, 10, QLatin1Char('0')));
            telefone->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            auto *item = new QTableWidgetItem;
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
            item->setToolTip(hint);
            m_grid->setItem(row, kColumnTelefone, telefone);
            m_grid->setItem(row, kColumnNumero, item);
        }
        m_grid->setFixedHeight(m_grid->horizontalHeader()->sizeHint().height() +
                               kSmsCount * m_grid->verticalHeader()->defaultSectionSize() + 2 * m_grid->frameWidth());
        connect(m_grid, &QTableWidget::itemChanged, this, [this] {
            if (!m_filling)
                marcaAlterado();
        });
        layout->addWidget(m_gbFonesSMS, 3, 0, 1, 2);
        readOnlyChanged();

        for (QGroupBox *box : findChildren<QGroupBox *>(Qt::FindDirectChildrenOnly))
            addStretch(box);
        layout->setRowStretch(4, 1);
    }

    void load(const NortakRecord &record) override
    {
        Loading guard(*this);
        const ConstRecord r(record);
        for (const ChipEdit &t : m_texts)
            loadTextEdit(t.text, r);
        m_ips.load(r);
        m_flags->carrega(r);
        m_bytes->carrega(r);
        fillGrid(record);
        HabilitaDesabilitaChipGPRS();
    }

    void save(NortakRecord &record) const override
    {
        const Record r(record);
        for (const ChipEdit &t : m_texts)
            saveTextEdit(t.text, r);
        m_ips.save(r);
        m_flags->salva(r);
        m_bytes->salva(r);
        // The numbers go to the first slots in row order; the grid then shows
        // them as stored, empty rows last.
        std::fill_n(record.begin() + rec::kFonesSMS, kSmsCount * kPhoneBytes, std::uint8_t(0));
        int slot = 0;
        for (int row = 0; row < kSmsCount; ++row) {
            const QString number = m_grid->item(row, kColumnNumero)->text().trimmed();
            if (number.isEmpty())
                continue;
            savePhone(r.subspan(std::size_t(rec::kFonesSMS + kPhoneBytes * slot), kPhoneBytes), number);
            ++slot;
        }
        fillGrid(record);
    }

    void colour(const NortakRecord &record, const NortakRecord *reference) override
    {
        auto bits = [&](int offset, int bit) { return bitColourOf(record, reference, offset, bit); };
        auto bytes = [&](int offset, int length) { return colourOf(record, reference, offset, length); };
        for (const ChipEdit &t : m_texts)
            setTextColour(t.text.edit, bytes(t.text.offset, t.text.length));
        m_ips.colour(bytes);
        m_flags->carregaCores(bits);
        m_bytes->carregaCores(bytes);
        m_reference.reset();
        if (reference)
            m_reference = *reference;
        colourGrid(record);
    }

    QString verify() const override { return m_ips.valid() ? QString() : invalidAddress(); }

private:
    // HabilitaDesabilitaChipGPRS: a chip's texts can be edited while it is
    // used.
    void HabilitaDesabilitaChipGPRS()
    {
        for (const ChipEdit &t : m_texts)
            t.text.edit->setEnabled(m_chips[std::size_t(t.chip - 1)]->isChecked());
    }

    void fillGrid(const NortakRecord &record) const
    {
        m_filling = true;
        const ConstRecord r(record);
        for (int n = 0; n < kSmsCount; ++n) {
            m_grid->item(n, kColumnNumero)
                ->setText(loadPhone(r.subspan(std::size_t(rec::kFonesSMS + kPhoneBytes * n), kPhoneBytes)));
        }
        m_filling = false;
        colourGrid(record);
    }

    void colourGrid(const NortakRecord &record) const
    {
        m_filling = true;
        const NortakRecord *reference = m_reference ? &*m_reference : nullptr;
        for (int n = 0; n < kSmsCount; ++n)
            m_grid->item(n, kColumnNumero)
                ->setForeground(colourOf(record, reference, rec::kFonesSMS + kPhoneBytes * n, kPhoneBytes));
        m_filling = false;
    }

    void readOnlyChanged() override
    {
        if (m_readOnly)
            lockGrid(m_grid);
        else
            m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                                    QAbstractItemView::AnyKeyPressed);
    }

    struct ChipEdit {
        TextEdit text;
        int chip;
    };
    std::vector<ChipEdit> m_texts;
    std::array<QCheckBox *, kChipCount> m_chips{};
    IpEdits m_ips;
    std::unique_ptr<FlagControls> m_flags;
    std::unique_ptr<ByteControls> m_bytes;
    QGroupBox *m_gbFonesSMS = nullptr;
    QTableWidget *m_grid = nullptr;
    std::optional<NortakRecord> m_reference;
    mutable bool m_filling = false;
};

} // namespace

NortakPage *newNortakComunicacaoPage(QWidget *parent)
{
    return new ComunicacaoPage(parent);
}

NortakPage *newNortakMonitoramentoIPPage(QWidget *parent)
{
    return new MonitoramentoIPPage(parent);
}

NortakPage *newNortakEthernetPage(QWidget *parent)
{
    return new EthernetPage(parent);
}

NortakPage *newNortakGPRSPage(QWidget *parent)
{
    return new GPRSPage(parent);
}

} // namespace qel::editor
