#pragma once

#include "editor/EditorRecord.h"

#include <QString>

#include <array>

// QEL Galvir, the GPRS communicator: the values of its two editor pages
// ("Geral" and "Avançado") without widgets. Its editor record is the module's
// 512-byte memory itself; the pages own bytes 0..270 and rewrite all of them
// on every save, bytes 271 and later belong to no page and are never written.
namespace qel::editor {

constexpr int kGalvirPagesSize = 271;

// Ranges of the controls (the record may hold anything).
constexpr int kGalvirPortaMinima = 1024;
constexpr int kGalvirPortaMaxima = 65535;
constexpr int kGalvirTempoMinimo = 1; // link test, output pulse and PABX wait
constexpr int kGalvirTempoMaximo = 10;

// Lengths the edits allow.
constexpr int kGalvirApnLength = 30;
constexpr int kGalvirLoginLength = 20;
constexpr int kGalvirPinLength = 4;
constexpr int kGalvirServidorLength = 40;
constexpr int kGalvirContaLength = 5;
constexpr int kGalvirEventoLength = 4;
constexpr int kGalvirZonaLength = 2;
constexpr int kGalvirSenhaRemotaLength = 6;

// Where the values live in the record.
namespace galvir_offset {
struct Chip {
    int apn;
    int login;
    int senha;
    int pin; // a five-byte field whose first four bytes hold the PIN
};
constexpr Chip kChips[2] = {{0, 30, 50, 70}, {75, 105, 125, 145}};
constexpr int kSimcards = 150; // bit n: SIM card n+1 in use
constexpr int kIp1 = 151;
constexpr int kPorta1 = 191;
constexpr int kIp2 = 196;
constexpr int kPorta2 = 236;
constexpr int kContaEnviada = 241;
constexpr int kTesteLink = 242;
constexpr int kConta = 243;
constexpr int kReporte = 248;
constexpr int kPgm = 249;
constexpr int kTempoPulso = 250;
constexpr int kEntrada = 251;
constexpr int kNumeroZona = 252;
constexpr int kAssociaPgm = 254;
constexpr int kEventoAtivacao = 255;
constexpr int kEventoRestauracao = 260;
constexpr int kPausaPabx = 265;
constexpr int kTempoEsperaPabx = 266;
constexpr int kSupervisionaLinha = 267;
constexpr int kSenhaRemota = 268;
} // namespace galvir_offset

// Field sizes in the record.
constexpr int kGalvirSenhaChipLength = 20;
constexpr int kGalvirPortaField = 5;
constexpr int kGalvirEventoField = 5;
constexpr int kGalvirSenhaRemotaField = 3;

struct GalvirChip {
    bool usar = false; // "Utilizar Sim Card n"
    QString apn;
    QString login;
    QString senha;
    QString pin; // up to four digits; empty when unset
    bool operator==(const GalvirChip &) const = default;
};

// Choice bytes hold the value of the button checked; a value no button has
// shows no button and saves as the choice's "none" value.
struct GalvirSettings {
    // "Geral"
    std::array<GalvirChip, 2> chips;
    QString ip1; // address or DNS name
    int porta1 = 0;
    QString ip2;
    int porta2 = 0;
    int contaEnviada = 0; // 1 alarm panel, 2 module; none: 0
    int testeLink = 0;    // minutes
    QString conta;        // hexadecimal digits
    int reporte = 0;      // 1 only IP 1, 2 only IP 2, 3 regular, 4 double; none: 1
    // "Avançado"
    int pgm = 0;        // 0 off, 1 pulse, 2 latched
    int tempoPulso = 0; // seconds
    int entrada = 0;    // 0 disabled, 1 enabled
    QString numeroZona; // up to two digits
    int associaPgm = 0; // 0 no, 1 yes
    QString eventoAtivacao;
    QString eventoRestauracao;
    int pausaPabx = 0;       // 0 no, 1 yes
    int tempoEsperaPabx = 0; // seconds
    int supervisionaLinha = 0;
    QString senhaRemota; // six digits

    bool operator==(const GalvirSettings &) const = default;
};

GalvirSettings loadGalvir(const EditorRecord &record);
// Fills a zero buffer of record bytes 0..270 from the values and copies it
// over them: every byte of the range is rewritten, bits and bytes that no
// value holds become 0.
void saveGalvir(const GalvirSettings &values, EditorRecord &record);

// The check made before the pages are saved: empty when the values may be
// saved, else the message of the first rule they break (a Portuguese text for
// the language table). `confirmacao` is the second typing of the remote
// password.
QString checkGalvir(const GalvirSettings &values, const QString &confirmacao);

} // namespace qel::editor
