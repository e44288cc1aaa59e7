#pragma once

#include "DistanceSignal.cuh"
#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/CudaMath.cuh"
#include "Engine/Impl/Kernels/Core/Float2Operators.cuh"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Core/ThreadPartition.cuh"
#include "Engine/Impl/Kernels/Entities/Object.cuh"
#include "Engine/Impl/Kernels/Entities/ObjectConnectionProcessor.cuh"
#include "Engine/Impl/Kernels/Physics/ObjectGridWalk.cuh"
#include "NeuronProcessor.cuh"

// A triggered sender copies its channels into receivers of other creatures within its range; a receiver
// keeps the signal whose source is closest. One block per sender: thread 0 describes the source, the
// threads share the grid cells of the disc, and each write happens under the receiver's lock so that the
// distance comparison and the copy are one step.
class CommunicatorProcessor
{
public:
    // Every thread of the block calls it.
    __device__ __inline__ static void process(SimulationData& data)
    {
        auto& operations = data.cellTypeLists[CellType_Communicator];
        auto partition = calcBlockPartition(operations.getNumEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; ++index) {
            processCell(data, operations.at(index).cell);
        }
    }

    struct InformationSource
    {
        float2 direction;  // unit vector from the sender towards the source
        bool infinite;
        float distance;  // 0 when infinite
    };

private:
    static constexpr float CosineOfOnewayAngle = -0.17364818f;  // cos 100 degrees

    __device__ __inline__ static void processCell(SimulationData& data, Object* object)
    {
        __shared__ bool shouldProcess;
        if (threadIdx.x == 0) {
            shouldProcess = NeuronProcessor::isManuallyTriggered(object);
        }
        __syncthreads();
        if (shouldProcess && object->getCell().cellTypeData.communicator.mode == CommunicatorMode_Sender) {
            processSender(data, object);
        }
        __syncthreads();
    }

    __device__ __inline__ static void processSender(SimulationData& data, Object* sender)
    {
        __shared__ InformationSource source;
        __shared__ int32_t range;
        __shared__ float2 senderPos;
        __shared__ bool senderFrontValid;
        if (threadIdx.x == 0) {
            auto const& cell = sender->getCell();
            range = cell.cellTypeData.communicator.modeData.sender.range;
            senderPos = sender->pos;
            senderFrontValid = cell.frontAngle != VALUE_NOT_SET_FLOAT;
            if (senderFrontValid) {
                source.direction = ObjectConnectionProcessor::convertAngleSignalToAbsoluteDirection(data, sender, cell.neuralActivity[1]);
                source.infinite = DistanceSignal::isInfinite(cell.neuralActivity[3]);
                source.distance = source.infinite ? 0.0f : DistanceSignal::decode(cell.neuralActivity[3]);
            }
        }
        __syncthreads();
        if (!senderFrontValid) {
            return;
        }
        auto side = 2 * range + 1;
        for (int k = threadIdx.x; k < side * side; k += blockDim.x) {
            auto dx = k % side - range;
            auto dy = k / side - range;
            if (dx * dx + dy * dy > range * range) {
                continue;
            }
            auto pos = senderPos + float2{static_cast<float>(dx), static_cast<float>(dy)};
            data.worldGeometry.correctPosition(pos);
            ObjectGridWalk::executeForEachInCell(data.objectGrid, floorInt(pos.x), floorInt(pos.y), [&](Object* other) {
                if (isReceiverFor(sender, other)) {
                    tryTransmitSignal(data, sender, other, source);
                }
            });
        }
    }

    __device__ __inline__ static bool isReceiverFor(Object const* sender, Object const* other)
    {
        if (other->type != ObjectType_Cell) {
            return false;
        }
        auto const& cell = other->getCell();
        if (cell.cellType != CellType_Communicator || cell.cellTypeData.communicator.mode != CommunicatorMode_Receiver
            || Cell::isSameCreature(cell, sender->getCell())) {
            return false;
        }
        auto const& receiver = cell.cellTypeData.communicator.modeData.receiver;
        if (((receiver.restrictToColors >> sender->color) & 1) == 0) {
            return false;
        }
        auto sameLineage = sender->getCell().creature->isSameLineage(cell.creature);
        return receiver.restrictToLineage == 0 || (receiver.restrictToLineage == 1 && sameLineage) || (receiver.restrictToLineage == 2 && !sameLineage);
    }

    __device__ __inline__ static void tryTransmitSignal(SimulationData& data, Object* sender, Object* receiver, InformationSource const& source)
    {
        auto displacement = data.worldGeometry.getCorrectedDirection(receiver->pos - sender->pos);
        auto distanceToSender = CudaMath::length(displacement);
        if (sender->getCell().cellTypeData.communicator.modeData.sender.oneway
            && !(CudaMath::dot(displacement, source.direction) < distanceToSender * CosineOfOnewayAngle)) {
            return;
        }
        auto& receiverCell = receiver->getCell();
        if (receiverCell.frontAngle == VALUE_NOT_SET_FLOAT) {
            return;
        }
        float2 newDirection = source.direction;
        float newDistanceSignal = 0;
        if (!source.infinite) {
            auto towardsSource = source.direction * source.distance - displacement;
            auto length = CudaMath::length(towardsSource);
            if (length > 0.0001f) {
                newDirection = towardsSource / length;
            }
            newDistanceSignal = DistanceSignal::encode(source.distance + distanceToSender);
        }

        receiver->getLock();
        if (DistanceSignal::isAtLeastAsClose(newDistanceSignal, receiverCell.neuralActivity[3])) {
            for (int i = 0; i < STANDARD_NEURONS_PER_CELL; ++i) {
                receiverCell.neuralActivity[i] = sender->getCell().neuralActivity[i];
            }
            receiverCell.neuralActivity[1] = ObjectConnectionProcessor::convertAbsoluteDirectionToAngleSignal(data, receiver, newDirection);
            receiverCell.neuralActivity[3] = newDistanceSignal;
        }
        receiver->releaseLock();
    }
};
