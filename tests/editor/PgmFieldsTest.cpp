// The programmable outputs without widgets: the output bytes, the texts and
// drop-down contents per model and firmware, the text -> code lookups, the
// mode rules after an edit, the partition, user and zone-block bits and the
// weekly switching times. Offsets and texts are the ones of the page
// description, written out here rather than taken from the code's tables.

#include "editor/PgmFields.h"

#include "base/ModelCatalogue.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <vector>

namespace qel::editor {
namespace {

using namespace qel::model;

// Passing texts through unchanged makes every shown text the Portuguese source string, so the
// expected strings below can be written out literally.
QString identity(const QString &text)
{
    return text;
}
// The translation function is handed to each text and lookup call, and lookups compare the given
// text against the translated table texts, so the identity here makes lookups match the plain
// source strings.
const PgmTranslate kPortuguese = identity;

// The expected texts carry accented letters in UTF-8 literals, so they must be decoded as UTF-8 to
// compare equal with the QStrings the code returns.
QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

// Gives the offsets whose value differs between the two records. A byte rewritten with its old
// value does not show up here, which is why the tests below run from more than one fill.
std::set<int> changedBytes(const EditorRecord &before, const EditorRecord &after)
{
    std::set<int> changed;
    for (int i = 0; i < kEditorRecordSize; ++i) {
        if (before[i] != after[i])
            changed.insert(i);
    }
    return changed;
}

// --- output bytes -------------------------------------------------------------------

struct ByteCase {
    int output;
    // The first member is the event and the second the mode, as PrintTo prints them and as the
    // 0x92 case shows: row {2, 9} puts mode 9 in the high nibble and event 2 in the low one.
    PgmRow row;
    std::vector<std::pair<int, int>> bytes; // offset, value
};

// GoogleTest uses this to name a failing parameter in its message instead of dumping the struct's
// raw bytes.
void PrintTo(const ByteCase &c, std::ostream *os)
{
    *os << "output " << c.output << " event " << c.row.event << " mode " << c.row.mode;
}

class PgmOutputBytes : public ::testing::TestWithParam<ByteCase> {};

TEST_P(PgmOutputBytes, SaveWritesOnlyTheOutputsBytesAndLoadReadsThemBack)
{
    const ByteCase &c = GetParam();
    // Running from an all-zero and an all-ones record catches a write to a neighbouring byte
    // either way. A stray write of zeros is invisible on the first fill but shows on the second,
    // and the reverse holds for a write of ones.
    for (std::uint8_t fill : {0x00, 0xFF}) {
        EditorRecord before;
        before.fill(fill);
        EditorRecord r = before;
        savePgmRow(r, c.output, c.row);
        std::set<int> expected;
        for (auto [offset, value] : c.bytes) {
            EXPECT_EQ(r[offset], value) << "record " << offset;
            expected.insert(offset);
        }
        // Any changed byte outside the case's list fails, so saving a panel output must not touch
        // the expansion bytes and the reverse.
        for (int i : changedBytes(before, r))
            EXPECT_TRUE(expected.count(i)) << "record " << i << " changed";
        // Loading from the record just saved must give back the same row, on both fills. This
        // proves the load ignores the bytes around the output's own ones.
        EXPECT_EQ(loadPgmRow(r, c.output), c.row);
    }
}

// Worked offsets: panel output 2 with event 11 and mode 3 writes 0x3B at 391 + 2 = 393. Expansion
// output 19 writes event 64 at 2307 + 19 = 2326 and mode 9 at 391 + 19 = 410.
INSTANTIATE_TEST_SUITE_P(PanelAndExpansionOutputs, PgmOutputBytes,
                         ::testing::Values(
                             // Panel outputs: mode in the high nibble, event in the low one.
                             ByteCase{1, {2, 9}, {{392, 0x92}}}, ByteCase{2, {11, 3}, {{393, 0x3B}}},
                             ByteCase{3, {13, 0}, {{394, 0x0D}}},
                             // Expansion outputs: event at 2307 + n, mode at 391 + n.
                             ByteCase{4, {80, 8}, {{2311, 80}, {395, 8}}}, ByteCase{5, {75, 1}, {{2312, 75}, {396, 1}}},
                             ByteCase{19, {64, 9}, {{2326, 64}, {410, 9}}}));

TEST(PgmOutputBytes, UnknownNibblesLoadAsTheyAre)
{
    // The nibble 0xA is mode 10 and 0xF is event 15, neither of which has a text. The load must
    // still return them rather than clamp or zero them.
    EditorRecord r{};
    r[393] = 0xAF;
    EXPECT_EQ(loadPgmRow(r, 2), (PgmRow{15, 10}));
}

// --- texts ---------------------------------------------------------------------------------

struct TextCase {
    std::uint8_t model;
    std::uint8_t firmware;
    // Outputs 1 to 3 are the panel's and higher numbers are expansion outputs, as the two
    // instantiations below split them.
    int output;
    int code;
    const char *text;
};

void PrintTo(const TextCase &c, std::ostream *os)
{
    *os << "model 0x" << std::hex << int(c.model) << " fw 0x" << int(c.firmware) << std::dec << " output " << c.output
        << " code " << c.code;
}

class PgmEventTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(PgmEventTexts, ShowTheTextOfTheModelAndOutput)
{
    const TextCase &c = GetParam();
    // The same code gives different texts by model, firmware and output number, so all four are
    // passed.
    EXPECT_EQ(pgmEventText(c.model, c.firmware, c.output, c.code, kPortuguese), u8(c.text));
}

// Code 0 depends on firmware: Mezvin 0x26 and Drumel 0x2F show "Somente por telefone", while
// Mezvin 0x30 shows "Sem programação". Code 13 is "PGM Programada" on Mezvin and Drumel, a siren
// mode on Fosken and a partition trigger on Zorvel and Hostra. For Fosken output 1, 2 or 3 the
// partition letter is B, C or D. Codes with no text, such as 14 on Pirano or 15, give an empty
// string.
INSTANTIATE_TEST_SUITE_P(PanelOutputs, PgmEventTexts,
                         ::testing::Values(TextCase{QELMezvin, 0x26, 1, 0, "Somente por telefone"},
                                           TextCase{QELDrumel, 0x2F, 1, 0, "Somente por telefone"},
                                           TextCase{QELMezvin, 0x30, 1, 0, "Sem programação"},
                                           TextCase{QELFosken, 0x50, 1, 0, "Somente por telefone"},
                                           TextCase{QELFosken, 0x50, 2, 6, "Corte da linha telefônica"},
                                           TextCase{QELMezvin, 0x30, 1, 6, "Corte da linha telefônica"},
                                           TextCase{QELZorvel, 0x20, 1, 9, "Disparo ou pânico silenciosos"},
                                           TextCase{QELMezvin, 0x30, 2, 12, "Dispositivo sem fio"},
                                           TextCase{QELMezvin, 0x30, 1, 13, "PGM Programada"},
                                           TextCase{QELDrumel, 0x26, 2, 13, "PGM Programada"},
                                           TextCase{QELFosken, 0x50, 1, 13, "Operar no modo sirene – Partição B"},
                                           TextCase{QELFosken, 0x50, 2, 13, "Operar no modo sirene – Partição C"},
                                           TextCase{QELFosken, 0x50, 3, 13, "Operar no modo sirene – Partição D"},
                                           TextCase{QELZorvel, 0x20, 1, 13, "Acionamento com partição B"},
                                           TextCase{QELHostra, 0x20, 2, 13, "Acionamento com partição C"},
                                           TextCase{QELFosken, 0x50, 1, 14, "Acionamento na zona de porta aberta"},
                                           TextCase{QELMezvin, 0x30, 2, 14, "Acionamento na zona de porta aberta"},
                                           TextCase{QELPirano, 0x20, 1, 14, ""}, TextCase{QELMezvin, 0x30, 1, 15, ""}));

// Expansion codes as checked here: 0 is the password or RF trigger and 1 to 64 are zone alarms,
// printed with two digits. Codes 65 to 68 arm partitions A to D, 69 to 72 are their alarms, and 73
// to 80 are blocks 1 to 8, so 75 is block 3. Codes 81 and up are empty.
INSTANTIATE_TEST_SUITE_P(ExpansionOutputs, PgmEventTexts,
                         ::testing::Values(TextCase{QELFosken, 0x50, 4, 0, "Acionamento por senha ou disp. RF"},
                                           TextCase{QELFosken, 0x50, 5, 7, "Acionamento no disparo da zona 07"},
                                           TextCase{QELFosken, 0x50, 19, 64, "Acionamento no disparo da zona 64"},
                                           TextCase{QELFosken, 0x50, 6, 65, "Acionamento na ativação da partição A"},
                                           TextCase{QELFosken, 0x50, 6, 68, "Acionamento na ativação da partição D"},
                                           TextCase{QELFosken, 0x50, 6, 69, "Acionamento no disparo da partição A"},
                                           TextCase{QELFosken, 0x50, 6, 72, "Acionamento no disparo da partição D"},
                                           TextCase{QELFosken, 0x50, 5, 75, "Acionamento no disparo do bloco 3"},
                                           TextCase{QELFosken, 0x50, 5, 80, "Acionamento no disparo do bloco 8"},
                                           TextCase{QELFosken, 0x50, 5, 81, ""},
                                           TextCase{QELFosken, 0x50, 5, 255, ""}));

TEST(PgmModeTexts, CodesZeroToNineAndNothingElse)
{
    const char *expected[] = {"Liga / Desliga",   "Pulso 1 segundo",     "Pulso 2 segundos", "Pulso 3 segundos",
                              "Pulso 4 segundos", "Pulso 5 segundos",    "Pulso 6 segundos", "Pulso 7 segundos",
                              "Pulso 8 segundos", "Pelo tempo de sirene"};
    // Each mode text must also look back up to its own code, so the table has no duplicate texts.
    for (int mode = 0; mode < 10; ++mode) {
        EXPECT_EQ(pgmModeText(mode, kPortuguese), u8(expected[mode]));
        EXPECT_EQ(pgmModeCode(u8(expected[mode]), kPortuguese), mode);
    }
    // Mode 10 has no text, and the lookup of a text not in the table falls back to code 0.
    EXPECT_EQ(pgmModeText(10, kPortuguese), QString());
    EXPECT_EQ(pgmModeCode(QStringLiteral("Pulso 9 segundos"), kPortuguese), 0);
}

TEST(PgmModeTexts, TheTranslationIsWhatTheCodesAreLookedUpBy)
{
    // Upper-casing stands in for a translation. The lookups succeed on upper-case input only if
    // they compare against the translated texts rather than the source ones.
    const PgmTranslate upper = [](const QString &text) { return text.toUpper(); };
    EXPECT_EQ(pgmModeCode(QStringLiteral("PULSO 3 SEGUNDOS"), upper), 3);
    // Code 8 is "Disparo ou pânico" on Fosken output 1, found here through its upper-cased form.
    EXPECT_EQ(PegaPGMEvento(QELFosken, 0x50, 1, QStringLiteral("DISPARO OU PÂNICO"), upper), 8);
    EXPECT_EQ(pgmExpansionEvent(QStringLiteral("ACIONAMENTO NO DISPARO DA ZONA 12"), upper), 12);
}

// --- drop-down contents ---------------------------------------------------------------

struct ChoiceCase {
    const char *name;
    std::uint8_t model;
    std::uint8_t firmware;
    int output;
    std::vector<const char *> texts;
};

void PrintTo(const ChoiceCase &c, std::ostream *os)
{
    *os << c.name;
}

class PgmEventChoices : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(PgmEventChoices, OfferTheModelsEventsInOrder)
{
    const ChoiceCase &c = GetParam();
    QStringList offered;
    // Each offered code is turned into its text, so the check covers both the order of the codes
    // and which texts they show as.
    for (int code : pgmEventChoices(c.model, c.firmware, c.output))
        offered << pgmEventText(c.model, c.firmware, c.output, code, kPortuguese);
    QStringList expected;
    for (const char *text : c.texts)
        expected << u8(text);
    EXPECT_EQ(offered, expected);
}

// The lists differ by model and firmware. Mezvin 2.60 offers "Dispositivo sem fio" on output 1,
// while Mezvin 3.00 output 2 does not offer it, even though the same code still has a text there.
// Drumel 3.00 drops both reporting events. Only Fosken and Zorvel offer "Corte da linha
// telefônica". The last entry follows the output's partition letter.
INSTANTIATE_TEST_SUITE_P(
    PanelOutputs, PgmEventChoices,
    ::testing::Values(ChoiceCase{"Mezvin 2.60",
                                 QELMezvin,
                                 0x26,
                                 1,
                                 {"Somente por telefone", "Acionamento de senha", "Ativação do sistema",
                                  "Desativação do sistema", "Reportagem de eventos", "Falha na reportagem de eventos",
                                  "Corte ou curto-circuito na sirene", "Disparo ou pânico",
                                  "Disparo ou pânico silenciosos", "Disparo de zona de incêndio", "Abertura da zona 01",
                                  "Dispositivo sem fio", "PGM Programada", "Acionamento na zona de porta aberta"}},
                      ChoiceCase{"Mezvin 3.00",
                                 QELMezvin,
                                 0x30,
                                 2,
                                 {"Sem programação", "Acionamento de senha", "Ativação do sistema",
                                  "Desativação do sistema", "Reportagem de eventos", "Falha na reportagem de eventos",
                                  "Corte ou curto-circuito na sirene", "Disparo ou pânico",
                                  "Disparo ou pânico silenciosos", "Disparo de zona de incêndio", "Abertura da zona 01",
                                  "PGM Programada", "Acionamento na zona de porta aberta"}},
                      ChoiceCase{"Drumel 3.00",
                                 QELDrumel,
                                 0x30,
                                 1,
                                 {"Sem programação", "Acionamento de senha", "Ativação do sistema",
                                  "Desativação do sistema", "Corte ou curto-circuito na sirene", "Disparo ou pânico",
                                  "Disparo ou pânico silenciosos", "Disparo de zona de incêndio", "Abertura da zona 01",
                                  "PGM Programada", "Acionamento na zona de porta aberta"}},
                      ChoiceCase{"Fosken output 3",
                                 QELFosken,
                                 0x50,
                                 3,
                                 {"Somente por telefone", "Acionamento de senha", "Ativação do sistema",
                                  "Desativação do sistema", "Reportagem de eventos", "Falha na reportagem de eventos",
                                  "Corte da linha telefônica", "Corte ou curto-circuito na sirene", "Disparo ou pânico",
                                  "Disparo ou pânico silenciosos", "Disparo de zona de incêndio", "Abertura da zona 01",
                                  "Dispositivo sem fio", "Operar no modo sirene – Partição D"}},
                      ChoiceCase{"Zorvel radio group of output 2",
                                 QELZorvel,
                                 0x20,
                                 2,
                                 {"Somente por telefone", "Acionamento de senha", "Ativação do sistema",
                                  "Desativação do sistema", "Reportagem de eventos", "Falha na reportagem de eventos",
                                  "Corte da linha telefônica", "Corte ou curto-circuito na sirene", "Disparo ou pânico",
                                  "Disparo ou pânico silenciosos", "Disparo de zona de incêndio", "Abertura da zona 01",
                                  "Dispositivo sem fio", "Acionamento com partição C"}}));

TEST(PgmEventChoices, ExpansionOutputsOfferEveryCodeFromZeroToEighty)
{
    // For an expansion output the list is simply 0 to 80 in order, with no model rules, and 81
    // entries run from zero to the last block code.
    const std::vector<int> codes = pgmEventChoices(QELFosken, 0x50, 7);
    ASSERT_EQ(codes.size(), 81u);
    for (int i = 0; i <= 80; ++i)
        EXPECT_EQ(codes[size_t(i)], i);
}

// --- text -> code -----------------------------------------------------------------------

struct LookupCase {
    std::uint8_t model;
    std::uint8_t firmware;
    int output;
    const char *text;
    int code;
};

void PrintTo(const LookupCase &c, std::ostream *os)
{
    *os << "model 0x" << std::hex << int(c.model) << std::dec << " output " << c.output << " \"" << c.text << "\"";
}

class PegaPGMEventoTest : public ::testing::TestWithParam<LookupCase> {};

TEST_P(PegaPGMEventoTest, GivesTheCodeOfTheText)
{
    const LookupCase &c = GetParam();
    // Panel outputs are looked up per model, firmware and output. Expansion outputs share one
    // table, so their lookup takes only the text.
    if (c.output <= 3)
        EXPECT_EQ(PegaPGMEvento(c.model, c.firmware, c.output, u8(c.text), kPortuguese), c.code);
    else
        EXPECT_EQ(pgmExpansionEvent(u8(c.text), kPortuguese), c.code);
}

// A text the output's table lacks gives 0. "PGM Programada" on Fosken gives 0 because Fosken's
// code 13 has another text. Each Fosken output reads code 13 from its own partition letter, and a
// text foreign to the table, such as "nada disso", also gives 0.
INSTANTIATE_TEST_SUITE_P(PanelOutputs, PegaPGMEventoTest,
                         ::testing::Values(LookupCase{QELMezvin, 0x30, 1, "PGM Programada", 13},
                                           LookupCase{QELFosken, 0x50, 1, "PGM Programada", 0},
                                           LookupCase{QELFosken, 0x50, 1, "Operar no modo sirene – Partição B", 13},
                                           LookupCase{QELFosken, 0x50, 3, "Operar no modo sirene – Partição D", 13},
                                           LookupCase{QELFosken, 0x50, 1, "Sem programação", 0},
                                           LookupCase{QELMezvin, 0x30, 1, "Somente por telefone", 0},
                                           LookupCase{QELFosken, 0x50, 2, "Acionamento por senha ou disp. sem fio", 0},
                                           LookupCase{QELFosken, 0x50, 1, "Disparo ou pânico", 8},
                                           LookupCase{QELFosken, 0x50, 1, "Disparo ou pânico silenciosos", 9},
                                           LookupCase{QELMezvin, 0x30, 2, "Corte da linha telefônica", 6},
                                           LookupCase{QELMezvin, 0x30, 2, "Acionamento na zona de porta aberta", 14},
                                           LookupCase{QELFosken, 0x50, 2, "Desativação do sistema", 3},
                                           LookupCase{QELFosken, 0x50, 2, "nada disso", 0}));

// "zona 65" gives 0 because zone texts stop at 64. The empty text also gives 0, the same as the
// code 0 text.
INSTANTIATE_TEST_SUITE_P(ExpansionOutputs, PegaPGMEventoTest,
                         ::testing::Values(LookupCase{QELFosken, 0x50, 4, "Acionamento por senha ou disp. RF", 0},
                                           LookupCase{QELFosken, 0x50, 4, "Acionamento no disparo da zona 01", 1},
                                           LookupCase{QELFosken, 0x50, 4, "Acionamento na ativação da partição B", 66},
                                           LookupCase{QELFosken, 0x50, 4, "Acionamento no disparo da partição D", 72},
                                           LookupCase{QELFosken, 0x50, 4, "Acionamento no disparo do bloco 8", 80},
                                           LookupCase{QELFosken, 0x50, 4, "Acionamento no disparo da zona 65", 0},
                                           LookupCase{QELFosken, 0x50, 4, "", 0}));

// --- modes ----------------------------------------------------------------------------------

struct ModeCase {
    const char *name;
    std::uint8_t model;
    int output;
    int event;
    std::vector<int> modes;
};

void PrintTo(const ModeCase &c, std::ostream *os)
{
    *os << c.name;
}

class PgmModeChoices : public ::testing::TestWithParam<ModeCase> {};

TEST_P(PgmModeChoices, FollowTheRowsEvent)
{
    const ModeCase &c = GetParam();
    // The offered modes depend on the event, and code 13 only restricts them where it means "PGM
    // Programada".
    EXPECT_EQ(pgmModeChoices(c.model, c.output, c.event), c.modes);
}

const std::vector<int> kAllModes{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

// Blocks (73 to 80) offer every mode but the siren time, and partition alarms (69 to 72) offer
// only the siren time. "PGM Programada" on Mezvin and Drumel allows only on/off. A zone alarm, and
// code 13 on Fosken or Zorvel, allow all ten modes.
INSTANTIATE_TEST_SUITE_P(
    Models, PgmModeChoices,
    ::testing::Values(ModeCase{"block 3 on output 5", QELFosken, 5, 75, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
                      ModeCase{"partition B alarm on output 5", QELFosken, 5, 70, {9}},
                      ModeCase{"partition D alarm on output 19", QELFosken, 19, 72, {9}},
                      ModeCase{"zone alarm on output 5", QELFosken, 5, 10, kAllModes},
                      ModeCase{"PGM Programada on Mezvin", QELMezvin, 1, 13, {0}},
                      ModeCase{"PGM Programada on Drumel output 2", QELDrumel, 2, 13, {0}},
                      ModeCase{"siren mode B on Fosken output 1", QELFosken, 1, 13, kAllModes},
                      ModeCase{"arming on Mezvin", QELMezvin, 1, 2, kAllModes},
                      ModeCase{"code 13 on Zorvel", QELZorvel, 1, 13, kAllModes}));

struct AfterChangeCase {
    const char *name;
    std::uint8_t model;
    int output;
    PgmRow row;
    int mode;
};

void PrintTo(const AfterChangeCase &c, std::ostream *os)
{
    *os << c.name;
}

class PgmModeAfterChange : public ::testing::TestWithParam<AfterChangeCase> {};

TEST_P(PgmModeAfterChange, KeepsAModeTheListOffersAndResetsAnyOther)
{
    const AfterChangeCase &c = GetParam();
    // In every case here, a mode missing from pgmModeChoices' list for the row's event comes back
    // as that list's first entry: 9 for a partition alarm and 0 for a block, for "PGM Programada"
    // or for an out-of-range mode.
    EXPECT_EQ(pgmModeAfterChange(c.model, c.output, c.row), c.mode);
}

// Example: Fosken output 5 with event 70 (a partition alarm) and mode 0 offers only {9}, so 0
// becomes 9. Event 75 with mode 5 keeps 5 because blocks offer modes 0 to 8.
INSTANTIATE_TEST_SUITE_P(Rows, PgmModeAfterChange,
                         ::testing::Values(
                             // The siren's time is offered to panel outputs and may be chosen.
                             AfterChangeCase{"siren time kept on Mezvin arming", QELMezvin, 1, {2, 9}, 9},
                             AfterChangeCase{"siren time kept on Fosken output 3", QELFosken, 3, {8, 9}, 9},
                             AfterChangeCase{"siren time kept on a zone's alarm", QELFosken, 6, {12, 9}, 9},
                             AfterChangeCase{"PGM Programada resets the siren time", QELMezvin, 1, {13, 9}, 0},
                             AfterChangeCase{"PGM Programada resets a pulse", QELDrumel, 2, {13, 4}, 0},
                             AfterChangeCase{"a partition's alarm takes the siren time", QELFosken, 5, {70, 0}, 9},
                             AfterChangeCase{"a block resets the siren time", QELFosken, 5, {75, 9}, 0},
                             AfterChangeCase{"a block keeps a pulse", QELFosken, 5, {75, 5}, 5},
                             AfterChangeCase{"an unknown mode resets", QELFosken, 5, {3, 12}, 0}));

// --- a row's texts back to codes ---------------------------------------------------------

struct RowCase {
    const char *name;
    std::uint8_t model;
    std::uint8_t firmware;
    int output;
    PgmRow loaded;
    const char *event; // nullptr: the cell as loaded
    const char *mode;
    PgmRow saved;
};

void PrintTo(const RowCase &c, std::ostream *os)
{
    *os << c.name;
}

class PgmRowCodes : public ::testing::TestWithParam<RowCase> {};

TEST_P(PgmRowCodes, AnUntouchedCellKeepsItsCode)
{
    const RowCase &c = GetParam();
    // The cells start as the loaded row's own texts, so a case that leaves both pointers null
    // passes back exactly what was shown.
    PgmCells shown = pgmRowTexts(c.model, c.firmware, c.output, c.loaded, kPortuguese);
    // Only the cells a case names are overwritten, as if the user picked that text.
    if (c.event)
        shown.event = u8(c.event);
    if (c.mode)
        shown.mode = u8(c.mode);
    // The loaded row is passed along so an unchanged cell can return its stored code even when its
    // text would not look back up to it.
    EXPECT_EQ(pgmRowCodes(c.model, c.firmware, c.output, shown, c.loaded, kPortuguese), c.saved);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PgmRowCodes,
    ::testing::Values(
        RowCase{"unknown nibbles untouched", QELFosken, 0x50, 1, {15, 12}, nullptr, nullptr, {15, 12}},
        RowCase{"code 13 on Mezvin untouched", QELMezvin, 0x30, 1, {13, 0}, nullptr, nullptr, {13, 0}},
        RowCase{"an event not offered untouched", QELMezvin, 0x30, 1, {6, 0}, nullptr, nullptr, {6, 0}},
        RowCase{"a wireless device on Mezvin 3.00", QELMezvin, 0x30, 2, {12, 3}, nullptr, nullptr, {12, 3}},
        RowCase{"expansion bytes untouched", QELFosken, 0x50, 6, {200, 77}, nullptr, nullptr, {200, 77}},
        RowCase{
            "event chosen, unknown mode kept", QELFosken, 0x50, 1, {15, 12}, "Ativação do sistema", nullptr, {2, 12}},
        RowCase{"expansion event chosen",
                QELFosken,
                0x50,
                6,
                {200, 77},
                "Acionamento no disparo do bloco 2",
                nullptr,
                {74, 77}},
        RowCase{"mode chosen", QELMezvin, 0x26, 2, {5, 0}, nullptr, "Pulso 6 segundos", {5, 6}},
        RowCase{"an unknown text is code 0", QELFosken, 0x50, 2, {1, 1}, "???", "???", {0, 0}}));

// --- partitions of switching ---------------------------------------------------------------

TEST(SwitchingPartitions, OpenOnlyForArmingAndDisarming)
{
    // Only events 2 ("Ativação do sistema") and 3 ("Desativação do sistema") open the partition
    // boxes. Every other code up to 15 leaves them closed.
    for (int event = 0; event < 16; ++event)
        EXPECT_EQ(switchingPartitionsOpen(event), event == 2 || event == 3) << event;
}

struct PartitionCase {
    std::uint8_t model;
    int output;
    int partition;
    int offset; // -1: the model has no such box
    int mask;
};

void PrintTo(const PartitionCase &c, std::ostream *os)
{
    *os << "model 0x" << std::hex << int(c.model) << std::dec << " output " << c.output << " partition " << c.partition;
}

class SwitchingPartitionBits : public ::testing::TestWithParam<PartitionCase> {};

TEST_P(SwitchingPartitionBits, WriteTheirOwnBitOnly)
{
    const PartitionCase &c = GetParam();
    // Setting a bit starts from zeros and clearing starts from ones, so the bit must really flip
    // each time. The XOR below then equals the single mask bit.
    for (bool on : {true, false}) {
        EditorRecord before;
        before.fill(on ? 0x00 : 0xFF);
        EditorRecord r = before;
        setSwitchingPartition(r, c.model, c.output, c.partition, on);
        const std::set<int> changed = changedBytes(before, r);
        // A model or output without that box must leave the record untouched, on and off alike.
        if (c.offset < 0) {
            EXPECT_TRUE(changed.empty());
            continue;
        }
        ASSERT_EQ(changed, std::set<int>{c.offset});
        EXPECT_EQ(r[c.offset] ^ before[c.offset], c.mask);
        // The read-back takes no model, so it reads the bit wherever the model wrote it.
        EXPECT_EQ(switchingPartition(r, c.output, c.partition), on);
    }
}

// The cases fit one byte per output at 2558 + output, with bit n for partition n. Fosken output 3
// partition 3 is 2561 and 0x08. Mezvin has only outputs 1 and 2 and partitions 0 and 1, while
// Drumel and Zorvel have no boxes.
INSTANTIATE_TEST_SUITE_P(
    Models, SwitchingPartitionBits,
    ::testing::Values(PartitionCase{QELMezvin, 1, 0, 2559, 0x01}, PartitionCase{QELMezvin, 2, 1, 2560, 0x02},
                      PartitionCase{QELMezvin, 1, 2, -1, 0}, PartitionCase{QELMezvin, 3, 0, -1, 0},
                      PartitionCase{QELDrumel, 1, 0, -1, 0}, PartitionCase{QELFosken, 2, 1, 2560, 0x02},
                      PartitionCase{QELFosken, 3, 3, 2561, 0x08}, PartitionCase{QELZorvel, 1, 0, -1, 0}));

// --- users and zone blocks -----------------------------------------------------------------------

struct BitCase {
    int index; // output or block
    int item;  // user or zone
    int offset;
    int bit;
};

void PrintTo(const BitCase &c, std::ostream *os)
{
    *os << c.index << "/" << c.item;
}

class PgmUserBits : public ::testing::TestWithParam<BitCase> {};

TEST_P(PgmUserBits, OneBitPerUserAndOutput)
{
    const BitCase &c = GetParam();
    EditorRecord r{};
    // Starting from an all-zero record, setting one user must touch exactly one byte and one bit.
    setPgmUserAllowed(r, c.index, c.item, true);
    EXPECT_EQ(changedBytes(EditorRecord{}, r), std::set<int>{c.offset});
    EXPECT_EQ(r[c.offset], 1 << c.bit);
    EXPECT_TRUE(pgmUserAllowed(r, c.index, c.item));
    EXPECT_EQ(pgmUserOffset(c.index, c.item), c.offset);
    // Clearing must bring the whole record back to zeros, so it clears only the bit it set.
    setPgmUserAllowed(r, c.index, c.item, false);
    EXPECT_EQ(r, EditorRecord{});
}

// The cases fit eight bytes per output from 2327, with user u at byte (u - 1) / 8 and bit (u - 1)
// % 8. Output 19 user 60 is 2327 + 18 × 8 + 7 = 2478, bit 3.
INSTANTIATE_TEST_SUITE_P(Outputs, PgmUserBits,
                         ::testing::Values(BitCase{1, 1, 2327, 0}, BitCase{2, 1, 2335, 0}, BitCase{1, 60, 2334, 3},
                                           BitCase{19, 9, 2472, 0}, BitCase{19, 60, 2478, 3}));

class BlockZoneBits : public ::testing::TestWithParam<BitCase> {};

TEST_P(BlockZoneBits, OneBitPerZoneAndBlock)
{
    const BitCase &c = GetParam();
    EditorRecord r{};
    // Only the setting direction is checked here, and from zeros only.
    setBlockZone(r, c.index, c.item, true);
    EXPECT_EQ(changedBytes(EditorRecord{}, r), std::set<int>{c.offset});
    EXPECT_EQ(r[c.offset], 1 << c.bit);
    EXPECT_TRUE(blockZone(r, c.index, c.item));
    EXPECT_EQ(blockZoneOffset(c.index, c.item), c.offset);
}

// The cases fit eight bytes per block from 2479. Block 2 zone 10 is 2479 + 8 + 9 / 8 = 2488, bit 9
// % 8 = 1. Block 8 zone 64 is 2542, bit 7.
INSTANTIATE_TEST_SUITE_P(Blocks, BlockZoneBits,
                         ::testing::Values(BitCase{1, 1, 2479, 0}, BitCase{2, 10, 2488, 1}, BitCase{8, 64, 2542, 7}));

// --- weekly switching ---------------------------------------------------------------------------

struct WeeklyOffsetCase {
    int output;
    int day;
    bool switchOn;
    int minute; // offset of the minute; the hour follows
};

void PrintTo(const WeeklyOffsetCase &c, std::ostream *os)
{
    *os << "PGM" << c.output << " day " << c.day << (c.switchOn ? " on" : " off");
}

class WeeklyTimes : public ::testing::TestWithParam<WeeklyOffsetCase> {};

TEST_P(WeeklyTimes, MinuteThenHour)
{
    const WeeklyOffsetCase &c = GetParam();
    EditorRecord r{};
    // The text is split into two bytes stored as plain numbers, 45 and 7, not BCD, with the minute
    // first.
    saveWeeklyTime(r, c.output, c.day, c.switchOn, QStringLiteral("07:45"));
    // Exactly the cell's two bytes change, the minute and the hour right after it.
    EXPECT_EQ(changedBytes(EditorRecord{}, r), (std::set<int>{c.minute, c.minute + 1}));
    EXPECT_EQ(r[c.minute], 45);
    EXPECT_EQ(r[c.minute + 1], 7);
    EXPECT_EQ(loadWeeklyTime(r, c.output, c.day, c.switchOn), QStringLiteral("07:45"));
}

// The cases fit 14 bytes, seven days of two, per output for the switch-on times from 2571,
// followed by the same for switch-off. PGM1 Saturday off is 2571 + 2 × 14 + 6 × 2 = 2611.
INSTANTIATE_TEST_SUITE_P(Cells, WeeklyTimes,
                         ::testing::Values(WeeklyOffsetCase{1, 0, true, 2571}, WeeklyOffsetCase{2, 0, true, 2585},
                                           WeeklyOffsetCase{1, 6, false, 2611}, WeeklyOffsetCase{2, 6, false, 2625}));

TEST(WeeklyTimes, AStoredValueThatIsNoTimeOfDayShowsAndSavesAsMidnight)
{
    EditorRecord r{};
    // Day 0 holds a valid 23:05. Day 1 holds hour 24 and day 2 holds minute 60, and both must load
    // as 00:00.
    r[2571] = 5; // minute
    r[2572] = 23;
    r[2573] = 0;
    r[2574] = 24;
    r[2575] = 60;
    r[2576] = 1;
    EXPECT_EQ(loadWeeklyTime(r, 1, 0, true), QStringLiteral("23:05"));
    EXPECT_EQ(loadWeeklyTime(r, 1, 1, true), QStringLiteral("00:00"));
    EXPECT_EQ(loadWeeklyTime(r, 1, 2, true), QStringLiteral("00:00"));
    // Each bad text must write 00:00 rather than leave the old bytes. The cells are reset to 9
    // first, so a zero proves the write happened.
    for (const char *bad : {"24:00", "", "ab:cd"}) {
        r[2585] = r[2586] = 9;
        saveWeeklyTime(r, 2, 0, true, QString::fromLatin1(bad));
        EXPECT_EQ(r[2585], 0) << bad;
        EXPECT_EQ(r[2586], 0) << bad;
    }
}

struct EntryCase {
    const char *typed;
    bool accepted;
    const char *kept;
};

void PrintTo(const EntryCase &c, std::ostream *os)
{
    *os << '"' << c.typed << '"';
}

class WeeklyEntries : public ::testing::TestWithParam<EntryCase> {};

TEST_P(WeeklyEntries, OnlyATimeOfDayIsAccepted)
{
    const EntryCase &c = GetParam();
    // The check returns both whether the text is accepted and the text to keep in the cell.
    const WeeklyEntry entry = checkWeeklyTime(QString::fromLatin1(c.typed));
    EXPECT_EQ(entry.accepted, c.accepted);
    EXPECT_EQ(entry.text, QString::fromLatin1(c.kept));
}

// Blank entries, whether empty, spaces or underscores around the colon, count as 00:00 and are
// accepted. A one-digit hour is padded. An hour above 23, a minute above 59, a missing colon or a
// minute without exactly two digits is rejected and kept as 00:00.
INSTANTIATE_TEST_SUITE_P(Typed, WeeklyEntries,
                         ::testing::Values(EntryCase{"  :  ", true, "00:00"}, EntryCase{"", true, "00:00"},
                                           EntryCase{"__:__", true, "00:00"}, EntryCase{"23:59", true, "23:59"},
                                           EntryCase{"00:00", true, "00:00"}, EntryCase{"7:05", true, "07:05"},
                                           EntryCase{" 7:05", true, "07:05"}, EntryCase{"24:00", false, "00:00"},
                                           EntryCase{"12:60", false, "00:00"}, EntryCase{"99:99", false, "00:00"},
                                           EntryCase{"1230", false, "00:00"}, EntryCase{"12:5", false, "00:00"},
                                           EntryCase{"12:345", false, "00:00"}));

TEST(WeeklyEntries, TheErrorNamesTheTextTheColumnTheDayAndTheOutput)
{
    // The column is "Ativa" for switch-on and "Desat." for switch-off. Day 0 is "Domingo", 2 is
    // "Terça" and 6 is "Sábado", and the output is named PGM followed by its number. The typed
    // text is quoted as given.
    EXPECT_EQ(weeklyTimeError(QStringLiteral("24:00"), 2, 6, false, kPortuguese),
              u8("Horário \"24:00\" é incorreto para coluna Desat. de Sábado para PGM2"));
    EXPECT_EQ(weeklyTimeError(QStringLiteral("12:60"), 1, 0, true, kPortuguese),
              u8("Horário \"12:60\" é incorreto para coluna Ativa de Domingo para PGM1"));
    EXPECT_EQ(weeklyTimeError(QStringLiteral("25:00"), 1, 2, true, kPortuguese),
              u8("Horário \"25:00\" é incorreto para coluna Ativa de Terça para PGM1"));
}

} // namespace
} // namespace qel::editor
