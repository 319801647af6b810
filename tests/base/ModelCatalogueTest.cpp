#include "base/ModelCatalogue.h"

#include "support/QtPrinters.h"

#include <set>

#include <gtest/gtest.h>

using namespace qel;

TEST(ModelCatalogue, KnowsFifteenModelsEachOnce)
{
    std::set<int> codes;
    for (const ModelInfo &m : modelCatalogue())
        codes.insert(m.code);
    EXPECT_EQ(codes.size(), 15u);
    EXPECT_EQ(modelCatalogue().size(), 15u);
}

TEST(ModelCatalogue, NamesAndZoneCounts)
{
    EXPECT_EQ(ModelName(8), "QEL Zorvel");
    EXPECT_EQ(ZoneCount(8), 24);
    EXPECT_EQ(ModelName(' '), "QEL Ixtera");
    EXPECT_EQ(ModelName('%'), "QEL Nortak");
    EXPECT_EQ(ZoneCount('%'), 250);
    EXPECT_EQ(ZoneCount('6'), 36);
    EXPECT_EQ(ZoneCount('A'), 64);
    EXPECT_EQ(ModelName('a'), "QEL Hostra");
}

TEST(ModelCatalogue, UnknownCodesGetABuiltName)
{
    EXPECT_EQ(ModelName(0x99), "QEL modelo 99");
    EXPECT_EQ(ModelName(0x0A), "QEL modelo 0A");
    EXPECT_EQ(ModelName(0xFF), "QEL modelo FF");
    EXPECT_EQ(ZoneCount(0x99), 48);
    EXPECT_EQ(ZoneCount(0), 48);
    EXPECT_EQ(findModel(0x99), nullptr);
}

TEST(ModelCatalogue, PerModelFactsMatchTheirLists)
{
    auto having = [](bool ModelInfo::*fact) {
        std::set<int> codes;
        for (const ModelInfo &m : modelCatalogue()) {
            if (m.*fact)
                codes.insert(m.code);
        }
        return codes;
    };
    EXPECT_EQ(having(&ModelInfo::address24Bit), (std::set<int>{37}));
    EXPECT_EQ(having(&ModelInfo::ipLinks), (std::set<int>{30, 37, 46, 49, 50, 52, 54, 65, 97}));
    EXPECT_EQ(having(&ModelInfo::receiverOnly), (std::set<int>{81}));
    EXPECT_EQ(having(&ModelInfo::serialLink), (std::set<int>{52, 54, 65, 81}));
    EXPECT_EQ(having(&ModelInfo::cloudAes), (std::set<int>{52, 54}));
    EXPECT_EQ(having(&ModelInfo::firmwareFromStatus), (std::set<int>{30, 65}));
    EXPECT_EQ(having(&ModelInfo::troubleCommand52), (std::set<int>{52, 54}));
    EXPECT_EQ(having(&ModelInfo::communicator), (std::set<int>{81}));
    std::set<int> readPage16;
    for (const ModelInfo &m : modelCatalogue()) {
        if (m.connectDownloadPage != 0) {
            EXPECT_EQ(m.connectDownloadPage, 16) << int(m.code);
            readPage16.insert(m.code);
        }
    }
    EXPECT_EQ(readPage16, (std::set<int>{52, 54}));

    EXPECT_EQ(modelInfo(37).editorFrame, EditorFrameKind::ProgramacaoQELNortak);
    EXPECT_EQ(modelInfo(37).configImageSize, 254241);
    EXPECT_EQ(modelInfo(37).editorRecordSize, 46698);
    EXPECT_EQ(modelInfo(52).configImageSize, 29183);
    EXPECT_EQ(modelInfo(24).editorRecordSize, 3261);
    EXPECT_EQ(modelInfo(65).onlineFrame, OnlineFrameKind::OnlineNovo);
    EXPECT_EQ(modelInfo(54).onlineFrame, OnlineFrameKind::OnlineQELMezvin);
    EXPECT_EQ(modelInfo(81).onlineFrame, OnlineFrameKind::OnlineGPRS);
    EXPECT_EQ(modelInfo(37).onlineFrame, OnlineFrameKind::OnlineQELNortak);
    EXPECT_EQ(modelInfo(0x99).onlineFrame, OnlineFrameKind::Online);
}
