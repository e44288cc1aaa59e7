/*
 * Sets up and tears down what geometry extraction needs on top of the data access world, and runs
 * one extraction per extract() call into fresh host buffers. The interop buffers live from SetUp
 * to TearDown, which undoes the steps in reverse order.
 */
#include "GeometryTestWorld.h"

#include "Engine/Impl/Kernels/Core/ConstantMemory.cuh"

void GeometryTestWorld::SetUp()
{
    DataAccessTestWorld::SetUp();
    GeometryKernelsService::get().init();
    _cudaGeometryBuffers = std::make_unique<CudaGeometryBuffers>();
}

void GeometryTestWorld::TearDown()
{
    _cudaGeometryBuffers.reset();
    GeometryKernelsService::get().shutdown();
    DataAccessTestWorld::TearDown();
}

SimulationSettings GeometryTestWorld::settings() const
{
    return {{WorldWidth, WorldHeight}, _parameters, _settings};
}

void GeometryTestWorld::setParameters(SimulationParameters const& parameters)
{
    // settings() passes this host copy to the extraction, so it has to change together with the
    // uploaded parameters.
    _parameters = parameters;
    uploadSimulationParameters(_parameters);
}

std::shared_ptr<HostGeometryBuffers> GeometryTestWorld::extract(GeometryView const& view, bool interop)
{
    auto result = std::make_shared<HostGeometryBuffers>(interop);
    // Shares ownership with result, so what is written through the interface is what the caller
    // gets back.
    GeometryBuffers buffers = result;
    GeometryKernelsService::get().updateGeometryBuffers(settings(), _data, *_cudaGeometryBuffers, buffers, view);
    return result;
}

ObjectDesc createObject(uint64_t id, RealVector2D pos, ObjectTypeDesc type, int color)
{
    ObjectDesc result(false);
    result._id = id;
    result._pos = pos;
    result._type = std::move(type);
    result._color = color;
    return result;
}
