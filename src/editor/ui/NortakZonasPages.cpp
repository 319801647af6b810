// QEL Nortak's zone pages: "Geral 2" (sensor wiring, output current,
// periodic supervision and the two enabled-event lists), "Zonas" (the 250
// zones and the zone controls) and "Bloco PGM" (which zones make up each of
// the eight zone blocks of the outputs).
#include "base/Language.h"
#include "editor/PageFields.h"
#include "editor/ui/EditorColours.h"
#include "editor/ui/FieldControls.h"
#include "editor/ui/GridEditors.h"
#include "editor/ui/NortakPage.h"
#include "editor/ui/PageLayout.h"
#include "editor/ui/ProgramacaoPage.h"

#include <QAbstractTableModel>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

namespace qel::editor {
namespace {

// Zones 1..250; each 32-byte bit array has room for 256, so the last six bits of its final byte
// belong to no zone.
constexpr int kZonas = 250;

// Zone z of a 32-byte zone array: bit (z - 1) mod 8 of byte (z - 1) div 8.
bool zoneBit(std::span<const std::uint8_t> record, int base, int zone)
{
    // Zones are 1-based: zone 10 is bit 1 of byte base + 1, and zone 250 is bit 1 of byte base +
    // 31. A zone below 1 would index before base.
    return (record[std::size_t(base + (zone - 1) / 8)] >> ((zone - 1) % 8) & 1) != 0;
}

void setZoneBit(std::span<std::uint8_t> record, int base, int zone, bool on)
{
    // Uses the same addressing as zoneBit; only the zone's own bit changes, and the other seven
    // bits of the byte keep their values.
    std::uint8_t &byte = record[std::size_t(base + (zone - 1) / 8)];
    const auto mask = static_cast<std::uint8_t>(1u << ((zone - 1) % 8));
    byte = static_cast<std::uint8_t>(on ? byte | mask : byte & ~mask);
}

// A grid view of these pages: fixed 20-pixel rows, one cell selected at a
// time, no row header.
QTableView *makeView(const char *name, QAbstractItemModel *model, QWidget *parent)
{
    auto *view = new QTableView(parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setModel(model);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    // These triggers open the ChoiceDelegate editors of the choice columns; checkbox cells toggle
    // through the view's click handling whatever the triggers are.
    view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                          QAbstractItemView::EditKeyPressed);
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(20);
    return view;
}

// What the grids of these pages share: read-only mode, the reference copy
// the cells are coloured against and the edit notification.
class GridModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Called after each operator edit; the owning page sets it to mark itself changed.
    std::function<void()> onEdited;

    void setReadOnly(bool on)
    {
        m_readOnly = on;
        // Signalling every cell lets attached views repaint with the new mode without a reset.
        refreshAll();
    }
    void setReference(const NortakRecord *reference)
    {
        // The reference is copied, so later changes to the caller's record do not change the
        // colours; null removes the reference.
        m_reference = reference ? std::make_unique<NortakRecord>(*reference) : nullptr;
        refreshAll();
    }
    void refreshAll()
    {
        // An empty grid has no valid corner indexes, so nothing is emitted for it.
        if (rowCount() > 0 && columnCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
    void reset()
    {
        // An empty reset tells attached views that every row has changed; the models call it after
        // a load has replaced their rows.
        beginResetModel();
        endResetModel();
    }

protected:
    // Called only when a cell's value has really changed: it repaints that one cell, then notifies
    // the page.
    void edited(const QModelIndex &index)
    {
        emit dataChanged(index, index);
        if (onEdited)
            onEdited();
    }

    bool m_readOnly = false;
    std::unique_ptr<NortakRecord> m_reference;
};

// ---------------------------------------------------------------- Zonas

constexpr int kParticoes = 41; // partition A..H at 41 + 32p
constexpr int kTipos = 489;    // type t at 489 + 32t
// Partition index meaning none; it is also the index of "Nenhuma" in kParticaoTexts.
constexpr int kNenhuma = 8;    // no partition
constexpr int kComum = 0;      // no type bit; type array t is choice t + 1
// This byte holds the trigger count as a digit nibble; the next byte holds the smart-zone time in
// seconds, stored as is.
constexpr int kDisparos = 777;
constexpr int kTmpZonaInt = 778;
constexpr int kCancelamento = 1; // bit 7

// Ordered so that partition index 0..8 selects its text directly; setData relies on this order to
// turn a chosen text back into the index.
const char *const kParticaoTexts[] = {
    QEL_TEXT("Partição A"), QEL_TEXT("Partição B"), QEL_TEXT("Partição C"),
    QEL_TEXT("Partição D"), QEL_TEXT("Partição E"), QEL_TEXT("Partição F"),
    QEL_TEXT("Partição G"), QEL_TEXT("Partição H"), QEL_TEXT("Nenhuma"),
};
// Index 0 is the common type, which has no bit; index t + 1 is type array t, so the eight arrays
// give indexes 1..8.
const char *const kTipoTexts[] = {
    QEL_TEXT("Comum"),
    QEL_TEXT("Temporizada"),
    QEL_TEXT("Seguidora"),
    QEL_TEXT("24 horas"),
    QEL_TEXT("Pânico"),
    QEL_TEXT("Emergência Médica"),
    QEL_TEXT("Incêndio"),
    QEL_TEXT("Disp. cerca elétrica"),
    QEL_TEXT("Toque de porteiro"),
};

// Column order of the zone grid; ZoneColumns is the count and sizes the page's width table.
enum ZoneColumn : int {
    ColZona,
    ColParticao,
    ColAtiva,
    ColTipo,
    ColStay,
    ColRapida,
    ColInteligente,
    ColSilenciosa,
    ColNA,
    ColChime,
    ColRonda,
    ZoneColumns
};

// A checkbox column backed by one 32-byte zone array that starts at byte base.
struct FlagColumn {
    int column;
    const char *header;
    int base;
};

// There are eight entries, so they fit the uint8_t flags of ZoneRow; an entry's position in this
// array is its bit there.
const FlagColumn kFlagColumns[] = {
    {ColAtiva, QEL_TEXT("Ativa"), 457},           {ColStay, QEL_TEXT("Stay"), 297},
    {ColRapida, QEL_TEXT("Rápida"), 329},         {ColInteligente, QEL_TEXT("Inteligente"), 361},
    {ColSilenciosa, QEL_TEXT("Silenciosa"), 393}, {ColNA, QEL_TEXT("NA"), 425},
    {ColChime, QEL_TEXT("Chime"), 745},           {ColRonda, QEL_TEXT("Ronda"), 45756},
};

// Linear search that returns null for the zone, partition and type columns; callers use this to
// tell checkbox columns apart.
const FlagColumn *flagColumn(int column)
{
    for (const FlagColumn &f : kFlagColumns) {
        if (f.column == column)
            return &f;
    }
    return nullptr;
}

// One zone as the grid shows it.
struct ZoneRow {
    // Index into kParticaoTexts, 0..8; tipo below indexes kTipoTexts the same way.
    int particao = kNenhuma;
    int tipo = kComum;
    std::uint8_t flags = 0; // bit i: kFlagColumns[i]

    bool flag(int column) const
    {
        const FlagColumn *f = flagColumn(column);
        // The entry's position in kFlagColumns, found by pointer difference, selects the bit:
        // Chime is entry 6, so it is bit 6.
        return f && (flags >> (f - kFlagColumns) & 1) != 0;
    }
    void setFlag(int column, bool on)
    {
        // Columns without an entry are ignored.
        if (const FlagColumn *f = flagColumn(column)) {
            const auto mask = static_cast<std::uint8_t>(1u << (f - kFlagColumns));
            flags = static_cast<std::uint8_t>(on ? flags | mask : flags & ~mask);
        }
    }
};

// The first of eight arrays whose bit of the zone is set, or -1.
int firstSet(std::span<const std::uint8_t> record, int base, int zone)
{
    // The arrays are scanned in order, so a zone set in several arrays reports the lowest: if it
    // is set in partition arrays 2 and 4, it loads as Partição C.
    for (int i = 0; i < 8; ++i) {
        if (zoneBit(record, base + 32 * i, zone))
            return i;
    }
    return -1;
}

ZoneRow loadZone(std::span<const std::uint8_t> record, int zone)
{
    ZoneRow row;
    const int particao = firstSet(record, kParticoes, zone);
    // A zone with no partition bit set loads as Nenhuma.
    row.particao = particao < 0 ? kNenhuma : particao;
    // firstSet returns -1 when no type bit is set, which gives kComum; a bit in type array 3 gives
    // choice 4.
    row.tipo = firstSet(record, kTipos, zone) + 1; // none: kComum
    for (const FlagColumn &f : kFlagColumns)
        row.setFlag(f.column, zoneBit(record, f.base, zone));
    return row;
}

void saveZone(std::span<std::uint8_t> record, int zone, const ZoneRow &row)
{
    // All eight bits of both families are written, so after a save a zone has at most one
    // partition bit and one type bit; Nenhuma (8) and Comum (0) clear them all.
    for (int i = 0; i < 8; ++i) {
        setZoneBit(record, kParticoes + 32 * i, zone, row.particao == i);
        setZoneBit(record, kTipos + 32 * i, zone, row.tipo == i + 1);
    }
    for (const FlagColumn &f : kFlagColumns)
        setZoneBit(record, f.base, zone, row.flag(f.column));
}

class ZonasModel : public GridModel {
public:
    explicit ZonasModel(QObject *parent) : GridModel(parent)
    {
        // The translated lists have three uses: the grid's display text, the ChoiceDelegate
        // choices and the text-to-index lookup in setData.
        for (const char *text : kParticaoTexts)
            m_particoes << translated(text);
        for (const char *text : kTipoTexts)
            m_tipos << translated(text);
    }

    // Handed to the page's ChoiceDelegates; the references stay valid for the model's lifetime.
    const QStringList &particoes() const { return m_particoes; }
    const QStringList &tipos() const { return m_tipos; }

    void load(const NortakRecord &record)
    {
        // Every zone is decoded before the single reset, so views see all the new rows at once.
        for (int z = 1; z <= kZonas; ++z)
            m_rows[std::size_t(z - 1)] = loadZone(record, z);
        reset();
    }
    void save(NortakRecord &record) const
    {
        // Writes back every zone's bits; array bits that belong to no zone keep whatever the
        // record already had.
        for (int z = 1; z <= kZonas; ++z)
            saveZone(record, z, m_rows[std::size_t(z - 1)]);
    }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : kZonas; }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : ZoneColumns; }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        switch (section) {
        case ColZona:
            return translated(QEL_TEXT("Zona"));
        case ColParticao:
            return translated(QEL_TEXT("Partição"));
        case ColTipo:
            return translated(QEL_TEXT("Tipo"));
        default:
            if (const FlagColumn *f = flagColumn(section))
                return translated(f->header);
            return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // In read-only mode, and in the zone number column, cells stay selectable but are neither
        // editable nor checkable.
        if (m_readOnly || index.column() == ColZona)
            return flags;
        // The partition and type columns are edited through delegates; every other column is a
        // checkbox.
        if (index.column() == ColParticao || index.column() == ColTipo)
            return flags | Qt::ItemIsEditable;
        return flags | Qt::ItemIsUserCheckable;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const ZoneRow &row = m_rows[std::size_t(index.row())];
        const int column = index.column();
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            if (column == ColZona)
                return QStringLiteral("%1").arg(index.row() + 1, 2, 10, QLatin1Char('0'));
            if (column == ColParticao)
                return m_particoes[row.particao];
            if (column == ColTipo)
                return m_tipos[row.tipo];
            return {};
        case Qt::CheckStateRole:
            if (flagColumn(column))
                return row.flag(column) ? Qt::Checked : Qt::Unchecked;
            return {};
        case Qt::ForegroundRole:
            // The colour is worked out again for each cell on every paint by comparing it with the
            // reference copy.
            return sameAsReference(index.row(), column) ? kIgual : kDiferente;
        default:
            return {};
        }
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        // Read-only mode rejects every edit here too, not only through flags().
        if (!index.isValid() || m_readOnly)
            return false;
        ZoneRow &row = m_rows[std::size_t(index.row())];
        const int column = index.column();
        if (role == Qt::CheckStateRole && flagColumn(column)) {
            const bool on = value.toInt() == Qt::Checked;
            // A check that leaves the flag as it was still succeeds but signals no edit.
            if (on != row.flag(column)) {
                row.setFlag(column, on);
                edited(index);
            }
            return true;
        }
        if (role != Qt::EditRole || (column != ColParticao && column != ColTipo))
            return false;
        const QStringList &choices = column == ColParticao ? m_particoes : m_tipos;
        // The edited text is mapped back to its index by its position in the same list the cell
        // displays; a text not in the list is refused. Choosing "Partição B" stores 1.
        const int choice = int(choices.indexOf(value.toString()));
        if (choice < 0)
            return false;
        int &cell = column == ColParticao ? row.particao : row.tipo;
        if (cell != choice) {
            cell = choice;
            edited(index);
        }
        return true;
    }

private:
    bool sameAsReference(int row, int column) const
    {
        if (!m_reference || column == ColZona)
            return true;
        // The reference zone is decoded the same way as the shown one, so a reference zone set in
        // two partition arrays is compared by the lower one only.
        const ZoneRow other = loadZone(*m_reference, row + 1);
        const ZoneRow &shown = m_rows[std::size_t(row)];
        if (column == ColParticao)
            return shown.particao == other.particao;
        if (column == ColTipo)
            return shown.tipo == other.tipo;
        return shown.flag(column) == other.flag(column);
    }

    // Index z - 1 holds zone z.
    std::array<ZoneRow, kZonas> m_rows{};
    QStringList m_particoes;
    QStringList m_tipos;
};

class NortakZonasPage : public NortakPage {
public:
    explicit NortakZonasPage(QWidget *parent) : NortakPage(4, QEL_TEXT("Zonas"), parent)
    {
        auto *layout = new QHBoxLayout(this);
        m_model = new ZonasModel(this);
        // Grid edits mark the page changed, as the spin boxes and the checkbox below do.
        m_model->onEdited = [this] { marcaAlterado(); };
        m_view = makeView("GridZonas", m_model, this);
        // The delegates get the same lists the model displays, so the text they return is found by
        // setData's lookup.
        m_view->setItemDelegateForColumn(ColParticao, new ChoiceDelegate(m_model->particoes(), m_view));
        m_view->setItemDelegateForColumn(ColTipo, new ChoiceDelegate(m_model->tipos(), m_view));
        // One width per ZoneColumn, in enum order.
        const int widths[ZoneColumns] = {48, 90, 54, 140, 48, 54, 74, 68, 36, 56, 54};
        for (int c = 0; c < ZoneColumns; ++c)
            m_view->setColumnWidth(c, widths[c]);
        layout->addWidget(m_view, 1);

        m_controles = new QGroupBox(translated(QEL_TEXT("Controles")), this);
        m_controles->setObjectName(QStringLiteral("gbControles"));
        auto *controls = new QVBoxLayout(m_controles);
        // Adds a caption line, then the spin box with its optional unit on a line of its own, and
        // connects value changes to marcaAlterado.
        auto spinRow = [this, controls](const char *name, const char *caption, const char *unit, int minimum,
                                        int maximum, int value) {
            controls->addWidget(new QLabel(translated(caption), m_controles));
            auto *spin = new QSpinBox(m_controles);
            spin->setObjectName(QString::fromLatin1(name));
            spin->setRange(minimum, maximum);
            spin->setValue(value);
            auto *line = new QHBoxLayout;
            line->addWidget(spin);
            if (unit)
                line->addWidget(new QLabel(translated(unit), m_controles));
            line->addStretch();
            controls->addLayout(line);
            connect(spin, &QSpinBox::valueChanged, this, [this] { marcaAlterado(); });
            return spin;
        };
        // The range 0..9 fits the single digit the byte holds; the smart-zone time below runs from
        // 1 to 30 seconds and starts at 30.
        m_disparos = spinRow("seDisparos", QEL_TEXT("Número de disparos para cancelar uma zona"), nullptr, 0, 9, 0);
        m_tmpZonaInt = spinRow("seTmpZonaInt", QEL_TEXT("Tempo de Zona Inteligente"), QEL_TEXT("segundos"), 1, 30, 30);
        m_cancelamento =
            new QCheckBox(translated(QEL_TEXT("Cancelamento automático por abertura de zona")), m_controles);
        m_cancelamento->setObjectName(QStringLiteral("chkMaxTrigByZoneOpening"));
        connect(m_cancelamento, &QCheckBox::toggled, this, [this] { marcaAlterado(); });
        controls->addWidget(m_cancelamento);
        controls->addStretch();
        layout->addWidget(m_controles);
    }

    void load(const NortakRecord &record) override
    {
        // The guard is held across every setter below, including the model load.
        Loading guard(*this);
        // QSpinBox clamps values outside its range, so an out-of-range byte is shown as the
        // nearest limit and saved back that way.
        m_disparos->setValue(digitNibbleValue(record[kDisparos]));
        m_tmpZonaInt->setValue(record[kTmpZonaInt]);
        // Only bit 7 of byte 1 belongs to this checkbox.
        m_cancelamento->setChecked((record[kCancelamento] >> 7 & 1) != 0);
        m_model->load(record);
    }

    void save(NortakRecord &record) const override
    {
        record[kDisparos] = digitNibbleByte(m_disparos->value());
        record[kTmpZonaInt] = static_cast<std::uint8_t>(m_tmpZonaInt->value());
        // Bit 7 is set with 0x80 or cleared with 0x7F, so the other seven bits of byte 1 keep what
        // the record had.
        record[kCancelamento] = static_cast<std::uint8_t>(m_cancelamento->isChecked() ? record[kCancelamento] | 0x80
                                                                                      : record[kCancelamento] & 0x7F);
        m_model->save(record);
    }

    void colour(const NortakRecord &record, const NortakRecord *reference) override
    {
        // Each control is coloured by comparing its byte, or bit 7 of byte 1, between the record
        // and the reference; the grid instead keeps a reference copy and colours cell by cell.
        setTextColour(m_disparos, colourOf(record, reference, kDisparos));
        setTextColour(m_tmpZonaInt, colourOf(record, reference, kTmpZonaInt));
        setTextColour(m_cancelamento, bitColourOf(record, reference, kCancelamento, 7));
        m_model->setReference(reference);
    }

    void setReadOnly(bool on) override
    {
        // Disabling the group box disables both spin boxes and the checkbox inside it.
        m_controles->setEnabled(!on);
        m_model->setReadOnly(on);
    }

private:
    ZonasModel *m_model = nullptr;
    QTableView *m_view = nullptr;
    QGroupBox *m_controles = nullptr;
    QSpinBox *m_disparos = nullptr;
    QSpinBox *m_tmpZonaInt = nullptr;
    QCheckBox *m_cancelamento = nullptr;
};

// ---------------------------------------------------------------- Bloco PGM

constexpr int kBlocos = 28604; // block b at 28604 + 32(b - 1)
// Eight blocks of 32 bytes, so 256 bytes from byte 28604 on.
constexpr int kBlocoCount = 8;

class BlocoPgmModel : public GridModel {
public:
    explicit BlocoPgmModel(QObject *parent) : GridModel(parent)
    {
        // Row captions "Zona 1".."Zona 250" and headers "Bloco 1".."Bloco 8" are built once, in
        // the language active when the model is created.
        const QString zona = translated(QEL_TEXT("Zona")) + QLatin1Char(' ');
        for (int z = 1; z <= kZonas; ++z)
            m_captions << zona + QString::number(z);
        const QString bloco = translated(QEL_TEXT("Bloco")) + QLatin1Char(' ');
        for (int b = 1; b <= kBlocoCount; ++b)
            m_headers << bloco + QString::number(b);
    }

    void load(const NortakRecord &record)
    {
        // All 256 bytes are copied raw, including the bits past zone 250; the record must reach at
        // least 28604 + 256 bytes.
        std::copy_n(record.begin() + kBlocos, m_bits.size(), m_bits.begin());
        reset();
    }
    void save(NortakRecord &record) const
    {
        // Saving goes zone by zone, so the bits of each block's last byte that follow zone 250
        // keep the record's values; zone 250 is bit 1 of byte 31, and bits 2..7 are not written.
        for (int b = 0; b < kBlocoCount; ++b) {
            for (int z = 1; z <= kZonas; ++z)
                setZoneBit(record, kBlocos + 32 * b, z, cell(z, b));
        }
    }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : kZonas; }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 1 + kBlocoCount; }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > kBlocoCount)
            return {};
        // Column 0 is the zone caption column; column b shows block b.
        return section == 0 ? translated(QEL_TEXT("Zonas")) : m_headers[section - 1];
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // Column 0 is never checkable.
        if (!m_readOnly && index.column() > 0)
            flags |= Qt::ItemIsUserCheckable;
        return flags;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const int zone = index.row() + 1;
        // Column 0 gives block -1, which marks the caption column in the cases below; column 3 is
        // block 2, whose bits start at byte 64 of m_bits.
        const int block = index.column() - 1;
        switch (role) {
        case Qt::DisplayRole:
            return block < 0 ? QVariant(m_captions[index.row()]) : QVariant();
        case Qt::CheckStateRole:
            return block < 0 ? QVariant() : QVariant(cell(zone, block) ? Qt::Checked : Qt::Unchecked);
        case Qt::ForegroundRole:
            if (block < 0 || !m_reference)
                return kIgual;
            // The reference is read at the block's offset in the record and m_bits at the block's
            // offset in the copy, with the same zone bit in both.
            return zoneBit(*m_reference, kBlocos + 32 * block, zone) == cell(zone, block) ? kIgual : kDiferente;
        default:
            return {};
        }
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role != Qt::CheckStateRole || !index.isValid() || !(flags(index) & Qt::ItemIsUserCheckable))
            return false;
        const int zone = index.row() + 1;
        const int block = index.column() - 1;
        const bool on = value.toInt() == Qt::Checked;
        // A check that leaves the bit unchanged still succeeds but signals no edit.
        if (on != cell(zone, block)) {
            // m_bits converts to the span setZoneBit takes; base 32 * block addresses the block's
            // array within it.
            setZoneBit(m_bits, 32 * block, zone, on);
            edited(index);
        }
        return true;
    }

private:
    // block is 0-based and zone is 1-based.
    bool cell(int zone, int block) const { return zoneBit(m_bits, 32 * block, zone); }

    // Copy of the record's block bytes, edited in place until save writes it back.
    std::array<std::uint8_t, 32 * kBlocoCount> m_bits{};
    QStringList m_captions;
    QStringList m_headers;
};

class NortakBlocoPgmPage : public NortakPage {
public:
    explicit NortakBlocoPgmPage(QWidget *parent) : NortakPage(10, QEL_TEXT("Bloco PGM"), parent)
    {
        m_model = new BlocoPgmModel(this);
        m_model->onEdited = [this] { marcaAlterado(); };
        auto *view = makeView("GridBlocoPGM", m_model, this);
        // The caption column is 90 pixels wide and each block column 70.
        view->setColumnWidth(0, 90);
        for (int c = 1; c <= kBlocoCount; ++c)
            view->setColumnWidth(c, 70);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(view);
    }

    void load(const NortakRecord &record) override
    {
        Loading guard(*this);
        m_model->load(record);
    }
    void save(NortakRecord &record) const override { m_model->save(record); }
    // The record itself is not needed: the colours come from comparing m_bits with the reference
    // copy.
    void colour(const NortakRecord &, const NortakRecord *reference) override { m_model->setReference(reference); }
    void setReadOnly(bool on) override { m_model->setReadOnly(on); }

private:
    BlocoPgmModel *m_model = nullptr;
};

// ---------------------------------------------------------------- Geral 2

constexpr int kLigacao = 20;
// Byte 20 holds the wiring choice as a digit nibble, byte 21 the current choice and byte 22 the
// supervision choice as is; the opening-event bits start at byte 23 and the closing ones at byte
// 31.
constexpr int kCorrente = 21;
constexpr int kSupervisao = 22;
constexpr int kAbertura = 23;
constexpr int kFechamento = 31;

// Text of the placeholder items: their bits are always saved set and the operator cannot change
// them.
constexpr const char *kNA = "N/A";

// A radio button: value is both the stored byte and the button's id in its group, and control is
// its object name.
struct Choice {
    int value;
    const char *control;
    const char *caption;
};

const Choice kLigacaoChoices[] = {
    {0, "rbZSsemRFL", QEL_TEXT("Zonas simples, sem RFL (Resistor de Final de Linha)")},
    {1, "rbZSsemRFLDT", QEL_TEXT("Zonas simples, sem RFL e detecção de tamper")},
    {2, "rbZScomRFLDSF", QEL_TEXT("Zonas simples, com RFL e detecção de sabotagem da fiação")},
    {3, "rbZScomRFLDTSF", QEL_TEXT("Zonas simples, com RFL, detecção de tamper e de sabotagem de fiação")},
    {4, "rbZDsemRFL", QEL_TEXT("Zonas duplas, sem RFL (Resistor de Final de Linha)")},
    {5, "rbZDsemRFLDT", QEL_TEXT("Zonas duplas, sem RFL e detecção de tamper")},
    {6, "rbZDcomRFLDTSF", QEL_TEXT("Zonas duplas, com RFL, detecção de tamper e de sabotagem de fiação")},
    {7, "rbDupParalelo", QEL_TEXT("Duplicação em paralelo com detecção de curto-circuito")},
};

const Choice kCorrenteChoices[] = {
    {0, "rbCorrente1", QEL_TEXT("1,0A Sirene / 0,5A Auxiliar")},
    {1, "rbCorrente2", QEL_TEXT("1,0A Sirene / 1,0A Auxiliar")},
    {2, "rbCorrente3", QEL_TEXT("1,3A Sirene / 0,7A Auxiliar")},
    {3, "rbCorrente4", QEL_TEXT("1,5A Sirene / 0,5A Auxiliar")},
};

// Values 1..5 whose captions are plain numbers; the page appends the translated unit.
const Choice kSupervisaoChoices[] = {
    {1, "rbTmpSupPeriodico1", "36"},  {2, "rbTmpSupPeriodico2", "72"},  {3, "rbTmpSupPeriodico3", "108"},
    {4, "rbTmpSupPeriodico4", "144"}, {5, "rbTmpSupPeriodico5", "180"},
};

// Item i is bit i of the list's array.
const char *const kAberturaItems[] = {
    QEL_TEXT("(1 401) - Desativação pelo usuário"),
    kNA,
    kNA,
    QEL_TEXT("(1 133) - Disparo de zona 24h"),
    kNA,
    QEL_TEXT("(1 131) - Disparo perimetral"),
    QEL_TEXT("(1 371) - Corte da fiação dos sensores"),
    QEL_TEXT("(1 372) - Curto-circuito na fiação dos sensores"),
    QEL_TEXT("(1 383) - Tamper do sensor"),
    QEL_TEXT("(1 333) - Problema em teclado ou receptor"),
    QEL_TEXT("(1 145) - Tamper do teclado"),
    QEL_TEXT("(1 570) - Anulação temporária de zona"),
    QEL_TEXT("(1 573) - Anulação por disparo"),
    QEL_TEXT("(1 301) - Falha na rede elétrica"),
    QEL_TEXT("(1 302) - Bateria principal baixa ou em curto-circuito"),
    QEL_TEXT("(1 311) - Bateria principal ausente ou invertida"),
    QEL_TEXT("(1 300) - Sobrecarga na saída auxiliar"),
    QEL_TEXT("(1 321) - Corte ou curto-circuito na sirene"),
    QEL_TEXT("(1 351) - Falha na linha telefônica"),
    QEL_TEXT("(1 384) - Bateria baixa de sensor sem fio"),
    QEL_TEXT("(1 407) - Desativação via computador ou telefone"),
    QEL_TEXT("(1 403) - Auto-desativação"),
    kNA,
    QEL_TEXT("(1 100) - Emergência Médica"),
    QEL_TEXT("(1 110) - Disparo ou pânico de incêndio"),
    QEL_TEXT("(1 121) - Senha de coação"),
    QEL_TEXT("(1 122) - Pânico silencioso"),
    QEL_TEXT("(1 120) - Pânico audível ou silencioso"),
    QEL_TEXT("(1 305) - Reset pelo modo de programação"),
    QEL_TEXT("(1 306) - Alteração da programação do painel"),
    QEL_TEXT("(1 354) - Falha ao comunicar evento"),
    QEL_TEXT("(1 461) - Senha incorreta"),
    QEL_TEXT("(1 410) - Acesso remoto pelo software de download/upload"),
    QEL_TEXT("(1 413) - Falha no download"),
    QEL_TEXT("(1 601) - Teste manual"),
    QEL_TEXT("(1 602) - Teste periódico"),
    QEL_TEXT("(1 616) - Solicitação de manutenção"),
    QEL_TEXT("(1 621) - Reset do buffer de eventos"),
    QEL_TEXT("(1 624) - Log de eventos cheio"),
    QEL_TEXT("(1 625) - Data e hora foram reiniciadas"),
    QEL_TEXT("(1 147) - Falha da supervisão Smart"),
    QEL_TEXT("(1 422) - Acionamento de PGM"),
    QEL_TEXT("(1 322) - Toque de porteiro"),
    QEL_TEXT("(1 429) - Falha no início da ronda"),
    QEL_TEXT("(1 430) - Falha no final da ronda"),
    QEL_TEXT("(1 611) - Falha na zona da ronda"),
};

// There are 31 closing items, so they use bits 0..30 in bytes 31..34; the 46 opening items use
// bytes 23..28.
const char *const kFechamentoItems[] = {
    QEL_TEXT("(3 401) - Ativação pelo usuário"),
    QEL_TEXT("(3 456) - Ativação parcial"),
    QEL_TEXT("(3 130) - Restauração disparo de zona"),
    QEL_TEXT("(3 133) - Restauração disparo de zona 24h"),
    kNA,
    QEL_TEXT("(3 131) - Restauração disparo perimetral"),
    QEL_TEXT("(3 371) - Restauração corte da fiação dos sensores"),
    QEL_TEXT("(3 372) - Restauração curto-circuito na fiação dos sensores"),
    QEL_TEXT("(3 383) - Restauração tamper do sensor"),
    QEL_TEXT("(3 333) - Restauração problema em teclado ou receptor"),
    QEL_TEXT("(3 145) - Restauração tamper do teclado"),
    kNA,
    kNA,
    QEL_TEXT("(3 301) - Restauração falha na rede elétrica"),
    QEL_TEXT("(3 302) - Restauração bateria principal baixa ou em curto-circuito"),
    QEL_TEXT("(3 311) - Restauração bateria principal ausente ou invertida"),
    QEL_TEXT("(3 300) - Restauração sobrecarga na saída auxiliar"),
    QEL_TEXT("(3 321) - Restauração corte ou curto-circuito na sirene"),
    QEL_TEXT("(3 351) - Restauração linha telefônica"),
    QEL_TEXT("(3 384) - Restauração bateria baixa de sensor sem fio"),
    QEL_TEXT("(3 407) - Ativação via computador ou telefone"),
    QEL_TEXT("(3 403) - Auto-ativação"),
    QEL_TEXT("(3 408) - Ativação por uma tecla"),
    kNA,
    QEL_TEXT("(3 110) - Restauração de incêndio"),
    QEL_TEXT("(3 147) - Restauração da supervisão Smart"),
    QEL_TEXT("(3 422) - Desacionamento de PGM"),
    kNA,
    QEL_TEXT("(3 429) - Início da ronda"),
    QEL_TEXT("(3 430) - Final da ronda"),
    QEL_TEXT("(3 611) - Zona de ronda ok"),
};

// Compares the text's contents, not the pointer, and is always given the untranslated source text.
bool isFixed(const char *text)
{
    return std::string_view(text) == kNA;
}

// One event list: the widget, the byte its bits start at and the untranslated item texts that
// isFixed checks.
struct EventList {
    QListWidget *list = nullptr;
    int base = 0;
    std::span<const char *const> items;
};

class NortakGeral2Page : public NortakPage {
public:
    explicit NortakGeral2Page(QWidget *parent) : NortakPage(2, QEL_TEXT("Geral 2"), parent)
    {
        auto *layout = new QGridLayout(this);
        m_gbLigacao = new QGroupBox(translated(QEL_TEXT("Ligação dos Sensores")), this);
        m_gbLigacao->setObjectName(QStringLiteral("gbLigacao"));
        m_gbCorrente = new QGroupBox(translated(QEL_TEXT("Seleção da corrente da saída sirene/auxiliar")), this);
        m_gbCorrente->setObjectName(QStringLiteral("gbCorrente"));
        m_gbSupervisao = new QGroupBox(translated(QEL_TEXT("Seleção do tempo de supervisão periódica")), this);
        m_gbSupervisao->setObjectName(QStringLiteral("gbSupervisao"));
        // Each group's button ids are the stored values, so checkedId gives the byte to save.
        m_ligacao = radioGroup(m_gbLigacao, kLigacaoChoices, {});
        m_corrente = radioGroup(m_gbCorrente, kCorrenteChoices, {});
        m_supervisao =
            radioGroup(m_gbSupervisao, kSupervisaoChoices, QLatin1Char(' ') + translated(QEL_TEXT("minutos")));
        // The wiring group spans rows 0 and 1 of the first column, with current and supervision
        // stacked beside it; the two lists share row 2, which takes any extra height.
        layout->addWidget(m_gbLigacao, 0, 0, 2, 1);
        layout->addWidget(m_gbCorrente, 0, 1);
        layout->addWidget(m_gbSupervisao, 1, 1);

        addList(layout, m_abertura, "clEventosHabOpen", QEL_TEXT("Eventos Habilitados (Abertura)"), kAbertura,
                kAberturaItems, 0);
        addList(layout, m_fechamento, "clEventosHabClose", QEL_TEXT("Eventos Habilitados (Fechamento)"), kFechamento,
                kFechamentoItems, 1);
        layout->setRowStretch(2, 1);
    }

    void load(const NortakRecord &record) override
    {
        Loading guard(*this);
        const int ligacao = digitNibbleValue(record[kLigacao]);
        // A wiring value above 7 has no button and is passed on as -1.
        checkChoice(m_ligacao, ligacao <= 7 ? ligacao : -1);
        checkChoice(m_corrente, record[kCorrente]);
        checkChoice(m_supervisao, record[kSupervisao]);
        for (const EventList *list : {&m_abertura, &m_fechamento}) {
            for (int i = 0; i < list->list->count(); ++i) {
                // Placeholder items load checked whatever the record holds.
                const bool on = isFixed(list->items[std::size_t(i)]) || eventBit(record, list->base, i);
                list->list->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
            }
        }
    }

    void save(NortakRecord &record) const override
    {
        // When no wiring button is checked, the byte is left as it was, so a value without a
        // button survives a save.
        if (const int ligacao = m_ligacao->checkedId(); ligacao >= 0)
            record[kLigacao] = digitNibbleByte(ligacao);
        // Current and supervision fall back to 0 when no button is checked, because checkedId is
        // then -1.
        record[kCorrente] = static_cast<std::uint8_t>(std::max(0, m_corrente->checkedId()));
        record[kSupervisao] = static_cast<std::uint8_t>(std::max(0, m_supervisao->checkedId()));
        for (const EventList *list : {&m_abertura, &m_fechamento}) {
            for (int i = 0; i < list->list->count(); ++i) {
                const bool on =
                    isFixed(list->items[std::size_t(i)]) || list->list->item(i)->checkState() == Qt::Checked;
                setEventBit(record, list->base, i, on);
            }
        }
    }

    void colour(const NortakRecord &record, const NortakRecord *reference) override
    {
        setTextColour(m_gbLigacao, colourOf(record, reference, kLigacao));
        setTextColour(m_gbCorrente, colourOf(record, reference, kCorrente));
        setTextColour(m_gbSupervisao, colourOf(record, reference, kSupervisao));
        for (const EventList *list : {&m_abertura, &m_fechamento}) {
            // Item i is coloured by bit i % 8 of byte base + i / 8; for example, item 9 of the
            // opening list is bit 1 of byte 24.
            for (int i = 0; i < list->list->count(); ++i)
                list->list->item(i)->setForeground(bitColourOf(record, reference, list->base + i / 8, i % 8));
        }
    }

    void setReadOnly(bool on) override
    {
        // Set before the items are updated, because itemFlags reads it.
        m_readOnly = on;
        // The current and the lists follow the wiring group; the supervision
        // group stands alone.
        for (QGroupBox *box : {m_gbLigacao, m_gbCorrente, m_gbSupervisao})
            box->setEnabled(!on);
        for (const EventList *list : {&m_abertura, &m_fechamento}) {
            // Item flags are recomputed for the new mode; placeholders stay disabled in both
            // modes.
            for (int i = 0; i < list->list->count(); ++i)
                list->list->item(i)->setFlags(itemFlags(list->items[std::size_t(i)]));
        }
    }

private:
    QButtonGroup *radioGroup(QGroupBox *box, std::span<const Choice> choices, const QString &suffix)
    {
        // Builds a column of radio buttons inside box; the button group is parented to the box.
        auto *group = new QButtonGroup(box);
        auto *boxLayout = new QVBoxLayout(box);
        for (const Choice &choice : choices) {
            // The supervision captions are numbers followed by the unit.
            const QString caption =
                suffix.isEmpty() ? translated(choice.caption) : QString::fromLatin1(choice.caption) + suffix;
            auto *button = new QRadioButton(caption, box);
            button->setObjectName(QString::fromLatin1(choice.control));
            // The stored value becomes the button id, which save reads back through checkedId.
            group->addButton(button, choice.value);
            boxLayout->addWidget(button);
        }
        boxLayout->addStretch();
        // Only clicks mark the page changed; checking a button from code does not emit
        // buttonClicked.
        connect(group, &QButtonGroup::buttonClicked, this, [this] { marcaAlterado(); });
        return group;
    }

    Qt::ItemFlags itemFlags(const char *text) const
    {
        // Without ItemIsEnabled the item is drawn disabled and its check cannot be toggled;
        // placeholders and read-only mode both use this.
        if (isFixed(text) || m_readOnly)
            return Qt::ItemIsUserCheckable;
        return Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }

    // Adds a captioned list to row 2 of the page grid at the given column and fills list with the
    // widget, base byte and texts.
    void addList(QGridLayout *layout, EventList &list, const char *name, const char *caption, int base,
                 std::span<const char *const> items, int column)
    {
        auto *box = new QGroupBox(translated(caption), this);
        auto *boxLayout = new QVBoxLayout(box);
        list.list = new QListWidget(box);
        list.list->setObjectName(QString::fromLatin1(name));
        list.list->setItemDelegate(new EventItemDelegate(list.list));
        list.base = base;
        // The span refers to a static item table, so it never dangles.
        list.items = items;
        for (const char *text : items) {
            // Items are shown translated, while list.items keeps the source texts.
            auto *item = new QListWidgetItem(translated(text), list.list);
            item->setFlags(itemFlags(text));
            item->setCheckState(Qt::Unchecked);
        }
        boxLayout->addWidget(list.list);
        layout->addWidget(box, 2, column);
        // Connected after the items are filled, so building the list does not mark the page
        // changed.
        connect(list.list, &QListWidget::itemChanged, this, [this] { marcaAlterado(); });
    }

    static bool eventBit(const NortakRecord &record, int base, int bit)
    {
        // Bit numbers are 0-based: bit 13 is bit 5 of byte base + 1.
        return (record[std::size_t(base + bit / 8)] >> (bit % 8) & 1) != 0;
    }
    static void setEventBit(NortakRecord &record, int base, int bit, bool on)
    {
        std::uint8_t &byte = record[std::size_t(base + bit / 8)];
        const auto mask = static_cast<std::uint8_t>(1u << (bit % 8));
        byte = static_cast<std::uint8_t>(on ? byte | mask : byte & ~mask);
    }

    QGroupBox *m_gbLigacao = nullptr;
    QGroupBox *m_gbCorrente = nullptr;
    QGroupBox *m_gbSupervisao = nullptr;
    QButtonGroup *m_ligacao = nullptr;
    QButtonGroup *m_corrente = nullptr;
    QButtonGroup *m_supervisao = nullptr;
    EventList m_abertura;
    EventList m_fechamento;
    bool m_readOnly = false;
};

} // namespace

// The three page classes live in an unnamed namespace, so these factories are the only way to
// create them from outside this file.
NortakPage *newNortakGeral2Page(QWidget *parent)
{
    return new NortakGeral2Page(parent);
}

NortakPage *newNortakZonasPage(QWidget *parent)
{
    return new NortakZonasPage(parent);
}

NortakPage *newNortakBlocoPgmPage(QWidget *parent)
{
    return new NortakBlocoPgmPage(parent);
}

} // namespace qel::editor
