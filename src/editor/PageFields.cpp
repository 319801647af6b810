/*
 * Tables that bind the named controls of the general and zone pages to record bits and bytes, each
 * row carrying a ModelRule that decides for which model and firmware it applies. A page finds a
 * control's row with flagFor or byteFor, then reads and writes the record with loadFlag/saveFlag
 * or loadBytes/saveBytes. Rows that share a control name give that field's place, range or absence
 * per model. Where their rules overlap, the earlier row in the table wins. The digit-nibble
 * helpers convert bytes that store the digit 0 as 0xA.
 */
#include "editor/PageFields.h"

#include "base/ModelCatalogue.h"

#include <cstring>

namespace qel::editor {
namespace {

using namespace qel::model;

// Rows that follow a catalogue fact rather than a list of models.
constexpr ModelRule kExtended = when([](const ModelInfo &m, std::uint8_t) { return m.extendedMemory(); });
// kNotExtended is the complement of kExtended, so a pair of rows on these two rules (such as
// seTmpEntradaA at 384 and 2248) has exactly one row that applies to any model.
constexpr ModelRule kNotExtended = when([](const ModelInfo &m, std::uint8_t) { return !m.extendedMemory(); });
constexpr ModelRule kRelocated = when([](const ModelInfo &m, std::uint8_t) { return m.relocatedMemory(); });
constexpr ModelRule kPartitioned = when([](const ModelInfo &m, std::uint8_t) { return m.partitionCount >= 2; });
// Entry times per partition, in the extended memory.
constexpr ModelRule kEntryTimeB =
    when([](const ModelInfo &m, std::uint8_t) { return m.extendedMemory() && m.partitionCount >= 2; });
constexpr ModelRule kEntryTimesCD =
    when([](const ModelInfo &m, std::uint8_t) { return m.extendedMemory() && m.partitionCount >= 4; });
constexpr ModelRule kBusOptions = when([](const ModelInfo &m, std::uint8_t) { return m.busOptions; });
// These rules test the firmware byte as well as the model, so whether a row applies can change
// with the firmware alone.
constexpr ModelRule kTrelvo =
    when([](const ModelInfo &m, std::uint8_t fw) { return firmwareFrom(m.trelvoOptionsFrom, fw); });
constexpr ModelRule kDoorOpen =
    when([](const ModelInfo &m, std::uint8_t fw) { return firmwareFrom(m.doorOpenZonesFrom, fw); });

// Geral 1 groups: 1..4 "Configurações gerais 1".."4", 5 "Sensores",
// 6 "Auto-ativação", 7 "Temporizações".
const FlagField kGeral1Flags[] = {
    {"chkPartitioning", "Particionamento", 1, 503, 0, kPartitioned},
    {"chkFastArm", "Ativação por uma tecla", 1, 503, 1},
    {"chkBeepOnArmDis", "Bip da sirene no Arme e Desarme", 1, 503, 2},
    {"chkAtvOpenZones", "Ativação com zonas abertas", 1, 503, 3},
    {"chkSenhaSeisDigitos", "Senha com 6 dígitos", 1, 503, 4},
    {"chkAutoAtivPartA", "Partição A", 6, 503, 5, kNotExtended},
    {"chkAutoAtivPartB", "Partição B", 6, 503, 6, kNotExtended},
    {"chkCtrlRemotoClrMem", "Controle remoto limpa memória", 1, 503, 7},
    {"chkSilentPanic_0", "Pânico Silencioso pela tecla 0", 2, 504, 0},
    {"chkPanic_2", "Pânico audível pela tecla 2", 2, 504, 1},
    {"chkEmMed_5", "Pânico médico pela tecla 5", 2, 504, 2},
    {"chkFire_8", "Pânico de incêndio pela tecla 8", 2, 504, 3},
    {"chkReqManut_Enter", "Pedido de manutenção pela tecla Enter", 2, 504, 4},
    {"chkBackLight", "Iluminação do display sempre ligada (LCD)", 2, 504, 5},
    {"chkSirenShowTbl", "Indicação de problemas pela sirene", 2, 504, 6},
    {"chkBloqueioReset", "Bloqueio de Reset", 3, 505, 0},
    {"chkBloqueioControleRemoto", "Bloqueio de Controle Remoto", 3, 505, 1},
    {"chkBloqueioTeclado", "Bloqueio do teclado se senha errada", 3, 505, 2},
    // On QEL Mezvin and QEL Drumel this bit is the keypad's wireless
    // enrolment lock of "Geral 3"; the box shows cleared and writes nothing.
    {"chkBloqueioAcessoTelefone", "Bloqueia acesso via telefone", 3, 505, 3, allBut(QELMezvin, QELDrumel, QELHostra),
     Absent::ShownCleared},
    {"chkBresendtrouble_atv", "Bloqueia reenvio de problemas na ativação", 3, 505, 4},
    {"chkDetectLowBatRF", "Bloqueia detecção de bateria baixa SF", 3, 505, 5},
    {"chkBlockShowClock", "Bloqueia exibição do relógio", 3, 505, 6},
    {"chkBloqProtBat", "Bloqueia proteção da bateria", 3, 505, 7},
    {"chkSensorCorteSirene", "Sensor de corte da sirene", 5, 506, 0},
    {"chkSensorCurtoCircuitoSirene", "Sensor de curto-circuito da sirene", 5, 506, 1},
    {"chkSensorCorteLinha", "Detecção de corte de linha telefônica", 5, 506, 2, allBut(QELDrumel, QELHostra)},
    {"chkSensorCorteLinha", "Detecção de corte de linha telefônica", 5, 506, 2, only(QELHostra), Absent::Disabled},
    {"chkMsgEditavel", "Ocultar mensagem editável do teclado", 5, 506, 7, only(QELKelmor, QELLupard, QELFosken)},
    {"chkDesBipTempo", "Desabilitar bip de tempo de entrada/saída", 5, 507, 7, only(QELFosken)},
    {"chkSobrecargaAux", "Sobrecarga na saída auxiliar", 4, 508, 0},
    {"chkProblemaBarram", "Problema em dispositivo do barramento", 4, 508, 1},
    {"chkProblemaSirene", "Problema de sirene", 4, 508, 2},
    {"chkCorteLinha", "Corte de linha telefônica", 4, 508, 3, allBut(QELMezvin, QELDrumel, QELHostra),
     Absent::ShownCleared},
    {"chkSabotagemFiacao", "Sabotagem na fiação de sensores", 4, 508, 4},
    {"chkNaoGerarDisparos", "Não gerar disparos por falha", 4, 508, 5},
    // Loaded wherever it is written (it used to be loaded on QEL Fosken only,
    // so a save on QEL Mezvin and QEL Drumel cleared the bit).
    {"chkSinalBateriaBaixa", "Sinalização de bateria baixa SF (bip)", 4, 508, 6, kExtended},
    {"chkSupervisaoSmart", "Supervisão Smart", 4, 509, 0, kExtended},
    {"chkDispSireneSupSmart", "Disparo sirene na supervisão Smart", 4, 509, 1, kExtended},
};

// After the caption, each row gives the group, offset, minimum, maximum, rule, width, fallback,
// absent and bound. The seTmpEntradaC and seTmpEntradaD entries each pair a bound row with an
// unbound row on relocated models. Where both rules apply, the bound row comes first and wins.
const ByteField kGeral1Bytes[] = {
    {"seTmpInatividade", "Tempo de inatividade", 6, 378, 0, 99, kNotExtended},
    {"seTmpSaida", "Tempo de saída", 7, 386, 0, 255, allModels(), 1, 30},
    {"seTmpSirene", "Tempo de sirene", 7, 383, 0, 99, allModels(), 1, 15},
    {"seTmpEntradaA", "A", 7, 384, 0, 255, kNotExtended, 1, 30},
    {"seTmpEntradaA", "A", 7, 2248, 0, 255, kExtended, 1, 30},
    {"seTmpEntradaB", "B", 7, 385, 0, 255, kNotExtended, 1, 30},
    {"seTmpEntradaB", "B", 7, 2249, 0, 255, kEntryTimeB, 1, 30},
    {"seTmpEntradaC", "C", 7, 2250, 0, 255, kEntryTimesCD, 1, 0, Absent::ShownCleared},
    {"seTmpEntradaC", "C", 7, 2250, 0, 255, kRelocated, 1, 0, Absent::Hidden, false},
    {"seTmpEntradaD", "D", 7, 2251, 0, 255, kEntryTimesCD, 1, 0, Absent::ShownCleared},
    {"seTmpEntradaD", "D", 7, 2251, 0, 255, kRelocated, 1, 0, Absent::Hidden, false},
};

// Geral 3 groups: 1 "Geral", 2 "Entrada Liga", 3 "Barramento", 4 "Trelvo".
const FlagField kGeral3Flags[] = {
    {"cbCfgGer5KRV", "Bip na Atv/Dtv por KRV", 1, 509, 2,
     only(QELIxtera, QELJovrak, QELKelmor, QELLupard, QELMezvin, QELDrumel, QELFosken)},
    {"cbCfgGer5KPD", "Bip na Atv/Dtv por KPD", 1, 509, 3,
     only(QELIxtera, QELJovrak, QELKelmor, QELLupard, QELMezvin, QELDrumel, QELFosken)},
    {"cbELParticaoA", "Partição A", 2, 509, 4, only(QELKelmor, QELLupard, QELMezvin, QELFosken, QELHostra)},
    {"cbELParticaoB", "Partição B", 2, 509, 5, only(QELKelmor, QELLupard, QELMezvin, QELFosken, QELHostra)},
    {"cbELParticaoC", "Partição C", 2, 509, 6, only(QELKelmor, QELLupard, QELFosken)},
    {"cbELParticaoD", "Partição D", 2, 509, 7, only(QELKelmor, QELLupard, QELFosken)},
    {"cbPermiteAtv", "Permite Atv", 2, 511, 1, only(QELKelmor, QELLupard, QELMezvin, QELDrumel, QELFosken)},
    {"cbPermiteDtv", "Permite Dtv", 2, 511, 2, only(QELKelmor, QELLupard, QELMezvin, QELDrumel, QELFosken)},
    {"cbCfgGer5Bloqueio", "Bloqueio envio da partição 0", 1, 508, 7, kExtended},
    {"cbBloqFacilSF", "Bloqueio botôes de cadastro controle/sensor", 1, 505, 3, kRelocated},
    {"cbBloqFacilSF", "Bloqueio de cadastro fácil disp. SF", 1, 511, 0, only(QELFosken)},
    {"cbAbrirZonasMDZ", "Abrir as zonas na falha do MDZ", 3, 511, 3, kBusOptions},
    {"cbVarreduraManual", "Varredura manual do barramento", 3, 511, 4, kBusOptions},
    {"cbKPDVanto1", "KPD Vanto 1", 3, 510, 0, kBusOptions},
    {"cbKPDVanto2", "KPD Vanto 2", 3, 510, 1, kBusOptions},
    {"cbKPDVanto3", "KPD Vanto 3", 3, 510, 2, kBusOptions},
    {"cbKPDVanto4", "KPD Vanto 4", 3, 510, 3, kBusOptions},
    {"cbRCVVanto1", "RCV Vanto 1", 3, 510, 4, kBusOptions},
    {"cbRCVVanto2", "RCV Vanto 2", 3, 510, 5, kBusOptions},
    {"cbRCVVanto3", "RCV Vanto 3", 3, 510, 6, kBusOptions},
    {"cbRCVVanto4", "RCV Vanto 4", 3, 510, 7, kBusOptions},
    {"cbPerfilMaisSensivel", "Perfil mais sensível", 4, 506, 4, kTrelvo},
};

// The second row applies only from the firmware that kTrelvo tests.
const FlagField kZonasFlags[] = {
    {"chkMaxTrigByZoneOpening", "Cancelamento automático por abertura de zona", 1, 504, 7},
    {"chkAtvZonasTemporizadas", "Ativação com zonas temporizadas abertas", 1, 512, 2, kTrelvo},
};

// The four seTmpZonaInt rows differ only in their range (minimum 10 or 1, maximum 255 or 30). The
// last row's allBut names every model the first three rows list, so a model matches at most one of
// the four. seTmpPortaAberta has width 2, so it spans bytes 3251 and 3252, high byte first, which
// holds its maximum of 999.
const ByteField kZonasBytes[] = {
    // seDisparos is a digit nibble: see digitNibbleValue.
    {"seDisparos", "Número de disparos para cancelar uma zona", 1, 382, 0, 9},
    {"seTmpZonaInt", "Tempo de Zona Inteligente", 1, 391, 10, 255, only(QELPirano, QELHostra)},
    {"seTmpZonaInt", "Tempo de Zona Inteligente", 1, 391, 1, 255, only(QELJovrak, QELLupard, QELMezvin, QELDrumel)},
    {"seTmpZonaInt", "Tempo de Zona Inteligente", 1, 391, 1, 30, only(QELFosken)},
    {"seTmpZonaInt", "Tempo de Zona Inteligente", 1, 391, 10, 30,
     allBut(QELPirano, QELHostra, QELJovrak, QELLupard, QELMezvin, QELDrumel, QELFosken)},
    {"seTmpPortaAberta", "Tempo de Porta Aberta", 1, 3251, 0, 999, kDoorOpen, 2},
};

// Names are compared with strcmp, so equal names in separate literals still match. The scan
// returns the first row that applies, and nullptr when none does or when the name is absent from
// the table.
template <typename Field>
const Field *rowFor(std::span<const Field> table, const char *control, std::uint8_t model, std::uint8_t firmware)
{
    for (const Field &field : table) {
        if (std::strcmp(field.control, control) == 0 && field.models.applies(model, firmware))
            return &field;
    }
    return nullptr;
}

} // namespace

std::span<const FlagField> geral1Flags()
{
    // Each accessor returns a span over a static array, so the span stays valid for the whole run.
    return kGeral1Flags;
}
std::span<const ByteField> geral1Bytes()
{
    return kGeral1Bytes;
}
std::span<const FlagField> geral3Flags()
{
    return kGeral3Flags;
}
std::span<const FlagField> zonasFlags()
{
    return kZonasFlags;
}
std::span<const ByteField> zonasBytes()
{
    return kZonasBytes;
}

const FlagField *flagFor(std::span<const FlagField> table, const char *control, std::uint8_t model,
                         std::uint8_t firmware)
{
    return rowFor(table, control, model, firmware);
}

const ByteField *byteFor(std::span<const ByteField> table, const char *control, std::uint8_t model,
                         std::uint8_t firmware)
{
    return rowFor(table, control, model, firmware);
}

bool loadFlag(std::span<const std::uint8_t> record, const FlagField &field)
{
    // The record must reach the row's offset; the same holds for the other load and save helpers
    // below.
    return (record[field.offset] >> field.bit & 1) != 0;
}

void saveFlag(std::span<std::uint8_t> record, const FlagField &field, bool on)
{
    const auto mask = static_cast<std::uint8_t>(1U << field.bit);
    // Only the row's bit changes; the other bits of the byte, which other rows may use, are kept.
    record[field.offset] = static_cast<std::uint8_t>(on ? record[field.offset] | mask : record[field.offset] & ~mask);
}

int loadBytes(std::span<const std::uint8_t> record, const ByteField &field)
{
    // Bytes are read high byte first: width 2 with bytes 0x03 0xE7 gives 999.
    int value = 0;
    for (int i = 0; i < field.width; ++i)
        value = value << 8 | record[field.offset + i];
    return value;
}

void saveBytes(std::span<std::uint8_t> record, const ByteField &field, int value)
{
    // Writes from the last byte backward, shifting the value right by 8 each time. Bits above
    // width × 8 are dropped: 300 at width 1 stores 0x2C.
    for (int i = field.width - 1; i >= 0; --i, value >>= 8)
        record[field.offset + i] = static_cast<std::uint8_t>(value & 0xFF);
}

int digitNibbleValue(std::uint8_t byte)
{
    // Only the low nibble is read: 0xA gives 0, and 0xB..0xF come back as 11..15.
    const int digit = byte & 0x0F;
    return digit == 0x0A ? 0 : digit;
}

std::uint8_t digitNibbleByte(int value)
{
    // The high nibble is written as 0. For example, 7 gives 0x07 and 0 gives 0x0A, while a value
    // above 15 keeps only its low four bits.
    return static_cast<std::uint8_t>(value == 0 ? 0x0A : value & 0x0F);
}

} // namespace qel::editor
