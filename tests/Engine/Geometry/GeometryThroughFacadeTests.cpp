#include <gtest/gtest.h>

#include "../Facade/FacadeTestWorld.h"
#include "HostGeometryBuffers.h"

class GeometryThroughFacadeTests : public FacadeTestWorld
{
protected:
    std::shared_ptr<HostGeometryBuffers> update(bool interop)
    {
        auto result = std::make_shared<HostGeometryBuffers>(interop);
        _facade->tryUpdateGeometryBuffers(result, {{0, 0}, {static_cast<float>(WorldSize.x), static_cast<float>(WorldSize.y)}, {}});
        return result;
    }
};

TEST_F(GeometryThroughFacadeTests, updateFillsTheRenderersBuffersThroughEitherPath)
{
    _facade->setSimulationData(createSmallWorld());

    for (auto interop : {false, true}) {
        auto buffers = update(interop);
        EXPECT_EQ((NumRenderObjects{.objects = 10, .fluidParticles = 6}), buffers->getNumRenderObjects()) << "interop " << interop;
        std::set<std::pair<float, float>> positions;
        for (auto const& vertex : buffers->read<ObjectVertexData>(GeometryBufferType_Objects)) {
            positions.insert({vertex.pos[0], vertex.pos[1]});
        }
        EXPECT_TRUE(positions.contains({20, 40}) && positions.contains({60, 60})) << "interop " << interop;
    }
    EXPECT_EQ(update(false)->readBytes(GeometryBufferType_Objects), update(true)->readBytes(GeometryBufferType_Objects));
}

TEST_F(GeometryThroughFacadeTests, interopTestAnswersForTheGivenBuffers)
{
    auto importable = std::make_shared<HostGeometryBuffers>(true);
    importable->ensureCapacity({}, {});
    EXPECT_TRUE(_facade->testGeometryBufferInterop(importable));

    auto notImportable = std::make_shared<HostGeometryBuffers>(true, false);
    notImportable->ensureCapacity({}, {});
    EXPECT_FALSE(_facade->testGeometryBufferInterop(notImportable));

    _facade->setSimulationData(createSmallWorld());
    EXPECT_EQ(10u, update(true)->getNumRenderObjects().objects);
}
