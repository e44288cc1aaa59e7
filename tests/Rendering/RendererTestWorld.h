#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include <gtest/gtest.h>

#include "Data/Description/ObjectDesc.h"
#include "Engine/Interface/SimulationFacade.h"
#include "LavapipeContext.h"
#include "Rendering/Impl/SimulationRenderer.h"
#include "Rendering/Interface/RenderView.h"

// The pieces of the small worlds that the renderer tests draw.
inline ObjectDesc createObject(uint64_t id, RealVector2D const& pos, ObjectTypeDesc type, int color = 0)
{
    ObjectDesc result(false);
    result._id = id;
    result._pos = pos;
    result._type = std::move(type);
    result._color = color;
    return result;
}

// The view of the world from the upper left corner at the zoom, one pixel of the size per 1 / zoom world units.
inline RenderView viewOf(RealVector2D const& upperLeft, float zoom, IntVector2D const& size)
{
    RenderView result;
    result.viewSize = size;
    result.zoom = zoom;
    result.rectUpperLeft = upperLeft;
    result.rectLowerRight = upperLeft + RealVector2D{static_cast<float>(size.x), static_cast<float>(size.y)} / zoom;
    return result;
}

// The simulation renderer on lavapipe for a whole suite, and the engine's facade for each test, whose world is
// closed at its end.
template <typename Facade>
class RendererWorldTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        initLavapipeContext();
        SimulationRenderer::get().init(nullptr);
    }

    static void TearDownTestSuite()
    {
        SimulationRenderer::get().reset();
        VulkanContext::get().collectAllGarbage();
    }

    void SetUp() override { SimulationFacade::setInstance(_facade); }

    void TearDown() override
    {
        _facade->closeSimulation();
        SimulationFacade::setInstance(nullptr);
    }

    std::shared_ptr<Facade> _facade = std::make_shared<Facade>();
};
