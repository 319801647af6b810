/*
 * Compares the users of two QEL Nortak records and lists their differences field by field. Each
 * record is loaded into a NortakUserTable, and the rows of the two tables are matched by slot into
 * RowPairs. Comparer walks those pairs, first for the password grid and then for each permission
 * grid, and records which slots had a code change. RecordAreas then takes that slot set and the
 * listed users, and checks whether each differing record byte reaches a shown field. Any byte that
 * reaches none is counted in unshownBytes, so comparePasswords has to run before RecordAreas is
 * built.
 */
#include "editor/NortakChanges.h"

#include "editor/NortakUsers.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace qel::editor {
namespace {

// The rights columns of the password grid, in NortakRight order.
constexpr std::array<const char *, NortakRightCount> kRightCaptions = {
    QEL_TEXT("Permite Ativar"), QEL_TEXT("Permite Desativar"), QEL_TEXT("Bypass"),     QEL_TEXT("Stay"),
    QEL_TEXT("Ronda"),          QEL_TEXT("Partição A"),        QEL_TEXT("Partição B"), QEL_TEXT("Partição C"),
    QEL_TEXT("Partição D"),     QEL_TEXT("Partição E"),        QEL_TEXT("Partição F"), QEL_TEXT("Partição G"),
    QEL_TEXT("Partição H"),     QEL_TEXT("Permanente"),
};

// One row of the grids matched across both tables: the row of rows() on each
// side, -1 where that side does not list it.
struct RowPair {
    // The user number or special slot that both sides share.
    int slot;
    // The index into before.rows(), or -1 if that side lacks the row.
    int before;
    int after;
};

// The special rows, then the users of both sides merged by number.
std::vector<RowPair> matchRows(const NortakUserTable &before, const NortakUserTable &after)
{
    std::vector<RowPair> pairs;
    // Reserves the most that can be needed, which is every row of both sides unmatched.
    pairs.reserve(before.rows().size() + after.rows().size());
    // The special rows are paired index to index, and their slot is taken from the before side, so
    // both tables are assumed to list them first in the same order.
    for (int row = 0; row < NortakUserTable::FirstUserRow; ++row)
        pairs.push_back({before.rows()[static_cast<std::size_t>(row)].slot, row, row});

    // Past every slot: the side that ran out of users.
    constexpr int kNone = nortak::Slots;
    const int beforeEnd = static_cast<int>(before.rows().size());
    const int afterEnd = static_cast<int>(after.rows().size());
    int b = NortakUserTable::FirstUserRow;
    int a = NortakUserTable::FirstUserRow;
    // Merges the user rows of the two sides, which are expected in ascending slot order. Before
    // slots 5,7 and after slots 7,9 give {5,b,-1}, {7,b,a} and {9,-1,a}.
    while (b < beforeEnd || a < afterEnd) {
        const int beforeSlot = b < beforeEnd ? before.rows()[static_cast<std::size_t>(b)].slot : kNone;
        const int afterSlot = a < afterEnd ? after.rows()[static_cast<std::size_t>(a)].slot : kNone;
        if (beforeSlot == afterSlot)
            pairs.push_back({beforeSlot, b++, a++});
        else if (beforeSlot < afterSlot)
            pairs.push_back({beforeSlot, b++, -1});
        else
            pairs.push_back({afterSlot, -1, a++});
    }
    return pairs;
}

QString yesNo(bool on)
{
    // These letters are left untranslated, as the header's "Y"/"N" values show.
    return on ? QStringLiteral("Y") : QStringLiteral("N");
}

// Builds the changes of one comparison. Captions are translated once; a row's
// caption only when one of its fields changed.
class Comparer {
public:
    // Only references to the tables and to the translator are stored, so all three must outlive
    // the Comparer.
    Comparer(const NortakUserTable &before, const NortakUserTable &after, const NortakTranslate &translate)
        : m_before(before), m_after(after), m_translate(translate), m_pairs(matchRows(before, after)),
          m_usuario(translate(QString::fromUtf8(QEL_TEXT("Usuário"))))
    {
    }

    // compareNortak reads these pairs to build the set of listed users.
    const std::vector<RowPair> &pairs() const { return m_pairs; }

    // "Senhas". Marks the slots whose code changed in `codeChanged`.
    void comparePasswords(QList<FieldChange> &changes, std::vector<bool> &codeChanged) const
    {
        // Column captions are translated once per call rather than once per row.
        const QString page = m_translate(QStringLiteral("Senhas"));
        const QString senha = m_translate(QStringLiteral("Senha"));
        const QString expira = m_translate(QStringLiteral("Expira horas"));
        std::array<QString, NortakRightCount> rights;
        for (std::size_t i = 0; i < rights.size(); ++i)
            rights[i] = m_translate(QString::fromUtf8(kRightCaptions[i]));

        for (std::size_t i = 0; i < m_pairs.size(); ++i) {
            const RowPair &pair = m_pairs[i];
            const NortakUserRow *b =
                pair.before >= 0 ? &m_before.rows()[static_cast<std::size_t>(pair.before)] : nullptr;
            const NortakUserRow *a = pair.after >= 0 ? &m_after.rows()[static_cast<std::size_t>(pair.after)] : nullptr;
            const bool both = b != nullptr && a != nullptr;
            // The caption stays empty until the row's first change, so rows that did not change
            // never build or translate a caption.
            QString caption;
            const auto add = [&](const QString &column, const QString &before, const QString &after, bool secret) {
                if (caption.isEmpty())
                    caption = rowCaption(pair);
                changes.append({page, {caption, column}, before, after, secret});
            };

            // A row that is missing on one side always counts as a change, with an empty value on
            // that side. Its slot is marked in codeChanged, so the slot must be below
            // nortak::UsedSlots.
            if (!both || b->code != a->code) {
                add(senha, b != nullptr ? b->code : QString(), a != nullptr ? a->code : QString(), true);
                codeChanged[static_cast<std::size_t>(pair.slot)] = true;
            }
            // The special codes have no expiry and no rights.
            if (i < NortakUserTable::FirstUserRow)
                continue;
            // The expiry is compared and shown in decimal hours.
            if (!both || b->expiryHours != a->expiryHours) {
                add(expira, b != nullptr ? QString::number(b->expiryHours) : QString(),
                    a != nullptr ? QString::number(a->expiryHours) : QString(), false);
            }
            // The rights follow kRightCaptions order, one change for each right that differs.
            for (std::size_t right = 0; right < rights.size(); ++right) {
                if (!both || b->rights[right] != a->rights[right]) {
                    add(rights[right], b != nullptr ? yesNo(b->rights[right]) : QString(),
                        a != nullptr ? yesNo(a->rights[right]) : QString(), false);
                }
            }
        }
    }

    // One grid of "PGM de usuário": the users' rows ("Master" is fixed).
    void comparePermissions(QList<FieldChange> &changes, const char *subPage, int outputs, int firstNumber,
                            bool (NortakUserTable::*cell)(int row, int output) const) const
    {
        // Column "NN" is firstNumber + output - 1 with two digits, so with firstNumber 18 output 1
        // becomes "18".
        const QString page = m_translate(QString::fromUtf8(QEL_TEXT("PGM de usuário")));
        const QString grid = m_translate(QString::fromUtf8(subPage));
        std::vector<QString> columns;
        for (int output = 1; output <= outputs; ++output)
            columns.push_back(QStringLiteral("%1").arg(firstNumber + output - 1, 2, 10, QLatin1Char('0')));

        // Row r of rows() is row r - FirstUserRow + 1 of the permission grids.
        // The tables are named through local references for GCC's vptr
        // check, as on the page.
        constexpr int kShift = 1 - NortakUserTable::FirstUserRow;
        const NortakUserTable &beforeTable = m_before;
        const NortakUserTable &afterTable = m_after;
        // The loop starts after the special rows, which have no permission row.
        for (auto pair = m_pairs.begin() + NortakUserTable::FirstUserRow; pair != m_pairs.end(); ++pair) {
            const bool both = pair->before >= 0 && pair->after >= 0;
            QString caption;
            for (int output = 1; output <= outputs; ++output) {
                // With FirstUserRow 4, kShift is -3, so rows() row 4 becomes grid row 1. A side
                // without the row reads false.
                const bool b = pair->before >= 0 && (beforeTable.*cell)(pair->before + kShift, output);
                const bool a = pair->after >= 0 && (afterTable.*cell)(pair->after + kShift, output);
                // A cell is skipped only when both sides have it and agree. A one-sided row
                // reports every output, with an empty value on the missing side.
                if (both && a == b)
                    continue;
                if (caption.isEmpty())
                    caption = rowCaption(*pair);
                changes.append({page,
                                {grid, caption, columns[static_cast<std::size_t>(output - 1)]},
                                pair->before >= 0 ? yesNo(b) : QString(),
                                pair->after >= 0 ? yesNo(a) : QString(),
                                false});
            }
        }
    }

private:
    QString rowCaption(const RowPair &pair) const
    {
        // Master and the slots from Coacao on take the table's own caption through the before
        // index. Any other slot is captioned "Usuário N".
        if (pair.slot == nortak::Master || pair.slot >= nortak::Coacao)
            return m_before.rowCaption(pair.before, m_translate);
        return m_usuario + u' ' + QString::number(pair.slot);
    }

    const NortakUserTable &m_before;
    const NortakUserTable &m_after;
    const NortakTranslate &m_translate;
    // Built once in the constructor and used by both grids and by compareNortak.
    std::vector<RowPair> m_pairs;
    // The translated "Usuário", which is used with the slot number in user captions.
    QString m_usuario;
};

// Where the two pages read the record, and which differing bytes reach one
// of their fields.
class RecordAreas {
public:
    // `listed`: the user numbers listed on either side; `codeChanged`: the
    // slots whose "Senha" changed.
    RecordAreas(std::vector<bool> listed, std::vector<bool> codeChanged)
        : m_listed(std::move(listed)), m_codeChanged(std::move(codeChanged))
    {
    }

    // Whether a byte at `offset` whose bits `diff` differ reaches a field.
    bool reachesField(int offset, std::uint8_t diff) const
    {
        // A code slot's bytes count only if the slot's "Senha" change was reported. Slots at or
        // past UsedSlots never count.
        if (within(offset, nortak::UserTable, nortak::Slots * nortak::SlotSize)) {
            const int slot = (offset - nortak::UserTable) / nortak::SlotSize;
            return slot < nortak::UsedSlots && m_codeChanged[static_cast<std::size_t>(slot)];
        }
        // Two bytes per user starting at user 1, so offset ExpiryBase + 5 belongs to user 3.
        if (within(offset, nortak::ExpiryBase, 2 * nortak::BitsPerArray))
            return isListed((offset - nortak::ExpiryBase) / 2 + 1);
        for (int right = 0; right < NortakRightCount; ++right) {
            const int array = nortakRightArray(right);
            // The rights keep user n at bit n - 1.
            if (within(offset, array, nortak::BitArraySize))
                return bitsReachUser(offset - array, diff, 1);
        }
        // The wired arrays lie one after another from output 1. The modulo gives the byte inside
        // one output's array, and bit 0 there is user 0.
        const int wired = nortak::wiredOutput(1);
        if (within(offset, wired, nortak::WiredOutputs * nortak::BitArraySize))
            return bitsReachUser((offset - wired) % nortak::BitArraySize, diff, 0);
        const int wireless = nortak::wirelessOutput(1);
        if (within(offset, wireless, nortak::WirelessOutputs * nortak::BitArraySize))
            return bitsReachUser((offset - wireless) % nortak::BitArraySize, diff, 0);
        // A byte outside the code table, the expiry, the rights and the permission arrays never
        // reaches a field.
        return false;
    }

private:
    // The range is half-open: start is inside and start + length is not.
    static bool within(int offset, int start, int length) { return offset >= start && offset < start + length; }

    bool isListed(int user) const
    {
        // The range check keeps the index within m_listed, which has UsedSlots entries.
        return user >= nortak::FirstUser && user <= nortak::LastUser && m_listed[static_cast<std::size_t>(user)];
    }

    // Byte `index` of a user bit array, bit i being user i + `firstUser`
    // ("Master", user 0, is fixed on the permission grids).
    bool bitsReachUser(int index, std::uint8_t diff, int firstUser) const
    {
        // One differing bit of a listed user is enough. With index 1, diff 0x04 and firstUser 1,
        // bit 2 is user 11.
        for (int bit = 0; bit < 8; ++bit) {
            if ((diff >> bit & 1) != 0 && isListed(index * 8 + bit + firstUser))
                return true;
        }
        return false;
    }

    // Indexed by user number: true if either side lists that user.
    std::vector<bool> m_listed;
    // Indexed by slot: true if comparePasswords reported that slot's code.
    std::vector<bool> m_codeChanged;
};

} // namespace

NortakComparison compareNortak(const NortakRecord &before, const NortakRecord &after, const NortakTranslate &translate)
{
    NortakUserTable beforeTable;
    beforeTable.load(before);
    // Permissions are loaded separately, and the wired and wireless grids read them.
    beforeTable.loadPermissions(before);
    NortakUserTable afterTable;
    afterTable.load(after);
    afterTable.loadPermissions(after);

    NortakComparison result;
    const Comparer comparer(beforeTable, afterTable, translate);
    // comparePasswords fills this vector, and RecordAreas reads it afterwards.
    std::vector<bool> codeChanged(nortak::UsedSlots, false);
    comparer.comparePasswords(result.changes, codeChanged);
    // The wired grid is compared before the wireless one, which fixes the order of the changes.
    comparer.comparePermissions(result.changes, QEL_TEXT("PGM"), NortakUserTable::WiredOutputs, 1,
                                &NortakUserTable::wired);
    comparer.comparePermissions(result.changes, QEL_TEXT("PGM sem fio"), NortakUserTable::WirelessOutputs,
                                NortakUserTable::WiredOutputs + 1, &NortakUserTable::wireless);

    // Only user pairs mark users here, which is why the special slots reach a field only through a
    // code change.
    std::vector<bool> listed(nortak::UsedSlots, false);
    for (auto pair = comparer.pairs().begin() + NortakUserTable::FirstUserRow; pair != comparer.pairs().end(); ++pair)
        listed[static_cast<std::size_t>(pair->slot)] = true;
    const RecordAreas areas(std::move(listed), std::move(codeChanged));
    // Each differing byte is XORed and counted at most once, and only if no shown field covers it.
    for (int offset = 0; offset < kNortakRecordSize; ++offset) {
        const auto diff = static_cast<std::uint8_t>(before[static_cast<std::size_t>(offset)] ^
                                                    after[static_cast<std::size_t>(offset)]);
        if (diff != 0 && !areas.reachesField(offset, diff))
            ++result.unshownBytes;
    }
    return result;
}

void keepVisiblePages(NortakComparison &comparison, int operatorLevel, const NortakTranslate &translate)
{
    // Level 1 and below keep every change.
    if (operatorLevel <= 1)
        return;
    const QString passwords = translate(QStringLiteral("Senhas"));
    // Matching uses the translated page name, so `translate` must be the same one used by
    // compareNortak.
    comparison.changes.removeIf([&](const FieldChange &change) { return change.page == passwords; });
}

} // namespace qel::editor
