// QEL Nortak's users compared field by field, as the "Senhas" and "PGM de
// usuário" pages show them, for the backup view and the history line.

#include "editor/NortakChanges.h"

#include "editor/NortakUsers.h"

#include "support/TempHome.h"

#include <QElapsedTimer>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace qel::editor {
namespace {

// Record offsets of the arrays the pages read.
constexpr int kTable = 779;           // slot s at 779 + 3s
// Each of the fourteen right arrays holds one bit per user, user n at bit n - 1. The tests reach
// the arrays only through setPasswordRight, so here only their start offsets matter.
constexpr int kPermiteAtivar = 17163; // user n at bit n - 1
constexpr int kBypass = 18187;        //
constexpr int kStay = 18699;          //
constexpr int kRonda = 45244;         //
// Partitions A to H are 512 bytes apart, starting at 13067, so H is 13067 + 3584 = 16651.
constexpr int kParticaoH = 16651;     // 13067 + 7 * 512
constexpr int kPermanente = 27403;    //
// Two bytes per user, so user 3996's entry starts at 19211 + 7990 = 27201. The byte at 19211 + 2 *
// 3996 = 27203 belongs to a user 3997 that no page lists.
constexpr int kExpiry = 19211;        // user n at 19211 + 2(n - 1)
// Unlike the rights, output bits start at bit 0, which is Master's slot 0. Wired output 17 is at
// 28860 + 512 * 16 = 37052.
constexpr int kWired1 = 28860;        // output j at 28860 + 512(j - 1), user n at bit n
constexpr int kWireless1 = 37564;     // output j at 37564 + 512(j - 1)
// j is the 1-based wired output number: wired(1) = 28860, wired(17) = 37052.
constexpr int wired(int j)
{
    return kWired1 + 512 * (j - 1);
}
// wireless(1) = 37564 is where a wired(18) would fall, and the page numbers these outputs 18 to
// 32. So wireless(15) = 44732 is shown as output 32.
constexpr int wireless(int j)
{
    return kWireless1 + 512 * (j - 1);
}

// The special codes sit in the same three-byte slot table, right after user slots 1 to 3996. Slot
// 4000, at 779 + 12000 = 12779, lies past them.
constexpr int kCoacao = 3997;
constexpr int kInstalador = 3998;
constexpr int kConfigRemota = 3999;

// 1 + 1 + 14 "Senhas" fields, 17 + 15 permission cells.
constexpr int kFieldsPerUser = 48;

// Returns every caption unchanged, so expected lines can be written with the raw captions. Tests
// that omit the lookup get the shipped texts through LanguageHome instead.
const NortakTranslate kIdentity = [](const QString &text) { return text; };

// The texts as the operator reads them, from the shipped language file.
struct LanguageHome : test::TempHome {
    // The fixture must outlive the compareNortak and changeSummary calls that use the default
    // lookup, since those read the installed file.
    LanguageHome() { test::installLanguageFile(*this); }
};

// One change in one line, so that lists of them compare with a readable
// failure: "page | path / ... | before | after", with " | secret" added.
QString line(const FieldChange &c)
{
    // A cleared value gives an empty column, which is why a cleared code reads "9090 |  | secret"
    // with two spaces.
    QString text =
        QStringList{c.page, c.path.join(QStringLiteral(" / ")), c.before, c.after}.join(QStringLiteral(" | "));
    // The secret flag is only appended here, and before and after stay visible for matching.
    // Hiding them is left to changeText and changesJson, which TextsTellTheChangeButNeverACode
    // checks.
    return c.secret ? text + QStringLiteral(" | secret") : text;
}

// The order of changes is kept, so every list comparison also checks the order compareNortak
// produces.
QStringList lines(const QList<FieldChange> &changes)
{
    QStringList all;
    for (const FieldChange &c : changes)
        all << line(c);
    return all;
}

// The record is 46 KB: kept on the heap.
using Record = std::unique_ptr<NortakRecord>;

// Every test edits such a copy and keeps the original as "before", so each edit is measured
// against an untouched base.
Record copyOf(const NortakRecord &record)
{
    return std::make_unique<NortakRecord>(record);
}

// A record as a page save leaves it: the four special codes, users 3, 25 and
// 3996 with some rights, expiry and output permissions, "Master" allowed on
// every output, four-digit codes.
Record baseRecord()
{
    auto record = std::make_unique<NortakRecord>();
    // Starts all-zero, so every byte not set below equals the byte in an empty record.
    record->fill(0);
    // Master uses slot 0; the three other special codes use slots 3997 to 3999.
    setSlotCode(*record, 0, QStringLiteral("1234"));
    setSlotCode(*record, kCoacao, QStringLiteral("9090"));
    setSlotCode(*record, kInstalador, QStringLiteral("5678"));
    // Six digits already, so the six-digit switch leaves this code alone, and kPaddedCodes leaves
    // it out.
    setSlotCode(*record, kConfigRemota, QStringLiteral("246802"));
    // Master's bit set on all 32 outputs; a later clear of one of these bits counts as an unshown
    // byte, not a change.
    for (int j = 1; j <= 17; ++j)
        setOutputPermission(*record, wired(j), 0, true);
    for (int j = 1; j <= 15; ++j)
        setOutputPermission(*record, wireless(j), 0, true);

    // User 3 gets partition H, expiry 300, wired output 5 and wireless output 2, which is shown as
    // 19.
    setSlotCode(*record, 3, QStringLiteral("1111"));
    setPasswordRight(*record, kParticaoH, 3, true);
    setUserExpiry(*record, 3, 300);
    setOutputPermission(*record, wired(5), 3, true);
    setOutputPermission(*record, wireless(2), 3, true);

    // User 25 has only a code and Stay, leaving its other cells free for single-edit cases.
    setSlotCode(*record, 25, QStringLiteral("2525"));
    setPasswordRight(*record, kStay, 25, true);

    // The last user slot, with the last right array and the last wired output, so the far ends of
    // the tables are covered.
    setSlotCode(*record, 3996, QStringLiteral("3996"));
    setPasswordRight(*record, kPermanente, 3996, true);
    setOutputPermission(*record, wired(17), 3996, true);
    return record;
}

// Boolean cells read "Y" or "N" when the lookup is the identity.
QString yesNo(bool on)
{
    return on ? QStringLiteral("Y") : QStringLiteral("N");
}

// Writes one raw byte, bypassing the field setters, to reach bytes that no field covers.
void setByte(NortakRecord &record, int offset, std::uint8_t value)
{
    record[static_cast<std::size_t>(offset)] = value;
}

// --- no difference --------------------------------------------------------------

TEST(NortakChanges, IdenticalRecordsHaveNoChanges)
{
    const Record base = baseRecord();
    auto empty = std::make_unique<NortakRecord>();
    empty->fill(0);
    // Covers both a populated record and an all-zero one: an exact copy must give no change and no
    // unshown byte.
    for (const NortakRecord *record : {base.get(), empty.get()}) {
        const NortakComparison c = compareNortak(*record, *copyOf(*record), kIdentity);
        EXPECT_EQ(lines(c.changes), QStringList());
        EXPECT_EQ(c.unshownBytes, 0);
    }
}

// --- one field ------------------------------------------------------------------

struct FieldCase {
    // Shown by SCOPED_TRACE, so a failing case names itself.
    const char *name;
    std::function<void(NortakRecord &)> edit;
    const char *expected; // line() of the only change
};

TEST(NortakChanges, OneEditIsExactlyOneChangeOfItsCell)
{
    // Covers the first and last right arrays, Ronda far from the others, each kind of code and the
    // ends of both output grids. Wired outputs are shown zero-padded ("03"), and wireless output j
    // is shown as 17 + j, so wireless(1) is "18".
    const FieldCase cases[] = {
        {"right of user 25", [](NortakRecord &r) { setPasswordRight(r, kPermiteAtivar, 25, true); },
         "Senhas | Usuário 25 / Permite Ativar | N | Y"},
        {"right taken from user 25", [](NortakRecord &r) { setPasswordRight(r, kStay, 25, false); },
         "Senhas | Usuário 25 / Stay | Y | N"},
        {"Ronda, apart from the other rights", [](NortakRecord &r) { setPasswordRight(r, kRonda, 3, true); },
         "Senhas | Usuário 3 / Ronda | N | Y"},
        {"last partition", [](NortakRecord &r) { setPasswordRight(r, kParticaoH, 3, false); },
         "Senhas | Usuário 3 / Partição H | Y | N"},
        {"last user's last right", [](NortakRecord &r) { setPasswordRight(r, kPermanente, 3996, false); },
         "Senhas | Usuário 3996 / Permanente | Y | N"},
        {"expiry set", [](NortakRecord &r) { setUserExpiry(r, 25, 48); },
         "Senhas | Usuário 25 / Expira horas | 0 | 48"},
        {"expiry changed", [](NortakRecord &r) { setUserExpiry(r, 3, 1000); },
         "Senhas | Usuário 3 / Expira horas | 300 | 1000"},
        {"user code", [](NortakRecord &r) { setSlotCode(r, 25, QStringLiteral("5252")); },
         "Senhas | Usuário 25 / Senha | 2525 | 5252 | secret"},
        {"Master code", [](NortakRecord &r) { setSlotCode(r, 0, QStringLiteral("4321")); },
         "Senhas | Master / Senha | 1234 | 4321 | secret"},
        {"duress code cleared", [](NortakRecord &r) { setSlotCode(r, kCoacao, QString()); },
         "Senhas | Coação / Senha | 9090 |  | secret"},
        {"remote configuration code", [](NortakRecord &r) { setSlotCode(r, kConfigRemota, QStringLiteral("135791")); },
         "Senhas | Cfg Remota / Senha | 246802 | 135791 | secret"},
        {"wired output 3", [](NortakRecord &r) { setOutputPermission(r, wired(3), 25, true); },
         "PGM de usuário | PGM / Usuário 25 / 03 | N | Y"},
        {"wired output 17", [](NortakRecord &r) { setOutputPermission(r, wired(17), 3996, false); },
         "PGM de usuário | PGM / Usuário 3996 / 17 | Y | N"},
        {"first wireless output", [](NortakRecord &r) { setOutputPermission(r, wireless(1), 25, true); },
         "PGM de usuário | PGM sem fio / Usuário 25 / 18 | N | Y"},
        {"last wireless output", [](NortakRecord &r) { setOutputPermission(r, wireless(15), 3, true); },
         "PGM de usuário | PGM sem fio / Usuário 3 / 32 | N | Y"},
    };
    const Record before = baseRecord();
    for (const FieldCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy per case keeps edits from piling up across cases.
        Record after = copyOf(*before);
        c.edit(*after);
        const NortakComparison comparison = compareNortak(*before, *after, kIdentity);
        EXPECT_EQ(lines(comparison.changes), QStringList{QString::fromUtf8(c.expected)});
        // Each edit lands in a shown cell, so nothing is left over as an unshown byte.
        EXPECT_EQ(comparison.unshownBytes, 0);
    }
}

// The code change text says only "alterado", and neither the old nor the new code appears in it or
// in the JSON.
TEST(NortakChanges, TextsTellTheChangeButNeverACode)
{
    LanguageHome home;
    const Record before = baseRecord();
    Record after = copyOf(*before);
    setPasswordRight(*after, kPermiteAtivar, 25, true);
    // Made after the right, yet listed first below, because Senha comes before the rights in a
    // user's row.
    setSlotCode(*after, 25, QStringLiteral("8642"));

    // The default lookup: the shipped texts.
    const NortakComparison c = compareNortak(*before, *after);
    // ASSERT stops the test before indexing if the count is wrong.
    ASSERT_EQ(c.changes.size(), 2);
    const FieldChange &code = c.changes[0];
    EXPECT_TRUE(code.secret);
    EXPECT_EQ(changeText(code), QStringLiteral("Senhas / Usuário 25 / Senha: alterado"));
    EXPECT_EQ(changeText(c.changes[1]), QStringLiteral("Senhas / Usuário 25 / Permite Ativar: N → Y"));
    // Serialized to text so that a substring search covers every value in the JSON.
    const QString json = QString::fromUtf8(QJsonDocument(changesJson(c.changes)).toJson());
    for (const QString &text : {changeText(code), json}) {
        EXPECT_FALSE(text.contains(QStringLiteral("2525"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("8642"))) << text.toStdString();
    }
}

TEST(NortakChanges, SummaryNamesBothPages)
{
    LanguageHome home;
    const Record before = baseRecord();
    Record after = copyOf(*before);
    setSlotCode(*after, 3, QStringLiteral("7777"));
    setUserExpiry(*after, 25, 12);
    setOutputPermission(*after, wireless(4), 25, true);
    // Offset 10 belongs to no field on either page, so it goes to unshownBytes and not to changes.
    setByte(*after, 10, 0x05); // siren time, not on these pages

    const NortakComparison c = compareNortak(*before, *after);
    // The summary counts the three field changes only; the siren byte is not among them.
    EXPECT_EQ(changeSummary(c.changes), QStringLiteral("3 campos alterados: Senhas, PGM de usuário"));
    EXPECT_EQ(c.unshownBytes, 1);
}

TEST(NortakChanges, CaptionsPassThroughTheLookupButNumbersAndMarksDoNot)
{
    // The angle brackets show which parts went through the lookup. Page, grid and row captions and
    // field names do; user numbers, output numbers, Y/N and values do not.
    const NortakTranslate marked = [](const QString &text) { return QLatin1Char('<') + text + QLatin1Char('>'); };
    const Record before = baseRecord();
    Record after = copyOf(*before);
    setSlotCode(*after, kCoacao, QStringLiteral("1357"));
    setPasswordRight(*after, kPermiteAtivar, 25, true);
    setOutputPermission(*after, wireless(1), 25, true);

    EXPECT_EQ(lines(compareNortak(*before, *after, marked).changes),
              (QStringList{
                  "<Senhas> | <Coação> / <Senha> | 9090 | 1357 | secret",
                  "<Senhas> | <Usuário> 25 / <Permite Ativar> | N | Y",
                  "<PGM de usuário> | <PGM sem fio> / <Usuário> 25 / 18 | N | Y",
              }));
}

// --- users on one side ------------------------------------------------------------

TEST(NortakChanges, AUserOnOneSideChangesEveryFieldOfItsRows)
{
    const Record without = baseRecord();
    Record with = copyOf(*without);
    // User 40 becomes listed by having a code, with one right, an expiry and one wired permission.
    setSlotCode(*with, 40, QStringLiteral("4040"));
    setPasswordRight(*with, kPermiteAtivar, 40, true);
    setUserExpiry(*with, 40, 5);
    setOutputPermission(*with, wired(2), 40, true);

    // The fourteen rights in the order the Senhas row shows them.
    const QStringList rights = {"Permite Ativar", "Permite Desativar", "Bypass",     "Stay",       "Ronda",
                                "Partição A",     "Partição B",        "Partição C", "Partição D", "Partição E",
                                "Partição F",     "Partição G",        "Partição H", "Permanente"};
    // The fields of user 40 as shown when listed, in order.
    QStringList fields{"Senhas | Usuário 40 / Senha | 4040 | secret", "Senhas | Usuário 40 / Expira horas | 5"};
    // Only Permite Ativar was set, so it alone reads "Y".
    for (const QString &right : rights)
        fields << QStringLiteral("Senhas | Usuário 40 / %1 | %2").arg(right, yesNo(right == "Permite Ativar"));
    // Wired outputs are shown as two digits, "01" to "17"; only "02" is set.
    for (int j = 1; j <= 17; ++j)
        fields << QStringLiteral("PGM de usuário | PGM / Usuário 40 / %1 | %2")
                      .arg(j, 2, 10, QLatin1Char('0'))
                      .arg(yesNo(j == 2));
    // Wireless outputs are shown as 18 to 32, and none is set for user 40.
    for (int j = 18; j <= 32; ++j)
        fields << QStringLiteral("PGM de usuário | PGM sem fio / Usuário 40 / %1 | N").arg(j);
    // 2 + 14 + 17 + 15 = 48 guards the expected list itself.
    ASSERT_EQ(fields.size(), kFieldsPerUser);

    // Added: empty before. Removed: empty after.
    QStringList added;
    QStringList removed;
    // Example: "Senhas | Usuário 40 / Senha | 4040 | secret" splits into four parts. Inserting an
    // empty part at 2 gives the added line "... |  | 4040 | secret". Moving it to 3 gives the
    // removed line "... | 4040 |  | secret".
    for (const QString &field : fields) {
        QStringList parts = field.split(QStringLiteral(" | "));
        parts.insert(2, QString());
        added << parts.join(QStringLiteral(" | "));
        parts.move(2, 3);
        removed << parts.join(QStringLiteral(" | "));
    }

    // Even cells that are N on both sides appear, going from empty to "N", because the user exists
    // on one side only.
    const NortakComparison add = compareNortak(*without, *with, kIdentity);
    EXPECT_EQ(lines(add.changes), added);
    EXPECT_EQ(add.unshownBytes, 0);
    ASSERT_FALSE(add.changes.isEmpty());
    // The code is the row's first field.
    EXPECT_EQ(add.changes[0].path, (QStringList{"Usuário 40", "Senha"}));

    // Swapping the records lists the same 48 fields in the same order, with before and after
    // swapped.
    const NortakComparison remove = compareNortak(*with, *without, kIdentity);
    EXPECT_EQ(lines(remove.changes), removed);
    EXPECT_EQ(remove.unshownBytes, 0);
}

TEST(NortakChanges, ChangesComePageByPageInGridOrder)
{
    const Record before = baseRecord();
    Record after = copyOf(*before);
    // Made in an order the grids do not follow.
    setOutputPermission(*after, wireless(3), 3996, true);
    setOutputPermission(*after, wired(1), 25, true);
    setPasswordRight(*after, kPermiteAtivar, 3996, true);
    // User 3 never had wireless output 3, so this clear is no change. The "PGM sem fio / Usuário
    // 3" row comes from clearing wireless output 2.
    setOutputPermission(*after, wireless(3), 3, false);
    // Giving slot 1000 a code lists user 1000, so its row appears in all three grids.
    setSlotCode(*after, 1000, QStringLiteral("1000")); // between 25 and 3996
    setPasswordRight(*after, kPermiteAtivar, 3, true);
    setSlotCode(*after, kInstalador, QStringLiteral("8765"));
    setOutputPermission(*after, wireless(2), 3, false);

    // Each run of changes of one row once: page, grid and row.
    QStringList rows;
    // Drops the last path element (the field) to get the row, and records a row only when it
    // differs from the previous one.
    for (const FieldChange &c : compareNortak(*before, *after, kIdentity).changes) {
        const QString row =
            c.page + QStringLiteral(" | ") + c.path.mid(0, c.path.size() - 1).join(QStringLiteral(" / "));
        if (rows.isEmpty() || rows.last() != row)
            rows << row;
    }
    // The order follows the grids, not the edits. On Senhas, Instalador comes before the users.
    // The wired grid comes before the wireless one, and users rise within each grid.
    EXPECT_EQ(rows, (QStringList{
                        "Senhas | Instalador",
                        "Senhas | Usuário 3",
                        "Senhas | Usuário 1000",
                        "Senhas | Usuário 3996",
                        "PGM de usuário | PGM / Usuário 25",
                        "PGM de usuário | PGM / Usuário 1000",
                        "PGM de usuário | PGM sem fio / Usuário 3",
                        "PGM de usuário | PGM sem fio / Usuário 1000",
                        "PGM de usuário | PGM sem fio / Usuário 3996",
                    }));
}

// --- bytes no field shows -------------------------------------------------------------

struct UnshownCase {
    const char *name;
    std::function<void(NortakRecord &)> edit;
    // Expected number of listed field changes.
    int changes;
    // Expected number of differing bytes that reach no shown field.
    int unshownBytes;
};

TEST(NortakChanges, BytesNoFieldShowsAreCountedApart)
{
    // Rows with a code in the base record, apart from "Cfg Remota" (always
    // six digits): Master, Coação, Instalador, users 3, 25 and 3996.
    constexpr int kPaddedCodes = 6;
    // Worked offsets: slot 4000 is 779 + 12000 = 12779. kPermiteAtivar + 499 holds bits 3992 to
    // 3999, and 0x10 is bit 3996, which is user 3997. Setting bit 0x10 of byte 0 changes six
    // codes, but byte 0 itself still counts as one unshown byte.
    const UnshownCase cases[] = {
        {"siren time (record 10)", [](NortakRecord &r) { setByte(r, 10, 0x07); }, 0, 1},
        {"another bit of record 0", [](NortakRecord &r) { r[0] ^= 0x01; }, 0, 1},
        {"six-digit switch: the codes read padded", [](NortakRecord &r) { r[0] |= 0x10; }, kPaddedCodes, 1},
        {"last record byte", [](NortakRecord &r) { setByte(r, 46697, 0x01); }, 0, 1},
        {"between Permanente and the wired outputs", [](NortakRecord &r) { setByte(r, 28000, 0x01); }, 0, 1},
        {"slot 4000, past the used slots", [](NortakRecord &r) { setByte(r, kTable + 3 * 4000, 0x12); }, 0, 1},
        {"slot of no user, saved or loaded empty", [](NortakRecord &r) { setByte(r, kTable + 3 * 50, 0xFF); }, 0, 1},
        {"code digit the four-digit code does not reach",
         [](NortakRecord &r) { setByte(r, kTable + 3 * 25 + 2, 0x56); }, 0, 1},
        // Users 24 and 26 are next to the listed user 25 in every array.
        {"right of a user listed nowhere", [](NortakRecord &r) { setPasswordRight(r, kPermiteAtivar, 26, true); }, 0,
         1},
        {"right bit past user 3996", [](NortakRecord &r) { setByte(r, kPermiteAtivar + 499, 0x10); }, 0, 1},
        {"expiry of a user listed nowhere", [](NortakRecord &r) { setUserExpiry(r, 26, 3); }, 0, 1},
        {"expiry table past user 3996", [](NortakRecord &r) { setByte(r, kExpiry + 2 * 3996, 0x01); }, 0, 1},
        {"fixed Master permission", [](NortakRecord &r) { setOutputPermission(r, wireless(15), 0, false); }, 0, 1},
        {"permission of a user listed nowhere", [](NortakRecord &r) { setOutputPermission(r, wired(9), 24, true); }, 0,
         1},
        {"permission of a user listed nowhere", [](NortakRecord &r) { setOutputPermission(r, wired(9), 26, true); }, 0,
         1},
        // Users 25 and 26 share a byte of each array: it reaches user 25's
        // field.
        {"byte shared with a listed user",
         [](NortakRecord &r) {
             // Bits 24 and 25 both fall in byte 3 of the Ronda array. The byte reaches a listed
             // field, so it is not counted as unshown, even though it also carries user 26.
             setPasswordRight(r, kRonda, 25, true);
             setPasswordRight(r, kRonda, 26, true);
         },
         1, 0},
        {"code of a new user",
         [](NortakRecord &r) {
             // The code lists user 26, so all 48 of its fields become changes and none of its
             // bytes is unshown.
             setSlotCode(r, 26, QStringLiteral("2626"));
             setUserExpiry(r, 26, 3);
         },
         kFieldsPerUser, 0},
        {"all at once",
         [](NortakRecord &r) {
             // The siren byte, the right of unlisted user 100 and Master's fixed wired 1 bit each
             // count as unshown; only user 25's right is a change.
             setByte(r, 10, 0x07);
             setPasswordRight(r, kPermiteAtivar, 100, true);
             setOutputPermission(r, wired(1), 0, false);
             setPasswordRight(r, kPermiteAtivar, 25, true);
         },
         1, 3},
    };
    const Record before = baseRecord();
    for (const UnshownCase &c : cases) {
        SCOPED_TRACE(c.name);
        Record after = copyOf(*before);
        c.edit(*after);
        const NortakComparison comparison = compareNortak(*before, *after, kIdentity);
        // On a count mismatch, prints the actual lines.
        EXPECT_EQ(comparison.changes.size(), c.changes) << lines(comparison.changes).join('\n').toStdString();
        EXPECT_EQ(comparison.unshownBytes, c.unshownBytes);
    }
}

TEST(NortakChanges, SixDigitSwitchShowsEveryCodePadded)
{
    const Record before = baseRecord();
    Record after = copyOf(*before);
    (*after)[0] |= 0x10;
    // Each four-digit code reads with two trailing zeros, so 1234 becomes 123400. Cfg Remota is
    // already six digits and does not change.
    EXPECT_EQ(lines(compareNortak(*before, *after, kIdentity).changes),
              (QStringList{
                  "Senhas | Master / Senha | 1234 | 123400 | secret",
                  "Senhas | Coação / Senha | 9090 | 909000 | secret",
                  "Senhas | Instalador / Senha | 5678 | 567800 | secret",
                  "Senhas | Usuário 3 / Senha | 1111 | 111100 | secret",
                  "Senhas | Usuário 25 / Senha | 2525 | 252500 | secret",
                  "Senhas | Usuário 3996 / Senha | 3996 | 399600 | secret",
              }));
}

// --- full tables ----------------------------------------------------------------------

// Every user 1..3996 listed, with a code, an expiry and a few rights and
// permissions that differ from user to user.
Record fullRecord()
{
    // Every user slot 1 to 3996 gets a zero-padded code such as "0001". Expiry is user % 1001, so
    // it ranges from 0 to 1000.
    Record record = baseRecord();
    for (int user = 1; user <= 3996; ++user) {
        setSlotCode(*record, user, QStringLiteral("%1").arg(user, 4, 10, QLatin1Char('0')));
        setUserExpiry(*record, user, user % 1001);
        setPasswordRight(*record, kPermiteAtivar, user, user % 2 == 0);
        setPasswordRight(*record, kRonda, user, user % 3 == 0);
        // One wired output (1 + user % 17) and one wireless output (1 + user % 15) per user, so
        // permissions differ from user to user.
        setOutputPermission(*record, wired(1 + user % 17), user, true);
        setOutputPermission(*record, wireless(1 + user % 15), user, true);
    }
    return record;
}

// Returns milliseconds: nanoseconds divided by 1e6.
double timed(const std::function<void()> &run)
{
    QElapsedTimer timer;
    timer.start();
    run();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

TEST(NortakChanges, FullTablesCompareQuickly)
{
    const Record before = fullRecord();
    Record fewChanges = copyOf(*before);
    setPasswordRight(*fewChanges, kStay, 2000, true);
    // Wireless output 15 is shown as 32, as in the expected line below.
    setOutputPermission(*fewChanges, wireless(15), 3995, true);
    Record everyUser = copyOf(*before);
    // fullRecord sets no Bypass bit, so setting it for every user gives exactly 3996 changes.
    for (int user = 1; user <= 3996; ++user)
        setPasswordRight(*everyUser, kBypass, user, true);
    // No user and no special code; "Master" keeps its permissions.
    auto noUsers = std::make_unique<NortakRecord>();
    // Master's permissions are kept so the emptied record leaves no unshown bytes.
    noUsers->fill(0);
    for (int j = 1; j <= 17; ++j)
        setOutputPermission(*noUsers, wired(j), 0, true);
    for (int j = 1; j <= 15; ++j)
        setOutputPermission(*noUsers, wireless(j), 0, true);

    NortakComparison same;
    NortakComparison few;
    NortakComparison all;
    NortakComparison emptied;
    // The copy is made inside the timed call, so its cost counts toward sameMs.
    const double sameMs = timed([&] { same = compareNortak(*before, *copyOf(*before), kIdentity); });
    const double fewMs = timed([&] { few = compareNortak(*before, *fewChanges, kIdentity); });
    const double allMs = timed([&] { all = compareNortak(*before, *everyUser, kIdentity); });
    const double emptiedMs = timed([&] { emptied = compareNortak(*before, *noUsers, kIdentity); });
    std::printf("compareNortak, 3996 users: identical %.1f ms, 2 changes %.1f ms, 3996 changes %.1f ms, "
                "all users removed %.1f ms\n",
                sameMs, fewMs, allMs, emptiedMs);

    EXPECT_TRUE(same.changes.isEmpty());
    EXPECT_EQ(same.unshownBytes, 0);
    EXPECT_EQ(lines(few.changes), (QStringList{"Senhas | Usuário 2000 / Stay | N | Y",
                                               "PGM de usuário | PGM sem fio / Usuário 3995 / 32 | N | Y"}));
    EXPECT_EQ(all.changes.size(), 3996);
    EXPECT_EQ(all.unshownBytes, 0);
    // Every field of every user, and the four special codes.
    EXPECT_EQ(emptied.changes.size(), 3996 * kFieldsPerUser + 4);
    EXPECT_EQ(emptied.unshownBytes, 0);
    // Generous against a slow machine: the aim is far below.
    EXPECT_LT(sameMs, 1000.0);
    EXPECT_LT(fewMs, 1000.0);
}

} // namespace
} // namespace qel::editor
