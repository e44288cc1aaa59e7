#pragma once

// The geometry kernels: they turn the world into the renderer's vertex and index records. Every kernel
// with an output buffer only counts when the buffer is null, so the buffers can be sized first. The
// object kernel leaves each object's vertex index in its tag for the index and arrow kernels. Included
// only by GeometryKernelsService.cpp.

#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Core/ThreadPartition.cuh"
#include "Engine/Impl/Kernels/Physics/ObjectSectors.cuh"
#include "Engine/Interface/GeometryVertexData.h"
#include "GeometryHelpers.cuh"
#include "OutlineSmoothing.cuh"
#include "ShadowGridSplat.cuh"

namespace GeometryKernelsDetail
{
    using namespace GeometryHelpers;
    using namespace OutlineSmoothing;
    using namespace ShadowGridSplat;

    template <typename Visit>
    __device__ __inline__ void forAllObjects(SimulationData& data, Visit const& visit)
    {
        auto& objects = data.entities.objects;
        auto partition = calcSystemThreadPartition(objects.getNumEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            objects.prefetchForLaterThread(index, partition.endIndex);
            if (auto object = objects.at(index)) {
                visit(object);
            }
        }
    }

    __device__ __inline__ float wrap(float value, float size)
    {
        auto result = value - floorf(value / size) * size;
        if (result < 0.0f) {
            result += size;
        }
        if (result >= size) {
            result -= size;
        }
        return result;
    }

    __device__ __inline__ float2 correctForRendering(float2 const& pos, float2 const& offset, WorldGeometry const& geometry)
    {
        if (cudaSimulationParameters.borderlessRendering.baseValue) {
            return {offset.x + wrap(pos.x - offset.x, geometry.floatWidth), offset.y + wrap(pos.y - offset.y, geometry.floatHeight)};
        }
        return {wrap(pos.x, geometry.floatWidth), wrap(pos.y, geometry.floatHeight)};
    }

    __device__ __inline__ void setFloat3(float* target, float3 const& value)
    {
        target[0] = value.x;
        target[1] = value.y;
        target[2] = value.z;
    }

    __device__ __inline__ void setFloat2(float* target, float2 const& value)
    {
        target[0] = value.x;
        target[1] = value.y;
    }

    __device__ __inline__ uint32_t foodColorOfCell(Cell const& cell)
    {
        auto foodColor = cell.getFoodColor();
        return coloringMode(foodColor) == ColoringMode_Energy ? EnergyGrey : customizationColor(foodColor);
    }

    __device__ __inline__ bool isFeedingAttacker(Object const* object)
    {
        if (object->type != ObjectType_Cell) {
            return false;
        }
        auto const& cell = object->getCell();
        return cell.cellType == CellType_Attacker && cell.event == CellEvent_Attacking && cell.eventCounter != 0 && cell.getFoodColor() != NO_FOOD_COLOR;
    }

    __device__ __inline__ uint8_t fillingGlowTarget(Object const* object)
    {
        auto const& cell = object->getCell();
        auto filling = static_cast<float>(cell.foodShare) * cell.rawEnergy / 255.0f / 100.0f;
        for (int i = 0; i < object->numConnections; ++i) {
            if (isFeedingAttacker(object->connections[i].object)) {
                filling = fmaxf(filling, 0.4f);
            }
        }
        return static_cast<uint8_t>(roundf(clamp01(filling) * 255.0f));
    }

    // The glows change only when the time step has advanced, however often a frame is extracted.
    __device__ __inline__ void advanceDisplayBytes(Object* object, uint64_t timestep)
    {
        auto& cell = object->getCell();
        auto now = static_cast<uint16_t>(timestep & 0xFFFF);
        if (cell.glowUpdateTimestep == now) {
            return;
        }
        auto elapsed = static_cast<uint32_t>(static_cast<uint16_t>(now - cell.glowUpdateTimestep));
        cell.activityGlow = approach(cell.activityGlow, cell.getRenderedActivityTarget(), elapsed, 30.0f);
        cell.digestionGlow = approach(cell.digestionGlow, cell.getRenderedDigestionTarget(), elapsed, 20.0f);
        if (cell.cellType == CellType_Digestor && cell.getFoodColor() != NO_FOOD_COLOR) {
            auto target = fillingGlowTarget(object);
            cell.fillingGlow = approach(cell.fillingGlow, target, elapsed, target > cell.fillingGlow ? 20.0f : 300.0f);
        }
        cell.glowUpdateTimestep = now;
    }

    __device__ __inline__ uint32_t calcFood(Cell const& cell)
    {
        if (cell.getFoodColor() == NO_FOOD_COLOR) {
            return 0;
        }
        auto amount = 0.0f;
        if (cell.cellType == CellType_Attacker && cell.event == CellEvent_Attacking) {
            amount = static_cast<float>(cell.eventCounter) / 6.0f;
        } else if (cell.cellType == CellType_Digestor) {
            amount = static_cast<float>(cell.fillingGlow) / 255.0f;
        }
        auto alpha = static_cast<uint32_t>(roundf(clamp01(amount) * 255.0f));
        if (alpha == 0) {
            return 0;
        }
        auto rgb = foodColorOfCell(cell);
        return ((rgb >> 16) & 0xFF) | (((rgb >> 8) & 0xFF) << 8) | ((rgb & 0xFF) << 16) | (alpha << 24);
    }

    __device__ __inline__ void writeObjectVertex(Object* object, ObjectVertexData& vertex, uint64_t timestep)
    {
        auto depth = 0.05f * idHash(object->id);
        if (object->type == ObjectType_Cell && object->getCell().creature) {
            depth += static_cast<float>(object->getCell().creature->id % 1000) / 2000.0f;
        }
        vertex.pos[0] = object->pos.x;
        vertex.pos[1] = object->pos.y;
        vertex.pos[2] = depth;
        setFloat3(vertex.color, litObjectColor(object));
        auto state = static_cast<int32_t>((object->type & 0xFF) << 8);
        if (object->type == ObjectType_Cell) {
            state |= static_cast<int32_t>(object->getCell().cellType & 0xFF);
        }
        if (object->numConnections < 2) {
            state |= ObjectVertexState_FewConnections;
        }
        vertex.state = state;
        vertex.highlightIntensity = 0;
        vertex.activity = 0;
        vertex.digestion = 0;
        vertex.food = 0;
        if (object->type == ObjectType_Cell) {
            advanceDisplayBytes(object, timestep);
            auto const& cell = object->getCell();
            vertex.highlightIntensity = static_cast<float>(cell.highlightIntensity) / 255.0f;
            vertex.activity = static_cast<float>(cell.activityGlow) / 255.0f;
            vertex.digestion = static_cast<float>(cell.digestionGlow) / 255.0f;
            vertex.food = calcFood(cell);
        } else if (object->type == ObjectType_FreeCell && object->typeData.freeCell.event == CellEvent_Attacked) {
            vertex.digestion = static_cast<float>(object->typeData.freeCell.eventCounter) / 10.0f;
        }
    }

    __device__ __inline__ float neuralConnectionWeight(Object const* object, int connectionIndex)
    {
        if (object->type != ObjectType_Cell || connectionIndex < 0) {
            return 0.0f;
        }
        auto network = object->getCell().neuralNetwork;
        return network ? network->connectionWeights[connectionIndex] : 0.0f;
    }

    __device__ __inline__ void writeLocation(
        LocationVertexData* buffer,
        uint64_t index,
        float2 const& pos,
        float3 const& color,
        int shapeType,
        float dimension1,
        float dimension2,
        float fadeoutRadius,
        float opacity,
        int fieldType,
        float fieldParam1,
        float fieldParam2)
    {
        auto& vertex = buffer[index];
        setFloat2(vertex.pos, pos);
        setFloat3(vertex.color, color);
        vertex.shapeType = shapeType;
        vertex.dimension1 = dimension1;
        vertex.dimension2 = dimension2;
        vertex.fadeoutRadius = fadeoutRadius;
        vertex.opacity = opacity;
        vertex.fieldType = fieldType;
        vertex.fieldParam1 = fieldParam1;
        vertex.fieldParam2 = fieldParam2;
        vertex.colored = 1;
    }

    // Centre and the copies one world size to the right, left, below and above.
    __device__ __inline__ float2 crossCopy(float2 const& center, int copy, WorldGeometry const& geometry)
    {
        float2 const shifts[] = {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        return {center.x + shifts[copy].x * geometry.floatWidth, center.y + shifts[copy].y * geometry.floatHeight};
    }
}

__global__ void cudaCorrectPositionsForRendering(SharedKernelArgument<SimulationData> data, float2 offset)
{
    using namespace GeometryKernelsDetail;
    auto const& geometry = data.worldGeometry;
    forAllObjects(data, [&](Object* object) { object->pos = correctForRendering(object->pos, offset, geometry); });
    auto& energies = data.entities.energies;
    auto partition = calcSystemThreadPartition(energies.getNumEntries());
    for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
        energies.prefetchForLaterThread(index, partition.endIndex);
        if (auto particle = energies.at(index)) {
            particle->pos = correctForRendering(particle->pos, offset, geometry);
        }
    }
    auto& points = data.entities.spawningPoints;
    partition = calcSystemThreadPartition(points.getNumEntries());
    for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
        if (auto point = points.at(index)) {
            point->pos = correctForRendering(point->pos, offset, geometry);
        }
    }
}

__global__ void
cudaExtractObjectData(SharedKernelArgument<SimulationData> data, ObjectVertexData* buffer, unsigned long long* counter, GeometryExtractionContext context)
{
    using namespace GeometryKernelsDetail;
    auto timestep = *data.timestep;
    forAllObjects(data, [&](Object* object) {
        if (!context.isVisible(object->pos)) {
            return;
        }
        auto index = atomicAdd(counter, 1ull);
        if (!buffer) {
            return;
        }
        writeObjectVertex(object, buffer[index], timestep);
        object->tag = index;
    });
}

__global__ void cudaSmoothSolidOutlines(SharedKernelArgument<SimulationData> data, ObjectVertexData* buffer, GeometryExtractionContext context, bool applyPass)
{
    using namespace GeometryKernelsDetail;
    forAllObjects(data, [&](Object* object) {
        if (!isOutlineSolid(object) || !context.isVisible(object->pos)) {
            return;
        }
        auto result = smoothOutlinePoint(object, buffer, context, applyPass, data.worldGeometry);
        if (applyPass) {
            auto& vertex = buffer[object->tag];
            vertex.pos[0] = result.x;
            vertex.pos[1] = result.y;
        } else {
            setScratchPosition(object, result);
        }
    });
}

__global__ void
cudaExtractLineIndices(SharedKernelArgument<SimulationData> data, uint32_t* buffer, unsigned long long* counter, GeometryExtractionContext context)
{
    using namespace GeometryKernelsDetail;
    forAllObjects(data, [&](Object* object) {
        if (!context.isVisible(object->pos)) {
            return;
        }
        for (int i = 0; i < object->numConnections; ++i) {
            auto other = object->connections[i].object;
            if (object->id >= other->id || !context.isVisible(other->pos) || CudaMath::length(other->pos - object->pos) > maxDistance(object->color)) {
                continue;
            }
            auto index = atomicAdd(counter, 2ull);
            if (buffer) {
                buffer[index] = static_cast<uint32_t>(object->tag);
                buffer[index + 1] = static_cast<uint32_t>(other->tag);
            }
        }
    });
}

__global__ void
cudaExtractTriangleIndices(SharedKernelArgument<SimulationData> data, uint32_t* buffer, unsigned long long* counter, GeometryExtractionContext context)
{
    using namespace GeometryKernelsDetail;
    auto writeTriangle = [&](Object* a, Object* b, Object* c) {
        auto index = atomicAdd(counter, 3ull);
        if (buffer) {
            buffer[index] = static_cast<uint32_t>(a->tag);
            buffer[index + 1] = static_cast<uint32_t>(b->tag);
            buffer[index + 2] = static_cast<uint32_t>(c->tag);
        }
    };
    auto isClose = [&](Object* a, Object* b, Object* measuredBy) { return CudaMath::length(a->pos - b->pos) <= maxDistance(measuredBy->color); };
    forAllObjects(data, [&](Object* object) {
        if (object->numConnections < 2 || !context.isVisible(object->pos)) {
            return;
        }
        for (int k = 0; k < object->numConnections; ++k) {
            auto sector = ObjectSectors::getSector(object, k, data.worldGeometry);
            auto previous = sector.previous;
            auto current = sector.current;
            if (sector.kind == SectorKind_Open || object->id > current->id || object->id > previous->id) {
                continue;
            }
            if (sector.kind == SectorKind_Triangle) {
                if (context.isVisible(previous->pos) && context.isVisible(current->pos) && isClose(object, previous, object) && isClose(object, current, object)
                    && isClose(previous, current, previous)) {
                    writeTriangle(object, previous, current);
                }
                continue;
            }
            auto fourth = sector.fourth;
            if (object->id >= fourth->id || !context.isVisible(fourth->pos)) {
                continue;
            }
            if (context.isVisible(current->pos) && isClose(object, current, object) && isClose(object, fourth, object) && isClose(current, fourth, current)) {
                writeTriangle(object, current, fourth);
            }
            if (context.isVisible(previous->pos) && isClose(object, fourth, object) && isClose(object, previous, object) && isClose(fourth, previous, fourth)) {
                writeTriangle(object, fourth, previous);
            }
        }
    });
}

// Energy particles come first in the fluid-particle vertices: the fluids are extracted by a later launch.
__global__ void cudaExtractEnergyParticleData(
    SharedKernelArgument<SimulationData> data,
    FluidParticleVertexData* buffer,
    unsigned long long* counter,
    unsigned long long* energyCounter,
    GeometryExtractionContext context)
{
    using namespace GeometryKernelsDetail;
    auto& energies = data.entities.energies;
    auto partition = calcSystemThreadPartition(energies.getNumEntries());
    for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
        energies.prefetchForLaterThread(index, partition.endIndex);
        auto particle = energies.at(index);
        if (!particle || !context.isVisible(particle->pos)) {
            continue;
        }
        auto vertexIndex = atomicAdd(counter, 1ull);
        atomicAdd(energyCounter, 1ull);
        if (!buffer) {
            continue;
        }
        auto brightness = particle->energy / 350.0f + 0.1f;
        if (particle->selected) {
            brightness *= 5.0f;
        }
        auto& vertex = buffer[vertexIndex];
        vertex.pos[0] = particle->pos.x;
        vertex.pos[1] = particle->pos.y;
        vertex.pos[2] = 0.0f;
        setFloat3(vertex.color, {0.25f * brightness, 0.25f * brightness, brightness});
        vertex.glow = 0.0f;
        setFloat2(vertex.vel, particle->vel);
    }
}

__global__ void
cudaExtractFluidData(SharedKernelArgument<SimulationData> data, FluidParticleVertexData* buffer, unsigned long long* counter, GeometryExtractionContext context)
{
    using namespace GeometryKernelsDetail;
    forAllObjects(data, [&](Object* object) {
        if (object->type != ObjectType_Fluid || !context.isVisible(object->pos)) {
            return;
        }
        auto vertexIndex = atomicAdd(counter, 1ull);
        if (!buffer) {
            return;
        }
        auto factor = (object->typeData.fluid.energy + 5.0f) / 200.0f;
        if (object->selected != 0) {
            factor *= 2.5f;
        }
        auto color = unpackColor(objectColor(object));
        auto& vertex = buffer[vertexIndex];
        vertex.pos[0] = object->pos.x;
        vertex.pos[1] = object->pos.y;
        vertex.pos[2] = 1.0f;
        setFloat3(vertex.color, {color.x * factor / 255.0f, color.y * factor / 255.0f, color.z * factor / 255.0f});
        vertex.glow = object->typeData.fluid.glow;
        setFloat2(vertex.vel, object->vel);
    });
}

__global__ void cudaExtractLocationData(SharedKernelArgument<SimulationData> data, LocationVertexData* buffer, unsigned long long* counter, float2 offset)
{
    using namespace GeometryKernelsDetail;
    auto const& parameters = cudaSimulationParameters;
    auto const& geometry = data.worldGeometry;
    auto index = *counter;
    for (int layer = 0; layer < parameters.numLayers; ++layer) {
        auto const& background = parameters.backgroundColor.layerValues[layer];
        auto const& fieldType = parameters.forceFieldType.layerValues[layer];
        auto showField = fieldType.enabled && parameters.showForceField.layerValues[layer];
        if (!background.enabled && !showField) {
            continue;
        }
        if (buffer) {
            auto const& position = parameters.layerPosition.layerValues[layer];
            auto center = correctForRendering({position.x, position.y}, offset, geometry);
            auto shape = parameters.layerShape.layerValues[layer];
            auto const& coreSize = parameters.layerCoreSize.layerValues[layer];
            auto dimension1 = shape == 0 ? parameters.layerCoreRadius.layerValues[layer] : coreSize.x;
            auto dimension2 = shape == 0 ? 0.0f : coreSize.y;
            auto type = showField ? fieldType.value : 0;
            auto fieldParam1 = 0.0f;
            auto fieldParam2 = 0.0f;
            if (type == 1) {
                fieldParam1 = parameters.radialForceFieldOrientation.layerValues[layer] == 0 ? 1.0f : -1.0f;
            } else if (type == 3) {
                fieldParam1 = parameters.linearForceFieldAngle.layerValues[layer];
            } else if (type == 4) {
                fieldParam1 = parameters.perlinForceFieldSpatialStructureSize.layerValues[layer];
                fieldParam2 = static_cast<float>(*data.timestep) / fmaxf(1.0f, parameters.perlinForceFieldTemporalStructureSize.layerValues[layer]);
            }
            auto const& color = background.value;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    auto copyIndex = index + (dy + 1) * 3 + (dx + 1);
                    float2 pos = {center.x + dx * geometry.floatWidth, center.y + dy * geometry.floatHeight};
                    writeLocation(
                        buffer,
                        copyIndex,
                        pos,
                        {color.r, color.g, color.b},
                        shape,
                        dimension1,
                        dimension2,
                        parameters.layerFadeoutRadius.layerValues[layer],
                        parameters.layerOpacity.layerValues[layer],
                        type,
                        fieldParam1,
                        fieldParam2);
                    buffer[copyIndex].colored = background.enabled ? 1 : 0;
                }
            }
        }
        index += 9;
    }
    for (int source = 0; source < parameters.numSources; ++source) {
        if (!parameters.showRadiationCenter.sourceValues[source]) {
            continue;
        }
        if (buffer) {
            auto const& position = parameters.sourcePosition.sourceValues[source];
            auto center = correctForRendering({position.x, position.y}, offset, geometry);
            auto shape = parameters.sourceShape.sourceValues[source];
            auto radius = parameters.sourceRadius.sourceValues[source];
            auto const& size = parameters.sourceSize.sourceValues[source];
            auto dimension1 = shape == 0 ? radius : size.x;
            auto dimension2 = shape == 0 ? 0.0f : size.y;
            auto fadeout = shape == 0 ? radius / 5.0f : radius / fminf(size.x, size.y) / 5.0f;
            auto const& light = parameters.sourceLightColor.sourceValues[source];
            for (int copy = 0; copy < 5; ++copy) {
                writeLocation(
                    buffer,
                    index + copy,
                    crossCopy(center, copy, geometry),
                    {light.r * 0.45f, light.g * 0.45f, light.b * 0.45f},
                    shape,
                    dimension1,
                    dimension2,
                    fadeout,
                    1.0f,
                    0,
                    0,
                    0);
            }
        }
        index += 5;
    }
    index += 5ull * static_cast<unsigned long long>(data.entities.spawningPoints.getNumEntries());
    *counter = index;
}

__global__ void cudaExtractSpawningPointLocationData(SharedKernelArgument<SimulationData> data, LocationVertexData* buffer, unsigned long long* counter)
{
    using namespace GeometryKernelsDetail;
    auto& points = data.entities.spawningPoints;
    auto numPoints = points.getNumEntries();
    auto firstIndex = *counter - 5ull * static_cast<unsigned long long>(numPoints);
    auto partition = calcSystemThreadPartition(numPoints);
    for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
        auto point = points.at(index);
        if (!point) {
            continue;
        }
        auto color = unpackColor(customizationColor(static_cast<uint8_t>(point->color % MAX_COLORS)));
        auto factor = (point->selected ? 1.0f : 0.6f) / 255.0f;
        for (int copy = 0; copy < 5; ++copy) {
            writeLocation(
                buffer,
                firstIndex + 5ull * index + copy,
                crossCopy(point->pos, copy, data.worldGeometry),
                {color.x * factor, color.y * factor, color.z * factor},
                0,
                point->radius,
                0.0f,
                point->radius / 2.0f,
                1.0f,
                0,
                0,
                0);
        }
    }
}

__global__ void cudaExtractSelectedObjectData(
    SharedKernelArgument<SimulationData> data,
    SelectedObjectVertexData* buffer,
    unsigned long long* counter,
    GeometryExtractionContext context)
{
    using namespace GeometryKernelsDetail;
    auto add = [&](float2 const& pos) {
        auto index = atomicAdd(counter, 1ull);
        if (buffer) {
            setFloat2(buffer[index].pos, pos);
        }
    };
    forAllObjects(data, [&](Object* object) {
        if (object->selected == 1 && context.isVisible(object->pos)) {
            add(object->pos);
        }
    });
    auto& energies = data.entities.energies;
    auto partition = calcSystemThreadPartition(energies.getNumEntries());
    for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
        energies.prefetchForLaterThread(index, partition.endIndex);
        auto particle = energies.at(index);
        if (particle && particle->selected && context.isVisible(particle->pos)) {
            add(particle->pos);
        }
    }
    auto& points = data.entities.spawningPoints;
    partition = calcSystemThreadPartition(points.getNumEntries());
    for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
        auto point = points.at(index);
        if (point && point->selected && context.isVisible(point->pos)) {
            add(point->pos);
        }
    }
}

__global__ void cudaExtractSelectedConnectionData(
    SharedKernelArgument<SimulationData> data,
    ConnectionArrowVertexData* buffer,
    unsigned long long* counter,
    GeometryExtractionContext context)
{
    using namespace GeometryKernelsDetail;
    auto writeVertex = [](ConnectionArrowVertexData& vertex, Object const* object, float weight1, float weight2) {
        setFloat2(vertex.pos, object->pos);
        setFloat3(vertex.color, plainObjectColor(object));
        vertex.connectionWeightToObject1 = weight1;
        vertex.connectionWeightToObject2 = weight2;
    };
    forAllObjects(data, [&](Object* object) {
        if (object->selected == 0 || !context.isVisible(object->pos)) {
            return;
        }
        for (int i = 0; i < object->numConnections; ++i) {
            auto other = object->connections[i].object;
            if (object->id >= other->id || !context.isVisible(other->pos) || CudaMath::length(other->pos - object->pos) > maxDistance(object->color)) {
                continue;
            }
            auto index = atomicAdd(counter, 2ull);
            if (!buffer) {
                continue;
            }
            auto backIndex = other->getConnectionIndex(object);
            auto weight1 = neuralConnectionWeight(object, i);
            auto weight2 = neuralConnectionWeight(other, backIndex < 0 ? 0 : backIndex);
            writeVertex(buffer[index], object, weight1, weight2);
            writeVertex(buffer[index + 1], other, weight1, weight2);
        }
    });
}

__global__ void cudaExtractAttackEventData(
    SharedKernelArgument<SimulationData> data,
    AttackEventVertexData* buffer,
    unsigned long long* counter,
    GeometryExtractionContext context)
{
    using namespace GeometryKernelsDetail;
    auto stepsInCycle = static_cast<float>(*data.timestep % 6);
    auto timestepSize = cudaSimulationParameters.timestepSize.baseValue;
    forAllObjects(data, [&](Object* object) {
        if ((object->type != ObjectType_Cell && object->type != ObjectType_FreeCell) || !context.isVisible(object->pos)) {
            return;
        }
        auto isCell = object->type == ObjectType_Cell;
        auto event = isCell ? object->getCell().event : object->typeData.freeCell.event;
        auto eventCounter = isCell ? object->getCell().eventCounter : object->typeData.freeCell.eventCounter;
        auto eventPos = isCell ? object->getCell().eventPos : object->typeData.freeCell.eventPos;
        if (event != CellEvent_Attacked || eventCounter == 0) {
            return;
        }
        auto start = eventPos + object->vel * (timestepSize * stepsInCycle);
        if (!context.isVisible(start) || CudaMath::length(start - object->pos) >= 10.0f) {
            return;
        }
        auto index = atomicAdd(counter, 2ull);
        if (!buffer) {
            return;
        }
        auto color = litObjectColor(object);
        auto intensity = static_cast<float>(eventCounter) / 10.0f;
        auto seed = idHash(object->id);
        float2 const ends[] = {start, object->pos};
        for (int i = 0; i < 2; ++i) {
            auto& vertex = buffer[index + i];
            setFloat2(vertex.pos, ends[i]);
            setFloat3(vertex.color, color);
            vertex.intensity = intensity;
            vertex.seed = seed;
        }
    });
}

__global__ void cudaExtractDetonationEventData(
    SharedKernelArgument<SimulationData> data,
    DetonationEventVertexData* buffer,
    unsigned long long* counter,
    GeometryExtractionContext context)
{
    using namespace GeometryKernelsDetail;
    forAllObjects(data, [&](Object* object) {
        if (object->type != ObjectType_Cell || !context.isVisible(object->pos)) {
            return;
        }
        auto const& cell = object->getCell();
        if (cell.event != CellEvent_Detonating || cell.eventCounter == 0) {
            return;
        }
        auto index = atomicAdd(counter, 1ull);
        if (!buffer) {
            return;
        }
        auto& vertex = buffer[index];
        vertex.id = object->id;
        setFloat2(vertex.pos, object->pos);
        vertex.radius = cudaSimulationParameters.detonatorBlastRadius.baseValue.values[object->color % MAX_COLORS];
        vertex.padding = 0;
    });
}

__global__ void
cudaExtractShadowGrid(SharedKernelArgument<SimulationData> data, ShadowGridNodeData* buffer, GeometryExtractionContext context, ShadowGridContext grid)
{
    using namespace GeometryKernelsDetail;
    auto const& geometry = data.worldGeometry;
    auto copyRange = [&](float origin, float pos, int numNodes, float worldSize, int& from, int& to) {
        from = max(-2, static_cast<int>(ceilf((origin - grid.cellSize - pos) / worldSize)));
        to = min(2, static_cast<int>(floorf((origin + grid.cellSize * static_cast<float>(numNodes) - pos) / worldSize)));
    };
    forAllObjects(data, [&](Object* object) {
        int fromX, toX, fromY, toY;
        copyRange(grid.origin.x, object->pos.x, grid.gridSize.x, geometry.floatWidth, fromX, toX);
        copyRange(grid.origin.y, object->pos.y, grid.gridSize.y, geometry.floatHeight, fromY, toY);
        auto visible = context.isVisible(object->pos);
        for (int ky = fromY; ky <= toY; ++ky) {
            for (int kx = fromX; kx <= toX; ++kx) {
                if (kx == 0 && ky == 0 && visible) {
                    continue;
                }
                float2 pos = {object->pos.x + static_cast<float>(kx) * geometry.floatWidth, object->pos.y + static_cast<float>(ky) * geometry.floatHeight};
                splatObject(buffer, grid, object, pos);
            }
        }
    });
}
