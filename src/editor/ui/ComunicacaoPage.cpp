/*
 * Builds and runs the communication page: a grid of dial numbers, account edits, table-driven byte
 * and flag controls, the periodic-test time and three radio groups whose button ids are record
 * values. IniciaPaginaComunicacao must run first for a model and firmware, as it rebuilds the grid
 * rows and decides which accounts, groups and buttons apply. CarregaPaginaComunicacao then fills
 * the controls from the record, SalvaPaginaComunicacao writes them back, and
 * CarregaCoresPaginaComunicacao colours each control by the record bytes it covers. m_filling is
 * raised while code writes grid cells, so only the operator's edits mark the page changed.
 */
#include "editor/ui/ComunicacaoPage.h"

#include "base/Language.h"
#include "editor/FieldCodecs.h"
#include "editor/ProgramacaoCore.h"
#include "editor/ui/GridEditors.h"
#include "editor/ui/PageLayout.h"
#include "editor/ui/TFrameProgramacao.h"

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
#include <QSpinBox>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace qel::editor {
namespace {

namespace G = comunicacao_group;

constexpr int kColumnTelefone = 0;
constexpr int kColumnFuncao = 1;
constexpr int kColumnNumero = 2;
// kComputerRow is 0-based, so row 2 holds the third number, the one computerNumberEditable locks
// per model.
constexpr int kComputerRow = 2; // number 3

// Each group gets a vertical layout up front, so callers may add lines through box->layout() at
// once.
QGroupBox *newGroup(const char *name, const QString &title, QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    box->setObjectName(QString::fromLatin1(name));
    new QVBoxLayout(box);
    return box;
}

// A label and a control side by side, as one line of a group.
QWidget *labelled(const QString &caption, QWidget *control)
{
    auto *line = new QWidget;
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(caption), 1);
    layout->addWidget(control);
    return line;
}

} // namespace

// Hidden buttons are also disabled, and Disabled ones stay visible; the checkChoice call with -1
// then leaves no button checked until a load picks one.
void applyChoiceUse(QButtonGroup *group, const std::function<Presence(int)> &use)
{
    for (QAbstractButton *button : group->buttons()) {
        const Presence presence = use(group->id(button));
        button->setVisible(presence != Presence::Hidden);
        button->setEnabled(presence == Presence::Enabled);
    }
    checkChoice(group, -1);
}

ComunicacaoPage::ComunicacaoPage(TFrameProgramacao &frame) : ProgramacaoPage(frame, PageId::Comunicacao)
{
    auto *layout = new QGridLayout(this);

    m_gbTelefones = newGroup("gbTelefones", translated("Telefones"), this);
    m_gridFones = new QTableWidget(m_gbTelefones);
    m_gridFones->setObjectName(QStringLiteral("GridFones"));
    m_gridFones->verticalHeader()->hide();
    m_gridFones->verticalHeader()->setDefaultSectionSize(20);
    m_gridFones->setSelectionMode(QAbstractItemView::SingleSelection);
    m_gbTelefones->layout()->addWidget(m_gridFones);
    // Cells of the number column are typed through a delegate limited to kPhoneCharacters and at
    // most kPhoneDigits.
    auto *numero = new TextCellDelegate(QString::fromLatin1(kPhoneCharacters), kPhoneDigits, m_gridFones);
    numero->setToolTip(translated("Digite o caracter \",\" vírgula para representar espaço (pausa)"));
    m_gridFones->setItemDelegateForColumn(kColumnNumero, numero);
    connect(m_gridFones, &QTableWidget::itemChanged, this, [this] { cellChanged(); });
    layout->addWidget(m_gbTelefones, 0, 0, 1, 2);

    m_gbContas = newGroup("gbContas", QString(), this);
    // The account characters are regex-escaped into a class, so the validator takes 0 to
    // kAccountLength of them and an empty account is accepted.
    const QString accountPattern = QStringLiteral("[%1]{0,%2}")
                                       .arg(QRegularExpression::escape(QString::fromLatin1(kAccountCharacters)))
                                       .arg(kAccountLength);
    for (const AccountField &field : accountFields()) {
        auto *edit = new QLineEdit;
        edit->setObjectName(QString::fromLatin1(field.control));
        edit->setMaxLength(kAccountLength);
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(accountPattern), edit));
        QWidget *line = labelled(translated(field.caption), edit);
        m_gbContas->layout()->addWidget(line);
        connect(edit, &QLineEdit::textEdited, this, [this] { marcaAlterado(); });
        // Account keeps a pointer to the field of accountFields(); applies stays false until
        // IniciaPaginaComunicacao sets it.
        m_accounts.push_back({&field, line, edit});
    }
    layout->addWidget(m_gbContas, 1, 0);

    m_groups[G::AcessoRemoto] = newGroup("gbAcessoRemoto", translated("Acesso Remoto"), this);
    m_groups[G::Opcoes] = newGroup("gbOpcoesComunicacao", QString(), this);
    m_groups[G::TestePeriodico] = newGroup("gbTestePeriodico", QString(), this);
    m_groups[G::Smartphone] = newGroup("gbSmartphone", QString(), this);
    layout->addWidget(m_groups[G::AcessoRemoto], 1, 1);
    layout->addWidget(m_groups[G::Opcoes], 2, 0);
    layout->addWidget(m_groups[G::TestePeriodico], 2, 1);
    layout->addWidget(m_groups[G::Smartphone], 4, 0, 1, 2);

    // The byte and flag controls place themselves through groupOf, so m_groups must be filled
    // before they are built, and group uses at(), which throws for a group number never created.
    auto changed = [this] { marcaAlterado(); };
    auto groupOf = [this](int number) { return group(number); };
    m_bytes = std::make_unique<ByteControls>(comunicacaoBytes(), groupOf, changed);
    m_flags = std::make_unique<FlagControls>(comunicacaoFlags(), groupOf, changed);
    // The spin is found by its control name in the comunicacaoBytes table.
    m_bytes->spin("seIntervaloTmp")->setSuffix(QStringLiteral(" ") + translated("horas"));

    m_chkHorarioTestePer = new QCheckBox(translated("Horário"));
    m_chkHorarioTestePer->setObjectName(QStringLiteral("chkHorarioTestePer"));
    m_dtHoraTestePeriodico = new QTimeEdit;
    m_dtHoraTestePeriodico->setObjectName(QStringLiteral("dtHoraTestePeriodico"));
    m_dtHoraTestePeriodico->setDisplayFormat(QStringLiteral("HH:mm"));
    auto *horario = new QWidget;
    auto *horarioLayout = new QHBoxLayout(horario);
    horarioLayout->setContentsMargins(0, 0, 0, 0);
    horarioLayout->addWidget(m_chkHorarioTestePer, 1);
    horarioLayout->addWidget(m_dtHoraTestePeriodico);
    m_groups[G::TestePeriodico]->layout()->addWidget(horario);
    // clicked fires only for the operator's clicks, not for setChecked, so loading sets the time
    // edit's visibility itself.
    connect(m_chkHorarioTestePer, &QCheckBox::clicked, this, [this](bool checked) {
        m_dtHoraTestePeriodico->setVisible(checked);
        marcaAlterado();
    });
    connect(m_dtHoraTestePeriodico, &QTimeEdit::timeChanged, this, [this] { marcaAlterado(); });

    m_gbModoReportagem = newGroup("gbModoReportagem", translated("Modo de Reportagem"), this);
    m_modoReportagem = addChoiceButtons(m_gbModoReportagem, reportModeChoices());
    m_gbProtocolo1 = newGroup("gbProtocolo1", translated("Protocolo Monitoramento #1"), this);
    m_protocolo1 = addChoiceButtons(m_gbProtocolo1, protocolChoices(1));
    m_gbProtocolo2 = newGroup("gbProtocolo2", translated("Protocolo Monitoramento #2"), this);
    m_protocolo2 = addChoiceButtons(m_gbProtocolo2, protocolChoices(2));
    for (QButtonGroup *choice : {m_modoReportagem, m_protocolo1, m_protocolo2})
        connect(choice, &QButtonGroup::buttonClicked, this, [this] { marcaAlterado(); });
    auto *protocolos = new QWidget(this);
    auto *protocolosLayout = new QVBoxLayout(protocolos);
    protocolosLayout->setContentsMargins(0, 0, 0, 0);
    protocolosLayout->addWidget(m_gbProtocolo1);
    protocolosLayout->addWidget(m_gbProtocolo2);
    protocolosLayout->addStretch();
    layout->addWidget(m_gbModoReportagem, 3, 0);
    layout->addWidget(protocolos, 3, 1);

    for (QGroupBox *box :
         {m_gbContas, m_groups[G::AcessoRemoto], m_groups[G::Opcoes], m_groups[G::TestePeriodico], m_gbModoReportagem})
        static_cast<QVBoxLayout *>(box->layout())->addStretch();
    // Row 5 is empty and takes the spare height, keeping the groups packed at the top.
    layout->setRowStretch(5, 1);
}

QWidget *ComunicacaoPage::group(int number)
{
    return m_groups.at(number);
}

void ComunicacaoPage::buildGrid()
{
    // Clearing and refilling the grid emits itemChanged; m_filling keeps cellChanged from marking
    // the page changed meanwhile.
    m_filling = true;
    m_gridFones->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                                 QAbstractItemView::AnyKeyPressed);
    m_gridFones->clear();
    m_gridFones->setColumnCount(3);
    // All kPhoneCount rows are made so every number can be loaded, but rows past kPhonesShown are
    // hidden.
    m_gridFones->setRowCount(kPhoneCount);
    m_gridFones->setHorizontalHeaderLabels({translated("Telef."), translated("Função"), translated("Número")});
    m_gridFones->setColumnWidth(kColumnTelefone, 50);
    m_gridFones->setColumnWidth(kColumnFuncao, 140);
    m_gridFones->horizontalHeader()->setStretchLastSection(true);
    const QString hint = translated("Digite o caracter \",\" vírgula para representar espaço (pausa)");
    const bool computerEditable = computerNumberEditable(model());
    for (int row = 0; row < kPhoneCount; ++row) {
        const int n = row + 1;
        const bool shown = n <= kPhonesShown;
        // The number is zero-padded to two digits: row 0 shows "01", row 9 shows "10".
        auto *telefone = new QTableWidgetItem(shown ? QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')) : QString());
        auto *funcao = new QTableWidgetItem(shown ? translated(phoneFunction(n)) : QString());
        auto *numero = new QTableWidgetItem;
        Qt::ItemFlags fixed = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        Qt::ItemFlags editable = fixed | Qt::ItemIsEditable;
        // When the model does not let the computer number be edited, that row's cells get no flags
        // at all, so they are neither enabled nor selectable.
        if (row == kComputerRow && !computerEditable)
            fixed = editable = Qt::NoItemFlags;
        telefone->setFlags(fixed);
        funcao->setFlags(fixed);
        // The ninth number is the panel's, kept as it is.
        numero->setFlags(shown ? editable : fixed);
        numero->setToolTip(hint);
        m_gridFones->setItem(row, kColumnTelefone, telefone);
        m_gridFones->setItem(row, kColumnFuncao, funcao);
        m_gridFones->setItem(row, kColumnNumero, numero);
        m_gridFones->setRowHidden(row, !shown);
    }
    // The height fits the header plus kPhonesShown rows of 20 pixels each, so hidden rows take no
    // space and no scrolling is needed.
    m_gridFones->setFixedHeight(m_gridFones->horizontalHeader()->sizeHint().height() +
                                kPhonesShown * m_gridFones->verticalHeader()->defaultSectionSize() +
                                2 * m_gridFones->frameWidth());
    m_filling = false;
}

void ComunicacaoPage::IniciaPaginaComunicacao()
{
    buildGrid();
    const Presence telefones = telefonesPresence(model());
    m_gbTelefones->setVisible(telefones != Presence::Hidden);
    m_gbTelefones->setEnabled(telefones == Presence::Enabled);
    for (Account &account : m_accounts) {
        // An account applies only when accountFor finds it for the model; loading, saving and
        // colouring skip the others, so their bytes stay untouched.
        account.applies = accountFor(account.field->control, model()) != nullptr;
        account.line->setVisible(account.applies);
    }
    m_flags->inicia(model(), firmware());
    m_bytes->inicia(model(), firmware());
    // A value the model fixes cannot be changed.
    for (const ByteField &field : comunicacaoBytes()) {
        QSpinBox *spin = m_bytes->spin(field.control);
        if (spin->minimum() == spin->maximum())
            spin->setEnabled(false);
    }
    const Presence acesso = acessoRemotoPresence(model());
    m_groups[G::AcessoRemoto]->setVisible(acesso != Presence::Hidden);
    m_groups[G::AcessoRemoto]->setEnabled(acesso == Presence::Enabled);
    m_groups[G::Smartphone]->setVisible(smartphonePresence(model(), firmware()) != Presence::Hidden);
    // These boxes are re-enabled because desabilitaEdicao may have disabled them for an earlier
    // record; the telephone and remote-access boxes take their state from the model above.
    for (QGroupBox *box : {m_groups[G::Opcoes], m_groups[G::TestePeriodico], m_groups[G::Smartphone], m_gbContas,
                           m_gbModoReportagem, m_gbProtocolo1, m_gbProtocolo2})
        box->setEnabled(true);
    applyChoiceUse(m_modoReportagem, [this](int value) { return reportModeUse(model(), value); });
    // The firmware is read once and captured, so both protocol groups are judged by the same
    // value.
    const std::uint8_t fw = firmware();
    applyChoiceUse(m_protocolo1, [this, fw](int value) { return protocolUse(model(), fw, value); });
    applyChoiceUse(m_protocolo2, [this, fw](int value) { return protocolUse(model(), fw, value); });
}

void ComunicacaoPage::CarregaPaginaComunicacao()
{
    const EditorRecord &r = record();
    m_filling = true;
    // Every row is loaded, the hidden ones too, under m_filling so setText marks nothing changed.
    for (int n = 1; n <= kPhoneCount; ++n)
        m_gridFones->item(n - 1, kColumnNumero)->setText(loadPhoneNumber(r, n));
    m_filling = false;
    for (Account &account : m_accounts) {
        if (account.applies)
            account.edit->setText(loadAccount(r, account.field->offset));
    }
    m_flags->carrega(r);
    m_bytes->carrega(r);
    const PeriodicTestTime time = loadPeriodicTestTime(r);
    m_chkHorarioTestePer->setChecked(time.fixed);
    // A test time that is not fixed leaves the edit at 00:00:01, hidden, and it is not shown again
    // until the operator ticks the box.
    m_dtHoraTestePeriodico->setTime(time.fixed ? QTime(time.hour, time.minute) : QTime(0, 0, 1));
    m_dtHoraTestePeriodico->setVisible(time.fixed);

    // The raw byte and how the model uses that value go to loadedChoice, which picks the button to
    // check.
    const int modo = r[comunicacao::kModoReportagem];
    checkChoice(m_modoReportagem, loadedChoice(modo, reportModeUse(model(), modo)));
    for (auto [group, offset] :
         {std::pair{m_protocolo1, comunicacao::kProtocolo1}, std::pair{m_protocolo2, comunicacao::kProtocolo2}}) {
        const int value = r[offset];
        checkChoice(group, loadedChoice(value, protocolUse(model(), firmware(), value)));
    }
}

void ComunicacaoPage::SalvaPaginaComunicacao()
{
    EditorRecord &r = record();
    // The ninth number is not written: it stays as the panel has it.
    if (telefonesPresence(model()) != Presence::Hidden) {
        for (int n = 1; n <= kPhonesShown; ++n)
            savePhoneNumber(r, n, m_gridFones->item(n - 1, kColumnNumero)->text());
    }
    for (const Account &account : m_accounts) {
        if (account.applies)
            saveAccount(r, account.field->offset, account.edit->text());
    }
    m_flags->salva(r);
    m_bytes->salva(r);
    const QTime time = m_dtHoraTestePeriodico->time();
    // The time is written even when unticked, with fixed false, so savePeriodicTestTime decides
    // what the bytes then hold.
    savePeriodicTestTime(r, {m_chkHorarioTestePer->isChecked(), time.hour(), time.minute()});

    // A reference to the byte lets savedReportMode see the current value alongside the checked id
    // (-1 when no button is checked) and writes its result back in place.
    std::uint8_t &modo = r[comunicacao::kModoReportagem];
    modo = std::uint8_t(savedReportMode(model(), m_modoReportagem->checkedId(), modo));
    for (auto [group, offset] :
         {std::pair{m_protocolo1, comunicacao::kProtocolo1}, std::pair{m_protocolo2, comunicacao::kProtocolo2}})
        r[offset] = std::uint8_t(savedChoice(group->checkedId(), r[offset]));
}

void ComunicacaoPage::CarregaCoresPaginaComunicacao()
{
    // Flags are coloured per bit, bytes per span; the account edits and the test time cover two
    // bytes each.
    m_flags->carregaCores([this](int offset, int bit) { return bitColourOf(offset, bit); });
    m_bytes->carregaCores([this](int offset, int length) { return colourOf(offset, length); });
    m_filling = true;
    // Only shown numbers are coloured; setForeground emits itemChanged, hence m_filling around it.
    for (int n = 1; n <= kPhonesShown; ++n)
        m_gridFones->item(n - 1, kColumnNumero)->setForeground(colourOf(phoneOffset(n), kPhoneBytes));
    m_filling = false;
    for (Account &account : m_accounts) {
        if (account.applies)
            setTextColour(account.edit, colourOf(account.field->offset, 2));
    }
    setTextColour(m_chkHorarioTestePer, colourOf(comunicacao::kHoraTeste, 2));
    setTextColour(m_dtHoraTestePeriodico, colourOf(comunicacao::kHoraTeste, 2));
    setTextColour(m_gbModoReportagem, colourOf(comunicacao::kModoReportagem));
    setTextColour(m_gbProtocolo1, colourOf(comunicacao::kProtocolo1));
    setTextColour(m_gbProtocolo2, colourOf(comunicacao::kProtocolo2));
}

void ComunicacaoPage::cellChanged()
{
    // Only edits made outside the code's own filling mark the page changed.
    if (!m_filling)
        marcaAlterado();
}

void ComunicacaoPage::desabilitaEdicao()
{
    // Removing the edit triggers stops the grid from opening editors even where cell flags allow
    // editing; IniciaPaginaComunicacao restores them by rebuilding the grid.
    m_gridFones->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (QGroupBox *box : {m_gbTelefones, m_gbContas, m_gbModoReportagem, m_gbProtocolo1, m_gbProtocolo2})
        box->setEnabled(false);
    // Every group in m_groups is disabled here, the smartphone group too, though
    // IniciaPaginaComunicacao re-enables only some of them.
    for (auto &[number, box] : m_groups)
        box->setEnabled(false);
}

} // namespace qel::editor
