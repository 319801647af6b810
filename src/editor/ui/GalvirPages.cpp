/*
 * Two pages for a GPRS module's settings. The general page holds the SIM cards, servers,
 * connection and event reporting; the advanced page holds the PGM, input, telephone line and
 * remote password. Both read the record through loadGalvir into one GalvirSettings value: each
 * page's mostra fills its controls from it, and colhe copies them back. The general page's save
 * and check start from the record, add its own controls, then the advanced page's when that page
 * is built, so one saveGalvir writes both. Edit signals mark the page changed, and the
 * confirmation edit warns about a mismatched password when the focus leaves it.
 */
#include "editor/ui/GalvirPages.h"

#include "base/Language.h"
#include "base/Settings.h"
#include "editor/ui/FieldControls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

#include <initializer_list>

namespace qel::editor {
namespace {

using namespace galvir_offset;

// Hexadecimal digits only, shown in upper case as they are typed.
class HexValidator : public QValidator {
public:
    using QValidator::QValidator;

    // The input is upper-cased in place before it is checked. "1a" becomes "1A" and is accepted,
    // "1g" is refused, and an empty field is acceptable.
    State validate(QString &input, int &) const override
    {
        input = input.toUpper();
        for (QChar c : input) {
            if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')))
                return Invalid;
        }
        return Acceptable;
    }
};

// value is the button's id in its QButtonGroup, and so what checkedId() returns.
struct Choice {
    int value;
    const char *control;
    const char *caption;
};

QLineEdit *lineEdit(QWidget *parent, const char *name, int maxLength)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    // maxLength caps the number of characters the operator can type.
    edit->setMaxLength(maxLength);
    return edit;
}

QLineEdit *digitEdit(QWidget *parent, const char *name, int maxLength)
{
    QLineEdit *edit = lineEdit(parent, name, maxLength);
    // Accepts any run of digits, the empty one included, up to the edit's maximum length.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    return edit;
}

QLineEdit *hexEdit(QWidget *parent, const char *name, int maxLength)
{
    QLineEdit *edit = lineEdit(parent, name, maxLength);
    edit->setValidator(new HexValidator(edit));
    return edit;
}

QSpinBox *spinEdit(QWidget *parent, const char *name, int minimum, int maximum)
{
    // Unlike SpinEdit, a plain QSpinBox refuses a keystroke that would pass the maximum; with
    // keyboard tracking off, valueChanged waits until typing ends.
    auto *spin = new QSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(minimum, maximum);
    spin->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    spin->setKeyboardTracking(false);
    return spin;
}

// A spin edit with its unit after it.
QWidget *withUnit(QSpinBox *spin, const char *unit)
{
    auto *line = new QWidget;
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(spin);
    layout->addWidget(new QLabel(Translate(QString::fromUtf8(unit))));
    layout->addStretch();
    // The line is returned without a parent; the form row it is added to reparents it into the
    // group box.
    spin->setParent(line);
    return line;
}

// Radio buttons of one choice byte, side by side (or one under the other).
QButtonGroup *choiceGroup(QWidget *owner, std::initializer_list<Choice> choices, QWidget **line, bool vertical = false)
{
    // The group belongs to `owner`, the buttons to the line; the line is passed back through
    // `line`, since the return value is the group.
    auto *group = new QButtonGroup(owner);
    *line = new QWidget;
    // Both layouts share QBoxLayout, so the cast lets one pointer add the buttons either way.
    QBoxLayout *layout = vertical ? static_cast<QBoxLayout *>(new QVBoxLayout(*line)) : new QHBoxLayout(*line);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const Choice &choice : choices) {
        auto *button = new QRadioButton(TranslateCaption(QString::fromUtf8(choice.caption)), *line);
        button->setObjectName(QString::fromLatin1(choice.control));
        group->addButton(button, choice.value);
        layout->addWidget(button);
    }
    if (!vertical)
        layout->addStretch();
    return group;
}

void colourChoice(QButtonGroup *group, const QColor &colour)
{
    // Every button of a choice takes the same colour, that of the one byte the choice is stored
    // in.
    for (QAbstractButton *button : group->buttons())
        setTextColour(button, colour);
}

} // namespace

GalvirGeralPage::GalvirGeralPage(TFrameProgramacao &frame) : ProgramacaoPage(frame, PageId::QELGalvir)
{
    auto changed = [this] { marcaAlterado(); };
    auto *layout = new QGridLayout(this);

    // Each row gives, in order: the SIM box's object name, its caption, and the names of the APN,
    // user, password and PIN edits.
    const char *names[2][6] = {
        {"cbSimcard1", "Utilizar Sim Card 1", "edAPN1Galvir", "edUsuario1Galvir", "edSenha1Galvir", "edPIN1Galvir"},
        {"cbSimcard2", "Utilizar Sim Card 2", "edAPN2Galvir", "edUsuario2Galvir", "edSenha2Galvir", "edPIN2Galvir"},
    };
    for (int i = 0; i < 2; ++i) {
        auto *box = new QGroupBox(this);
        auto *form = new QFormLayout(box);
        // m_chips[0] and m_chips[1] hold SIM cards 1 and 2.
        Chip &chip = m_chips[i];
        chip.usar = new QCheckBox(TranslateCaption(QString::fromUtf8(names[i][1])), box);
        chip.usar->setObjectName(QString::fromLatin1(names[i][0]));
        form->addRow(chip.usar);
        chip.apn = lineEdit(box, names[i][2], kGalvirApnLength);
        chip.login = lineEdit(box, names[i][3], kGalvirLoginLength);
        chip.senha = lineEdit(box, names[i][4], kGalvirSenhaChipLength);
        chip.pin = digitEdit(box, names[i][5], kGalvirPinLength);
        form->addRow(Translate(QStringLiteral("APN")), chip.apn);
        form->addRow(Translate(QStringLiteral("Login")), chip.login);
        form->addRow(Translate(QStringLiteral("Senha")), chip.senha);
        form->addRow(Translate(QStringLiteral("PIN")), chip.pin);
        connect(chip.usar, &QCheckBox::clicked, this, changed);
        for (QLineEdit *edit : {chip.apn, chip.login, chip.senha, chip.pin})
            connect(edit, &QLineEdit::textEdited, this, changed);
        layout->addWidget(box, 0, i);
    }

    auto *servidores = new QGroupBox(this);
    auto *servidoresForm = new QFormLayout(servidores);
    m_ip1 = lineEdit(servidores, "edIP1Galvir", kGalvirServidorLength);
    m_porta1 = spinEdit(servidores, "sePorta1Galvir", kGalvirPortaMinima, kGalvirPortaMaxima);
    m_ip2 = lineEdit(servidores, "edIP2Galvir", kGalvirServidorLength);
    m_porta2 = spinEdit(servidores, "sePorta2Galvir", kGalvirPortaMinima, kGalvirPortaMaxima);
    servidoresForm->addRow(Translate(QStringLiteral("IP 1/DNS")), m_ip1);
    servidoresForm->addRow(Translate(QStringLiteral("Porta 1")), m_porta1);
    servidoresForm->addRow(Translate(QStringLiteral("IP 2/DNS")), m_ip2);
    servidoresForm->addRow(Translate(QStringLiteral("Porta 2")), m_porta2);
    layout->addWidget(servidores, 1, 0);

    auto *conexao = new QGroupBox(this);
    auto *conexaoForm = new QFormLayout(conexao);
    QWidget *contaEnviada = nullptr;
    m_contaEnviada =
        choiceGroup(this, {{1, "rbPainelAlarme", "Painel de Alarme"}, {2, "rbModulo", "Módulo"}}, &contaEnviada);
    conexaoForm->addRow(Translate(QStringLiteral("Conta Enviada:")), contaEnviada);
    m_testeLink = spinEdit(conexao, "seTentaRecon", kGalvirTempoMinimo, kGalvirTempoMaximo);
    conexaoForm->addRow(Translate(QStringLiteral("Teste de link")), withUnit(m_testeLink, "Minutos"));
    // The account is typed in hexadecimal and shown in upper case.
    m_conta = hexEdit(conexao, "edContaConexaoGalvir", kGalvirContaLength);
    conexaoForm->addRow(Translate(QStringLiteral("Conta")), m_conta);
    layout->addWidget(conexao, 1, 1);

    auto *reporte = new QGroupBox(Translate(QStringLiteral("Reporte de eventos")), this);
    auto *reporteLayout = new QVBoxLayout(reporte);
    QWidget *reporteChoices = nullptr;
    m_reporte = choiceGroup(this,
                            {{1, "rbSomenteIP1Galvir", "Somente IP 1"},
                             {2, "rbSomenteIP2Galvir", "Somente IP 2"},
                             {3, "rbRegularGalvir", "Regular"},
                             {4, "rbDuploGalvir", "Duplo"}},
                            &reporteChoices, true);
    reporteLayout->addWidget(reporteChoices);
    layout->addWidget(reporte, 2, 0);
    layout->setRowStretch(3, 1);

    for (QLineEdit *edit : {m_ip1, m_ip2, m_conta})
        connect(edit, &QLineEdit::textEdited, this, changed);
    for (QSpinBox *spin : {m_porta1, m_porta2, m_testeLink})
        connect(spin, &QSpinBox::valueChanged, this, changed);
    for (QButtonGroup *group : {m_contaEnviada, m_reporte})
        connect(group, &QButtonGroup::buttonClicked, this, changed);
}

void GalvirGeralPage::mostra(const GalvirSettings &v)
{
    for (int i = 0; i < 2; ++i) {
        const GalvirChip &values = v.chips[size_t(i)];
        Chip &chip = m_chips[i];
        chip.usar->setChecked(values.usar);
        chip.apn->setText(values.apn);
        chip.login->setText(values.login);
        chip.senha->setText(values.senha);
        chip.pin->setText(values.pin);
    }
    m_ip1->setText(v.ip1);
    m_porta1->setValue(v.porta1); // outside the range: the nearest end
    m_ip2->setText(v.ip2);
    m_porta2->setValue(v.porta2);
    // A stored value matching neither button leaves both unchecked.
    checkChoice(m_contaEnviada, v.contaEnviada);
    m_testeLink->setValue(v.testeLink);
    // setText bypasses the validator, so the value is upper-cased here to match what typing would
    // give.
    m_conta->setText(v.conta.toUpper());
    checkChoice(m_reporte, v.reporte);
}

void GalvirGeralPage::colhe(GalvirSettings &v) const
{
    for (int i = 0; i < 2; ++i) {
        GalvirChip &values = v.chips[size_t(i)];
        const Chip &chip = m_chips[i];
        values.usar = chip.usar->isChecked();
        values.apn = chip.apn->text();
        values.login = chip.login->text();
        values.senha = chip.senha->text();
        values.pin = chip.pin->text();
    }
    v.ip1 = m_ip1->text();
    v.porta1 = m_porta1->value();
    v.ip2 = m_ip2->text();
    v.porta2 = m_porta2->value();
    // With no button checked, checkedId() returns -1, and that value is stored as it is.
    v.contaEnviada = m_contaEnviada->checkedId();
    v.testeLink = m_testeLink->value();
    v.conta = m_conta->text();
    v.reporte = m_reporte->checkedId();
}

GalvirAvancadoPage *GalvirGeralPage::avancado() const
{
    // Null when the frame has no advanced page or it is not built yet; in that case the advanced
    // fields keep their record values.
    auto *page = qobject_cast<GalvirAvancadoPage *>(m_frame.page(PageId::AvancadoQELGalvir));
    return page && page->built() ? page : nullptr;
}

GalvirSettings GalvirGeralPage::valores() const
{
    // Starting from the record keeps every field neither page shows; the advanced page's values
    // are applied last, over its own fields.
    GalvirSettings v = loadGalvir(record());
    colhe(v);
    if (GalvirAvancadoPage *page = avancado())
        page->colhe(v);
    return v;
}

void GalvirGeralPage::CarregaPaginaQELGalvir()
{
    mostra(loadGalvir(record()));
}

void GalvirGeralPage::SalvaPaginaQELGalvir()
{
    saveGalvir(valores(), record());
}

QString GalvirGeralPage::valida() const
{
    const GalvirSettings v = valores();
    const GalvirAvancadoPage *page = avancado();
    // Without a built advanced page, the stored password is compared with itself, so no mismatch
    // can be reported. An empty message is returned without translation.
    const QString message = checkGalvir(v, page ? page->confirmacao() : v.senhaRemota);
    return message.isEmpty() ? message : Translate(message);
}

void GalvirGeralPage::CarregaCoresPaginaQELGalvir()
{
    for (int i = 0; i < 2; ++i) {
        const Chip &chip = m_chips[i];
        const galvir_offset::Chip &at = kChips[i];
        // The two SIM-use boxes are bits 0 and 1 of the kSimcards byte; the text fields take their
        // chip's offsets from kChips.
        setTextColour(chip.usar, bitColourOf(kSimcards, i));
        setTextColour(chip.apn, colourOf(at.apn, kGalvirApnLength));
        setTextColour(chip.login, colourOf(at.login, kGalvirLoginLength));
        setTextColour(chip.senha, colourOf(at.senha, kGalvirSenhaChipLength));
        setTextColour(chip.pin, colourOf(at.pin, kGalvirPinLength));
    }
    setTextColour(m_ip1, colourOf(kIp1, kGalvirServidorLength));
    setTextColour(m_porta1, colourOf(kPorta1, kGalvirPortaField));
    setTextColour(m_ip2, colourOf(kIp2, kGalvirServidorLength));
    setTextColour(m_porta2, colourOf(kPorta2, kGalvirPortaField));
    colourChoice(m_contaEnviada, colourOf(kContaEnviada));
    setTextColour(m_testeLink, colourOf(kTesteLink));
    setTextColour(m_conta, colourOf(kConta, kGalvirContaLength));
    colourChoice(m_reporte, colourOf(kReporte));
}

GalvirAvancadoPage::GalvirAvancadoPage(TFrameProgramacao &frame) : ProgramacaoPage(frame, PageId::AvancadoQELGalvir)
{
    auto changed = [this] { marcaAlterado(); };
    auto *layout = new QGridLayout(this);

    auto *pgm = new QGroupBox(Translate(QStringLiteral("PGM")), this);
    auto *pgmForm = new QFormLayout(pgm);
    QWidget *pgmChoices = nullptr;
    // PGM values are 0 off, 1 pulse and 2 latched, side by side.
    m_pgm = choiceGroup(
        this, {{0, "rbPGMDesligada", "Desligada"}, {1, "rbPGMPulso", "Pulso"}, {2, "rbPGMRetensao", "Retensão"}},
        &pgmChoices);
    pgmForm->addRow(pgmChoices);
    m_tempoPulso = spinEdit(pgm, "seTempoPulsoGalvir", kGalvirTempoMinimo, kGalvirTempoMaximo);
    pgmForm->addRow(Translate(QStringLiteral("Tempo")), withUnit(m_tempoPulso, "Segundos"));
    layout->addWidget(pgm, 0, 0);

    m_gbEntrada = new QGroupBox(Translate(QStringLiteral("Entrada")), this);
    m_gbEntrada->setObjectName(QStringLiteral("gbEntradaGalvir"));
    auto *entradaForm = new QFormLayout(m_gbEntrada);
    QWidget *entradaChoices = nullptr;
    m_entrada =
        choiceGroup(this, {{0, "rbEntradaDesabilitada", "Desabilitada"}, {1, "rbEntradaHabilitada", "Habilitada"}},
                    &entradaChoices);
    entradaForm->addRow(entradaChoices);
    m_numeroZona = digitEdit(m_gbEntrada, "meNumeroZona", kGalvirZonaLength);
    entradaForm->addRow(Translate(QStringLiteral("Número da Zona")), m_numeroZona);
    QWidget *associaChoices = nullptr;
    m_associaPgm = choiceGroup(this, {{0, "rbAssociaPGMNAO", "NÃO"}, {1, "rbAssociaPGMSIM", "SIM"}}, &associaChoices);
    entradaForm->addRow(Translate(QStringLiteral("Associar Entrada a PGM:")), associaChoices);
    m_eventoAtivacao = hexEdit(m_gbEntrada, "edAberturaGalvir", kGalvirEventoLength);
    m_eventoRestauracao = hexEdit(m_gbEntrada, "edFechamentoGalvir", kGalvirEventoLength);
    entradaForm->addRow(Translate(QStringLiteral("Evento ativação")), m_eventoAtivacao);
    entradaForm->addRow(Translate(QStringLiteral("Evento Restauração")), m_eventoRestauracao);
    layout->addWidget(m_gbEntrada, 0, 1);

    m_gbLinha = new QGroupBox(Translate(QStringLiteral("Linha Telefônica")), this);
    m_gbLinha->setObjectName(QStringLiteral("gbLinhaTelefonicaGalvir"));
    auto *linhaForm = new QFormLayout(m_gbLinha);
    QWidget *pausaChoices = nullptr;
    m_pausaPabx = choiceGroup(this, {{0, "rbPausaPABXNAO", "NÃO"}, {1, "rbPausaPABXSIM", "SIM"}}, &pausaChoices);
    linhaForm->addRow(Translate(QStringLiteral("Aguardar Pausa PABX ?")), pausaChoices);
    m_tempoEsperaPabx = spinEdit(m_gbLinha, "seTempoEsperaPABX", kGalvirTempoMinimo, kGalvirTempoMaximo);
    linhaForm->addRow(Translate(QStringLiteral("Tempo Espera PABX")), withUnit(m_tempoEsperaPabx, "Segundos"));
    QWidget *supervisaoChoices = nullptr;
    m_supervisionaLinha =
        choiceGroup(this, {{0, "rbSuperLinhaTelNAO", "NÃO"}, {1, "rbSuperLinhaTelSIM", "SIM"}}, &supervisaoChoices);
    linhaForm->addRow(Translate(QStringLiteral("Supervisionar Linha Telefônica ?")), supervisaoChoices);
    layout->addWidget(m_gbLinha, 1, 0);

    auto *senha = new QGroupBox(Translate(QStringLiteral("Senha Conexão Remota")), this);
    auto *senhaForm = new QFormLayout(senha);
    m_senhaRemota = digitEdit(senha, "edSenhaRemota", kGalvirSenhaRemotaLength);
    m_confirmaSenhaRemota = digitEdit(senha, "edConfirmaSenhaRemota", kGalvirSenhaRemotaLength);
    for (QLineEdit *edit : {m_senhaRemota, m_confirmaSenhaRemota})
        edit->setEchoMode(QLineEdit::Password);
    senhaForm->addRow(Translate(QStringLiteral("Senha")), m_senhaRemota);
    senhaForm->addRow(Translate(QStringLiteral("Confirma")), m_confirmaSenhaRemota);
    // The filter lets eventFilter check the password whenever focus leaves the confirmation edit.
    m_confirmaSenhaRemota->installEventFilter(this);
    layout->addWidget(senha, 1, 1);
    layout->setRowStretch(2, 1);

    for (QLineEdit *edit : {m_numeroZona, m_eventoAtivacao, m_eventoRestauracao, m_senhaRemota, m_confirmaSenhaRemota})
        connect(edit, &QLineEdit::textEdited, this, changed);
    for (QSpinBox *spin : {m_tempoPulso, m_tempoEsperaPabx})
        connect(spin, &QSpinBox::valueChanged, this, changed);
    for (QButtonGroup *group : {m_pgm, m_entrada, m_associaPgm, m_pausaPabx, m_supervisionaLinha})
        connect(group, &QButtonGroup::buttonClicked, this, changed);
}

void GalvirAvancadoPage::IniciaPaginaAvancadoQELGalvir()
{
    const bool avancado = settings::avancado();
    // These groups show only in the advanced settings mode. Hidden controls are still filled by
    // mostra and read by colhe, so they write back the values that were loaded.
    m_gbEntrada->setVisible(avancado);
    m_gbLinha->setVisible(avancado);
}

void GalvirAvancadoPage::mostra(const GalvirSettings &v)
{
    checkChoice(m_pgm, v.pgm);
    m_tempoPulso->setValue(v.tempoPulso);
    checkChoice(m_entrada, v.entrada);
    m_numeroZona->setText(v.numeroZona);
    checkChoice(m_associaPgm, v.associaPgm);
    m_eventoAtivacao->setText(v.eventoAtivacao.toUpper());
    m_eventoRestauracao->setText(v.eventoRestauracao.toUpper());
    checkChoice(m_pausaPabx, v.pausaPabx);
    m_tempoEsperaPabx->setValue(v.tempoEsperaPabx);
    checkChoice(m_supervisionaLinha, v.supervisionaLinha);
    // The stored password needs no second typing until the operator edits it.
    m_senhaRemota->setText(v.senhaRemota);
    m_confirmaSenhaRemota->setText(v.senhaRemota);
}

void GalvirAvancadoPage::colhe(GalvirSettings &v) const
{
    v.pgm = m_pgm->checkedId();
    v.tempoPulso = m_tempoPulso->value();
    v.entrada = m_entrada->checkedId();
    v.numeroZona = m_numeroZona->text();
    v.associaPgm = m_associaPgm->checkedId();
    v.eventoAtivacao = m_eventoAtivacao->text();
    v.eventoRestauracao = m_eventoRestauracao->text();
    v.pausaPabx = m_pausaPabx->checkedId();
    v.tempoEsperaPabx = m_tempoEsperaPabx->value();
    v.supervisionaLinha = m_supervisionaLinha->checkedId();
    // The confirmation is not stored; valida reads it through confirmacao().
    v.senhaRemota = m_senhaRemota->text();
}

QString GalvirAvancadoPage::confirmacao() const
{
    return m_confirmaSenhaRemota->text();
}

void GalvirAvancadoPage::CarregaPaginaAvancadoQELGalvir()
{
    mostra(loadGalvir(record()));
}

void GalvirAvancadoPage::CarregaCoresPaginaAvancadoQELGalvir()
{
    colourChoice(m_pgm, colourOf(kPgm));
    setTextColour(m_tempoPulso, colourOf(kTempoPulso));
    colourChoice(m_entrada, colourOf(kEntrada));
    setTextColour(m_numeroZona, colourOf(kNumeroZona, kGalvirZonaLength));
    colourChoice(m_associaPgm, colourOf(kAssociaPgm));
    setTextColour(m_eventoAtivacao, colourOf(kEventoAtivacao, kGalvirEventoField));
    setTextColour(m_eventoRestauracao, colourOf(kEventoRestauracao, kGalvirEventoField));
    colourChoice(m_pausaPabx, colourOf(kPausaPabx));
    setTextColour(m_tempoEsperaPabx, colourOf(kTempoEsperaPabx));
    colourChoice(m_supervisionaLinha, colourOf(kSupervisionaLinha));
    for (QLineEdit *edit : {m_senhaRemota, m_confirmaSenhaRemota})
        setTextColour(edit, colourOf(kSenhaRemota, kGalvirSenhaRemotaField));
}

bool GalvirAvancadoPage::eventFilter(QObject *watched, QEvent *event)
{
    // The focus leaving for another control of the window; not the window
    // losing it (to the warning box itself, say).
    if (watched == m_confirmaSenhaRemota && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Focus lost because the window was deactivated or a popup opened is ignored; every other
        // reason runs the check.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            edConfirmaSenhaRemotaExit();
    }
    // The event is always passed on, so the edit still handles its own focus-out.
    return ProgramacaoPage::eventFilter(watched, event);
}

void GalvirAvancadoPage::edConfirmaSenhaRemotaExit()
{
    // No warning is shown in read-only mode or when the two match. The warning neither stops the
    // focus from leaving nor changes either edit.
    if (readOnly() || m_confirmaSenhaRemota->text() == m_senhaRemota->text())
        return;
    const QString caption = Translate(QStringLiteral("Aviso"));
    const QString text = Translate(QStringLiteral("Senha de confirmação é diferente da senha informada"));
    m_frame.mensagem(caption, text);
}

} // namespace qel::editor
