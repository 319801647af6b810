// The image <-> record mapping of every model and firmware condition.

#include "editor/RecordMapping.h"
#include "base/ModelCatalogue.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace qel::editor {
namespace {

using namespace qel::model;

struct MappingCase {
    std::uint8_t model;
    std::uint8_t firmware;
};

void PrintTo(const MappingCase &c, std::ostream *os)
{
    *os << "model 0x" << std::hex << int(c.model) << " firmware 0x" << int(c.firmware);
}

ConfigImage randomImage(unsigned seed)
{
    std::mt19937 random(seed);
    ConfigImage image = emptyImage();
    for (auto &byte : image)
        byte = static_cast<std::uint8_t>(random() % 255 + 1); // never zero, so a kept byte is told from a cleared one
    return image;
}

// Image addresses whose record bytes a later row fills from elsewhere: the
// extended family keeps record 395..410 at 8613, so the bytes at 567..582 are
// never shown and never written back.
bool aliased(const MappingCase &c, int address)
{
    const bool extended = c.model == QELMezvin || c.model == QELDrumel || c.model == QELFosken;
    return extended && address >= 567 && address <= 582;
}

class MappingRoundTrip : public ::testing::TestWithParam<MappingCase> {};

TEST_P(MappingRoundTrip, KeepsEveryMappedByteAndClearsTheRest)
{
    const MappingCase c = GetParam();
    const ConfigImage original = randomImage(c.model * 256u + c.firmware);
    EditorRecord record{};
    ImagemParaRegistro(original, record, c.model, c.firmware);
    ConfigImage image = emptyImage();
    RegistroParaImagem(record, image, c.model, c.firmware);

    int kept = 0;
    for (int a = 0; a < kConfigImageSize; ++a) {
        if (aliased(c, a)) {
            EXPECT_EQ(image[a], 0) << "address " << a << " is written back from 8613 on";
            continue;
        }
        if (image[a] == 0)
            continue;
        ++kept;
        ASSERT_EQ(image[a], original[a]) << "address " << a << " holds a byte from elsewhere";
    }
    EXPECT_GT(kept, 500);

    if (c.model != QELGalvir) {
        // Read-only panel bytes: shown in the record, never written back.
        for (int a : {1021, 1022, 1776, 1777, 1778, 1779, 1780, 1781})
            EXPECT_EQ(image[a], 0) << "address " << a;
        EXPECT_EQ(record[550], original[1021]);
        EXPECT_EQ(record[551], original[1022]);
        EXPECT_EQ(record[998], original[1776]);
        EXPECT_EQ(record[1003], original[1781]);
    }

    // A second round trip changes nothing: the two directions agree.
    EditorRecord again{};
    ImagemParaRegistro(image, again, c.model, c.firmware);
    ConfigImage second = emptyImage();
    RegistroParaImagem(again, second, c.model, c.firmware);
    EXPECT_EQ(second, image);
}

// Converted onto the image it came from, the record changes only what its
// rows write: every other byte keeps the panel's value, and the rows that
// are the panel's own leave as zero. The expected bytes come from the rows
// as listed, walked in order (a later row overrides an earlier one).
TEST_P(MappingRoundTrip, OntoTheCurrentImageOnlyTheRowsBytesChange)
{
    const MappingCase c = GetParam();
    enum class Fate : std::uint8_t { Untouched, Written, Cleared };
    std::vector<Fate> fate(kConfigImageSize, Fate::Untouched);
    for (const MappingRow &row : mappingRowsFor(c.model, c.firmware)) {
        for (int a = row.image; a < row.image + row.length && a < kConfigImageSize; ++a)
            fate[static_cast<std::size_t>(a)] = row.direction == MapDirection::Both ? Fate::Written : Fate::Cleared;
    }
    const ConfigImage original = randomImage(c.model * 131u + c.firmware);
    EditorRecord record{};
    ImagemParaRegistro(original, record, c.model, c.firmware);
    ConfigImage image = original;
    RegistroParaImagem(record, image, c.model, c.firmware);

    int untouched = 0;
    for (int a = 0; a < kConfigImageSize; ++a) {
        switch (fate[static_cast<std::size_t>(a)]) {
        case Fate::Untouched:
            ++untouched;
            ASSERT_EQ(image[a], original[a]) << "address " << a << " is written by no row";
            break;
        case Fate::Cleared:
            EXPECT_EQ(image[a], 0) << "address " << a << " is the panel's own";
            break;
        case Fate::Written:
            // Read and written back, or (the earlier of two rows for the
            // same record bytes) left alone.
            EXPECT_EQ(image[a], original[a]) << "address " << a;
            break;
        }
    }
    EXPECT_GT(untouched, 0);
}

TEST_P(MappingRoundTrip, UncoveredRecordBytesAreLeftAlone)
{
    const MappingCase c = GetParam();
    if (c.model == QELGalvir)
        GTEST_SKIP() << "the communicator's one row covers record 0..511";
    EditorRecord record;
    record.fill(0xEE);
    ImagemParaRegistro(emptyImage(), record, c.model, c.firmware);
    // The chime shadow is covered by no row on any model.
    for (int i = kChimeShadow; i < kChimeShadow + kChimeShadowLength; ++i)
        EXPECT_EQ(record[i], 0xEE) << i;
}

TEST_P(MappingRoundTrip, EveryRowStaysInsideRecordAndImage)
{
    const MappingCase c = GetParam();
    for (const MappingRow &row : mappingRowsFor(c.model, c.firmware)) {
        EXPECT_GE(row.length, 1);
        EXPECT_LE(row.record + row.length, kEditorRecordSize) << "record " << row.record;
        EXPECT_LE(row.image + row.length, kConfigImageSize) << "image " << row.image;
    }
}

std::vector<MappingCase> everyModel()
{
    std::vector<MappingCase> cases;
    for (const ModelInfo &info : modelCatalogue()) {
        if (info.code != QELNortak)
            cases.push_back({info.code, 0x12});
    }
    for (std::uint8_t fw : {0x26, 0x27, 0x30}) {
        cases.push_back({QELMezvin, fw});
        cases.push_back({QELDrumel, fw});
    }
    cases.push_back({QELFosken, 0x49});
    cases.push_back({QELFosken, 0x50});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryModel, MappingRoundTrip, ::testing::ValuesIn(everyModel()));

// Whether an image span survives the round trip (kept) or leaves as zero.
struct SpanCase {
    std::uint8_t model;
    std::uint8_t firmware;
    int image;
    int length;
    bool kept;
};

void PrintTo(const SpanCase &c, std::ostream *os)
{
    *os << "model 0x" << std::hex << int(c.model) << " fw 0x" << int(c.firmware) << std::dec << " image " << c.image
        << "+" << c.length << (c.kept ? " kept" : " zero");
}

class MappingSpans : public ::testing::TestWithParam<SpanCase> {};

TEST_P(MappingSpans, FollowModelAndFirmware)
{
    const SpanCase c = GetParam();
    const ConfigImage original = randomImage(7);
    EditorRecord record{};
    ImagemParaRegistro(original, record, c.model, c.firmware);
    ConfigImage image = emptyImage();
    RegistroParaImagem(record, image, c.model, c.firmware);
    for (int a = c.image; a < c.image + c.length; ++a)
        EXPECT_EQ(image[a], c.kept ? original[a] : 0) << "address " << a;
}

INSTANTIATE_TEST_SUITE_P(Conditions, MappingSpans,
                         ::testing::Values(
                             // Zones 1..64 of partitions C and D live elsewhere on QEL Mezvin and QEL Drumel.
                             SpanCase{QELMezvin, 0x30, 240, 16, true}, SpanCase{QELMezvin, 0x30, 208, 16, false},
                             SpanCase{QELLupard, 0x12, 208, 16, true}, SpanCase{QELLupard, 0x12, 240, 16, false},
                             // Chime bit array.
                             SpanCase{QELFosken, 0x50, 527, 2, true}, SpanCase{QELZorvel, 0x12, 527, 2, false},
                             SpanCase{QELZorvel, 0x12, 529, 8, true},
                             // Stay and wireless tamper arrays of QEL Fosken from firmware 5.00.
                             SpanCase{QELFosken, 0x49, 376, 8, false}, SpanCase{QELFosken, 0x49, 8948, 8, false},
                             SpanCase{QELFosken, 0x50, 376, 8, true}, SpanCase{QELFosken, 0x50, 8948, 8, true},
                             SpanCase{QELMezvin, 0x26, 376, 8, true},
                             // Keypad partitions after 2.60, door-open zones and time from 3.00.
                             SpanCase{QELMezvin, 0x26, 10268, 4, false}, SpanCase{QELMezvin, 0x27, 10268, 4, true},
                             SpanCase{QELDrumel, 0x27, 10272, 10, false}, SpanCase{QELDrumel, 0x30, 10272, 10, true},
                             SpanCase{QELMezvin, 0x26, 28512, 610, true}, SpanCase{QELFosken, 0x50, 28512, 610, false},
                             // "Entrada Liga" zone.
                             SpanCase{QELKelmor, 0x12, 1400, 1, true}, SpanCase{QELHostra, 0x12, 216, 1, true},
                             SpanCase{QELFosken, 0x50, 8698, 1, true}, SpanCase{QELCorvia, 0x12, 8698, 1, false},
                             // Status byte.
                             SpanCase{QELPirano, 0x12, 1792, 1, true}, SpanCase{QELLupard, 0x12, 1824, 1, true},
                             SpanCase{QELTamiro, 0x12, 1792, 1, false},
                             // Event codes, common to all but the communicator.
                             SpanCase{QELVeskal, 0x12, 5888, 255, true}, SpanCase{QELGalvir, 0x12, 5888, 255, false},
                             SpanCase{QELGalvir, 0x12, 0, 512, true}, SpanCase{QELGalvir, 0x12, 512, 8, false}));

TEST(MappingRows, FoskenFromFirmware500ReadsStayAndTamperIntoTheRecord)
{
    ConfigImage image = emptyImage();
    image[376] = 0x5A;
    image[8948] = 0xA5;
    for (std::uint8_t fw : {0x49, 0x50}) {
        EditorRecord record{};
        ImagemParaRegistro(image, record, QELFosken, fw);
        EXPECT_EQ(record[2563], fw >= 0x50 ? 0x5A : 0) << int(fw);
        EXPECT_EQ(record[2627], fw >= 0x50 ? 0xA5 : 0) << int(fw);
    }
}

TEST(MappingRows, ReplacementRowOverridesTheEarlierRowOnTheExtendedFamily)
{
    ConfigImage image = emptyImage();
    image[564 + 3] = 1;
    image[8613] = 2;
    EditorRecord record{};
    ImagemParaRegistro(image, record, QELMezvin, 0x30);
    EXPECT_EQ(record[395], 2);
    ImagemParaRegistro(image, record, QELKelmor, 0x30);
    EXPECT_EQ(record[395], 1);
}

} // namespace
} // namespace qel::editor
