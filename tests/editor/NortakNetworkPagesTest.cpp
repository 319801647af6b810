// QEL Nortak's pages "Comunicação", "Monitoramento IP", "Ethernet" and
// "GPRS/3G", each made on its own: what a load and a save do to the record,
// which bytes each control owns, the codings' edge cases, read-only mode and
// the difference colours. Offsets and bytes are written out by hand.

#include "NortakPageTesting.h"
#include "editor/ui/NortakPage.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace qel::editor {
namespace {

using Factory = NortakPageFactory;
using Record = std::unique_ptr<NortakRecord>;

// All-zero record on the heap; tests set single bytes in it by hand so each expectation can be
// traced to a known value.
Record zeroRecord()
{
    return std::make_unique<NortakRecord>(filledNortak(0));
}

// Clears the whole field before copying, so shorter text is zero-padded, and copies at most
// `length` bytes; for example, length 4 with "12" gives '1','2',0,0, while text as long as the
// field leaves no terminating zero.
void putText(NortakRecord &r, int offset, int length, const std::string &text)
{
    std::fill_n(r.begin() + offset, length, std::uint8_t(0));
    std::memcpy(r.data() + offset, text.data(), std::min<std::size_t>(text.size(), std::size_t(length)));
}

// Random bytes, except in the text fields, PINs and SMS numbers, which hold
// random well-formed values (printable text without blanks at its ends,
// digits, telephone nibbles).
Record randomRecord(unsigned seed)
{
    // Seeded generator, so each seed builds the same record on every run and a failing seed can be
    // replayed.
    std::mt19937 random(seed);
    auto r = std::make_unique<NortakRecord>();
    // Random bytes first; the well-formed fields below are then written over them.
    fillRandom(*r, random);
    auto text = [&](int offset, int length, int limit) {
        std::string s;
        // Length is 0..limit. The limit can be below the field size: the WiFi fields are 32 bytes
        // but take at most 16 characters, which matches the edits' maxLength checked in WifiTexts.
        const int n = int(random() % unsigned(limit + 1));
        for (int i = 0; i < n; ++i)
            s += char(0x21 + random() % 94);
        putText(*r, offset, length, s);
    };
    text(28043, 40, 40); // server DNS names
    text(28089, 40, 40);
    text(27970, 32, 16); // WiFi
    text(28003, 32, 16);
    // The two chips share one layout 96 bytes apart: login at +0, password at +16, APN at +32 and
    // PIN at +66.
    for (int chip : {28189, 28285}) {
        text(chip, 16, 16);      // login
        text(chip + 16, 16, 16); // password
        text(chip + 32, 34, 34); // APN
        std::string pin;
        // PINs of zero to four decimal digits, zero-padded to the 4-byte field by putText.
        const int n = int(random() % 5);
        for (int i = 0; i < n; ++i)
            pin += char('0' + random() % 10);
        putText(*r, chip + 66, 4, pin);
    }
    // Nibble 0 is left out, so every random SMS number fills all 20 digits of its slot; the SMS
    // test shows that saved numbers are padded with zero nibbles after their last digit.
    static const std::uint8_t kNibbles[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0xA, 0xD, 0xE, 0xF};
    // 50 bytes are five slots of 10 bytes, two digit nibbles per byte.
    for (int i = 28461; i < 28461 + 50; ++i)
        (*r)[std::size_t(i)] = std::uint8_t(kNibbles[random() % 13] << 4 | kNibbles[random() % 13]);
    return r;
}

// Owns one page made by a factory with no parent, plus shorthands for finding its children by
// object name and for round trips.
struct PageUnder {
    std::unique_ptr<NortakPage> page;
    explicit PageUnder(Factory factory) : page(factory(nullptr)) {}

    template <typename W> W *get(const char *name) const { return childNamed<W>(*page, name); }
    // load, then save into a copy of the record.
    Record roundTrip(const NortakRecord &record) const
    {
        return std::make_unique<NortakRecord>(loadThenSave(*page, record));
    }
    QColor text(const char *name) const { return textColourOf(*page, name); }
    // Read-only, each of `names` is disabled.
    void expectReadOnly(std::initializer_list<const char *> names) const
    {
        // Read-only mode is switched on first; each named control is then checked and reported by
        // name if it is still enabled.
        page->setReadOnly(true);
        for (const char *name : names)
            EXPECT_FALSE(get<QWidget>(name)->isEnabled()) << name;
    }
};

// The current text is selected first so typed keys replace it instead of appending. keyClicks goes
// through validators, input masks and maxLength, unlike setText, so refused keys and truncation
// show in the result.
void typeInto(QWidget *edit, const QString &text)
{
    if (auto *line = qobject_cast<QLineEdit *>(edit))
        line->selectAll();
    else if (auto *spin = qobject_cast<QAbstractSpinBox *>(edit))
        spin->selectAll();
    QTest::keyClicks(edit, text);
}

// One operator action and the record bytes it must change: [first, last],
// or with `mask`, exactly those bits of `first`.
struct ControlCase {
    // Object name, used only as the trace label.
    const char *control;
    std::function<void(PageUnder &)> act;
    // Inclusive range of offsets the action may change; with `mask` zero, any byte in the range
    // may differ.
    int first;
    int last;
    // Non-zero means the byte at `first` must differ by exactly these bits, for example 0x08 on
    // byte 4 for chkTensaoBateria.
    int mask = 0;
};

std::function<void(PageUnder &)> clickOn(const char *name)
{
    // For a check box a click toggles it; for a radio button it selects that choice.
    return [name](PageUnder &p) { p.get<QAbstractButton>(name)->click(); };
}
std::function<void(PageUnder &)> spinTo(const char *name, int value)
{
    return [name, value](PageUnder &p) { p.get<QSpinBox>(name)->setValue(value); };
}
std::function<void(PageUnder &)> typeText(const char *name, const char *text)
{
    // Asserts that the edit shows exactly what was typed, so a refused key or a length limit fails
    // here with the control's name, not later as a byte mismatch.
    return [name, text](PageUnder &p) {
        auto *edit = p.get<QLineEdit>(name);
        typeInto(edit, QString::fromLatin1(text));
        ASSERT_EQ(edit->text(), QString::fromLatin1(text)) << name;
    };
}

// From `base` (zeros unless given) as the page saves it back, each action
// changes only its own bytes or bits and marks the page changed.
void expectOwnBytes(Factory factory, std::span<const ControlCase> cases, const NortakRecord &base = filledNortak(0))
{
    // A fresh page for each case, so no action leaves state behind for the next one.
    for (const ControlCase &c : cases) {
        SCOPED_TRACE(c.control);
        PageUnder p(factory);
        // `before` is the page's own save of `base`, so codings the page normalises on load are
        // not counted as changes made by the action.
        Record before = p.roundTrip(base);
        // The page is reloaded from `before` so its controls match the record that the later save
        // writes into.
        p.page->load(*before);
        // The spy is attached after loading, so it counts only the signals caused by the action.
        QSignalSpy changed(p.page.get(), &NortakPage::changed);
        c.act(p);
        EXPECT_GT(changed.count(), 0);
        // The save goes into a copy of `before`, so every differing offset comes from the action
        // alone.
        auto after = std::make_unique<NortakRecord>(*before);
        p.page->save(*after);
        const std::vector<int> diff = differingOffsets(*before, *after);
        // An action that changes no byte fails here instead of passing the range check trivially.
        ASSERT_FALSE(diff.empty()) << "nothing changed";
        for (int i : diff)
            EXPECT_TRUE(i >= c.first && i <= c.last) << "record " << i << " changed";
        if (c.mask != 0) {
            // XOR of the old and new byte gives exactly the flipped bits; any bit other than
            // `mask` that changed makes it differ.
            EXPECT_EQ((*after)[std::size_t(c.first)] ^ (*before)[std::size_t(c.first)], c.mask);
        }
    }
}

// load -> save writes back what was read but for `normalise`; a second
// round trip changes nothing, and loading marks nothing.
void expectRoundTrip(Factory factory, const std::function<void(NortakRecord &)> &normalise)
{
    // Three seeds, so each field meets several random values, including out-of-range ones.
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        PageUnder p(factory);
        // The spy is attached before loading, so a changed signal emitted by load itself would be
        // counted.
        QSignalSpy changed(p.page.get(), &NortakPage::changed);
        Record start = randomRecord(seed);
        Record once = p.roundTrip(*start);
        EXPECT_EQ(changed.count(), 0) << "loading is no edit";
        auto expected = std::make_unique<NortakRecord>(*start);
        // `expected` is the input with the page's known recodings applied; every other byte must
        // come back unchanged.
        normalise(*expected);
        // Each differing offset is reported with both values, so one run lists every field that
        // drifted.
        for (int i : differingOffsets(*expected, *once))
            ADD_FAILURE() << "record " << i << ": expected " << int((*expected)[std::size_t(i)]) << ", saved "
                          << int((*once)[std::size_t(i)]);
        // A second round trip of already-normalised bytes must change nothing, so the recodings
        // are stable.
        Record twice = p.roundTrip(*once);
        EXPECT_TRUE(differingOffsets(*once, *twice).empty());
    }
}

void clampByte(NortakRecord &r, int offset, int minimum, int maximum)
{
    // For example, with 1..99, a byte of 0 becomes 1 and 150 becomes 99.
    r[std::size_t(offset)] = std::uint8_t(std::clamp(int(r[std::size_t(offset)]), minimum, maximum));
}

// ===========================================================================
// "Comunicação"
// ===========================================================================

TEST(NortakComunicacaoPage, LoadSaveKeepsTheRecordButItsNormalisedCodings)
{
    // Byte 27931, the interval, is not normalised, so any value 0..255 must come back as it was
    // read.
    expectRoundTrip(newNortakComunicacaoPage, [](NortakRecord &r) {
        // Accounts: a digit 0 is written as nibble 0xA.
        for (int i = 27915; i < 27931; ++i) {
            // Accounts take bytes 27915..27930: eight accounts of two bytes, four nibbles each. A
            // nibble 0 becomes 0xA, so 0x05 is saved as 0xA5 and 0x00 as 0xAA.
            if ((r[std::size_t(i)] & 0xF0) == 0)
                r[std::size_t(i)] |= 0xA0;
            if ((r[std::size_t(i)] & 0x0F) == 0)
                r[std::size_t(i)] |= 0x0A;
        }
        // A periodic test time that is no time of day is no fixed time.
        if (r[27932] > 23 || r[27933] > 59)
            r[27932] = r[27933] = 0xFF;
        // For example, a random 0 is saved as 1 and 200 as 99.
        clampByte(r, 27934, 1, 99); // AC failure time
    });
}

TEST(NortakComunicacaoPage, EachControlWritesOnlyItsOwnBytes)
{
    // The fixed-time box starts ticked at 00:00 in the saved zero base, so clicking it unticks and
    // writes 0xFF to both time bytes. Report modes start at 0, the disabled choice, so each other
    // button changes byte 27935. Byte 28453 bit 0x10 is owned by this page, not by "GPRS/3G".
    const ControlCase cases[] = {
        {"meConta0", typeText("meConta0", "1B2C"), 27915, 27916},
        {"meConta3", typeText("meConta3", "FFFF"), 27921, 27922},
        {"meConta7", typeText("meConta7", "0009"), 27929, 27930},
        {"seIntervaloTmp", spinTo("seIntervaloTmp", 200), 27931, 27931},
        {"chkHorarioTestePer", clickOn("chkHorarioTestePer"), 27932, 27933},
        {"dtHoraTestePeriodico", [](PageUnder &p) { p.get<QTimeEdit>("dtHoraTestePeriodico")->setTime(QTime(13, 45)); },
         27932, 27933},
        {"seTmpFalhaAC", spinTo("seTmpFalhaAC", 42), 27934, 27934},
        {"rbRepRegularIP", clickOn("rbRepRegularIP"), 27935, 27935},
        {"rbRepDuploIP", clickOn("rbRepDuploIP"), 27935, 27935},
        {"rbRepRadio", clickOn("rbRepRadio"), 27935, 27935},
        {"cbSmartphone", clickOn("cbSmartphone"), 28453, 28453, 0x10},
        {"chkReportRealTime", clickOn("chkReportRealTime"), 4, 4, 0x04},
        {"chkTensaoBateria", clickOn("chkTensaoBateria"), 4, 4, 0x08},
        {"chkBloqReportFalhaCom", clickOn("chkBloqReportFalhaCom"), 4, 4, 0x10},
        {"chkBloqReportSenhaErrada", clickOn("chkBloqReportSenhaErrada"), 4, 4, 0x20},
    };
    expectOwnBytes(newNortakComunicacaoPage, cases);
}

TEST(NortakComunicacaoPage, ValuesAsStored)
{
    PageUnder p(newNortakComunicacaoPage);
    Record r = zeroRecord();
    p.page->load(*r);
    // An account typed short is padded on the left; "A" is no key of it.
    typeInto(p.get<QLineEdit>("meConta2"), QStringLiteral("12"));
    typeInto(p.get<QLineEdit>("meConta5"), QStringLiteral("A"));
    // The field still shows the zeros loaded from the record, which are saved as 0xAA 0xAA.
    EXPECT_EQ(p.get<QLineEdit>("meConta5")->text(), QStringLiteral("0000")); // the key was refused
    p.get<QTimeEdit>("dtHoraTestePeriodico")->setTime(QTime(7, 5));
    p.get<QAbstractButton>("rbRepDuploIP")->click();
    p.page->save(*r);
    EXPECT_EQ((*r)[27919], 0xAA);
    EXPECT_EQ((*r)[27920], 0x12);
    EXPECT_EQ((*r)[27925], 0xAA); // "0000"
    EXPECT_EQ((*r)[27926], 0xAA);
    EXPECT_EQ((*r)[27932], 7);
    EXPECT_EQ((*r)[27933], 5);
    // The "Duplo IP" choice is stored as 6.
    EXPECT_EQ((*r)[27935], 6);

    // Loading shows each nibble as a hexadecimal digit, 0xA as 0.
    (*r)[27915] = 0xA1;
    (*r)[27916] = 0xBF;
    p.page->load(*r);
    EXPECT_EQ(p.get<QLineEdit>("meConta0")->text(), QStringLiteral("01BF"));

    // Report modes: the four choices, another value checks none and stays.
    const std::pair<int, const char *> modes[] = {
        {0, "rbRepDesabilitado"}, {4, "rbRepRegularIP"}, {6, "rbRepDuploIP"}, {8, "rbRepRadio"}};
    // Each stored value 0, 4, 6 or 8 checks its own button on load.
    for (auto [value, name] : modes) {
        (*r)[27935] = std::uint8_t(value);
        p.page->load(*r);
        EXPECT_TRUE(p.get<QAbstractButton>(name)->isChecked()) << value;
    }
    (*r)[27935] = 5;
    Record saved = p.roundTrip(*r);
    for (auto [value, name] : modes)
        EXPECT_FALSE(p.get<QAbstractButton>(name)->isChecked()) << name;
    EXPECT_EQ((*saved)[27935], 5);
}

TEST(NortakComunicacaoPage, PeriodicTestTime)
{
    PageUnder p(newNortakComunicacaoPage);
    auto *box = p.get<QCheckBox>("chkHorarioTestePer");
    auto *picker = p.get<QTimeEdit>("dtHoraTestePeriodico");
    struct Case {
        int hour, minute;
        bool fixed;
    };
    // Any hour over 23 or minute over 59, including 0xFF in one byte only, counts as not fixed;
    // 23:59 and 00:00 are the two valid edges.
    for (Case c : {Case{0xFF, 0xFF, false}, Case{25, 10, false}, Case{12, 60, false}, Case{0xFF, 5, false},
                   Case{23, 59, true}, Case{0, 0, true}}) {
        // The label packs both values, for example 12060 for hour 12, minute 60.
        SCOPED_TRACE(c.hour * 1000 + c.minute);
        Record r = zeroRecord();
        (*r)[27932] = std::uint8_t(c.hour);
        (*r)[27933] = std::uint8_t(c.minute);
        Record saved = p.roundTrip(*r);
        EXPECT_EQ(box->isChecked(), c.fixed);
        // The picker is shown only when a fixed time is ticked.
        EXPECT_EQ(picker->isVisibleTo(p.page.get()), c.fixed);
        // When the time is not fixed, both bytes are saved as 0xFF, whichever one was out of
        // range.
        EXPECT_EQ((*saved)[27932], c.fixed ? c.hour : 0xFF);
        EXPECT_EQ((*saved)[27933], c.fixed ? c.minute : 0xFF);
    }
    // Unticking stores 0xFF 0xFF.
    Record r = zeroRecord();
    (*r)[27932] = 10;
    (*r)[27933] = 30;
    p.page->load(*r);
    // The box was ticked by the valid 10:30; clicking it unticks it and hides the picker.
    box->click();
    EXPECT_FALSE(picker->isVisibleTo(p.page.get()));
    p.page->save(*r);
    EXPECT_EQ((*r)[27932], 0xFF);
    EXPECT_EQ((*r)[27933], 0xFF);
}

TEST(NortakComunicacaoPage, ReadOnlyAndColours)
{
    PageUnder p(newNortakComunicacaoPage);
    // Seed 7 gives random codings, so the read-only save is checked on values the page may
    // normalise.
    Record r = randomRecord(7);
    p.page->load(*r);
    p.expectReadOnly({"meConta0", "seIntervaloTmp", "chkHorarioTestePer", "seTmpFalhaAC", "rbRepRadio", "cbSmartphone",
                      "chkReportRealTime"});
    // Nothing to change: a save while read-only writes back what was loaded,
    // the smartphone bit included.
    Record once = p.roundTrip(*r);
    Record twice = p.roundTrip(*once);
    EXPECT_TRUE(differingOffsets(*once, *twice).empty());
    p.page->setReadOnly(false);
    EXPECT_TRUE(p.get<QWidget>("meConta0")->isEnabled());

    auto reference = std::make_unique<NortakRecord>(*once);
    (*reference)[27917] ^= 0x01; // account 1
    (*reference)[4] ^= 0x08;     // "Reportar tensão da bateria"
    p.page->colour(*once, reference.get());
    EXPECT_EQ(p.text("meConta1"), kDiferente);
    EXPECT_EQ(p.text("meConta0"), kIgual);
    EXPECT_EQ(p.text("meConta2"), kIgual);
    EXPECT_EQ(p.text("chkTensaoBateria"), kDiferente);
    EXPECT_EQ(p.text("chkReportRealTime"), kIgual);
    // With no reference, every control is shown as equal.
    p.page->colour(*once, nullptr);
    EXPECT_EQ(p.text("meConta1"), kIgual);
}

// ===========================================================================
// "Monitoramento IP"
// ===========================================================================

TEST(NortakMonitoramentoIPPage, LoadSaveKeepsTheRecordButPortsBelowTheRange)
{
    expectRoundTrip(newNortakMonitoramentoIPPage, [](NortakRecord &r) {
        for (int port : {28041, 28087}) {
            // Ports are two bytes, high byte first. Any value below 1024, for example 0x03 0xFF =
            // 1023, is saved as 1024 (0x04 0x00).
            if (r[std::size_t(port)] * 256 + r[std::size_t(port + 1)] < 1024) {
                r[std::size_t(port)] = 0x04; // 1024
                r[std::size_t(port + 1)] = 0x00;
            }
        }
    });
}

TEST(NortakMonitoramentoIPPage, EachControlWritesOnlyItsOwnBytes)
{
    const ControlCase cases[] = {
        {"chkMonIPSrv1Habilitar", clickOn("chkMonIPSrv1Habilitar"), 28035, 28035, 0x01},
        {"chkMonIPSrv2Habilitar", clickOn("chkMonIPSrv2Habilitar"), 28035, 28035, 0x02},
        {"rbMonIPSrv1DNS", clickOn("rbMonIPSrv1DNS"), 28035, 28035, 0x04},
        {"rbMonIPSrv2DNS", clickOn("rbMonIPSrv2DNS"), 28035, 28035, 0x08},
        {"rbSomenteGPRS", clickOn("rbSomenteGPRS"), 28036, 28036},
        {"rbEthernetDepoisGPRS", clickOn("rbEthernetDepoisGPRS"), 28036, 28036},
        {"rbGPRSDepoisEthernet", clickOn("rbGPRSDepoisEthernet"), 28036, 28036},
        {"ipeSrv1IP", typeText("ipeSrv1IP", "10.1.2.3"), 28037, 28040},
        {"seMonIPSrv1Porta", spinTo("seMonIPSrv1Porta", 9009), 28041, 28042},
        {"edMonIPSrv1DNS", typeText("edMonIPSrv1DNS", "alarme.example.com"), 28043, 28082},
        {"ipeSrv2IP", typeText("ipeSrv2IP", "192.168.0.77"), 28083, 28086},
        {"seMonIPSrv2Porta", spinTo("seMonIPSrv2Porta", 65535), 28087, 28088},
        {"edMonIPSrv2DNS", typeText("edMonIPSrv2DNS", "b.example.net"), 28089, 28128},
    };
    expectOwnBytes(newNortakMonitoramentoIPPage, cases);
}

TEST(NortakMonitoramentoIPPage, ServersAsStored)
{
    PageUnder p(newNortakMonitoramentoIPPage);
    // Before any load, both ports show 9009.
    EXPECT_EQ(p.get<QSpinBox>("seMonIPSrv1Porta")->value(), 9009);
    EXPECT_EQ(p.get<QSpinBox>("seMonIPSrv2Porta")->value(), 9009);

    Record r = zeroRecord();
    (*r)[28037] = 200;
    (*r)[28038] = 1;
    (*r)[28039] = 0;
    (*r)[28040] = 255;
    (*r)[28041] = 0x23; // 9001
    (*r)[28042] = 0x29;
    (*r)[28035] = 0x08; // server 2 by name
    putText(*r, 28089, 40, "srv2.example.com");
    p.page->load(*r);
    EXPECT_EQ(p.get<QLineEdit>("ipeSrv1IP")->text(), QStringLiteral("200.1.0.255"));
    EXPECT_EQ(p.get<QSpinBox>("seMonIPSrv1Porta")->value(), 9001);
    EXPECT_TRUE(p.get<QAbstractButton>("rbMonIPSrv1IP")->isChecked());
    EXPECT_TRUE(p.get<QAbstractButton>("rbMonIPSrv2DNS")->isChecked());
    EXPECT_EQ(p.get<QLineEdit>("edMonIPSrv2DNS")->text(), QStringLiteral("srv2.example.com"));
    // A port below 1024 loads as 1024.
    EXPECT_EQ(p.get<QSpinBox>("seMonIPSrv2Porta")->value(), 1024);

    // Priority: all four choices.
    const char *const priorities[] = {"rbSomenteEthernet", "rbSomenteGPRS", "rbEthernetDepoisGPRS",
                                      "rbGPRSDepoisEthernet"};
    // Values 0..3 map in order to the four buttons, and each comes back unchanged in byte 28036.
    for (int value = 0; value < 4; ++value) {
        (*r)[28036] = std::uint8_t(value);
        Record saved = p.roundTrip(*r);
        EXPECT_TRUE(p.get<QAbstractButton>(priorities[value])->isChecked()) << value;
        EXPECT_TRUE(p.get<QWidget>(priorities[value])->isVisibleTo(p.page.get()));
        EXPECT_EQ((*saved)[28036], value);
    }
}

TEST(NortakMonitoramentoIPPage, PortsTakeFiveDigits)
{
    PageUnder p(newNortakMonitoramentoIPPage);
    Record r = zeroRecord();
    p.page->load(*r);
    auto *port = p.get<QSpinBox>("seMonIPSrv1Porta");
    // Enter commits the typed text into the spin box value.
    typeInto(port, QStringLiteral("65535"));
    QTest::keyClick(port, Qt::Key_Enter);
    EXPECT_EQ(port->value(), 65535);
    auto *edit = port->findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    // Five characters at most, so the sixth typed digit is dropped.
    EXPECT_EQ(edit->maxLength(), 5);
    typeInto(port, QStringLiteral("123456"));
    EXPECT_EQ(edit->text(), QStringLiteral("12345"));
    QTest::keyClick(port, Qt::Key_Enter);
    EXPECT_EQ(port->value(), 12345);
    typeInto(p.get<QSpinBox>("seMonIPSrv2Porta"), QStringLiteral("1024"));
    QTest::keyClick(p.get<QSpinBox>("seMonIPSrv2Porta"), Qt::Key_Enter);
    p.page->save(*r);
    // 12345 = 0x3039.
    EXPECT_EQ((*r)[28041], 0x30); // 12345, high byte first
    EXPECT_EQ((*r)[28042], 0x39);
    // 1024 = 0x0400.
    EXPECT_EQ((*r)[28087], 0x04);
    EXPECT_EQ((*r)[28088], 0x00);
}

TEST(NortakMonitoramentoIPPage, DnsNamesAndAddresses)
{
    PageUnder p(newNortakMonitoramentoIPPage);
    Record r = zeroRecord();
    // 86 bytes, 28043..28128, cover server 1's name, then server 2's address and port at
    // 28083..28088, then server 2's name. All of them start at 0x55.
    std::fill_n(r->begin() + 28043, 86, std::uint8_t(0x55)); // bytes around the names
    (*r)[28129] = 0x77;                                      // travels unchanged
    p.page->load(*r);
    const std::string forty(40, 'n');
    auto *name = p.get<QLineEdit>("edMonIPSrv1DNS");
    typeInto(name, QString::fromStdString(forty + "x"));
    EXPECT_EQ(name->text(), QString::fromStdString(forty)); // the 41st is not taken
    typeInto(p.get<QLineEdit>("edMonIPSrv2DNS"), QStringLiteral("ab"));
    p.page->save(*r);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ((*r)[std::size_t(28043 + i)], 'n');
    // 28083 is server 2's first address byte, which loaded as 0x55, so it shows no byte is written
    // past the full 40-character name.
    EXPECT_EQ((*r)[28083], 0x55); // no terminating zero spills over
    EXPECT_EQ((*r)[28089], 'a');
    EXPECT_EQ((*r)[28090], 'b');
    // A shorter name is zero-filled to the end of its 40 bytes.
    for (int i = 2; i < 40; ++i)
        EXPECT_EQ((*r)[std::size_t(28089 + i)], 0) << i;
    EXPECT_EQ((*r)[28129], 0x77);

    // An address still being typed is refused by the check and keeps the
    // record's bytes.
    EXPECT_EQ(p.page->verify(), QString());
    // "10.0." is an incomplete address. verify returns a message, and the save leaves server 2's
    // address bytes as they were.
    typeInto(p.get<QLineEdit>("ipeSrv2IP"), QStringLiteral("10.0."));
    EXPECT_FALSE(p.page->verify().isEmpty());
    p.page->save(*r);
    EXPECT_EQ((*r)[28083], 0x55);
}

TEST(NortakMonitoramentoIPPage, ReadOnlyAndColours)
{
    PageUnder p(newNortakMonitoramentoIPPage);
    // The page's own save of seed 11, so the comparison starts from a record the page writes back
    // unchanged.
    Record r = p.roundTrip(*randomRecord(11));
    p.expectReadOnly({"chkMonIPSrv1Habilitar", "rbMonIPSrv2DNS", "ipeSrv1IP", "seMonIPSrv1Porta", "edMonIPSrv2DNS",
                      "rbSomenteGPRS"});

    auto reference = std::make_unique<NortakRecord>(*r);
    (*reference)[28088] ^= 0x01; // server 2 port
    p.page->colour(*r, reference.get());
    EXPECT_EQ(p.text("seMonIPSrv2Porta"), kDiferente);
    EXPECT_EQ(p.text("seMonIPSrv1Porta"), kIgual);
    EXPECT_EQ(p.text("ipeSrv2IP"), kIgual);
    EXPECT_EQ(p.text("edMonIPSrv2DNS"), kIgual);
}

// ===========================================================================
// "Ethernet"
// ===========================================================================

TEST(NortakEthernetPage, LoadSaveKeepsTheRecordButALinkTestOfZero)
{
    // Byte 27957 ranges over 1..255, so only a stored 0 changes, and it becomes 1.
    expectRoundTrip(newNortakEthernetPage, [](NortakRecord &r) { clampByte(r, 27957, 1, 255); });
}

TEST(NortakEthernetPage, EachControlWritesOnlyItsOwnBytes)
{
    const ControlCase cases[] = {
        {"rbEthDHCP", clickOn("rbEthDHCP"), 27936, 27936, 0x01},
        {"rbEthDNSDHCP_Ext", clickOn("rbEthDNSDHCP_Ext"), 27936, 27936, 0x02},
        {"ipeEthIpLocal", typeText("ipeEthIpLocal", "192.168.1.10"), 27937, 27940},
        {"ipeEthMascara", typeText("ipeEthMascara", "255.255.255.0"), 27941, 27944},
        {"ipeEthGateway", typeText("ipeEthGateway", "192.168.1.1"), 27945, 27948},
        {"ipeEthServDNS1", typeText("ipeEthServDNS1", "8.8.8.8"), 27949, 27952},
        {"ipeEthServDNS2", typeText("ipeEthServDNS2", "1.1.1.1"), 27953, 27956},
        {"eeEthTeste", spinTo("eeEthTeste", 255), 27957, 27957},
        {"edWifiSSID", typeText("edWifiSSID", "MinhaRede"), 27970, 28001},
        {"edWifiSenha", typeText("edWifiSenha", "segredo123"), 28003, 28034},
    };
    expectOwnBytes(newNortakEthernetPage, cases);
}

TEST(NortakEthernetPage, DhcpChoicesAndLinkTestBounds)
{
    PageUnder p(newNortakEthernetPage);
    Record r = zeroRecord();
    (*r)[27936] = 0xFD; // DHCP for the address, DNS typed; other bits set
    p.page->load(*r);
    EXPECT_TRUE(p.get<QAbstractButton>("rbEthDHCP")->isChecked());
    EXPECT_TRUE(p.get<QAbstractButton>("rbEthUsarConfDNS_Ext")->isChecked());
    p.get<QAbstractButton>("rbEthUsarConf")->click();
    p.get<QAbstractButton>("rbEthDNSDHCP_Ext")->click();
    p.page->save(*r);
    EXPECT_EQ((*r)[27936], 0xFE);

    auto *teste = p.get<QSpinBox>("eeEthTeste");
    EXPECT_EQ(teste->minimum(), 1);
    EXPECT_EQ(teste->maximum(), 255);
    (*r)[27957] = 0;
    p.page->load(*r);
    EXPECT_EQ(teste->value(), 1);
    (*r)[27957] = 255;
    p.page->load(*r);
    EXPECT_EQ(teste->value(), 255);
}

TEST(NortakEthernetPage, WifiTexts)
{
    PageUnder p(newNortakEthernetPage);
    auto *ssid = p.get<QLineEdit>("edWifiSSID");
    auto *senha = p.get<QLineEdit>("edWifiSenha");
    EXPECT_EQ(senha->echoMode(), QLineEdit::Password);
    EXPECT_EQ(ssid->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(ssid->maxLength(), 16);
    EXPECT_EQ(senha->maxLength(), 16);

    Record r = zeroRecord();
    // Blanks at both ends are trimmed on load, and the saved text starts at the field's first
    // byte.
    putText(*r, 27970, 32, "  rede  ");
    (*r)[27980] = 'z';                              // after the first zero: not read
    putText(*r, 28003, 32, "ABCDEFGHIJKLMNOPQRST"); // 20 characters stored
    Record saved = p.roundTrip(*r);
    EXPECT_EQ(ssid->text(), QStringLiteral("rede"));
    // Only the first 16 characters are read, the edit's maxLength; the save writes those 16 and
    // zeros after them.
    EXPECT_EQ(senha->text(), QStringLiteral("ABCDEFGHIJKLMNOP"));
    EXPECT_EQ((*saved)[27970], 'r');
    EXPECT_EQ((*saved)[27973], 'e');
    for (int i = 4; i < 32; ++i)
        EXPECT_EQ((*saved)[std::size_t(27970 + i)], 0) << i;
    EXPECT_EQ((*saved)[28003 + 15], 'P');
    for (int i = 16; i < 32; ++i)
        EXPECT_EQ((*saved)[std::size_t(28003 + i)], 0) << i;

    // The 17th character is refused.
    typeInto(ssid, QStringLiteral("12345678901234567"));
    EXPECT_EQ(ssid->text(), QStringLiteral("1234567890123456"));
}

TEST(NortakEthernetPage, ReadOnlyAndColours)
{
    PageUnder p(newNortakEthernetPage);
    Record r = p.roundTrip(*randomRecord(5));
    p.expectReadOnly({"rbEthDHCP", "rbEthUsarConfDNS_Ext", "ipeEthGateway", "eeEthTeste", "edWifiSSID", "edWifiSenha"});

    auto reference = std::make_unique<NortakRecord>(*r);
    (*reference)[27946] ^= 0x10; // gateway
    (*reference)[27936] ^= 0x02; // DNS by DHCP
    p.page->colour(*r, reference.get());
    EXPECT_EQ(p.text("ipeEthGateway"), kDiferente);
    EXPECT_EQ(p.text("ipeEthMascara"), kIgual);
    EXPECT_EQ(p.text("rbEthDNSDHCP_Ext"), kDiferente);
    EXPECT_EQ(p.text("rbEthDHCP"), kIgual);
}

// ===========================================================================
// "GPRS/3G"
// ===========================================================================

TEST(NortakGPRSPage, LoadSaveKeepsTheRecordButItsBoundedTimes)
{
    // Byte 28451, the reconnection time, is limited to 0..20.
    expectRoundTrip(newNortakGPRSPage, [](NortakRecord &r) { clampByte(r, 28451, 0, 20); });
}

TEST(NortakGPRSPage, EachControlWritesOnlyItsOwnBytes)
{
    auto smsRow = [](int row, const char *number) {
        return [row, number](PageUnder &p) {
            // Column 1 of a grid row holds the telephone number.
            p.get<QTableWidget>("GridFoneSMS")->item(row, 1)->setText(QString::fromLatin1(number));
        };
    };
    // Byte 28453: 0x01 and 0x02 are the chips, 0x04 sends SMS, 0x08 receives SMS, 0x40 is SMS only
    // and 0x80 is calls. Byte 28460 bits 0..3 are the four SMS events. Each chip has login 16,
    // password 16, APN 34 and PIN 4 bytes.
    const ControlCase cases[] = {
        {"chkGPRSChip1", clickOn("chkGPRSChip1"), 28453, 28453, 0x01},
        {"chkGPRSChip2", clickOn("chkGPRSChip2"), 28453, 28453, 0x02},
        {"cbEnviaSMS", clickOn("cbEnviaSMS"), 28453, 28453, 0x04},
        {"cbRecebeSMS", clickOn("cbRecebeSMS"), 28453, 28453, 0x08},
        {"cbSomenteSMS", clickOn("cbSomenteSMS"), 28453, 28453, 0x40},
        {"cbHabilitarLigacoes", clickOn("cbHabilitarLigacoes"), 28453, 28453, 0x80},
        {"cbEvSMS01", clickOn("cbEvSMS01"), 28460, 28460, 0x01},
        {"cbEvSMS02", clickOn("cbEvSMS02"), 28460, 28460, 0x02},
        {"cbEvSMS03", clickOn("cbEvSMS03"), 28460, 28460, 0x04},
        {"cbEvSMS04", clickOn("cbEvSMS04"), 28460, 28460, 0x08},
        {"edGPRSLoginChip1", typeText("edGPRSLoginChip1", "usuario"), 28189, 28204},
        {"edGPRSSenhaChip1", typeText("edGPRSSenhaChip1", "senha"), 28205, 28220},
        {"edGPRSAPNChip1", typeText("edGPRSAPNChip1", "apn.operadora.br"), 28221, 28254},
        {"medGPRSPINChip1", typeText("medGPRSPINChip1", "1234"), 28255, 28258},
        {"edGPRSLoginChip2", typeText("edGPRSLoginChip2", "outro"), 28285, 28300},
        {"edGPRSSenhaChip2", typeText("edGPRSSenhaChip2", "x"), 28301, 28316},
        {"edGPRSAPNChip2", typeText("edGPRSAPNChip2", "zap.br"), 28317, 28350},
        {"medGPRSPINChip2", typeText("medGPRSPINChip2", "9"), 28351, 28354},
        {"ipeGPRSServDNS1", typeText("ipeGPRSServDNS1", "8.8.4.4"), 28443, 28446},
        {"ipeGPRSServDNS2", typeText("ipeGPRSServDNS2", "9.9.9.9"), 28447, 28450},
        {"seGPRSTesteLink", spinTo("seGPRSTesteLink", 255), 28362, 28362},
        {"SEGPRSReconnectionTime", spinTo("SEGPRSReconnectionTime", 20), 28451, 28451},
        {"GridFoneSMS row 1", smsRow(0, "11999998888"), 28461, 28470},
        {"GridFoneSMS row 5", smsRow(4, "0,12*#"), 28461, 28470}, // the first free slot
    };
    // The chip texts can be edited while the chip is used.
    expectOwnBytes(newNortakGPRSPage, std::span(cases).first(10));
    // Both chip bits are set, so every chip text is enabled. The remaining cases, DNS, times and
    // SMS rows, run from the same base.
    NortakRecord bothChips = filledNortak(0);
    bothChips[28453] = 0x03;
    expectOwnBytes(newNortakGPRSPage, std::span(cases).subspan(10), bothChips);
}

TEST(NortakGPRSPage, ChipTextsFollowTheirBox)
{
    PageUnder p(newNortakGPRSPage);
    Record r = zeroRecord();
    (*r)[28453] = 0x01;
    p.page->load(*r);
    EXPECT_TRUE(p.get<QWidget>("edGPRSAPNChip1")->isEnabled());
    EXPECT_TRUE(p.get<QWidget>("medGPRSPINChip1")->isEnabled());
    EXPECT_FALSE(p.get<QWidget>("edGPRSLoginChip2")->isEnabled());
    EXPECT_FALSE(p.get<QWidget>("medGPRSPINChip2")->isEnabled());
    // Ticking chip 2 and then unticking chip 1 swaps which texts are enabled.
    p.get<QAbstractButton>("chkGPRSChip2")->click();
    p.get<QAbstractButton>("chkGPRSChip1")->click();
    EXPECT_TRUE(p.get<QWidget>("edGPRSLoginChip2")->isEnabled());
    EXPECT_FALSE(p.get<QWidget>("edGPRSSenhaChip1")->isEnabled());
}

TEST(NortakGPRSPage, CodingsAndBounds)
{
    PageUnder p(newNortakGPRSPage);
    // Before any load, link test shows 1 and reconnection time shows 5.
    EXPECT_EQ(p.get<QSpinBox>("seGPRSTesteLink")->value(), 1);
    EXPECT_EQ(p.get<QSpinBox>("SEGPRSReconnectionTime")->value(), 5);

    Record r = zeroRecord();
    (*r)[28453] = 0x13; // chips and the smartphone bit
    (*r)[28451] = 25;
    (*r)[28362] = 255;
    // PIN "12", ended by zeros.
    std::memcpy(r->data() + 28255, "12\0\0", 4);
    std::memcpy(r->data() + 28351, "4x7\0", 4); // a non-digit byte reads as 0
    const std::string apn(34, 'a');
    // 34 characters fill the APN exactly and are read without a terminating zero.
    putText(*r, 28221, 34, apn);
    p.page->load(*r);
    EXPECT_EQ(p.get<QSpinBox>("SEGPRSReconnectionTime")->value(), 20);
    EXPECT_EQ(p.get<QSpinBox>("seGPRSTesteLink")->value(), 255);
    EXPECT_EQ(p.get<QLineEdit>("medGPRSPINChip1")->text(), QStringLiteral("12"));
    EXPECT_EQ(p.get<QLineEdit>("medGPRSPINChip2")->text(), QStringLiteral("407"));
    EXPECT_EQ(p.get<QLineEdit>("edGPRSAPNChip1")->text(), QString::fromStdString(apn));

    typeInto(p.get<QLineEdit>("medGPRSPINChip1"), QStringLiteral("753"));
    // Sets bit 0x04: 0x13 | 0x04 = 0x17.
    p.get<QAbstractButton>("cbEnviaSMS")->click();
    p.page->save(*r);
    EXPECT_EQ((*r)[28255], '7');
    EXPECT_EQ((*r)[28256], '5');
    EXPECT_EQ((*r)[28257], '3');
    EXPECT_EQ((*r)[28258], 0);
    EXPECT_EQ((*r)[28351], '4');
    EXPECT_EQ((*r)[28352], '0');
    EXPECT_EQ((*r)[28353], '7');
    EXPECT_EQ((*r)[28451], 20);
    EXPECT_EQ((*r)[28453], 0x17); // bit 4 is "Comunicação"'s and stays
    for (int i = 0; i < 34; ++i)
        EXPECT_EQ((*r)[std::size_t(28221 + i)], 'a'); // full, no terminating zero
    EXPECT_EQ((*r)[28255], '7');
}

TEST(NortakGPRSPage, SmsNumbersMoveToTheFirstSlots)
{
    PageUnder p(newNortakGPRSPage);
    Record r = zeroRecord();
    // Every slot is full of nibble 1, so row 1 loads as twenty '1's.
    std::fill_n(r->begin() + 28461, 50, std::uint8_t(0x11));
    (*r)[28460] = 0xF0; // SMS events: the high nibble is no page's
    (*r)[28511] = 0x99; // past the numbers
    p.page->load(*r);
    auto *grid = p.get<QTableWidget>("GridFoneSMS");
    ASSERT_EQ(grid->rowCount(), 5);
    EXPECT_EQ(grid->item(0, 1)->text(), QString(20, QLatin1Char('1')));
    // All rows are emptied; numbers are then put in rows 2 and 4 only.
    for (int row = 0; row < 5; ++row)
        grid->item(row, 1)->setText(QString());
    grid->item(1, 1)->setText(QStringLiteral("0,12*#"));
    grid->item(3, 1)->setText(QStringLiteral("5551234"));
    p.page->save(*r);
    // "0,12*#" is coded as nibbles A, D, 1, 2, E, F: 0 as 0xA, ',' as 0xD, '*' as 0xE and '#' as
    // 0xF, then zero padding.
    const std::uint8_t slot1[10] = {0xAD, 0x12, 0xEF, 0, 0, 0, 0, 0, 0, 0};
    // Seven digits leave the low nibble of the fourth byte 0.
    const std::uint8_t slot2[10] = {0x55, 0x51, 0x23, 0x40, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ((*r)[std::size_t(28461 + i)], slot1[i]) << i;
        EXPECT_EQ((*r)[std::size_t(28471 + i)], slot2[i]) << i;
    }
    // The three unused slots, 30 bytes, are zero-filled.
    for (int i = 28481; i < 28511; ++i)
        EXPECT_EQ((*r)[std::size_t(i)], 0) << i;
    EXPECT_EQ((*r)[28460], 0xF0);
    EXPECT_EQ((*r)[28511], 0x99);
    // After saving, the grid shows the numbers moved up to rows 1 and 2.
    EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("0,12*#"));
    EXPECT_EQ(grid->item(1, 1)->text(), QStringLiteral("5551234"));
    for (int row = 2; row < 5; ++row)
        EXPECT_EQ(grid->item(row, 1)->text(), QString()) << row;
}

TEST(NortakGPRSPage, ReadOnlyAndColours)
{
    PageUnder p(newNortakGPRSPage);
    Record r = p.roundTrip(*randomRecord(9));
    p.expectReadOnly(
        {"chkGPRSChip1", "edGPRSAPNChip2", "ipeGPRSServDNS1", "seGPRSTesteLink", "cbEnviaSMS", "cbEvSMS04"});
    auto *grid = p.get<QTableWidget>("GridFoneSMS");
    // Read-only clears the grid's edit triggers and the cells' editable flag.
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(grid->item(0, 1)->flags() & Qt::ItemIsEditable);
    p.page->setReadOnly(false);
    EXPECT_NE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);

    auto reference = std::make_unique<NortakRecord>(*r);
    (*reference)[28475] ^= 0x01; // SMS number 2
    (*reference)[28460] ^= 0x04; // "Disparo"
    p.page->colour(*r, reference.get());
    EXPECT_EQ(grid->item(1, 1)->foreground().color(), kDiferente);
    EXPECT_EQ(grid->item(0, 1)->foreground().color(), kIgual);
    EXPECT_EQ(grid->item(2, 1)->foreground().color(), kIgual);
    EXPECT_EQ(p.text("cbEvSMS03"), kDiferente);
    EXPECT_EQ(p.text("cbEvSMS04"), kIgual);
}

} // namespace
} // namespace qel::editor

namespace qel::editor {
namespace {

TEST(NortakNetworkPages, FitA1280x720Window)
{
    // Passes the four page factories, the size hint to measure and a bound of 1260 by 640 to
    // expectPagesFit.
    expectPagesFit({newNortakComunicacaoPage, newNortakMonitoramentoIPPage, newNortakEthernetPage, newNortakGPRSPage},
                   &QWidget::minimumSizeHint, 1260, 640);
}

} // namespace
} // namespace qel::editor
