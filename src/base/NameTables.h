#pragma once

#include <QString>

namespace qel {

// History action codes, as stored in HST_EVENTO.
namespace history_action {
constexpr int Login = 1;
constexpr int Logout = 2;
constexpr int InsercaoCliente = 16;
constexpr int RemocaoCliente = 17;
constexpr int AlteracaoCliente = 18;
constexpr int InsercaoUsuario = 32;
constexpr int RemocaoUsuario = 33;
constexpr int AlteracaoUsuario = 34;
constexpr int ConexaoCliente = 48;
constexpr int DesconexaoCliente = 49;
constexpr int EnvioConfiguracoes = 64;
constexpr int EnvioParcialConfiguracoes = 65;
constexpr int RecepcaoConfiguracoes = 66;
constexpr int AlteracaoConfiguracao = 67;
constexpr int RecuperacaoBackup = 68;
constexpr int CopiaConfiguracaoAtual = 69;
constexpr int AlteracaoMensagens = 70;
constexpr int RecuperacaoMensagens = 71;
constexpr int RecepcaoEventos = 72;
constexpr int RecepcaoMensagens = 73; // no name in the table: shows an empty action
constexpr int EnvioMensagens = 74;    // no name
constexpr int AlteracaoCalendario = 75;
constexpr int AtivacaoCompleta = 80;
constexpr int AtivacaoNoturno = 81;
constexpr int AtivacaoParticaoA = 82;
constexpr int AtivacaoParticaoB = 83;
constexpr int AtivacaoParticaoAB = 84;
constexpr int DesativacaoCompleta = 85;
constexpr int DesativacaoNoturno = 86;
constexpr int DesativacaoParticaoA = 87;
constexpr int DesativacaoParticaoB = 88;
constexpr int DesativacaoParticaoAB = 89;
constexpr int LimpezaDisparos = 90;
constexpr int BypassDeZona = 91;
constexpr int RecepcaoDispositivosRF = 92; // no name
constexpr int EnvioDispositivosRF = 93;    // no name
constexpr int RemocaoBackup = 94;
} // namespace history_action

// Operator levels; a smaller number has more rights.
namespace operator_level {
constexpr int Administrador = 1;
constexpr int Supervisor = 2;
constexpr int Operador = 3;
constexpr int Monitor = 4;
} // namespace operator_level

// The names below are translated once, at first use, and kept.

// Empty text for a code without a name.
QString HistoryActionName(int code);
// 1 "Administrador" .. 4 "Monitor"; empty text for any other level.
QString OperatorLevelName(int level);
// 0 "Residencial", 1 "Comercial", 2 "Celular"; empty text for any other kind.
QString PhoneKindName(int kind);
// 1 for the name of kind 1, 2 for that of kind 2, 0 for any other text.
int PhoneKindFromName(const QString &name);
// "Y" or "N".
QString BoolText(bool value);

} // namespace qel
