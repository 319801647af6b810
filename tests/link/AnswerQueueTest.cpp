/*
 * Checks two things in AnswerQueue: how many bytes of an answer block keptBytes keeps for each
 * panel model, and how store fills a ring of ten slots that each hold the command followed by the
 * block. A block here is a length byte followed by that many filler bytes.
 */
#include "link/session/AnswerQueue.h"
#include "base/ModelCatalogue.h"

#include <gtest/gtest.h>

namespace qel::link {
namespace {

QByteArray blockOfLength(int length)
{
    QByteArray block(length + 1, '\x55');
    block[0] = static_cast<char>(length);
    return block;
}

struct KeptCase {
    std::uint8_t model;
    int lengthByte;
    int kept;
};
void PrintTo(const KeptCase &c, std::ostream *os)
{
    *os << "model " << int(c.model) << " len " << c.lengthByte;
}

class KeptBytes : public ::testing::TestWithParam<KeptCase> {};

TEST_P(KeptBytes, FollowTheModelAndNeverPassTheSlot)
{
    EXPECT_EQ(AnswerQueue::keptBytes(GetParam().model, blockOfLength(GetParam().lengthByte)), GetParam().kept);
}

// Nortak with 0x85 keeps (0x85 & 0x7F) + 1 = 6, and with 0x7F keeps 128, capped at 120; Drumel is
// capped at 120 and Veskal at 32; a short Veskal block of length 5 keeps only its 6 bytes.
INSTANTIATE_TEST_SUITE_P(Models, KeptBytes,
                         ::testing::Values(KeptCase{model::QELNortak, 0x85, 6}, // low 7 bits of the length + 1
                                           KeptCase{model::QELNortak, 0x7F, 120}, KeptCase{model::QELMezvin, 40, 41},
                                           KeptCase{model::QELDrumel, 200, 120}, KeptCase{model::QELFosken, 10, 11},
                                           KeptCase{model::QELVeskal, 60, 32},
                                           KeptCase{model::QELVeskal, 5, 6})); // not past the block

TEST(AnswerQueue, TheEleventhAnswerOverwritesSlotOne)
{
    AnswerQueue queue;
    for (int i = 1; i <= 11; ++i) {
        QByteArray block = blockOfLength(3);
        // Byte 2 of the block, the second after the length, is marked with the answer's number.
        block[2] = static_cast<char>(i);
        queue.store(static_cast<std::uint8_t>(20 + i), block, 4);
    }
    // Ten slots numbered from 1: after eleven stores the eleventh has gone into slot 1 and the
    // next write goes to slot 2.
    EXPECT_EQ(queue.writeIndex(), 2);
    EXPECT_EQ(queue.slot(1)[0], 31);
    // The slot holds the command first, so block byte 2 lands at slot index 3.
    EXPECT_EQ(queue.slot(1)[3], 11);
    EXPECT_EQ(queue.slot(2)[0], 22);
    // The rest of a slot is zero, whatever it held before.
    EXPECT_EQ(queue.slot(1)[5], 0);
    queue.restart();
    EXPECT_EQ(queue.writeIndex(), 1);
}

} // namespace
} // namespace qel::link
