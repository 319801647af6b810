// Field-level differences between two configurations, read off the editor's
// own pages: which fields changed (page, path, the texts before and after),
// the secret fields, the bytes no field shows, and the texts made of them.

#include "editor/FieldDiff.h"
#include "EditorFrame.h"
#include "RandomRecord.h"
#include "base/ModelCatalogue.h"
#include "editor/ui/ConfigurationFields.h"
#include "editor/ui/ProgramacaoPage.h"
#include "editor/ui/TFrameProgramacao.h"

#include "support/TempHome.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <random>

namespace qel::editor {

// Lets gtest print a change through changeText in failure messages, marked when it is secret.
void PrintTo(const FieldChange &c, std::ostream *os)
{
    *os << changeText(c).toStdString() << (c.secret ? " [secret]" : "");
}

namespace {

using namespace qel::model;

// The hidden frame reads the shipped texts, as the operator sees them.
struct LanguageHome : test::TempHome {
    // The file is installed in the constructor, so it is in place before the test body runs.
    LanguageHome() { test::installLanguageFile(*this); }
};

// Builds a change from UTF-8 literals; a change is not secret unless secret is passed.
FieldChange change(const char *page, QStringList path, const char *before, const char *after, bool secret = false)
{
    return {QString::fromUtf8(page), std::move(path), QString::fromUtf8(before), QString::fromUtf8(after), secret};
}

// The sizes are asserted first, so the loop never indexes past either list; on a mismatch the
// whole actual list is printed.
void expectSame(const QList<FieldChange> &actual, const QList<FieldChange> &expected)
{
    ASSERT_EQ(actual.size(), expected.size()) << ::testing::PrintToString(actual);
    for (qsizetype i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i].page, expected[i].page) << i;
        EXPECT_EQ(actual[i].path, expected[i].path) << i;
        EXPECT_EQ(actual[i].before, expected[i].before) << i;
        EXPECT_EQ(actual[i].after, expected[i].after) << i;
        EXPECT_EQ(actual[i].secret, expected[i].secret) << i;
    }
}

// Writes the bytes to consecutive positions starting at offset.
void setBytes(EditorRecord &record, int offset, std::initializer_list<std::uint8_t> bytes)
{
    for (std::uint8_t b : bytes)
        record[std::size_t(offset++)] = b;
}

// Telephone number n (1..9) of the "Comunicação" page: 10 bytes of digit
// nibbles at record 403 + 10n.
void setPhone(EditorRecord &record, int n, std::initializer_list<std::uint8_t> bytes)
{
    // All ten bytes are cleared first so that a shorter number keeps no digits of the one before.
    // For example, n = 2 covers record 423..432.
    for (int i = 0; i < 10; ++i)
        record[std::size_t(403 + 10 * n + i)] = 0;
    setBytes(record, 403 + 10 * n, bytes);
}

// Zone z's bit of the zone bit array at `base`.
void setZoneBit(EditorRecord &record, int base, int zone)
{
    // Zone 12 gives byte base + 1 ((12-1)/8) and bit 3 (11 % 8), which is mask 0x08.
    record[std::size_t(base + (zone - 1) / 8)] |= std::uint8_t(1U << ((zone - 1) % 8));
}

// The base of the zone bit array that, as the tests below show, makes a zone's type Temporizada.
constexpr int kTemporizada = 312;

// --- diffFields and the texts -----------------------------------------------------------------

TEST(DiffFields, FollowsTheNewOrderThenListsWhatOnlyTheOldHad)
{
    // A field is keyed by its page and its path list. Changes follow the order of the new list,
    // and fields found only in the old list come after, in the old order. A new field has an empty
    // before value and a removed field an empty after value.
    const QList<FieldValue> before{
        {"Zonas", {"Zona 01", "Tipo"}, "Comum"},
        {"Zonas", {"Zona 02", "Tipo"}, "Comum"},
        {"Geral 1", {"Sirene"}, "Sim"},
        {"Zonas", {"Zona 03", "Tipo"}, "Incêndio"},
        // Same words, other path elements: another field.
        {"Geral 2", {"a / b"}, "1"},
        // Same path on another page: another field.
        {"PGM", {"Saída"}, "x"},
    };
    const QList<FieldValue> after{
        {"Geral 1", {"Sirene"}, "Não"},
        {"Zonas", {"Zona 01", "Tipo"}, "Comum"},
        {"Zonas", {"Zona 04", "Tipo"}, "Pânico"},
        {"Zonas", {"Zona 02", "Tipo"}, "24 horas"},
        {"Geral 2", {"a", "b"}, "1"},
        {"PGM 2", {"Saída"}, "x"},
    };
    // Sirene comes first because it leads the new list. Zona 01 did not change and is left out.
    // Zona 03, "a / b" and PGM are only in the old list, so they come last in its order.
    expectSame(diffFields(before, after), {
                                              change("Geral 1", {"Sirene"}, "Sim", "Não"),
                                              change("Zonas", {"Zona 04", "Tipo"}, "", "Pânico"),
                                              change("Zonas", {"Zona 02", "Tipo"}, "Comum", "24 horas"),
                                              change("Geral 2", {"a", "b"}, "", "1"),
                                              change("PGM 2", {"Saída"}, "", "x"),
                                              change("Zonas", {"Zona 03", "Tipo"}, "Incêndio", ""),
                                              change("Geral 2", {"a / b"}, "1", ""),
                                              change("PGM", {"Saída"}, "x", ""),
                                          });
}

TEST(DiffFields, EqualListsGiveNoChangeAndASecretSideMakesTheChangeSecret)
{
    const QList<FieldValue> fields{{"Zonas", {"Zona 01", "Tipo"}, "Comum"},
                                   {"Senhas", {"Master", "Senha"}, "1234", true}};
    // Equal lists give no change, and so do two empty lists.
    EXPECT_TRUE(diffFields(fields, fields).isEmpty());
    EXPECT_TRUE(diffFields({}, {}).isEmpty());

    QList<FieldValue> after = fields;
    after[1].value = "5678";
    // The secret flag is only on the old side, yet it still makes the change secret.
    after[1].secret = false;
    const QList<FieldChange> changes = diffFields(fields, after);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_TRUE(changes[0].secret);
}

TEST(ChangeText, ReadsPagePathAndBothValuesButNeverASecret)
{
    LanguageHome home;
    // The page and path are joined with " / ", then ": before → after" follows; an empty before
    // value reads "(vazio)".
    EXPECT_EQ(changeText(change("Zonas", {"Zona 12", "Tipo"}, "Comum", "Temporizada")),
              QStringLiteral("Zonas / Zona 12 / Tipo: Comum → Temporizada"));
    EXPECT_EQ(changeText(change("Comunicação", {"Telefones", "Telef. 02", "Número"}, "", "55119999")),
              QStringLiteral("Comunicação / Telefones / Telef. 02 / Número: (vazio) → 55119999"));
    // A secret change gives only "alterado" and shows neither value.
    EXPECT_EQ(changeText(change("Senhas", {"Usuário 01", "Senha"}, "1234", "5678", true)),
              QStringLiteral("Senhas / Usuário 01 / Senha: alterado"));

    // In JSON the path becomes one "field" string. A secret change carries "secret": true and no
    // before or after.
    const QJsonArray json = changesJson({change("Zonas", {"Zona 12", "Tipo"}, "Comum", "Temporizada"),
                                         change("Senhas", {"Usuário 01", "Senha"}, "1234", "5678", true)});
    ASSERT_EQ(json.size(), 2);
    EXPECT_EQ(
        json[0].toObject(),
        (QJsonObject{{"page", "Zonas"}, {"field", "Zona 12 / Tipo"}, {"before", "Comum"}, {"after", "Temporizada"}}));
    EXPECT_EQ(json[1].toObject(),
              (QJsonObject{{"page", "Senhas"}, {"field", QStringLiteral("Usuário 01 / Senha")}, {"secret", true}}));
}

TEST(ChangeSummary, CountsTheFieldsAndNamesEachPageOnce)
{
    LanguageHome home;
    // "campo" is used for one change and "campos" for more; each page is named once, in the order
    // it first appears.
    EXPECT_EQ(changeSummary({}), QStringLiteral("Nenhum campo alterado"));
    EXPECT_EQ(changeSummary({change("Zonas", {"Zona 01", "Tipo"}, "Comum", "Pânico")}),
              QStringLiteral("1 campo alterado: Zonas"));
    EXPECT_EQ(changeSummary({change("Zonas", {"Zona 01", "Tipo"}, "Comum", "Pânico"),
                             change("Comunicação", {"Conta 0"}, "1234", "4321"),
                             change("Zonas", {"Zona 02", "Ativa"}, "Sim", "Não")}),
              QStringLiteral("3 campos alterados: Zonas, Comunicação"));
}

TEST(ChangeSummary, ALongPageListIsCutAtAWholePageAndMarked)
{
    LanguageHome home;
    QList<FieldChange> changes;
    QStringList pages;
    // Forty long page names, each about 37 characters, are far too many for the 400-character
    // limit.
    for (int i = 1; i <= 40; ++i) {
        pages << QStringLiteral("Página de número %1 com nome comprido").arg(i, 2, 10, QLatin1Char('0'));
        changes << FieldChange{pages.last(), {"Campo"}, "1", "2"};
    }
    const QString summary = changeSummary(changes);
    EXPECT_LE(summary.size(), 400);
    const QString head = QStringLiteral("40 campos alterados: ");
    ASSERT_TRUE(summary.startsWith(head)) << summary.toStdString();
    ASSERT_TRUE(summary.endsWith(QStringLiteral(", ..."))) << summary.toStdString();
    // After the head and the trailing ", ..." (5 characters) are removed, the pages left must be
    // the first pages in order.
    const QStringList listed = summary.mid(head.size()).chopped(5).split(QStringLiteral(", "));
    EXPECT_EQ(listed, pages.mid(0, listed.size()));
    // As many as fit: one more page would pass the limit.
    EXPECT_GT(summary.size() + 2 + pages[listed.size()].size(), 400);

    // When even one page name is longer than the limit, no page is listed and only "..." follows
    // the head.
    const QString huge(500, u'x');
    const QString alone = changeSummary({FieldChange{huge, {"Campo"}, "1", "2"}});
    EXPECT_EQ(alone, QStringLiteral("1 campo alterado: ..."));
}

// --- reading records --------------------------------------------------------------------------

TEST(ConfigurationReader, AZoneTypeAndAPhoneNumberAreExactlyTheChangesListed)
{
    LanguageHome home;
    ConfigurationReader reader;
    EditorRecord before{};
    // Telephone 2 starts as "3333", so its change has a before value.
    setPhone(before, 2, {0x33, 0x33});
    EditorRecord after = before;
    setZoneBit(after, kTemporizada, 12);
    setPhone(after, 2, {0x55, 0x11, 0x99, 0x99});

    // The third argument is the operator level; level 2 does not show the passwords page.
    const ConfigurationReader::Comparison c = reader.compare(QELLupard, 0x20, 2, before, after);
    const QList<FieldChange> expected{
        change("Zonas", {"Zona 12", "Tipo"}, "Comum", "Temporizada"),
        change("Comunicação", {"Telefones", "Telef. 02", "Número"}, "3333", "55119999"),
    };
    expectSame(c.changes, expected);
    // Both changed byte ranges belong to shown fields, so no changed byte goes uncounted.
    EXPECT_EQ(c.unshownBytes, 0);
    ASSERT_EQ(c.changes.size(), 2);
    EXPECT_EQ(changeText(c.changes[0]), QStringLiteral("Zonas / Zona 12 / Tipo: Comum → Temporizada"));
    EXPECT_EQ(changeText(c.changes[1]),
              QStringLiteral("Comunicação / Telefones / Telef. 02 / Número: 3333 → 55119999"));
    EXPECT_EQ(changeSummary(c.changes), QStringLiteral("2 campos alterados: Zonas, Comunicação"));
}

// A case names the edit made to the copy, plus the expected numbers of listed changes and of
// changed bytes that no field shows.
struct UnshownCase {
    const char *name;
    std::function<void(EditorRecord &)> change;
    int changes;
    int unshownBytes;
};

void PrintTo(const UnshownCase &c, std::ostream *os)
{
    *os << c.name;
}

class UnshownBytes : public ::testing::TestWithParam<UnshownCase> {};

TEST_P(UnshownBytes, CountsTheDifferingBytesThatNoFieldShows)
{
    LanguageHome home;
    ConfigurationReader reader;
    EditorRecord before{};
    setPhone(before, 2, {0x33, 0x33});
    // A starting hour of 25, which no clock shows, is what the two hour cases work from.
    before[376] = 25;
    EditorRecord after = before;
    GetParam().change(after);
    const ConfigurationReader::Comparison c = reader.compare(QELLupard, 0x20, 2, before, after);
    EXPECT_EQ(c.changes.size(), GetParam().changes) << ::testing::PrintToString(c.changes);
    EXPECT_EQ(c.unshownBytes, GetParam().unshownBytes);
}

std::vector<UnshownCase> unshownCases()
{
    // Counting the combined case: the zone bit is a listed change, and record 1100 plus the two
    // bytes of the ninth number make 3 unshown bytes.
    return {
        {"identical", [](EditorRecord &) {}, 0, 0},
        // Record 1100 belongs to no page.
        {"a byte of no page", [](EditorRecord &r) { r[1100] = 0x5A; }, 0, 1},
        // The ninth number travels in a hidden grid row.
        {"the ninth telephone number",
         [](EditorRecord &r) {
             setPhone(r, 9, {0x12, 0x34});
         },
         0, 2},
        // Shown and unshown differences together: each byte is told apart.
        {"a zone type beside bytes no field shows",
         [](EditorRecord &r) {
             setZoneBit(r, kTemporizada, 12);
             r[1100] = 0x5A;
             setPhone(r, 9, {0x12, 0x34});
         },
         1, 3},
        // Record 376 is the auto-arming hour: 25 and 26 both show as 00:00.
        {"an hour no clock shows beside a zone type",
         [](EditorRecord &r) {
             setZoneBit(r, kTemporizada, 12);
             // 25 and 26 both show as 00:00, so the byte differs but no field does: that is 1
             // change (the zone) and 1 unshown byte.
             r[376] = 26;
         },
         1, 1},
        // 25 back to 10 is shown (00:00 becomes 10:00) though no clock holds
        // 25: that byte is a change, not an unshown one.
        {"an hour shown again beside a zone type",
         [](EditorRecord &r) {
             setZoneBit(r, kTemporizada, 12);
             // This gives two listed changes, the zone and the hour, and no unshown byte.
             r[376] = 10;
         },
         2, 0},
        // An operator of level 2 is not shown the passwords page.
        {"a user code",
         [](EditorRecord &r) {
             // At level 2 the three bytes of the user code belong to no shown field, so all three
             // are counted.
             setBytes(r, 3, {0x56, 0x78, 0xAA});
         },
         0, 3},
    };
}

std::string caseName(const ::testing::TestParamInfo<UnshownCase> &info)
{
    std::string name = info.param.name;
    for (char &ch : name)
        ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
}

// All cases run for QELLupard at firmware 0x20.
INSTANTIATE_TEST_SUITE_P(Lupard, UnshownBytes, ::testing::ValuesIn(unshownCases()), caseName);

bool anyTextHolds(const QList<FieldChange> &changes, const QStringList &secrets)
{
    const QString text = [&] {
        QStringList lines;
        for (const FieldChange &c : changes)
            lines << changeText(c);
        // The JSON form is appended, so a secret that leaks into either the line texts or the JSON
        // is caught.
        return lines.join(u'\n') + QString::fromUtf8(QJsonDocument(changesJson(changes)).toJson());
    }();
    for (const QString &secret : secrets) {
        if (text.contains(secret))
            return true;
    }
    return false;
}

TEST(ConfigurationReader, PasswordCodesAreSecretAndHiddenFromLevelTwo)
{
    LanguageHome home;
    ConfigurationReader reader;
    // User 01 is code slot 2, record 3..5: "1234", then "5678".
    EditorRecord before{};
    setBytes(before, 3, {0x12, 0x34, 0xAA});
    EditorRecord after = before;
    setBytes(after, 3, {0x56, 0x78, 0xAA});

    // At level 1 the passwords page is read. The change holds both values, but the texts made from
    // it show neither.
    const ConfigurationReader::Comparison installer = reader.compare(QELLupard, 0x20, 1, before, after);
    expectSame(installer.changes, {change("Senhas", {"Usuário 01", "Senha"}, "1234", "5678", true)});
    EXPECT_EQ(installer.unshownBytes, 0);
    EXPECT_EQ(changeText(installer.changes.value(0)), QStringLiteral("Senhas / Usuário 01 / Senha: alterado"));
    EXPECT_FALSE(anyTextHolds(installer.changes, {"1234", "5678"}));
    EXPECT_EQ(changesJson(installer.changes).at(0).toObject(),
              (QJsonObject{{"page", "Senhas"}, {"field", QStringLiteral("Usuário 01 / Senha")}, {"secret", true}}));
    // Every field of the page is secret, the rights too.
    int passwordFields = 0;
    // At level 1 every field of the passwords page is secret and every field of other pages is
    // not.
    for (const FieldValue &f : reader.fields(QELLupard, 0x20, 1, after)) {
        if (f.page == QStringLiteral("Senhas")) {
            ++passwordFields;
            EXPECT_TRUE(f.secret) << f.path.join(" / ").toStdString();
        } else {
            EXPECT_FALSE(f.secret) << f.page.toStdString() << " / " << f.path.join(" / ").toStdString();
        }
    }
    EXPECT_GT(passwordFields, 64);

    // At level 2 the passwords page gives no field at all.
    for (const FieldValue &f : reader.fields(QELLupard, 0x20, 2, after))
        EXPECT_NE(f.page, QStringLiteral("Senhas"));
}

TEST(ConfigurationReader, APasswordEditIsSecretOnAnyPage)
{
    LanguageHome home;
    ConfigurationReader reader;
    // QEL Galvir keeps its remote connection password at record 268..270,
    // six digits as digit nibbles: "123456", then "654321".
    EditorRecord before{};
    setBytes(before, 268, {0x12, 0x34, 0x56});
    EditorRecord after = before;
    setBytes(after, 268, {0x65, 0x43, 0x21});
    // This password is on the "Avançado" page, so being secret depends on the field and not on
    // being on the passwords page.
    const ConfigurationReader::Comparison c = reader.compare(QELGalvir, 0x10, 1, before, after);
    ASSERT_FALSE(c.changes.isEmpty());
    EXPECT_EQ(c.changes[0].page, QStringLiteral("Avançado"));
    EXPECT_EQ(c.changes[0].path, (QStringList{QStringLiteral("Senha Conexão Remota"), "Senha"}));
    for (const FieldChange &f : c.changes)
        EXPECT_TRUE(f.secret) << f.path.join(" / ").toStdString();
    EXPECT_FALSE(anyTextHolds(c.changes, {"123456", "654321"}));
}

struct ModelCase {
    std::uint8_t model;
    std::uint8_t firmware;
};

void PrintTo(const ModelCase &c, std::ostream *os)
{
    *os << "model 0x" << std::hex << int(c.model) << " fw 0x" << int(c.firmware);
}

// A random record brought into a shape the pages can show (PagesTest).
EditorRecord shapedRecord(const ModelCase &c, unsigned seed)
{
    // SalvaPaginas, run from an installer's editor, writes the pages back into the random record,
    // so every shown field holds a value its page can show.
    Editor shaper(c.model, c.firmware, randomRecord(seed));
    EXPECT_TRUE(shaper.frame.SalvaPaginas());
    return shaper.record;
}

// A record of numbers 0..9, brought into shape like shapedRecord.
EditorRecord smallNumbers(const ModelCase &c, unsigned seed)
{
    // Every byte gets a value from 0 to 9.
    std::mt19937 random(seed);
    EditorRecord r;
    for (auto &b : r)
        b = static_cast<std::uint8_t>(random() % 10);
    Editor shaper(c.model, c.firmware, r);
    EXPECT_TRUE(shaper.frame.SalvaPaginas());
    return shaper.record;
}

QStringList sorted(const QSet<QString> &set)
{
    QStringList list(set.begin(), set.end());
    // Sorting lets two sets be compared and printed in the same order.
    list.sort();
    return list;
}

QStringList keysOf(const QList<FieldValue> &fields)
{
    QStringList keys;
    for (const FieldValue &f : fields)
        keys << f.page + QStringLiteral(" / ") + f.path.join(QStringLiteral(" / "));
    return keys;
}

::testing::AssertionResult sameFields(const QList<FieldValue> &a, const QList<FieldValue> &b)
{
    // The common prefix is compared first, so the first differing field is reported before any
    // difference in size.
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (a[i].page != b[i].page || a[i].path != b[i].path || a[i].value != b[i].value || a[i].secret != b[i].secret)
            return ::testing::AssertionFailure()
                   << "field " << i << ": "
                   << (a[i].page + " / " + a[i].path.join(" / ") + " = " + a[i].value).toStdString() << " against "
                   << (b[i].page + " / " + b[i].path.join(" / ") + " = " + b[i].value).toStdString();
    }
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << a.size() << " fields against " << b.size();
    return ::testing::AssertionSuccess();
}

class EveryModel : public ::testing::TestWithParam<ModelCase> {};

TEST_P(EveryModel, ReadingIsRepeatableAndLeavesRecordAndEditorAlone)
{
    const ModelCase c = GetParam();
    const EditorRecord shaped = shapedRecord(c, c.model * 11u + c.firmware);
    const EditorRecord other = shapedRecord(c, c.model * 13u + c.firmware);

    // The editor the operator works in, read as it stands.
    Editor editor(c.model, c.firmware, shaped);
    // Reading the live editor must not change its record, mark it as changed, or show a message.
    const QList<FieldValue> shown = fieldsOf(editor.frame);
    EXPECT_EQ(editor.record, shaped);
    EXPECT_FALSE(editor.frame.temAlteracoes());
    EXPECT_TRUE(editor.prompts.shown.empty());

    // A backup on show has the fields and values of the record being
    // edited: locked grids keep their row and column titles, and locking
    // them is no edit.
    editor.frame.core().readOnly = true;
    editor.frame.IniciaFrame();
    editor.frame.CarregaPaginas(0);
    EXPECT_EQ(keysOf(fieldsOf(editor.frame)), keysOf(shown)) << "a read-only frame names its fields otherwise";
    EXPECT_TRUE(sameFields(fieldsOf(editor.frame), shown)) << "a read-only frame shows other values";
    EXPECT_EQ(editor.record, shaped);

    ConfigurationReader reader;
    // The reader works on a copy, so the test can check that its input is left unchanged.
    EditorRecord held = shaped;
    QElapsedTimer timer;
    timer.start();
    // The first read builds the hidden pages. The times are only printed, never checked.
    const QList<FieldValue> first = reader.fields(c.model, c.firmware, 2, held);
    const qint64 firstMs = timer.restart();
    // Reading another record in between shows that no value carries over to the next read.
    reader.fields(c.model, c.firmware, 2, other);
    const qint64 againMs = timer.restart();
    const QList<FieldValue> second = reader.fields(c.model, c.firmware, 2, held);
    EXPECT_EQ(held, shaped);
    EXPECT_TRUE(sameFields(first, second)) << "a record read again reads otherwise";
    EXPECT_TRUE(sameFields(first, shown)) << "the hidden frame reads otherwise than the editor";
    std::printf("[ timing   ] %s: %lld fields, first read %lld ms (pages built), next %lld ms\n",
                ::testing::PrintToString(c).c_str(), static_cast<long long>(first.size()),
                static_cast<long long>(firstMs), static_cast<long long>(againMs));

    // Keys are unique, and every page shown (but the comments) has fields.
    QSet<QString> keys;
    QSet<QString> pages;
    for (const FieldValue &f : first) {
        EXPECT_FALSE(f.path.isEmpty());
        EXPECT_FALSE(f.path.contains(QString())) << f.path.join(" / ").toStdString();
        // Joining with 0x1F keeps {"a / b"} and {"a", "b"} as two different keys.
        const QString key = f.page + u'\x1F' + f.path.join(u'\x1F');
        EXPECT_FALSE(keys.contains(key)) << f.page.toStdString() << " / " << f.path.join(" / ").toStdString();
        keys.insert(key);
        pages.insert(f.page);
    }
    for (int i = 0; i < editor.frame.pager()->count(); ++i) {
        if (editor.frame.pageAt(i)->id() != PageId::Comentarios) {
            // The '&' shortcut mark is removed from the tab caption so it matches the page name;
            // the comments page is left out.
            EXPECT_TRUE(pages.contains(editor.frame.pager()->tabText(i).remove(u'&')))
                << editor.frame.pager()->tabText(i).toStdString();
        }
    }

    // Every page reads values, not captions alone: each page shown changes
    // somewhere between records of random bytes and of small random numbers
    // (an hour, a time zone, a digit).
    QSet<QString> changedPages;
    // Up to two seeds are tried, and the loop stops once every page has changed. Each seed
    // compares a shaped random record and a record of small numbers against the first read.
    for (unsigned seed = 1; seed <= 2 && changedPages != pages; ++seed) {
        for (const EditorRecord &r : {shapedRecord(c, c.model * 17u + c.firmware + seed), smallNumbers(c, seed)}) {
            for (const FieldChange &f : diffFields(first, reader.fields(c.model, c.firmware, 2, r)))
                changedPages.insert(f.page);
        }
    }
    EXPECT_EQ(sorted(changedPages), sorted(pages));

    timer.restart();
    const ConfigurationReader::Comparison differ = reader.compare(c.model, c.firmware, 2, shaped, other);
    std::printf("[ timing   ] %s: compare %lld ms\n", ::testing::PrintToString(c).c_str(),
                static_cast<long long>(timer.elapsed()));
    EXPECT_FALSE(differ.changes.isEmpty());
    // Bytes of no page differ between random records.
    EXPECT_GT(differ.unshownBytes, 0);
    // Comparing a record with itself gives no change.
    EXPECT_TRUE(reader.compare(c.model, c.firmware, 2, shaped, shaped).changes.isEmpty());
}

std::vector<ModelCase> models()
{
    std::vector<ModelCase> cases;
    for (const ModelInfo &info : modelCatalogue()) {
        // QELNortak and QELGalvir are left out at firmware 0x20; three models are added with other
        // firmware bytes.
        if (info.code != QELNortak && info.code != QELGalvir)
            cases.push_back({info.code, 0x20});
    }
    cases.push_back({QELMezvin, 0x30});
    cases.push_back({QELDrumel, 0x30});
    cases.push_back({QELFosken, 0x50});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Models, EveryModel, ::testing::ValuesIn(models()));

} // namespace
} // namespace qel::editor
