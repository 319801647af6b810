// Which pages a model shows, in which order, to which operator.

#include "editor/ProgramacaoPages.h"
#include "base/ModelCatalogue.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qel::editor {
namespace {

using namespace qel::model;
using P = PageId;

// Runs a linear search over the page list for one model, firmware and operator level.
bool shows(std::uint8_t model, std::uint8_t fw, int level, PageId page)
{
    const auto pages = pagesShown(model, fw, level);
    return std::find(pages.begin(), pages.end(), page) != pages.end();
}

TEST(PageSet, FollowsModelFirmwareAndOperatorLevel)
{
    // The full list for QELGalvir and QELZorvel checks both which pages appear and their order.
    // QELGalvir gets its own page ids instead of the Geral pages.
    EXPECT_EQ(pagesShown(QELGalvir, 0x10, 1), (std::vector<P>{P::QELGalvir, P::AvancadoQELGalvir, P::Comentarios}));
    EXPECT_EQ(pagesShown(QELZorvel, 0x12, 1), (std::vector<P>{P::Geral1, P::Geral2, P::Zonas, P::Senhas, P::Comunicacao,
                                                              P::PGM, P::CodEventos, P::Comentarios}));
    // Geral3, FusoHorario and CodEventos are chosen per model at the same firmware 0x12.
    EXPECT_TRUE(shows(QELIxtera, 0x12, 1, P::Geral3));
    EXPECT_FALSE(shows(QELPirano, 0x12, 1, P::Geral3));
    EXPECT_TRUE(shows(QELPirano, 0x12, 1, P::FusoHorario));
    EXPECT_FALSE(shows(QELKelmor, 0x12, 1, P::FusoHorario));
    EXPECT_FALSE(shows(QELHostra, 0x12, 1, P::CodEventos));
    EXPECT_TRUE(shows(QELMezvin, 0x30, 1, P::Senhas4P));
    EXPECT_TRUE(shows(QELDrumel, 0x30, 1, P::ControleRemoto));
    // Level 2 sees the editor without its password pages.
    EXPECT_FALSE(shows(QELMezvin, 0x30, 2, P::Senhas4P));
    EXPECT_FALSE(shows(QELLupard, 0x12, 2, P::Senhas));
    // Level 2 keeps pages such as Zonas and loses only the password pages.
    EXPECT_TRUE(shows(QELLupard, 0x12, 2, P::Zonas));
}

TEST(PageSet, FoskenPagesDependOnFirmware)
{
    EXPECT_TRUE(shows(QELFosken, 0x49, 1, P::CodEventos));
    // On QELFosken, CodEventos is shown at 0x49 and dropped from 0x50 on.
    EXPECT_FALSE(shows(QELFosken, 0x50, 1, P::CodEventos));
    // "1.30" is below "1.40": no Geral 3.
    EXPECT_FALSE(shows(QELFosken, 0x13, 1, P::Geral3));
    EXPECT_TRUE(shows(QELFosken, 0x14, 1, P::Geral3));
    // hasGeral3 agrees with the page list on the same firmware boundary.
    EXPECT_FALSE(hasGeral3(QELFosken, 0x13));
}

// Every catalogue model except QELNortak at firmware 0x50, level 1 must list its pages in
// ascending PageId order and end with Comentarios.
TEST(PageSet, TabOrderEndsWithTheComments)
{
    for (const ModelInfo &info : modelCatalogue()) {
        if (info.code == QELNortak)
            continue;
        const auto pages = pagesShown(info.code, 0x50, 1);
        EXPECT_TRUE(std::is_sorted(pages.begin(), pages.end())) << int(info.code);
        EXPECT_EQ(pages.back(), P::Comentarios) << int(info.code);
    }
}

TEST(PageSet, PageNumbersAreThoseTheLinkTransfers)
{
    EXPECT_EQ(pageByNumber(4)->id, P::Zonas);
    EXPECT_EQ(pageByNumber(21)->id, P::PGMProgramada);
    // Numbers 0 and 19 name no page and give nullptr, while 4 and 21 resolve.
    EXPECT_EQ(pageByNumber(0), nullptr);
    EXPECT_EQ(pageByNumber(19), nullptr);
    // Senhas4P carries the caption "Senhas".
    EXPECT_STREQ(pageInfo(P::Senhas4P).caption, "Senhas");
}

} // namespace
} // namespace qel::editor
