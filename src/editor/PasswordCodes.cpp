/*
 * Encodes the panel's access codes and user rights in an EditorRecord and describes, as data, the
 * password grid each model shows. passwordGrid picks one of two column tables by
 * usesFourPartitionPasswords, keeps the columns whose ModelRule applies, and lists rows in a fixed
 * order: four special codes, the user slots, then PGM code rows where kFosken applies.
 * loadPasswordRow and savePasswordRow walk that grid, turning each cell into record bytes through
 * the slot, temporary, expiry and rights-bit offsets, with saveCode and loadCode holding the
 * nibble coding. VerificaPaginaSenhas checks the edited codes on their own, without the record.
 */
#include "editor/PasswordCodes.h"

#include "base/ModelCatalogue.h"
#include "editor/FieldCodecs.h"

#include <algorithm>

namespace qel::editor {
namespace {

using namespace qel::model;
using Kind = PasswordColumnKind;

// The relocated memory (QEL Mezvin, QEL Drumel) keeps yes/no rights behind
// check boxes; the extended memory alone (QEL Fosken) keeps four partitions
// and the texts of the old grid behind drop-downs.
constexpr ModelRule kCheckRights = when([](const ModelInfo &m, std::uint8_t) { return m.relocatedMemory(); });
// Partition check boxes need the relocated memory and at least two partitions. Because
// kChoiceRights requires the relocated memory to be absent, a model shows the Check or the Choice
// form of a partition column, never both.
constexpr ModelRule kPartitionChecks =
    when([](const ModelInfo &m, std::uint8_t) { return m.relocatedMemory() && m.partitionCount >= 2; });
constexpr ModelRule kChoiceRights =
    when([](const ModelInfo &m, std::uint8_t) { return m.extendedMemory() && !m.relocatedMemory(); });
// Temporary codes and the codes of the 19 PGMs.
constexpr ModelRule kFosken = only(QELFosken);

// No column here gives a ModelRule, so each takes the allModels() default and every column is
// shown.
const PasswordColumn kSenhasColumns[] = {
    {Kind::Usuario, "Usuário", 110},
    {Kind::Senha, "Senha", 70},
    {Kind::Choice, "Partição A", 140, password::ParticaoA, "Permitida na partição", "Bloqueada na partição"},
    {Kind::Choice, "Partição B", 140, password::ParticaoB, "Permitida na partição", "Bloqueada na partição"},
    {Kind::Choice, "Somente Ativa", 120, password::SomenteAtiva, "Somente Ativa", "Ativa e Desativa"},
    {Kind::Choice, "Bypass", 90, password::Bypass, "Permitido", "Negado"},
};

// The same bases appear twice, as Check and as Choice columns (PermiteAtv is SomenteAtiva's
// array). The mutually exclusive relocated and extended-only rules decide which set a model gets.
const PasswordColumn kSenhas4PColumns[] = {
    {Kind::Usuario, "Usuário", 110},
    {Kind::Senha, "Senha", 70},
    {Kind::SenhaTemp, "Senha temp.", 80, -1, nullptr, nullptr, kFosken},
    {Kind::Expira, "Expira (horas)", 90},
    {Kind::Check, "Partição A", 80, password::ParticaoA, nullptr, nullptr, kPartitionChecks},
    {Kind::Check, "Partição B", 80, password::ParticaoB, nullptr, nullptr, kPartitionChecks},
    {Kind::Check, "Permite Atv", 80, password::PermiteAtv, nullptr, nullptr, kCheckRights},
    {Kind::Check, "Permite Dtv", 80, password::PermiteDtv, nullptr, nullptr, kCheckRights},
    {Kind::Check, "Bypass", 70, password::Bypass, nullptr, nullptr, kCheckRights},
    {Kind::Check, "Permanente", 80, password::Permanente, nullptr, nullptr, kCheckRights},
    {Kind::Choice, "Partição A", 90, password::ParticaoA, "Permitido", "Bloqueado", kChoiceRights},
    {Kind::Choice, "Partição B", 90, password::ParticaoB, "Permitido", "Bloqueado", kChoiceRights},
    {Kind::Choice, "Partição C", 90, password::ParticaoC, "Permitido", "Bloqueado", kChoiceRights},
    {Kind::Choice, "Partição D", 90, password::ParticaoD, "Permitido", "Bloqueado", kChoiceRights},
    {Kind::Choice, "Somente Ativa", 120, password::SomenteAtiva, "Somente Ativa", "Ativa e Desativa", kChoiceRights},
    {Kind::Choice, "Bypass", 90, password::Bypass, "Permitido", "Negado", kChoiceRights},
};

// A view into the record itself, so saveCode writes straight into the slot.
std::span<std::uint8_t, 3> slotField(EditorRecord &record, int offset)
{
    return std::span<std::uint8_t, 3>(record.data() + offset, 3);
}

// Normalizing first makes a 00 00 AA slot read as empty. Left alone, its nibbles would read "00"
// padded to "0000". This write is why the record is not const here.
QString readSlot(EditorRecord &record, int offset, int digits)
{
    normalizeCode(slotField(record, offset));
    return loadCode(slotField(record, offset), digits);
}

// Any character other than a digit becomes nibble 0, which loadCode skips.
int codeNibble(QChar c)
{
    if (c == u'0')
        return 0xA;
    return c.unicode() >= u'1' && c.unicode() <= u'9' ? c.unicode() - u'0' : 0;
}

// True for an empty string; the caller rules out emptiness before relying on it.
bool allDigits(const QString &code)
{
    return std::all_of(code.begin(), code.end(), [](QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; });
}

} // namespace

// Slot 1 is at 0 and slot 64 at 189, three bytes each.
int slotOffset(int slot)
{
    return password::kSlotSize * (slot - 1);
}
// Only user slots have a temporary code: slot 2 is at TemporaryBase, slot 5 at 1888 + 9 = 1897.
int temporaryOffset(int slot)
{
    return password::TemporaryBase + password::kSlotSize * (slot - password::FirstUser);
}
// Two bytes per user: slot 61 is at 2068 + 2 * 59 = 2186.
int expiryOffset(int slot)
{
    return password::ExpiryBase + 2 * (slot - password::FirstUser);
}
// PGM 1 is at 2252 and PGM 19 at 2252 + 54 = 2306.
int pgmCodeOffset(int pgm)
{
    return password::PgmCodeBase + password::kSlotSize * (pgm - 1);
}

void saveCode(std::span<std::uint8_t, 3> field, const QString &code)
{
    if (code.isEmpty()) {
        std::fill(field.begin(), field.end(), std::uint8_t(0));
        return;
    }
    // Trace of "1203": 0xAA fill, then 0x10, 0x12, 0xA0, 0xA3, giving 12 A3 AA. "123" gives 12 30
    // AA.
    std::fill(field.begin(), field.end(), std::uint8_t(0xAA));
    // At most six characters, two per byte of the three-byte field.
    const qsizetype count = std::min<qsizetype>(code.size(), 2 * qsizetype(field.size()));
    for (qsizetype i = 0; i < count; ++i) {
        std::uint8_t &byte = field[size_t(i / 2)];
        const int nibble = codeNibble(code[i]);
        // An even index sets the high nibble and clears the low one. The odd index after it then
        // keeps that high nibble and ORs in its own digit.
        byte = i % 2 == 0 ? std::uint8_t(nibble << 4) : std::uint8_t((byte & 0xF0) | nibble);
    }
}

// Nibbles 0 and 0xB..0xF add nothing, so 12 30 AA read with 4 digits gives "12300" cut to "1230".
QString loadCode(std::span<const std::uint8_t, 3> field, int digits)
{
    QString code;
    for (std::uint8_t byte : field) {
        for (int nibble : {byte >> 4, byte & 0x0F}) {
            if (nibble == 0xA)
                code += u'0';
            else if (nibble >= 1 && nibble <= 9)
                code += QChar(u'0' + nibble);
        }
    }
    code.truncate(digits);
    // A shorter result is padded on the right: "12" with 4 digits becomes "1200". An empty result
    // stays empty.
    return code.isEmpty() ? code : code.leftJustified(digits, u'0');
}

void normalizeCode(std::span<std::uint8_t, 3> field)
{
    if (field[0] == 0 && field[1] == 0 && field[2] == 0xAA)
        field[2] = 0;
}

int codeDigits(int slot, bool sixDigits)
{
    // Slot 64 is six digits whatever the option says.
    return slot == password::ConfigRemota || sixDigits ? 6 : 4;
}

QString PegaSenhaUsuario(EditorRecord &record, int slot, bool sixDigits)
{
    return readSlot(record, slotOffset(slot), codeDigits(slot, sixDigits));
}

QString PegaSenhaTMPUsuario(EditorRecord &record, int slot, bool sixDigits)
{
    return readSlot(record, temporaryOffset(slot), codeDigits(slot, sixDigits));
}

QString PegaSenhaPGM(EditorRecord &record, int pgm, bool sixDigits)
{
    // A PGM number is not a slot, so the ConfigRemota rule of codeDigits must not apply to it.
    return readSlot(record, pgmCodeOffset(pgm), sixDigits ? 6 : 4);
}

QString PegaTMPExpiraUsuario(const EditorRecord &record, int slot)
{
    const int hours = loadWord(std::span<const std::uint8_t, 2>(record.data() + expiryOffset(slot), 2));
    // A stored 0 means no expiry and shows as an empty cell.
    return hours == 0 ? QString() : QString::number(hours);
}

// Examples: " 1500 " gives "1000", "-5" gives "0", and "abc" or "" gives an empty text.
QString expiryText(const QString &typed)
{
    const QString text = typed.trimmed();
    bool number = false;
    const int hours = text.toInt(&number);
    if (text.isEmpty() || !number)
        return {};
    return QString::number(std::clamp(hours, 0, password::MaxExpiry));
}

bool userRight(const EditorRecord &record, int base, int slot)
{
    const int user = slot - password::FirstUser;
    // Slot 2 is bit 0 of byte base; slot 61, user 59, is bit 3 of byte base + 7.
    return (record[size_t(base + user / 8)] >> (user % 8) & 1) != 0;
}

void setUserRight(EditorRecord &record, int base, int slot, bool on)
{
    const int user = slot - password::FirstUser;
    std::uint8_t &byte = record[size_t(base + user / 8)];
    const auto mask = std::uint8_t(1u << (user % 8));
    // Only the user's bit changes; the other seven users sharing the byte keep theirs.
    byte = on ? std::uint8_t(byte | mask) : std::uint8_t(byte & ~mask);
}

int PasswordGrid::columnOf(PasswordColumnKind kind) const
{
    for (size_t c = 0; c < columns.size(); ++c) {
        if (columns[c].kind == kind)
            return int(c);
    }
    // -1 when the model's grid lacks that column kind; otherwise the first match.
    return -1;
}

bool usesFourPartitionPasswords(std::uint8_t model)
{
    return modelInfo(model).extendedMemory();
}

PasswordGrid passwordGrid(std::uint8_t model)
{
    PasswordGrid grid;
    const bool fourPartition = usesFourPartitionPasswords(model);
    grid.name = fourPartition ? "GridSenhas4P" : "GridSenhas";
    const std::span<const PasswordColumn> columns = fourPartition ? std::span<const PasswordColumn>(kSenhas4PColumns)
                                                                  : std::span<const PasswordColumn>(kSenhasColumns);
    for (const PasswordColumn &column : columns) {
        // Firmware is passed as 0, so column choice depends on the model only.
        if (column.models.applies(model, 0))
            grid.columns.push_back(column);
    }

    using R = PasswordRowKind;
    // These four rows must stay rows 0 to 3 in this order, because VerificaPaginaSenhas looks up
    // Master, Instalador and ConfigRemota by row numbers 0, 2 and 3.
    grid.rows = {
        {R::Special, password::Master, "Master"},
        {R::Special, password::Coacao, "Coação"},
        {R::Special, password::Instalador, "Instalador"},
        {R::Special, password::ConfigRemota, fourPartition ? "Cfg Remota" : "Config. Remota"},
    };
    for (int slot = password::FirstUser; slot <= password::LastUser; ++slot) {
        PasswordRow row{R::User, slot};
        // On the old panels users 59 and 60 are the codes of PGM 1 and PGM 2.
        if (!fourPartition && slot >= password::LastUser - 1)
            row.pgmAlias = slot - (password::LastUser - 2);
        grid.rows.push_back(row);
    }
    // PGM rows come after all user rows, so their row index is not their PGM number.
    if (kFosken.applies(model, 0)) {
        for (int pgm = 1; pgm <= password::PgmCodes; ++pgm)
            grid.rows.push_back({R::Pgm, pgm});
    }
    return grid;
}

bool cellApplies(const PasswordGrid &grid, int row, int column)
{
    const PasswordColumnKind kind = grid.columns[size_t(column)].kind;
    return kind == Kind::Usuario || kind == Kind::Senha || grid.rows[size_t(row)].kind == PasswordRowKind::User;
}

bool cellEditable(const PasswordGrid &grid, int row, int column, bool readOnly)
{
    // The label column is never editable, and cells cellApplies rejects are not either.
    return !readOnly && grid.columns[size_t(column)].kind != Kind::Usuario && cellApplies(grid, row, column);
}

int rowDigits(const PasswordGrid &grid, int row, bool sixDigits)
{
    const PasswordRow &r = grid.rows[size_t(row)];
    // PGM rows follow the option directly, matching PegaSenhaPGM.
    return r.kind == PasswordRowKind::Pgm ? (sixDigits ? 6 : 4) : codeDigits(r.number, sixDigits);
}

PasswordRowValues loadPasswordRow(EditorRecord &record, const PasswordGrid &grid, int row, bool sixDigits)
{
    const PasswordRow &r = grid.rows[size_t(row)];
    PasswordRowValues values;
    // Sized to the column count so rights[c] lines up with column c. Columns that are not rights
    // columns stay false.
    values.rights.assign(grid.columns.size(), false);
    switch (r.kind) {
    // Special and PGM rows have only a code; their other cells are not read.
    case PasswordRowKind::Special:
        values.code = PegaSenhaUsuario(record, r.number, sixDigits);
        return values;
    case PasswordRowKind::Pgm:
        values.code = PegaSenhaPGM(record, r.number, sixDigits);
        return values;
    case PasswordRowKind::User:
        break;
    }
    values.code = PegaSenhaUsuario(record, r.number, sixDigits);
    for (size_t c = 0; c < grid.columns.size(); ++c) {
        const PasswordColumn &column = grid.columns[c];
        switch (column.kind) {
        case Kind::SenhaTemp:
            values.temporary = PegaSenhaTMPUsuario(record, r.number, sixDigits);
            break;
        case Kind::Expira:
            values.expiry = PegaTMPExpiraUsuario(record, r.number);
            break;
        case Kind::Choice:
        case Kind::Check:
            // Each rights column reads its own array at column.base.
            values.rights[c] = userRight(record, column.base, r.number);
            break;
        case Kind::Usuario:
        case Kind::Senha:
            break;
        }
    }
    return values;
}

void savePasswordRow(EditorRecord &record, const PasswordGrid &grid, int row, const PasswordRowValues &values)
{
    const PasswordRow &r = grid.rows[size_t(row)];
    switch (r.kind) {
    case PasswordRowKind::Special:
        saveCode(slotField(record, slotOffset(r.number)), values.code.trimmed());
        return;
    case PasswordRowKind::Pgm:
        saveCode(slotField(record, pgmCodeOffset(r.number)), values.code.trimmed());
        return;
    case PasswordRowKind::User:
        break;
    }
    // Temporary, expiry and rights bytes are written only for columns present in this grid. Bytes
    // of columns a model hides are left as they were.
    saveCode(slotField(record, slotOffset(r.number)), values.code.trimmed());
    for (size_t c = 0; c < grid.columns.size(); ++c) {
        const PasswordColumn &column = grid.columns[c];
        switch (column.kind) {
        case Kind::SenhaTemp:
            saveCode(slotField(record, temporaryOffset(r.number)), values.temporary.trimmed());
            break;
        case Kind::Expira: {
            bool number = false;
            // Text that is not a number stores 0, meaning no expiry. Numbers are clamped to the
            // 16-bit word: -3 stores 0 and 70000 stores 65535.
            const int hours = values.expiry.trimmed().toInt(&number);
            saveWord(std::span<std::uint8_t, 2>(record.data() + expiryOffset(r.number), 2),
                     number ? std::clamp(hours, 0, 0xFFFF) : 0);
            break;
        }
        case Kind::Choice:
        case Kind::Check:
            // A rights vector shorter than the column list clears the bits it does not reach.
            setUserRight(record, column.base, r.number, c < values.rights.size() && values.rights[c]);
            break;
        case Kind::Usuario:
        case Kind::Senha:
            break;
        }
    }
}

PasswordCheck VerificaPaginaSenhas(std::span<const PasswordRowCodes> rows,
                                   const std::function<QString(const QString &)> &translate)
{
    struct Required {
        int row;
        const char *message;
    };
    const Required required[] = {
        {0, "Senha Master deve ser definida"},
        {2, "Senha Instalador deve ser definida"},
        {3, "Senha Configuração Remota deve ser definida"},
    };
    for (const Required &r : required) {
        // A missing row or a trimmed code of three characters or fewer fails, so "123" fails and
        // "1234" passes.
        if (size_t(r.row) >= rows.size() || rows[size_t(r.row)].code.trimmed().size() <= 3)
            return {translate(QString::fromUtf8(r.message)), r.row};
    }

    // Each code is compared only with rows above it, so the later copy is reported. With "1234" in
    // rows 5 and 9, row 9 is selected. Empty codes are never duplicates.
    for (size_t i = 0; i < rows.size(); ++i) {
        const QString code = rows[i].code.trimmed();
        if (code.isEmpty())
            continue;
        for (size_t j = 0; j < i; ++j) {
            if (rows[j].code.trimmed() == code) {
                return {translate(QStringLiteral("Senha")) + u' ' + code + u' ' +
                            translate(QString::fromUtf8("não deve ser repetida")),
                        int(i)};
            }
        }
    }

    // A short code would be stored padded with digits the operator never
    // chose, and a character that is no digit as a nibble 0 the panel does
    // not read as a digit: neither is saved.
    for (size_t i = 0; i < rows.size(); ++i) {
        // Both the code and the temporary code must have at least the row's digit count and
        // contain digits only. "12a4" fails even with four characters.
        for (const QString &text : {rows[i].code, rows[i].temporary}) {
            const QString code = text.trimmed();
            if (code.isEmpty() || (code.size() >= rows[i].digits && allDigits(code)))
                continue;
            // Any digit count other than 6 gets the four-digit message.
            return {translate(rows[i].digits == 6 ? QString::fromUtf8("Senha deve possuir 6 dígitos")
                                                  : QString::fromUtf8("Senha deve possuir 4 dígitos")),
                    int(i)};
        }
    }
    return {};
}

} // namespace qel::editor
