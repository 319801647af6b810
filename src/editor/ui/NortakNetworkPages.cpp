// QEL Nortak's communication pages: "Comunicação", "Monitoramento IP",
// "Ethernet" and "GPRS/3G". Same controls and codings as the common
// editor's pages, on QEL Nortak's record offsets and without model rules.
#include "editor/ui/NortakPage.h"

#include "base/Language.h"
#include "editor/CommunicationFields.h"
#include "editor/FieldCodecs.h"
#include "editor/NetworkFields.h"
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

// Same model value as in the general pages' file, passed to every table's inicia().
constexpr std::uint8_t kNortakModel = 37;

// --- record offsets --------------------------------------------------------
namespace rec {
// Bits 2..5 are this page's; bit 7 of the same byte is Geral 1's chkDesBipTempo.
constexpr int kOpcoesComunicacao = 4; // bits 2..5
// Account n is the two bytes at 27915 + 2n, so account 7 ends at 27930, just before
// kIntervaloTeste.
constexpr int kContas = 27915;        // eight accounts of two bytes
constexpr int kIntervaloTeste = 27931;
// Hour here and minute at the next byte; 0xFF in both means no fixed test time.
constexpr int kHoraTeste = 27932; // the minute follows
constexpr int kTmpFalhaAC = 27934;
constexpr int kModoReportagem = 27935;
constexpr int kEthOpcoes = 27936; // bit 0 DHCP, bit 1 DNS by DHCP
// IP, mask, gateway, DNS 1 and DNS 2 at +0, +4, +8, +12 and +16, ending at 27956, right before
// kEthTeste.
constexpr int kEthIps = 27937;    // five addresses of four bytes
constexpr int kEthTeste = 27957;
// 32 bytes each for the SSID (27970..28001) and the password (28003..28034).
constexpr int kWifiSSID = 27970;
constexpr int kWifiSenha = 28003;
// Bits 0 and 1 enable servers 1 and 2 (flag table); bits 2 and 3 choose a name over an address for
// each server (kServerPlaces).
constexpr int kServidores = 28035; // bits 0..3
// One byte holding a kPriorities value, 0..3.
constexpr int kPrioridade = 28036;
constexpr int kGprsTesteLink = 28362;
// Four address bytes each: the primary DNS at 28443..28446 and the secondary at 28447..28450.
constexpr int kGprsDNS1 = 28443;
constexpr int kGprsDNS2 = 28447;
constexpr int kGprsReconexao = 28451;
constexpr int kGprsOpcoes = 28453; // bits 0..3, 6, 7; bit 4 is the smartphone's
constexpr int kEventosSMS = 28460; // bits 0..3
constexpr int kFonesSMS = 28461;   // five numbers of ten bytes
} // namespace rec

constexpr int kAccountCount = 8;
// The record keeps 32 bytes per Wi-Fi field, but the edits accept only 16 characters.
constexpr int kWifiFieldLength = 32;
constexpr int kWifiEditLimit = 16;
// Enough for 65535, the top of the port range.
constexpr int kPortDigits = 5;
constexpr int kSmsCount = 5;

using Record = std::span<std::uint8_t>;
using ConstRecord = std::span<const std::uint8_t>;

// A null title gives an untitled box; each box gets a QVBoxLayout, which labelled() and
// addStretch() rely on.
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
    // A child line widget with zero margins, so its caption and control line up with the group's
    // other lines; the caption gets stretch 1 and the control the given stretch.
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
    // The cast relies on newGroup() having given the box a QVBoxLayout.
    static_cast<QVBoxLayout *>(box->layout())->addStretch();
}

std::span<std::uint8_t, 4> ipAt(Record r, int offset)
{
    // A fixed-extent view of the four address bytes at offset, inside the record itself; the two
    // overloads serve save() and load().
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
        // The edit is the connection's context, so the connection ends with the edit; changed is
        // copied into the lambda.
        QObject::connect(edit, &IpEdit::ipChanged, edit, [changed] { changed(); });
        m_edits.push_back({edit, offset});
    }
    void load(ConstRecord r)
    {
        // Each edit shows the address found at its own offset.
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
    // Each address is coloured by its four bytes together.
    void colour(const std::function<QColor(int, int)> &colourOf)
    {
        for (const Entry &e : m_edits)
            setTextColour(e.edit, colourOf(e.offset, 4));
    }
    bool valid() const
    {
        // False at the first edit that is not valid; with no edits the result is true.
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
    // Kept in the order the addresses were added.
    std::vector<Entry> m_edits;
};

// The address edit goes on its own captioned line in the group.
IpEdit *addIpLine(QGroupBox *box, const char *control, const char *caption)
{
    auto *edit = new IpEdit;
    edit->setObjectName(QString::fromLatin1(control));
    labelled(box, translated(caption), edit);
    return edit;
}

// A line edit of a zero-padded text field (and its edit limit).
struct TextEdit {
    // Set by addText(); entries passed to it carry nullptr here.
    QLineEdit *edit;
    int offset;
    // Bytes of the record field, which may exceed the edit's character limit (32 against 16 for
    // Wi-Fi).
    int length;
    // Chooses loadPin()/savePin() over loadText()/saveText().
    bool pin = false;
};

void setSuffix(QSpinBox *spin, const char *suffix)
{
    // A space before the translated unit, as in " minutos".
    spin->setSuffix(QStringLiteral(" ") + translated(suffix));
}

// A byte of choices: the button of the record's value, or none; with none
// checked the byte keeps its value.
void loadChoice(QButtonGroup *group, int value)
{
    // A value with no button, such as 5 for the report mode, is passed on as -1.
    checkChoice(group, group->button(value) ? value : -1);
}
void saveChoice(const QButtonGroup *group, std::uint8_t &byte)
{
    // With nothing checked the byte is not written, so a value that loadChoice() could not show
    // goes back unchanged: a report mode of 5 stays 5.
    if (group->checkedId() >= 0)
        byte = std::uint8_t(group->checkedId());
}

// The common base of the four pages: the groups the tables fill, and the
// flag and byte tables, addresses and texts it loads, saves and colours
// before the page's own controls.
class NetworkPage : public NortakPage {
public:
    using NortakPage::NortakPage;

    // m_readOnly is set before readOnlyChanged() so the subclass sees the new state; every box
    // from addGroup(), numbered or not, is switched.
    void setReadOnly(bool on) override
    {
        m_readOnly = on;
        for (QGroupBox *box : m_boxes)
            box->setEnabled(!on);
        readOnlyChanged();
    }

    // final: subclasses add to a load only through loadPage(), which runs after the base's tables,
    // addresses and texts.
    void load(const NortakRecord &record) final
    {
        Loading guard(*this);
        const ConstRecord r(record);
        for (const auto &flags : m_flags)
            flags->carrega(r);
        for (const auto &bytes : m_bytes)
            bytes->carrega(r);
        m_ips.load(r);
        for (const TextEdit &t : m_texts) {
            // Each text reads exactly its own length of bytes from its offset.
            const auto field = r.subspan(std::size_t(t.offset), std::size_t(t.length));
            t.edit->setText(t.pin ? loadPin(field) : loadText(field));
        }
        loadPage(record);
    }

    // Same order as load(): the tables, addresses and texts first, then savePage() last.
    void save(NortakRecord &record) const final
    {
        const Record r(record);
        for (const auto &flags : m_flags)
            flags->salva(r);
        for (const auto &bytes : m_bytes)
            bytes->salva(r);
        m_ips.save(r);
        for (const TextEdit &t : m_texts) {
            const auto field = r.subspan(std::size_t(t.offset), std::size_t(t.length));
            if (t.pin)
                savePin(field, t.edit->text());
            else
                saveText(field, t.edit->text());
        }
        savePage(record);
    }

    void colour(const NortakRecord &record, const NortakRecord *reference) final
    {
        // One Colours for the whole call; the lambdas below capture it by reference and are used
        // only while the call lasts.
        const Colours c{record, reference};
        for (const auto &flags : m_flags)
            flags->carregaCores([&c](int offset, int bit) { return c.bit(offset, bit); });
        for (const auto &bytes : m_bytes)
            bytes->carregaCores([&c](int offset, int length) { return c.bytes(offset, length); });
        m_ips.colour([&c](int offset, int length) { return c.bytes(offset, length); });
        for (const TextEdit &t : m_texts)
            setTextColour(t.edit, c.bytes(t.offset, t.length));
        colourPage(c);
    }

    // An address still being typed stops the save.
    QString verify() const override { return m_ips.valid() ? QString() : translated("Endereço IP inválido"); }

protected:
    // The colours of one colour(): record against reference.
    struct Colours {
        // The record being shown; reference may be null and is passed on as is to colourOf() and
        // bitColourOf().
        const NortakRecord &record;
        const NortakRecord *reference;

        // Defaults to a single byte, the usual length of a choice byte.
        QColor bytes(int offset, int length = 1) const { return colourOf(record, reference, offset, length); }
        QColor bit(int offset, int bit) const { return bitColourOf(record, reference, offset, bit); }
    };

    // Hooks for a page's own controls, no-ops by default; each runs after the base's own work.
    virtual void loadPage(const NortakRecord &) {}
    virtual void savePage(NortakRecord &) const {}
    virtual void colourPage(const Colours &) {}
    virtual void readOnlyChanged() {}

    // Every box is kept in m_boxes for setReadOnly() and addStretches(), but only numbers above 0
    // are reachable through group(); a repeated number overwrites the map entry while both boxes
    // stay in m_boxes.
    QGroupBox *addGroup(int number, const char *name, const char *title)
    {
        QGroupBox *box = newGroup(name, title, this);
        m_boxes.push_back(box);
        if (number > 0)
            m_groups[number] = box;
        return box;
    }
    // Throws std::out_of_range for a number that addGroup() did not register.
    QGroupBox *group(int number) const { return m_groups.at(number); }
    std::function<void()> changedHandler()
    {
        return [this] { marcaAlterado(); };
    }

    // The controls of a table, laid out for QEL Nortak; the base loads,
    // saves and colours them.
    FlagControls *addFlags(std::span<const FlagField> table)
    {
        // The controls are created and set up for the model at once, so the returned pointer can
        // be used for lookups at once; m_flags owns it.
        m_flags.push_back(std::make_unique<FlagControls>(table, groupOf(), changedHandler()));
        m_flags.back()->inicia(kNortakModel, 0);
        return m_flags.back().get();
    }
    // As addFlags(), but for byte tables; m_bytes owns the returned pointer.
    ByteControls *addBytes(std::span<const ByteField> table)
    {
        m_bytes.push_back(std::make_unique<ByteControls>(table, groupOf(), changedHandler()));
        m_bytes.back()->inicia(kNortakModel, 0);
        return m_bytes.back().get();
    }
    void addIp(IpEdit *edit, int offset) { m_ips.add(edit, offset, changedHandler()); }
    // The boxes must already exist: each line goes to group(ip.group).
    void addIps(std::span<const IpField> table)
    {
        for (const IpField &ip : table)
            addIp(addIpLine(group(ip.group), ip.control, ip.caption), ip.offset);
    }
    // editLimit caps the characters typed in; field.length stays the number of bytes loaded and
    // saved.
    QLineEdit *addText(QGroupBox *box, const char *control, const char *caption, TextEdit field, int editLimit,
                       int stretch)
    {
        auto *edit = new QLineEdit;
        edit->setObjectName(QString::fromLatin1(control));
        edit->setMaxLength(editLimit);
        labelled(box, translated(caption), edit, stretch);
        // textChanged, unlike textEdited, also fires on the setText() calls of load().
        connect(edit, &QLineEdit::textChanged, this, changedHandler());
        field.edit = edit;
        m_texts.push_back(field);
        return edit;
    }
    // A group of radio buttons on a byte of choices.
    QButtonGroup *addChoiceGroup(QGroupBox *box, std::span<const Choice> choices)
    {
        QButtonGroup *choice = addChoiceButtons(box, choices);
        connect(choice, &QButtonGroup::buttonClicked, this, changedHandler());
        return choice;
    }
    // Each group's lines at its top.
    void addStretches()
    {
        // Run once, after every line has been added, or later lines would land below the stretch.
        for (QGroupBox *box : m_boxes)
            addStretch(box);
    }

    // Read by readOnlyChanged() overrides.
    bool m_readOnly = false;

private:
    // Used by the tables to find the box of each field's group number.
    std::function<QWidget *(int)> groupOf()
    {
        return [this](int number) { return group(number); };
    }

    std::vector<QGroupBox *> m_boxes;
    std::map<int, QGroupBox *> m_groups;
    std::vector<std::unique_ptr<FlagControls>> m_flags;
    std::vector<std::unique_ptr<ByteControls>> m_bytes;
    // The addresses that load(), save(), colour() and verify() handle for every page.
    IpEdits m_ips;
    std::vector<TextEdit> m_texts;
};

// ============================================================================
// "Comunicação"
// ============================================================================

namespace comunicacao_groups {
// Group numbers for the tables; number 0 is left for boxes outside the tables.
constexpr int Contas = 1;
constexpr int Teste = 2;
constexpr int Opcoes = 3;
constexpr int Smartphone = 4;
} // namespace comunicacao_groups

// Bits 2..5 of record byte 4.
const FlagField kComunicacaoFlags[] = {
    {"chkReportRealTime", QEL_TEXT("Reportagem em tempo real"), comunicacao_groups::Opcoes, rec::kOpcoesComunicacao, 2},
    {"chkTensaoBateria", QEL_TEXT("Reportar tensão da bateria"), comunicacao_groups::Opcoes, rec::kOpcoesComunicacao,
     3},
    {"chkBloqReportFalhaCom", QEL_TEXT("Não reportar falha ao comunicar evento"), comunicacao_groups::Opcoes,
     rec::kOpcoesComunicacao, 4},
    {"chkBloqReportSenhaErrada", QEL_TEXT("Não reportar senha incorreta"), comunicacao_groups::Opcoes,
     rec::kOpcoesComunicacao, 5},
};

// A test interval of 0..255 hours and an AC failure time of 1..99 minutes.
const ByteField kComunicacaoBytes[] = {
    {"seIntervaloTmp", QEL_TEXT("Intervalo de tempo"), comunicacao_groups::Teste, rec::kIntervaloTeste, 0, 255},
    {"seTmpFalhaAC", QEL_TEXT("Tempo para reportar falha de AC"), comunicacao_groups::Opcoes, rec::kTmpFalhaAC, 1, 99},
};

// Bit 4 of the GPRS options byte, which kGprsFlags leaves out; this page writes it on its own.
const FlagField kSmartphoneFlag[] = {
    {"cbSmartphone", QEL_TEXT("Habilitar comunicação com Smartphone (Android e iOS)"), comunicacao_groups::Smartphone,
     rec::kGprsOpcoes, 4},
};

// Only these four bytes show a button; any other value leaves all unchecked and is kept on save.
const Choice kReportModes[] = {
    {0, "rbRepDesabilitado", QEL_TEXT("Desabilitado")},
    {4, "rbRepRegularIP", QEL_TEXT("Regular IP")},
    {6, "rbRepDuploIP", QEL_TEXT("Duplo IP")},
    {8, "rbRepRadio", QEL_TEXT("Rádio")},
};

// Object names of the eight account edits, in the order of the account slots.
const char *const kAccountNames[kAccountCount] = {"meConta0", "meConta1", "meConta2", "meConta3",
                                                  "meConta4", "meConta5", "meConta6", "meConta7"};

// Page 7: accounts, periodic test, communication options, report mode and the smartphone bit.
class ComunicacaoPage : public NetworkPage {
public:
    explicit ComunicacaoPage(QWidget *parent) : NetworkPage(7, QEL_TEXT("Comunicação"), parent)
    {
        namespace G = comunicacao_groups;
        auto *layout = new QGridLayout(this);
        auto changed = changedHandler();

        QGroupBox *contas = addGroup(G::Contas, "gbContas", QEL_TEXT("Contas Monitoramento"));
        // Up to kAccountLength characters, all from kAccountCharacters; the escape lets any of
        // them stand inside the character class.
        const QString pattern = QStringLiteral("[%1]{0,%2}")
                                    .arg(QRegularExpression::escape(QString::fromLatin1(kAccountCharacters)))
                                    .arg(kAccountLength);
        for (int n = 0; n < kAccountCount; ++n) {
            auto *edit = new QLineEdit;
            edit->setObjectName(QString::fromLatin1(kAccountNames[n]));
            edit->setMaxLength(kAccountLength);
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
            // Captions run from "Conta 0" to "Conta 7", the slot's index.
            labelled(contas, Translate(QStringLiteral("Conta")) + QLatin1Char(' ') + QString::number(n), edit);
            // textEdited is user input only, so loadPage()'s setText() marks nothing through it.
            connect(edit, &QLineEdit::textEdited, this, changed);
            m_accounts[std::size_t(n)] = edit;
        }
        // The accounts span rows 0..2 of column 0; the other groups stack in column 1.
        layout->addWidget(contas, 0, 0, 3, 1);

        QGroupBox *teste = addGroup(G::Teste, "gbTestePeriodico", QEL_TEXT("Teste periódico"));
        layout->addWidget(teste, 0, 1);
        // An untitled options box at row 1; the flags and the AC failure time go into it.
        layout->addWidget(addGroup(G::Opcoes, "gbOpcoesComunicacao", nullptr), 1, 1);
        ByteControls *bytes = addBytes(kComunicacaoBytes);
        // The spin boxes come from the table just added, looked up by control name.
        setSuffix(bytes->spin("seIntervaloTmp"), "horas");
        setSuffix(bytes->spin("seTmpFalhaAC"), "minutos");
        addFlags(kComunicacaoFlags);

        m_chkHorario = new QCheckBox(translated("Horário"));
        m_chkHorario->setObjectName(QStringLiteral("chkHorarioTestePer"));
        m_dtHora = new QTimeEdit;
        m_dtHora->setObjectName(QStringLiteral("dtHoraTestePeriodico"));
        m_dtHora->setDisplayFormat(QStringLiteral("HH:mm"));
        auto *horario = new QWidget(teste);
        auto *horarioLayout = new QHBoxLayout(horario);
        horarioLayout->setContentsMargins(0, 0, 0, 0);
        // The check box takes the spare width, leaving the time edit at its natural size.
        horarioLayout->addWidget(m_chkHorario, 1);
        horarioLayout->addWidget(m_dtHora);
        teste->layout()->addWidget(horario);
        // chkHorarioTestePerClick
        connect(m_chkHorario, &QCheckBox::clicked, this, [this](bool checked) {
            // The time edit is shown only while a fixed test time is chosen.
            m_dtHora->setVisible(checked);
            marcaAlterado();
        });
        // timeChanged also fires on the setTime() in loadPage().
        connect(m_dtHora, &QTimeEdit::timeChanged, this, [this] { marcaAlterado(); });

        // Number 0 keeps this box out of the group map: nothing but the report-mode buttons goes
        // in it.
        m_gbModo = addGroup(0, "gbModoReportagem", QEL_TEXT("Modo de Reportagem"));
        m_modo = addChoiceGroup(m_gbModo, kReportModes);
        layout->addWidget(m_gbModo, 2, 1);

        // Not one of the base's tables: it is written only while usable.
        QGroupBox *smartphone = addGroup(G::Smartphone, "gbSmartphone", QEL_TEXT("Smartphone"));
        // Kept outside the base's tables, so the base neither loads nor saves it; its group lookup
        // ignores the number and always gives the smartphone box.
        m_smartphone = std::make_unique<FlagControls>(
            kSmartphoneFlag, [smartphone](int) { return smartphone; }, changed);
        m_smartphone->inicia(kNortakModel, 0);
        // The check box made by FlagControls for kSmartphoneFlag; its enabled state decides in
        // savePage() whether bit 4 is written.
        m_cbSmartphone = findChild<QCheckBox *>(QStringLiteral("cbSmartphone"));
        // Spans both columns of row 3, under the other groups.
        layout->addWidget(smartphone, 3, 0, 1, 2);

        addStretches();
        layout->setRowStretch(4, 1);
        layout->setColumnStretch(2, 1);
    }

private:
    void loadPage(const NortakRecord &record) override
    {
        const ConstRecord r(record);
        for (int n = 0; n < kAccountCount; ++n)
            m_accounts[std::size_t(n)]->setText(loadAccount(r, rec::kContas + 2 * n));
        m_smartphone->carrega(r);
        const int hour = record[rec::kHoraTeste];
        const int minute = record[rec::kHoraTeste + 1];
        // Both bytes must make a real time: 0xFF, 0xFF leaves the box unchecked and the time edit
        // hidden.
        const bool fixed = hour <= 23 && minute <= 59;
        m_chkHorario->setChecked(fixed);
        // The placeholder 00:00:01 is shown as 00:00 under HH:mm.
        m_dtHora->setTime(fixed ? QTime(hour, minute) : QTime(0, 0, 1));
        m_dtHora->setVisible(fixed);
        loadChoice(m_modo, record[rec::kModoReportagem]);
    }

    void savePage(NortakRecord &record) const override
    {
        const Record r(record);
        for (int n = 0; n < kAccountCount; ++n)
            saveAccount(r, rec::kContas + 2 * n, m_accounts[std::size_t(n)]->text());
        // While the check box is disabled, bit 4 of the GPRS options keeps the record's value.
        if (m_cbSmartphone->isEnabled())
            m_smartphone->salva(r);
        const bool fixed = m_chkHorario->isChecked();
        const QTime time = m_dtHora->time();
        // Without a fixed time both bytes become 0xFF, which loadPage() reads back as no fixed
        // time, since 255 is more than 23.
        record[rec::kHoraTeste] = fixed ? std::uint8_t(time.hour()) : 0xFF;
        record[rec::kHoraTeste + 1] = fixed ? std::uint8_t(time.minute()) : 0xFF;
        // With no mode button checked, the byte keeps its value.
        saveChoice(m_modo, record[rec::kModoReportagem]);
    }

    void colourPage(const Colours &c) override
    {
        for (int n = 0; n < kAccountCount; ++n)
            setTextColour(m_accounts[std::size_t(n)], c.bytes(rec::kContas + 2 * n, 2));
        m_smartphone->carregaCores([&c](int offset, int bit) { return c.bit(offset, bit); });
        // The check box and the time edit share the colour of the hour and minute bytes together.
        setTextColour(m_chkHorario, c.bytes(rec::kHoraTeste, 2));
        setTextColour(m_dtHora, c.bytes(rec::kHoraTeste, 2));
        setTextColour(m_gbModo, c.bytes(rec::kModoReportagem));
    }

    std::array<QLineEdit *, kAccountCount> m_accounts{};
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

const FlagField kMonitoramentoFlags[] = {
    {"chkMonIPSrv1Habilitar", QEL_TEXT("Habilitar transmissão e recepção de eventos através deste servidor"),
     monitoramento_group::Servidor1, rec::kServidores, 0},
    {"chkMonIPSrv2Habilitar", QEL_TEXT("Habilitar transmissão e recepção de eventos através deste servidor"),
     monitoramento_group::Servidor2, rec::kServidores, 1},
};

// Two-byte ports at 28041 and 28087, each limited to 1024..65535.
const ByteField kMonitoramentoPorts[] = {
    {"seMonIPSrv1Porta", QEL_TEXT("Porta"), monitoramento_group::Servidor1, 28041, 1024, 65535, allModels(), 2},
    {"seMonIPSrv2Porta", QEL_TEXT("Porta"), monitoramento_group::Servidor2, 28087, 1024, 65535, allModels(), 2},
};

// The button ids are the bytes stored at kPrioridade.
const Choice kPriorities[] = {
    {0, "rbSomenteEthernet", QEL_TEXT("Somente Ethernet")},
    {1, "rbSomenteGPRS", QEL_TEXT("Somente GPRS")},
    {2, "rbEthernetDepoisGPRS", QEL_TEXT("Ethernet depois GPRS")},
    {3, "rbGPRSDepoisEthernet", QEL_TEXT("GPRS depois Ethernet")},
};

// The servers' controls are the common page's; their places are QEL
// Nortak's (the by-name bits in rec::kServidores).
const ServerPlace kServerPlaces[kServerCount] = {{28037, 28043, 2}, {28083, 28089, 3}};

// Button ids in each server's kind group, matching the by-name bit's value.
constexpr int kByAddress = 0;
constexpr int kByName = 1;

// Page 13: two servers, each given by address or by name, with their port and enable bit, plus the
// Ethernet/GPRS priority.
class MonitoramentoIPPage : public NetworkPage {
public:
    explicit MonitoramentoIPPage(QWidget *parent) : NetworkPage(13, QEL_TEXT("Monitoramento IP"), parent)
    {
        auto *layout = new QGridLayout(this);
        auto changed = changedHandler();
        for (int i = 0; i < kServerCount; ++i) {
            const ServerControls &names = serverControls()[std::size_t(i)];
            // Registered under the server's group number, so the flag and port tables below find
            // the box.
            QGroupBox *box = addGroup(names.group, names.box, names.title);
            layout->addWidget(box, 0, i);
            Server &server = m_servers[std::size_t(i)];
            auto *ip = new IpEdit;
            ip->setObjectName(QString::fromLatin1(names.ip));
            server.name = new QLineEdit;
            server.name->setObjectName(QString::fromLatin1(names.name));
            server.name->setMaxLength(kServerNameLength);
            server.kind = new QButtonGroup(box);
            // IP is id 0 and DNS id 1, so checkedId() == kByName tells savePage() to set the
            // server's bit.
            server.kind->addButton(addChoiceLine(box, names.byAddress, translated("IP"), ip), kByAddress);
            server.kind->addButton(addChoiceLine(box, names.byName, translated("DNS"), server.name), kByName);
            // The base loads, saves and colours this address, and verify() checks it.
            addIp(ip, kServerPlaces[i].ip);
            // textChanged also fires on the setText() of loadPage().
            connect(server.name, &QLineEdit::textChanged, this, changed);
            connect(server.kind, &QButtonGroup::buttonClicked, this, changed);
        }
        // After the loop, since the tables look up the server boxes through group().
        addFlags(kMonitoramentoFlags);
        ByteControls *ports = addBytes(kMonitoramentoPorts);
        for (const ServerControls &names : serverControls()) {
            QSpinBox *port = ports->spin(names.port);
            // The blocker keeps the default port from marking the page changed; the default shows
            // until a record is loaded.
            const QSignalBlocker quiet(port);
            port->setValue(kDefaultPort);
            // Five digits: 65535 is a port.
            if (auto *edit = port->findChild<QLineEdit *>())
                edit->setMaxLength(kPortDigits);
        }

        // Number 0: only the priority buttons go in this box.
        m_gbPrioridade = addGroup(0, "gbPrioridade", QEL_TEXT("Prioridade na comunicação"));
        m_prioridade = addChoiceGroup(m_gbPrioridade, kPriorities);
        layout->addWidget(m_gbPrioridade, 1, 0);

        addStretches();
        layout->setRowStretch(2, 1);
    }

private:
    void loadPage(const NortakRecord &record) override
    {
        const ConstRecord r(record);
        for (int i = 0; i < kServerCount; ++i) {
            const ServerPlace &place = kServerPlaces[i];
            const Server &server = m_servers[std::size_t(i)];
            // Example: kServidores = 0x05 sets bits 0 and 2, so server 1 is enabled and given by
            // name, and server 2 by address.
            const bool byName = (record[rec::kServidores] >> place.byNameBit & 1) != 0;
            checkChoice(server.kind, byName ? kByName : kByAddress);
            // The name field is read whichever kind is chosen, so a name kept while an address is
            // in use survives a round trip.
            server.name->setText(loadText(r.subspan(std::size_t(place.name), kServerNameLength)));
        }
        loadChoice(m_prioridade, record[rec::kPrioridade]);
    }

    void savePage(NortakRecord &record) const override
    {
        const Record r(record);
        for (int i = 0; i < kServerCount; ++i) {
            const ServerPlace &place = kServerPlaces[i];
            const Server &server = m_servers[std::size_t(i)];
            const std::uint8_t mask = std::uint8_t(1u << place.byNameBit);
            // Only the by-name bit changes here; with no button checked (-1) the bit is cleared,
            // as for an address.
            if (server.kind->checkedId() == kByName)
                record[rec::kServidores] |= mask;
            else
                record[rec::kServidores] &= std::uint8_t(~mask);
            // The name is written even when the address is chosen.
            saveText(r.subspan(std::size_t(place.name), kServerNameLength), server.name->text());
        }
        saveChoice(m_prioridade, record[rec::kPrioridade]);
    }

    void colourPage(const Colours &c) override
    {
        for (int i = 0; i < kServerCount; ++i) {
            const ServerPlace &place = kServerPlaces[i];
            const Server &server = m_servers[std::size_t(i)];
            // Both buttons of a server take the colour of its by-name bit.
            const QColor kind = c.bit(rec::kServidores, place.byNameBit);
            for (QAbstractButton *button : server.kind->buttons())
                setTextColour(button, kind);
            setTextColour(server.name, c.bytes(place.name, kServerNameLength));
        }
        setTextColour(m_gbPrioridade, c.bytes(rec::kPrioridade));
    }

    struct Server {
        QLineEdit *name = nullptr;
        QButtonGroup *kind = nullptr;
    };
    // One entry per server, in the order of kServerPlaces.
    std::array<Server, kServerCount> m_servers{};
    QGroupBox *m_gbPrioridade = nullptr;
    QButtonGroup *m_prioridade = nullptr;
};

// ============================================================================
// "Ethernet"
// ============================================================================

namespace ethernet_groups {
// Group numbers for the tables; each box is added under its number in the constructor.
constexpr int ConfigIP = 1;
constexpr int DNS = 2;
constexpr int Teste = 3;
constexpr int Wifi = 4;
} // namespace ethernet_groups

// A link signal every 1..255 minutes.
const ByteField kEthernetBytes[] = {
    {"eeEthTeste", QEL_TEXT("Transmitir sinal de LINK ETH a cada"), ethernet_groups::Teste, rec::kEthTeste, 1, 255},
};

// Two DHCP choices on bits 0 and 1 of kEthOpcoes, each shown as a pair of radio buttons in its
// group.
const DhcpField kDhcp[] = {
    {"rbEthDHCP", QEL_TEXT("Obter endereço IP automaticamente (DHCP)"), "rbEthUsarConf", ethernet_groups::ConfigIP,
     rec::kEthOpcoes, 0},
    {"rbEthDNSDHCP_Ext", QEL_TEXT("Obter servidores DNS automaticamente (DHCP)"), "rbEthUsarConfDNS_Ext",
     ethernet_groups::DNS, rec::kEthOpcoes, 1},
};

// The five consecutive addresses, four bytes apart from kEthIps.
const IpField kEthernetIps[] = {
    {"ipeEthIpLocal", QEL_TEXT("Endereço IP local"), ethernet_groups::ConfigIP, rec::kEthIps},
    {"ipeEthMascara", QEL_TEXT("Máscara de sub-rede"), ethernet_groups::ConfigIP, rec::kEthIps + 4},
    {"ipeEthGateway", QEL_TEXT("Gateway"), ethernet_groups::ConfigIP, rec::kEthIps + 8},
    {"ipeEthServDNS1", QEL_TEXT("Servidor DNS 1"), ethernet_groups::DNS, rec::kEthIps + 12},
    {"ipeEthServDNS2", QEL_TEXT("Servidor DNS 2"), ethernet_groups::DNS, rec::kEthIps + 16},
};

// Page 14: fixed or DHCP addresses, DNS, the link test interval and the Wi-Fi name and password.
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

        for (const DhcpField &d : kDhcp) {
            QGroupBox *box = group(d.group);
            auto *dhcp = new QRadioButton(translated(d.dhcpCaption), box);
            dhcp->setObjectName(QString::fromLatin1(d.dhcpControl));
            auto *fixed = new QRadioButton(translated("Usar as seguintes configurações"), box);
            fixed->setObjectName(QString::fromLatin1(d.fixedControl));
            auto *choice = new QButtonGroup(box);
            // The DHCP button has id 1 and the fixed button id 0, equal to the bit's value, so
            // loadPage() can pass the bit as the id.
            choice->addButton(dhcp, 1);
            choice->addButton(fixed, 0);
            box->layout()->addWidget(dhcp);
            box->layout()->addWidget(fixed);
            connect(choice, &QButtonGroup::buttonClicked, this, changed);
            // The pointer is to an entry of the static kDhcp table, so it stays valid for the
            // page's lifetime.
            m_dhcp.push_back({choice, &d});
        }
        // After the boxes exist, since each address line goes into group(ip.group).
        addIps(kEthernetIps);
        setSuffix(addBytes(kEthernetBytes)->spin("eeEthTeste"), "minutos");

        // 32 record bytes per field, at most 16 typed characters; stretch 2 widens the edit beside
        // its caption.
        addText(wifi, "edWifiSSID", "SSID", {nullptr, rec::kWifiSSID, kWifiFieldLength}, kWifiEditLimit, 2);
        addText(wifi, "edWifiSenha", "Senha", {nullptr, rec::kWifiSenha, kWifiFieldLength}, kWifiEditLimit, 2)
            ->setEchoMode(QLineEdit::Password);

        addStretches();
        layout->setRowStretch(2, 1);
        layout->setColumnStretch(2, 1);
    }

private:
    void loadPage(const NortakRecord &record) override
    {
        for (const Dhcp &d : m_dhcp)
            checkChoice(d.choice, record[std::size_t(d.field->offset)] >> d.field->bit & 1);
    }

    void savePage(NortakRecord &record) const override
    {
        for (const Dhcp &d : m_dhcp) {
            std::uint8_t &byte = record[std::size_t(d.field->offset)];
            const std::uint8_t mask = std::uint8_t(1u << d.field->bit);
            // With neither button checked, the bit keeps its value.
            if (d.choice->checkedId() == 1)
                byte |= mask;
            else if (d.choice->checkedId() == 0)
                byte &= std::uint8_t(~mask);
        }
    }

    void colourPage(const Colours &c) override
    {
        for (const Dhcp &d : m_dhcp) {
            // Both buttons of a choice take the colour of its one bit.
            const QColor colour = c.bit(d.field->offset, d.field->bit);
            for (QAbstractButton *button : d.choice->buttons())
                setTextColour(button, colour);
        }
    }

    struct Dhcp {
        QButtonGroup *choice;
        // Points into kDhcp for the byte offset and bit.
        const DhcpField *field;
    };
    std::vector<Dhcp> m_dhcp;
};

// ============================================================================
// "GPRS/3G"
// ============================================================================

namespace gprs_groups {
// Chip1 and Chip2 are also the chip numbers of kChipTexts, which the constructor passes straight
// to group().
constexpr int Chip1 = 1;
constexpr int Chip2 = 2;
constexpr int DNS = 3;
constexpr int Teste = 4;
constexpr int SMS = 5;
constexpr int EventosSMS = 6;
} // namespace gprs_groups

// Bits 0..3, 6 and 7 of the GPRS options and bits 0..3 of the SMS events byte; bit 4 of the
// options is left to the Comunicação page.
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

// A link signal every 0..255 minutes and a reconnection wait of 0..20 minutes.
const ByteField kGprsBytes[] = {
    {"seGPRSTesteLink", QEL_TEXT("Transmitir sinal de LINK GPRS a cada"), gprs_groups::Teste, rec::kGprsTesteLink, 0,
     255},
    {"SEGPRSReconnectionTime", QEL_TEXT("Em caso de falha na comunicação aguardar"), gprs_groups::Teste,
     rec::kGprsReconexao, 0, 20},
};

// Per chip: login 16, password 16, APN 34 and a four-digit PIN; chip 1 runs from 28189 to 28258
// and chip 2 from 28285 to 28354.
const TextField kChipTexts[] = {
    {"edGPRSLoginChip1", QEL_TEXT("Login"), 1, 28189, 16}, {"edGPRSSenhaChip1", QEL_TEXT("Senha"), 1, 28205, 16},
    {"edGPRSAPNChip1", QEL_TEXT("APN"), 1, 28221, 34},     {"medGPRSPINChip1", QEL_TEXT("PIN"), 1, 28255, 4, true},
    {"edGPRSLoginChip2", QEL_TEXT("Login"), 2, 28285, 16}, {"edGPRSSenhaChip2", QEL_TEXT("Senha"), 2, 28301, 16},
    {"edGPRSAPNChip2", QEL_TEXT("APN"), 2, 28317, 34},     {"medGPRSPINChip2", QEL_TEXT("PIN"), 2, 28351, 4, true},
};

const IpField kGprsIps[] = {
    {"ipeGPRSServDNS1", QEL_TEXT("Servidor primário"), gprs_groups::DNS, rec::kGprsDNS1},
    {"ipeGPRSServDNS2", QEL_TEXT("Servidor secundário"), gprs_groups::DNS, rec::kGprsDNS2},
};

// Shown until a record is loaded.
constexpr int kGprsDefaultTesteLink = 1;
constexpr int kGprsDefaultReconexao = 5;
// The column of the SMS grid that holds the phone number.
constexpr int kColumnNumero = 1;

// Page 15: two SIM chips with their texts, DNS, link test, SMS options and events, and a grid of
// five SMS phone numbers.
class GPRSPage : public NetworkPage {
public:
    explicit GPRSPage(QWidget *parent) : NetworkPage(15, QEL_TEXT("GPRS/3G"), parent)
    {
        namespace G = gprs_groups;
        auto *layout = new QGridLayout(this);
        layout->addWidget(addGroup(G::Chip1, "gbGPRSChip1", nullptr), 0, 0);
        layout->addWidget(addGroup(G::Chip2, "gbGPRSChip2", nullptr), 0, 1);
        layout->addWidget(addGroup(G::DNS, "gbGPRSDNS", QEL_TEXT("DNS")), 1, 0);
        layout->addWidget(addGroup(G::Teste, "gbGPRSTeste", nullptr), 1, 1);
        layout->addWidget(addGroup(G::SMS, "gbSMS", nullptr), 2, 0);
        layout->addWidget(addGroup(G::EventosSMS, "gbEventosSMS", nullptr), 2, 1);

        // Before the lookups below, since the chip check boxes are made by this table.
        addFlags(kGprsFlags);
        for (int chip = 1; chip <= kChipCount; ++chip) {
            // Found by the object name the table gave it.
            QCheckBox *box = findChild<QCheckBox *>(QStringLiteral("chkGPRSChip%1").arg(chip));
            m_chips[std::size_t(chip - 1)] = box;
            // chkGPRSChip1Click / chkGPRSChip2Click: the box's table marks the
            // change.
            connect(box, &QCheckBox::clicked, this, [this] { HabilitaDesabilitaChipGPRS(); });
        }
        for (const TextField &field : kChipTexts) {
            // The edit limit equals the field's byte length; PIN edits get stretch 0 and the
            // others stretch 2.
            QLineEdit *edit =
                addText(group(field.chip), field.control, field.caption,
                        {nullptr, field.offset, field.length, field.pin}, field.length, field.pin ? 0 : 2);
            // A PIN takes up to four digits; the other texts take printable ASCII (0x20..0x7E) up
            // to their length.
            const QString pattern = field.pin ? QStringLiteral("[0-9]{0,%1}").arg(field.length)
                                              : QStringLiteral("[\\x20-\\x7E]{0,%1}").arg(field.length);
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
            // Remembered with its chip, so HabilitaDesabilitaChipGPRS() can follow the chip's
            // check box.
            m_chipEdits.push_back({edit, field.chip});
        }
        addIps(kGprsIps);

        ByteControls *bytes = addBytes(kGprsBytes);
        QSpinBox *teste = bytes->spin("seGPRSTesteLink");
        QSpinBox *reconexao = bytes->spin("SEGPRSReconnectionTime");
        setSuffix(teste, "minutos");
        setSuffix(reconexao, "minutos para reconectar");
        {
            // The blockers keep the defaults from marking the page changed.
            const QSignalBlocker quiet1(teste);
            const QSignalBlocker quiet2(reconexao);
            teste->setValue(kGprsDefaultTesteLink);
            reconexao->setValue(kGprsDefaultReconexao);
        }

        m_gbFonesSMS = addGroup(0, "gbFonesSMS", QEL_TEXT("Telefones para SMS"));
        // Number 0: the grid's box is not looked up by the tables.
        m_grid = makeGrid("GridFoneSMS", m_gbFonesSMS);
        m_gbFonesSMS->layout()->addWidget(m_grid);
        // Column 1 edits take only kPhoneCharacters, up to kPhoneDigits.
        auto *numero = new TextCellDelegate(QString::fromLatin1(kPhoneCharacters), kPhoneDigits, m_grid);
        numero->setToolTip(smsPhoneHint());
        m_grid->setItemDelegateForColumn(kColumnNumero, numero);
        // The rows and items must exist before the item(row, kColumnNumero) calls of fillGrid(),
        // colourGrid() and savePage().
        fillSmsPhoneGrid(m_grid, kSmsCount);
        // Changes made while m_filling is set (filling and colouring) mark nothing.
        connect(m_grid, &QTableWidget::itemChanged, this, [this] {
            if (!m_filling)
                marcaAlterado();
        });
        layout->addWidget(m_gbFonesSMS, 3, 0, 1, 2);
        // Sets the grid's edit triggers for the current read-only state.
        readOnlyChanged();

        addStretches();
        layout->setRowStretch(4, 1);
    }

private:
    void loadPage(const NortakRecord &record) override
    {
        // The base has already loaded the chip flags, so the enabling below follows the record.
        fillGrid(record);
        HabilitaDesabilitaChipGPRS();
    }

    void savePage(NortakRecord &record) const override
    {
        const Record r(record);
        // The numbers go to the first slots in row order; the grid then shows
        // them as stored, empty rows last.
        std::fill_n(record.begin() + rec::kFonesSMS, kSmsCount * kPhoneBytes, std::uint8_t(0));
        int slot = 0;
        for (int row = 0; row < kSmsCount; ++row) {
            // Whitespace alone counts as empty: rows "", "123", " ", "456" and "" fill slots 0 and
            // 1 and leave 2..4 zeroed.
            const QString number = m_grid->item(row, kColumnNumero)->text().trimmed();
            if (number.isEmpty())
                continue;
            savePhone(r.subspan(std::size_t(rec::kFonesSMS + kPhoneBytes * slot), kPhoneBytes), number);
            ++slot;
        }
        // Redraws the grid from the record just written, which is why fillGrid() and colourGrid()
        // are const and m_filling is mutable.
        fillGrid(record);
    }

    void colourPage(const Colours &c) override
    {
        // The reference is copied, so the colouring after each later save can compare against it;
        // reset first so a null reference clears an old copy.
        m_reference.reset();
        if (c.reference)
            m_reference = *c.reference;
        colourGrid(c.record);
    }

    // HabilitaDesabilitaChipGPRS: a chip's texts can be edited while it is
    // used.
    void HabilitaDesabilitaChipGPRS()
    {
        // Chip n's edits follow the check box at index n - 1.
        for (const ChipEdit &t : m_chipEdits)
            t.edit->setEnabled(m_chips[std::size_t(t.chip - 1)]->isChecked());
    }

    void fillGrid(const NortakRecord &record) const
    {
        // Set while the texts are replaced, so itemChanged marks nothing.
        m_filling = true;
        const ConstRecord r(record);
        for (int n = 0; n < kSmsCount; ++n) {
            // Row n shows the number in slot n, kPhoneBytes bytes from kFonesSMS + kPhoneBytes *
            // n.
            m_grid->item(n, kColumnNumero)
                ->setText(loadPhone(r.subspan(std::size_t(rec::kFonesSMS + kPhoneBytes * n), kPhoneBytes)));
        }
        m_filling = false;
        // Colours the new texts against the reference kept by colourPage().
        colourGrid(record);
    }

    void colourGrid(const NortakRecord &record) const
    {
        m_filling = true;
        // Null when colourPage() had no reference.
        const NortakRecord *reference = m_reference ? &*m_reference : nullptr;
        for (int n = 0; n < kSmsCount; ++n)
            m_grid->item(n, kColumnNumero)
                ->setForeground(colourOf(record, reference, rec::kFonesSMS + kPhoneBytes * n, kPhoneBytes));
        m_filling = false;
    }

    void readOnlyChanged() override
    {
        // Read-only locks the grid; otherwise a cell can be edited by double-click, by a click on
        // a selected cell or by typing.
        if (m_readOnly)
            lockGrid(m_grid);
        else
            m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                                    QAbstractItemView::AnyKeyPressed);
    }

    struct ChipEdit {
        QLineEdit *edit;
        // 1 or 2, the chip whose check box enables the edit.
        int chip;
    };
    std::vector<ChipEdit> m_chipEdits;
    std::array<QCheckBox *, kChipCount> m_chips{};
    QGroupBox *m_gbFonesSMS = nullptr;
    QTableWidget *m_grid = nullptr;
    // Copy of the last reference record, empty when there was none.
    std::optional<NortakRecord> m_reference;
    // Mutable because the const fillGrid() and colourGrid() set it.
    mutable bool m_filling = false;
};

} // namespace

// The network page classes live in the anonymous namespace; these functions are how the rest of
// the editor creates them, as NortakPage pointers.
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
