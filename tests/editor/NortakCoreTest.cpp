// QEL Nortak's configurations read and stored on a real database: the whole
// image with its packed user list, the bytes no page holds kept from the
// client's current image, and a damaged user entry reported.

#include "editor/NortakCore.h"
#include "base/ModelCatalogue.h"
#include "base/NameTables.h"
#include "editor/ConfigStore.h"
#include "editor/NortakUsers.h"

#include "EditorDatabase.h"

#include <gtest/gtest.h>

namespace qel::editor {
namespace {

class NortakConfigurations : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(base.ok());
        for (NortakCore *core : {&core, &other}) {
            core->setHost(base.host());
            core->model = model::QELNortak;
            core->clientCode = 11;
            core->localTime = [] { return QTime(9, 41, 0); };
        }
        core.record = &record;
        core.reference = &record;
        core.image = &image;
        other.record = &otherRecord;
        other.reference = &otherRecord;
        other.image = &otherImage;
    }

    qint64 storeImage(const ConfigImage &bytes)
    {
        const Result<qint64> code = insertConfiguration(base.database(), 11, 7, bytes);
        EXPECT_TRUE(code);
        return code.valueOr(0);
    }

    test::EditorDatabase base;
    NortakCore core, other;
    NortakRecord record{}, otherRecord{};
    ConfigImage image, otherImage;
};

TEST_F(NortakConfigurations, AStoredEditReadsBackWithItsUsersAndKeepsWhatNoPageHolds)
{
    // The client's current configuration: a byte no row writes (image 512)
    // and a user list of Master and user 7.
    ConfigImage current(kNortakImageSize, 0);
    current[512] = 0x5A;
    const std::uint8_t entries[] = {0x12, 0x34, 0xAA, 0xAA, 0xAA, 0x77, 0x71, 0xAA, 0xAA, 0xA7};
    std::copy(std::begin(entries), std::end(entries), current.begin() + 8960);
    current[3866] = 1;
    storeImage(current);

    ASSERT_TRUE(core.LerConfiguracoes(0));
    EXPECT_EQ(image.size(), std::size_t(kNortakImageSize));
    EXPECT_EQ(slotCode(record, nortak::Master, 4), "1234");
    EXPECT_EQ(slotCode(record, 7, 4), "7771");
    EXPECT_TRUE(core.userList().skipped.empty());

    // One user added with a right, then stored.
    setSlotCode(record, 3996, "2580");
    ASSERT_TRUE(setPasswordRight(record, nortak::PermiteAtivar, 3996, true));
    core.changed = true;
    ASSERT_TRUE(core.SalvarConfiguracoes());
    EXPECT_FALSE(core.changed);
    ASSERT_EQ(base.history.size(), 1u);
    EXPECT_EQ(base.history[0].first, history_action::AlteracaoConfiguracao);

    ASSERT_TRUE(other.LerConfiguracoes(0));
    EXPECT_EQ(other.configCode, core.configCode);
    EXPECT_EQ(otherImage.size(), std::size_t(kNortakImageSize));
    EXPECT_EQ(otherImage[512], 0x5A) << "a byte no page holds goes back as it was";
    EXPECT_EQ(slotCode(otherRecord, 3996, 4), "2580");
    EXPECT_TRUE(passwordRight(otherRecord, nortak::PermiteAtivar, 3996));
    EXPECT_EQ(slotCode(otherRecord, 7, 4), "7771");
    // Master, user 7 and user 3996: three entries, count word 2, each packed
    // user stamped with the minute of the store.
    EXPECT_EQ(otherImage[3866], 2);
    EXPECT_EQ(otherImage[3867], 0);
    EXPECT_EQ(otherImage[241048 + 7], 41);
    EXPECT_EQ(otherImage[241048 + 3996], 41);
    EXPECT_EQ(otherImage[241048 + 8], 0);
    const Result<ImageShape> shape = configurationShape(base.database(), core.configCode);
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->model, int(model::QELNortak));
}

TEST_F(NortakConfigurations, ADamagedUserEntryIsReportedAndLeavesMasterAlone)
{
    ConfigImage current(kNortakImageSize, 0);
    // Master 1234, then an entry whose number is not digits, then user 5.
    const std::uint8_t entries[] = {0x12, 0x34, 0xAA, 0xAA, 0xAA, 0x99, 0x99, 0xAA,
                                    0xBC, 0xDE, 0x55, 0x55, 0xAA, 0xAA, 0xA5};
    std::copy(std::begin(entries), std::end(entries), current.begin() + 8960);
    storeImage(current);
    ASSERT_TRUE(core.LerConfiguracoes(0));
    EXPECT_EQ(slotCode(record, nortak::Master, 4), "1234");
    EXPECT_EQ(slotCode(record, 5, 4), "5555");
    ASSERT_EQ(core.userList().skipped.size(), 1u);
    EXPECT_EQ(core.userList().skipped[0].index, 1);
}

TEST_F(NortakConfigurations, AClientWithoutAConfigurationOpensWithoutUsers)
{
    ASSERT_TRUE(core.LerConfiguracoes(0));
    EXPECT_EQ(core.configCode, 0);
    EXPECT_EQ(image, ConfigImage(kNortakImageSize, 0));
    for (int slot : {0, 1, 3996, 3999})
        EXPECT_FALSE(slotInUse(record, slot)) << slot;

    // A row shorter than the image reads zero-padded.
    const Result<qint64> code = insertConfiguration(base.database(), 11, 7, ConfigImage(1000, 0x11));
    ASSERT_TRUE(code);
    ASSERT_TRUE(core.LerConfiguracoes(*code));
    EXPECT_EQ(image.size(), std::size_t(kNortakImageSize));
    EXPECT_EQ(image[999], 0x11);
    EXPECT_EQ(image[1000], 0);
}

} // namespace
} // namespace qel::editor
