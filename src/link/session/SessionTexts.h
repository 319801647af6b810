#pragma once

#include <QString>

#include <span>

namespace qel::link {

// The situation texts of the link, in Portuguese as they are filed in the
// language file; whoever shows one passes it through Translate.
namespace situation {
inline constexpr const char *Autenticando = "Autenticando...";
inline constexpr const char *Conectando = "Conectando...";
inline constexpr const char *PortaConectada = "Porta conectada";
inline constexpr const char *FalhaAoConectar = "Falha ao conectar";
inline constexpr const char *Conectado = "Conectado";
inline constexpr const char *Desconectado = "Desconectado";
inline constexpr const char *AguardandoCallBack = "Aguardando call back";
inline constexpr const char *ModeloDiferente = "Central conectada é diferente da central cadastrada";
inline constexpr const char *AguardandoInformacoes = "Aguardando informações ...";
inline constexpr const char *AtendendoChamada = "Atendendo chamada";
inline constexpr const char *RecepcaoConcluida = "Recepção concluída";
inline constexpr const char *TransmissaoConcluida = "Transmissão concluída";
inline constexpr const char *RecebendoMensagens = "Recebendo mensagens";
inline constexpr const char *RecebendoEventos = "Recebendo eventos";
inline constexpr const char *RecebendoDispositivos = "Recebendo dispositivos";
inline constexpr const char *RecebendoConfiguracoes = "Recebendo configurações";
inline constexpr const char *TransmitindoDispositivos = "Transmitindo dispositivos";
inline constexpr const char *TransmitindoMensagens = "Transmitindo mensagens";
inline constexpr const char *TransmitindoConfiguracoes = "Transmitindo configurações";
inline constexpr const char *CentralRealizaraCallBack = "A central realizará call back";
inline constexpr const char *AguardandoContatoCallBack = "Aguardando contato (call back) da central";
// The receiver-account and cloud set-up dialogues.
inline constexpr const char *VerificandoConta = "Verificando conta";
inline constexpr const char *SemRespostaReceptor = "Não recebeu resposta do Receptor IP";
inline constexpr const char *ContaJaConectada = "Já existe uma conexão para esta conta";
inline constexpr const char *AguardandoCloud = "Aguardando resposta de Norvastel Cloud";
inline constexpr const char *CentralForaDaCloud = "Central não conectada na Norvastel Cloud";
inline constexpr const char *SemRespostaCloud = "Não recebeu resposta de Norvastel Cloud";
// The phone modem, and the reasons that follow "Desconectado" in parentheses.
inline constexpr const char *Discando = "Discando...";
inline constexpr const char *AguardandoConexao = "Aguardando conexão";
inline constexpr const char *ModemConectado = "Modem conectado";
inline constexpr const char *FalhaAoDiscar = "Falha ao discar";
inline constexpr const char *ErroModem = "Erro modem";
inline constexpr const char *Ocupado = "Ocupado";
inline constexpr const char *ModemDesconectado = "Modem desconectado";
inline constexpr const char *TimeoutAoDiscar = "Timeout ao discar";
} // namespace situation

// A situation through Translate; "Desconectado (Ocupado)" is translated
// part by part, as each part is filed on its own.
QString translatedSituation(const QString &text);

// The text of an end state (144 to 159); empty for any other state.
QString endStateText(int state);

// Every text above and every end-state text, for the check that the language
// file holds them all.
std::span<const char *const> linkSituationTexts();

} // namespace qel::link
