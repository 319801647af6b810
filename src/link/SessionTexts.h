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
} // namespace situation

// The text of an end state (144 to 159); empty for any other state.
QString endStateText(int state);

// Every text above and every end-state text, for the check that the language
// file holds them all.
std::span<const char *const> linkSituationTexts();

} // namespace qel::link
