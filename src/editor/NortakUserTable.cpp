/*
 * Holds the password grid and the two output-permission grids as plain data, reading them from and
 * writing them to the editor record through the slot helpers of NortakUsers.h. m_rows holds the
 * four special rows, then the users sorted by slot number; m_permissions holds one entry per user
 * row in the same order, and every load, insert and remove rebuilds both vectors together so entry
 * i always belongs to row FirstUserRow + i. load must run before loadPermissions, because the
 * latter fills cells only for the users load listed. verify is the check to run before save.
 */
#include "editor/NortakUserTable.h"

#include "editor/NortakUsers.h"

#include <algorithm>
#include <utility>

namespace qel::editor {
namespace {

// Record byte 0, bit 4: "Senha com 6 dígitos".
constexpr std::uint8_t kSixDigitsFlag = 0x10;

// The rights arrays in the order of the grid's columns.
constexpr std::array<int, NortakRightCount> kRightArrays = {
    nortak::PermiteAtivar, nortak::PermiteDesativar, nortak::Bypass,      nortak::Stay,        nortak::Ronda,
    nortak::particao(0),   nortak::particao(1),      nortak::particao(2), nortak::particao(3), nortak::particao(4),
    nortak::particao(5),   nortak::particao(6),      nortak::particao(7), nortak::Permanente,
};

// The special rows and their slots.
struct SpecialRow {
    int slot;
    const char *caption;
};
// The order fixes rows 0..3 and must match MasterRow, CoacaoRow, InstaladorRow and
// ConfigRemotaRow, because save, verify, codeDigits and rowCaption find these rows by position.
constexpr std::array<SpecialRow, NortakUserTable::FirstUserRow> kSpecialRows = {{
    {nortak::Master, QEL_TEXT("Master")},
    {nortak::Coacao, QEL_TEXT("Coação")},
    {nortak::Instalador, QEL_TEXT("Instalador")},
    {nortak::ConfigRemota, QEL_TEXT("Cfg Remota")},
}};

// The permission grids reach every used slot: "Master" is bit 0.
constexpr int kLastPermissionUser = nortak::UsedSlots - 1;

bool validUser(int user)
{
    return user >= nortak::FirstUser && user <= nortak::LastUser;
}

// An empty text passes, since all_of over no characters is true; that is what lets acceptsCode
// take an empty code as a clear.
bool allDigits(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

void zeroFill(NortakRecord &record, int offset, int length)
{
    std::fill_n(record.begin() + offset, length, std::uint8_t{0});
}

} // namespace

// Callers inside this file pass only 0..NortakRightCount-1, so the -1 case never reaches a record
// offset here.
int nortakRightArray(int right)
{
    if (right < 0 || right >= NortakRightCount)
        return -1;
    return kRightArrays[static_cast<std::size_t>(right)];
}

// Starts with the four special rows, all with empty codes, and no users, so the empty
// m_permissions already matches the zero user rows.
NortakUserTable::NortakUserTable()
{
    for (const SpecialRow &special : kSpecialRows)
        m_rows.push_back({special.slot, QString()});
}

// --- "Senhas" -------------------------------------------------------------------

void NortakUserTable::load(const NortakRecord &record)
{
    // The digit count read here is passed to slotCode for every row, the special rows included.
    m_sixDigits = (record[0] & kSixDigitsFlag) != 0;
    const int digits = m_sixDigits ? 6 : 4;

    // The cells of users listed before and after the load stay as they are.
    std::vector<int> oldRow(nortak::LastUser + 1, -1);
    // Maps each slot listed before the load to its index among the old users. Every other slot
    // keeps -1. The vector is sized LastUser + 1, which is enough because user rows only ever hold
    // slots 1..LastUser.
    for (int i = 0; i < userCount(); ++i)
        oldRow[static_cast<std::size_t>(m_rows[static_cast<std::size_t>(FirstUserRow + i)].slot)] = i;
    // The old cells are moved out before the rows are cleared, so they can still be matched to
    // users by slot number.
    const std::vector<Permissions> oldPermissions = std::move(m_permissions);

    m_rows.clear();
    m_permissions.clear();
    for (const SpecialRow &special : kSpecialRows)
        m_rows.push_back({special.slot, slotCode(record, special.slot, digits)});
    // Slots are visited in ascending order, so the user rows come out sorted. rowOf's binary
    // search and insertUsers' merge both depend on that order.
    for (int user = nortak::FirstUser; user <= nortak::LastUser; ++user) {
        if (!slotInUse(record, user))
            continue;
        NortakUserRow row{user, slotCode(record, user, digits), userExpiry(record, user)};
        // All fourteen columns: the page once read one right fewer than it
        // wrote, so a reload and save lost it.
        for (int right = 0; right < NortakRightCount; ++right)
            row.rights[static_cast<std::size_t>(right)] = passwordRight(record, nortakRightArray(right), user);
        m_rows.push_back(row);
        const int before = oldRow[static_cast<std::size_t>(user)];
        // Example: if user 12 was the fourth user before the load (oldRow[12] == 3), it takes
        // oldPermissions[3]. A user that is new to the list gets empty cells.
        m_permissions.push_back(before >= 0 ? oldPermissions[static_cast<std::size_t>(before)] : Permissions{});
    }
}

void NortakUserTable::save(NortakRecord &record) const
{
    // Clears everything first, so a removed user leaves no code, rights bit or expiry behind.
    // Because of this, the loops below only need to set bits, never clear them.
    zeroFill(record, nortak::UserTable, nortak::Slots * nortak::SlotSize);
    for (const int array : kRightArrays)
        zeroFill(record, array, nortak::BitArraySize);
    zeroFill(record, nortak::ExpiryBase, 2 * nortak::BitsPerArray);

    // Row i is the special row of kSpecialRows[i], which is why the index is shared.
    for (std::size_t i = 0; i < kSpecialRows.size(); ++i)
        setSlotCode(record, kSpecialRows[i].slot, m_rows[i].code);
    for (auto row = m_rows.begin() + FirstUserRow; row != m_rows.end(); ++row) {
        // Only a user number has a slot and bits of its own; anything else
        // would overwrite a special code or another user's bits.
        if (!validUser(row->slot))
            continue;
        setSlotCode(record, row->slot, row->code);
        // A value loaded from the record is kept as read unless edited, because only setExpiry and
        // insertUsers apply MaxExpiry. This clamp keeps whatever is written within 0..0xFFFF.
        setUserExpiry(record, row->slot, std::clamp(row->expiryHours, 0, 0xFFFF));
        for (int right = 0; right < NortakRightCount; ++right) {
            if (row->rights[static_cast<std::size_t>(right)])
                setPasswordRight(record, nortakRightArray(right), row->slot, true);
        }
    }
}

// The checks run in a fixed order: the required special codes, then repeated codes, then users
// without a code. Only the first problem found is returned.
std::optional<NortakUserTable::Problem> NortakUserTable::verify(const NortakTranslate &translate) const
{
    struct Required {
        int row;
        const char *message;
    };
    static constexpr Required kRequired[] = {
        {MasterRow, QEL_TEXT("Senha Master deve ser definida")},
        {InstaladorRow, QEL_TEXT("Senha Instalador deve ser definida")},
        {ConfigRemotaRow, QEL_TEXT("Senha Configuração Remota deve ser definida")},
    };
    for (const Required &required : kRequired) {
        // An empty code fails, and so does a code of up to three characters. The Coação code is
        // not required.
        if (m_rows[static_cast<std::size_t>(required.row)].code.trimmed().size() <= 3)
            return Problem{translate(QString::fromUtf8(required.message)), required.row};
    }

    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const QString code = m_rows[i].code.trimmed();
        if (code.isEmpty())
            continue;
        // Each code is compared with every earlier row, so the later row of a pair is reported.
        // Example: if rows 2 and 7 both hold "1234", row 7 is selected. Empty codes are skipped,
        // so several empty rows are never reported as repeats.
        for (std::size_t j = 0; j < i; ++j) {
            if (m_rows[j].code.trimmed() == code) {
                return Problem{translate(QStringLiteral("Senha")) + u' ' + code + u' ' +
                                   translate(QString::fromUtf8(QEL_TEXT("não deve ser repetida"))),
                               static_cast<int>(i)};
            }
        }
    }

    // A user without a code would not be saved: it would vanish from the
    // table at the next load without the operator being told.
    for (int row = FirstUserRow; row < static_cast<int>(m_rows.size()); ++row) {
        const NortakUserRow &user = m_rows[static_cast<std::size_t>(row)];
        if (user.code.trimmed().isEmpty()) {
            return Problem{translate(QString::fromUtf8(QEL_TEXT("Usuário"))) + u' ' + QString::number(user.slot) +
                               u' ' + translate(QString::fromUtf8(QEL_TEXT("sem senha"))),
                           row};
        }
    }
    return std::nullopt;
}

bool NortakUserTable::canInsert() const
{
    return userCount() < nortak::MaxUsers;
}

// This is a binary search over the user rows only. A special slot such as 0 or 3997 finds a user
// with a different slot, so it yields -1.
int NortakUserTable::rowOf(int user) const
{
    const auto users = m_rows.begin() + FirstUserRow;
    const auto it =
        std::lower_bound(users, m_rows.end(), user, [](const NortakUserRow &row, int n) { return row.slot < n; });
    if (it == m_rows.end() || it->slot != user)
        return -1;
    return static_cast<int>(it - m_rows.begin());
}

std::vector<int> NortakUserTable::userNumbers() const
{
    std::vector<int> numbers;
    numbers.reserve(static_cast<std::size_t>(userCount()));
    for (auto row = m_rows.begin() + FirstUserRow; row != m_rows.end(); ++row)
        numbers.push_back(row->slot);
    return numbers;
}

QString NortakUserTable::rowCaption(int row, const NortakTranslate &translate) const
{
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return {};
    if (row < FirstUserRow)
        return translate(QString::fromUtf8(kSpecialRows[static_cast<std::size_t>(row)].caption));
    return QString::number(m_rows[static_cast<std::size_t>(row)].slot);
}

int NortakUserTable::codeDigits(int row) const
{
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return 0;
    // An index of 0 for a missing row also makes acceptsCode refuse it, so setCode never writes
    // outside m_rows.
    return row == ConfigRemotaRow || m_sixDigits ? 6 : 4;
}

int NortakUserTable::insertUsers(int start, int end, const NortakUserRow &settings)
{
    // The dialog's numbers are not trusted: a slot outside 1..3996 is a
    // special code or no user at all.
    if (!validUser(start) || !canInsert() || !acceptsCode(m_sixDigits ? 6 : 4, settings.code))
        return 0;
    // Example: start 10 with end 5 adds only 10. Start 3990 with end 5000 stops at LastUser.
    const int last = end > start ? std::min(end, static_cast<int>(nortak::LastUser)) : start;

    std::vector<bool> listed(nortak::LastUser + 1, false);
    for (auto row = m_rows.begin() + FirstUserRow; row != m_rows.end(); ++row)
        listed[static_cast<std::size_t>(row->slot)] = true;
    std::vector<int> added;
    // The loop stops once the listed and added users together reach MaxUsers. The range may
    // therefore be cut short, and the count returned tells how many were added.
    for (int user = start; user <= last && userCount() + static_cast<int>(added.size()) < nortak::MaxUsers; ++user) {
        if (!listed[static_cast<std::size_t>(user)])
            added.push_back(user);
    }
    if (added.empty())
        return 0;

    // The code is trimmed and the expiry clamped once; every added row is a copy of this row with
    // its own slot.
    NortakUserRow fresh = settings;
    fresh.code = settings.code.trimmed();
    fresh.expiryHours = clampExpiry(settings.expiryHours);

    // Merge the new numbers into the sorted users, each user taking its
    // permission cells with it.
    std::vector<NortakUserRow> rows(m_rows.begin(), m_rows.begin() + FirstUserRow);
    std::vector<Permissions> permissions;
    rows.reserve(m_rows.size() + added.size());
    permissions.reserve(m_permissions.size() + added.size());
    // Both sequences are ascending and never share a number, because listed numbers were skipped.
    // Each old user is preceded by the new numbers below it. Example: users 5 and 20 plus added
    // 10, 11 and 30 give 5, 10, 11, 20, 30.
    std::size_t next = 0;
    for (int i = 0; i < userCount(); ++i) {
        const NortakUserRow &row = m_rows[static_cast<std::size_t>(FirstUserRow + i)];
        for (; next < added.size() && added[next] < row.slot; ++next) {
            fresh.slot = added[next];
            rows.push_back(fresh);
            permissions.push_back({});
        }
        rows.push_back(row);
        permissions.push_back(m_permissions[static_cast<std::size_t>(i)]);
    }
    for (; next < added.size(); ++next) {
        fresh.slot = added[next];
        rows.push_back(fresh);
        permissions.push_back({});
    }
    m_rows = std::move(rows);
    m_permissions = std::move(permissions);
    return static_cast<int>(added.size());
}

int NortakUserTable::removeUsers(int start, int end)
{
    // Numbers that match no listed user are simply ignored. Special rows are copied
    // unconditionally, so they are never removed.
    const int last = end >= start ? end : start;
    std::vector<NortakUserRow> rows(m_rows.begin(), m_rows.begin() + FirstUserRow);
    std::vector<Permissions> permissions;
    for (int i = 0; i < userCount(); ++i) {
        const NortakUserRow &row = m_rows[static_cast<std::size_t>(FirstUserRow + i)];
        if (row.slot >= start && row.slot <= last)
            continue;
        rows.push_back(row);
        permissions.push_back(m_permissions[static_cast<std::size_t>(i)]);
    }
    const int removed = static_cast<int>(m_rows.size() - rows.size());
    m_rows = std::move(rows);
    m_permissions = std::move(permissions);
    return removed;
}

void NortakUserTable::setSixDigits(bool on)
{
    m_sixDigits = on;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (static_cast<int>(i) == ConfigRemotaRow)
            continue;
        QString &code = m_rows[i].code;
        // leftJustified pads on the right: "12" becomes "120000". Truncating keeps the first four
        // digits: "123456" becomes "1234". Empty codes stay empty either way.
        if (on && !code.isEmpty())
            code = code.leftJustified(6, u'0');
        else if (!on)
            code.truncate(4);
    }
}

bool NortakUserTable::setCode(int row, const QString &code)
{
    if (!acceptsCode(codeDigits(row), code))
        return false;
    m_rows[static_cast<std::size_t>(row)].code = code.trimmed();
    return true;
}

bool NortakUserTable::setExpiry(int row, int hours)
{
    if (!isUserRow(row))
        return false;
    m_rows[static_cast<std::size_t>(row)].expiryHours = clampExpiry(hours);
    return true;
}

bool NortakUserTable::setRight(int row, int right, bool on)
{
    if (!isUserRow(row) || right < 0 || right >= NortakRightCount)
        return false;
    m_rows[static_cast<std::size_t>(row)].rights[static_cast<std::size_t>(right)] = on;
    return true;
}

int NortakUserTable::clampExpiry(int hours)
{
    return std::clamp(hours, 0, MaxExpiry);
}

bool NortakUserTable::isUserRow(int row) const
{
    return row >= FirstUserRow && row < static_cast<int>(m_rows.size());
}

// The code is trimmed before counting, so " 12 " counts as two digits. A digits value of 0 always
// refuses.
bool NortakUserTable::acceptsCode(int digits, const QString &code)
{
    const QString text = code.trimmed();
    return digits > 0 && text.size() <= digits && allDigits(text);
}

// --- "PGM de usuário" ---------------------------------------------------------------

int NortakUserTable::permissionUser(int row) const
{
    // Row 0 is answered before the range check, so "Master" exists even with no users.
    if (row == 0)
        return nortak::Master;
    if (row < 0 || row >= permissionRowCount())
        return -1;
    // Example: row 1 maps to m_rows[4], the first user.
    return m_rows[static_cast<std::size_t>(FirstUserRow + row - 1)].slot;
}

const NortakUserTable::Permissions *NortakUserTable::permissionsOf(int row) const
{
    // Row 0 has no cells because "Master" is fixed; the nullptr makes setWired and setWireless
    // refuse it.
    if (row < 1 || row >= permissionRowCount())
        return nullptr;
    return &m_permissions[static_cast<std::size_t>(row - 1)];
}

NortakUserTable::Permissions *NortakUserTable::permissionsOf(int row)
{
    // Reuses the const overload, so the range rule lives in one place.
    return const_cast<Permissions *>(std::as_const(*this).permissionsOf(row));
}

void NortakUserTable::loadPermissions(const NortakRecord &record)
{
    for (int row = 1; row < permissionRowCount(); ++row) {
        const int user = permissionUser(row);
        Permissions &cells = *permissionsOf(row);
        // The cells are reset first, so a user whose number cannot be a bit index ends up with no
        // permissions rather than stale ones.
        cells = {};
        if (user < nortak::FirstUser || user > kLastPermissionUser)
            continue;
        // Output j uses the array at wiredOutput(j) and cell j-1, with the user number as the bit
        // index.
        for (int j = 1; j <= WiredOutputs; ++j)
            cells.wired[static_cast<std::size_t>(j - 1)] = outputPermission(record, nortak::wiredOutput(j), user);
        for (int j = 1; j <= WirelessOutputs; ++j)
            cells.wireless[static_cast<std::size_t>(j - 1)] = outputPermission(record, nortak::wirelessOutput(j), user);
    }
}

void NortakUserTable::savePermissions(NortakRecord &record) const
{
    // The wireless arrays are cleared too: a removed user's bits would
    // otherwise pass to the next user given that number.
    zeroFill(record, nortak::wiredOutput(1), WiredOutputs * nortak::BitArraySize);
    zeroFill(record, nortak::wirelessOutput(1), WirelessOutputs * nortak::BitArraySize);
    // Bit 0 is "Master", which the grids show as always allowed; it is set in each of the 32
    // arrays after they are cleared.
    for (int j = 1; j <= WiredOutputs; ++j)
        setOutputPermission(record, nortak::wiredOutput(j), nortak::Master, true);
    for (int j = 1; j <= WirelessOutputs; ++j)
        setOutputPermission(record, nortak::wirelessOutput(j), nortak::Master, true);

    for (int row = 1; row < permissionRowCount(); ++row) {
        const int user = permissionUser(row);
        // A number outside the slots is never used as a bit index.
        if (user < nortak::FirstUser || user > kLastPermissionUser)
            continue;
        // Safe to dereference, because every row from 1 to permissionRowCount()-1 has an entry in
        // m_permissions.
        const Permissions &cells = *permissionsOf(row);
        for (int j = 1; j <= WiredOutputs; ++j) {
            if (cells.wired[static_cast<std::size_t>(j - 1)])
                setOutputPermission(record, nortak::wiredOutput(j), user, true);
        }
        for (int j = 1; j <= WirelessOutputs; ++j) {
            if (cells.wireless[static_cast<std::size_t>(j - 1)])
                setOutputPermission(record, nortak::wirelessOutput(j), user, true);
        }
    }
}

// The output is checked before row 0, so "Master" with an out-of-range output still reads false.
bool NortakUserTable::wired(int row, int output) const
{
    if (output < 1 || output > WiredOutputs)
        return false;
    if (row == 0)
        return true;
    const Permissions *cells = permissionsOf(row);
    return cells != nullptr && cells->wired[static_cast<std::size_t>(output - 1)];
}

bool NortakUserTable::setWired(int row, int output, bool on)
{
    Permissions *cells = permissionsOf(row);
    if (cells == nullptr || output < 1 || output > WiredOutputs)
        return false;
    cells->wired[static_cast<std::size_t>(output - 1)] = on;
    return true;
}

bool NortakUserTable::wireless(int row, int output) const
{
    // Same rule as wired, but with outputs 1..WirelessOutputs.
    if (output < 1 || output > WirelessOutputs)
        return false;
    if (row == 0)
        return true;
    const Permissions *cells = permissionsOf(row);
    return cells != nullptr && cells->wireless[static_cast<std::size_t>(output - 1)];
}

bool NortakUserTable::setWireless(int row, int output, bool on)
{
    Permissions *cells = permissionsOf(row);
    if (cells == nullptr || output < 1 || output > WirelessOutputs)
        return false;
    cells->wireless[static_cast<std::size_t>(output - 1)] = on;
    return true;
}

} // namespace qel::editor
