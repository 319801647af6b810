/*
 * Holds the link's situation texts and end-state messages as UTF-8 literals. translatedSituation
 * translates a text, splitting a trailing parenthesised reason so that each part is looked up on
 * its own. endStateText finds a state's message in kEndStates. linkSituationTexts exposes every
 * text at once, including each end-state message, for checks against the language file.
 */
#include "link/session/SessionTexts.h"

#include "base/Language.h"

#include <QRegularExpression>

#include <iterator>

namespace qel::link {
namespace {

// One row maps a session state number to its closing message.
struct EndStateRow {
    int state;
    const char *text;
};

// The states from 144 up end the session with their message.
constexpr EndStateRow kEndStates[] = {
    {144, "Não recebeu resposta"},
    {145, "Recebido resposta inesperada"},
    {146, "A central realizará call back"},
    {147, "Senha incorreta"},
    {148, "Necessário versão mais recente"},
    {149, "Modo de autenticação desconhecido"},
    {154, "A conta configurada para este cliente não está conectada"},
    {155, "Não foi possível conectar à central"},
    {156, "Receptor IP recusou a conexão da aplicação"},
    {157, "Falha ao enviar programações"},
    {158, "Tempo máximo de conexão foi alcançado"},
    {159, "Já existe conexão para esta conta"},
};

using namespace situation;
// The end-state texts are taken from kEndStates rather than written twice, so this list shares
// their storage and spelling.
constexpr const char *kAllTexts[] = {
    Autenticando,
    Conectando,
    PortaConectada,
    FalhaAoConectar,
    Conectado,
    Desconectado,
    AguardandoCallBack,
    ModeloDiferente,
    AguardandoInformacoes,
    AtendendoChamada,
    RecepcaoConcluida,
    TransmissaoConcluida,
    RecebendoMensagens,
    RecebendoEventos,
    RecebendoDispositivos,
    RecebendoConfiguracoes,
    TransmitindoDispositivos,
    TransmitindoMensagens,
    TransmitindoConfiguracoes,
    CentralRealizaraCallBack,
    AguardandoContatoCallBack,
    VerificandoConta,
    SemRespostaReceptor,
    ContaJaConectada,
    AguardandoCloud,
    CentralForaDaCloud,
    SemRespostaCloud,
    Discando,
    AguardandoConexao,
    ModemConectado,
    FalhaAoDiscar,
    ErroModem,
    Ocupado,
    ModemDesconectado,
    TimeoutAoDiscar,
    kEndStates[0].text,
    kEndStates[1].text,
    kEndStates[2].text,
    kEndStates[3].text,
    kEndStates[4].text,
    kEndStates[5].text,
    kEndStates[6].text,
    kEndStates[7].text,
    kEndStates[8].text,
    kEndStates[9].text,
    kEndStates[10].text,
    kEndStates[11].text,
};
// Only the row count of kEndStates is checked: adding a row breaks the build until this count and
// the twelve entries above are updated together.
static_assert(std::size(kEndStates) == 12, "kAllTexts lists every end state");

} // namespace

QString translatedSituation(const QString &text)
{
    // The first group is greedy, so "A (B) (C)" splits into "A (B)" and "C"; "Desconectado
    // (Ocupado)" gives "Desconectado" and "Ocupado".
    static const QRegularExpression withReason(QStringLiteral("^(.+) \\((.+)\\)$"));
    const QRegularExpressionMatch m = withReason.match(text);
    if (m.hasMatch())
        return Translate(m.captured(1)) + QStringLiteral(" (") + Translate(m.captured(2)) + QLatin1Char(')');
    return Translate(text);
}

QString endStateText(int state)
{
    // This is a linear search over the table; states between 150 and 153 have no row and so give
    // the empty result.
    for (const EndStateRow &row : kEndStates) {
        if (row.state == state)
            return QString::fromUtf8(row.text);
    }
    return {};
}

std::span<const char *const> linkSituationTexts()
{
    // The array is static, so the returned span stays valid for the whole program.
    return kAllTexts;
}

} // namespace qel::link
