#include "ValueBoundsCheck.h"

#include <type_traits>
#include <variant>

namespace
{
    // Checks fields in the order of the description and keeps the first one out of its range.
    class BoundsWalk
    {
    public:
        void check(std::string const& field, float value, ValueRange const& range)
        {
            if (!_found && !range.contains(value)) {
                _found = ValueOutOfBounds{.field = field, .value = value, .range = range};
            }
        }

        void check(std::string const& field, RealVector2D const& value, ValueRange const& componentRange)
        {
            check(field, value.x, componentRange);
            check(field, value.y, componentRange);
        }

        void check(std::string const& field, std::optional<float> const& value, ValueRange const& range)
        {
            if (value) {
                check(field, *value, range);
            }
        }

        void check(std::string const& field, std::vector<float> const& values, ValueRange const& range)
        {
            for (size_t i = 0; i < values.size(); ++i) {
                check(field + "[" + std::to_string(i) + "]", values[i], range);
            }
        }

        std::optional<ValueOutOfBounds> const& getResult() const { return _found; }

    private:
        std::optional<ValueOutOfBounds> _found;
    };

    // Cells and genome nodes hold networks of the same layout.
    template <typename NeuralNet>
    void checkNeuralNetwork(BoundsWalk& walk, std::string const& path, NeuralNet const& neuralNet)
    {
        walk.check(path + ".biases", neuralNet._biases, ValueBounds::Finite);
        walk.check(path + ".connectionWeights", neuralNet._connectionWeights, ValueBounds::Finite);
    }

    void checkCell(BoundsWalk& walk, CellDesc const& cell)
    {
        walk.check("type.cell.usableEnergy", cell._usableEnergy, ValueBounds::Energy);
        walk.check("type.cell.rawEnergy", cell._rawEnergy, ValueBounds::Energy);
        walk.check("type.cell.frontAngle", cell._frontAngle, ValueBounds::Angle);
        if (auto depot = std::get_if<DepotDesc>(&cell._cellType)) {
            walk.check("type.cell.cellType.depot.storageLimit", depot->_storageLimit, ValueBounds::DepotStorageLimit);
            walk.check("type.cell.cellType.depot.storedUsableEnergy", depot->_storedUsableEnergy, ValueBounds::Energy);
        }
        if (cell._constructor) {
            walk.check("type.cell.constructor.constructionAngle", cell._constructor->_constructionAngle, ValueBounds::Angle);
            walk.check("type.cell.constructor.reservedEnergy", cell._constructor->_reservedEnergy, ValueBounds::Energy);
        }
        checkNeuralNetwork(walk, "type.cell.neuralNetwork", cell._neuralNetwork);
    }
}

std::string ValueOutOfBounds::describeRule() const
{
    return "'" + field + "' " + ValueBounds::describeRule(range) + ".";
}

std::optional<ValueOutOfBounds> findValueOutOfBounds(ObjectDesc const& object)
{
    BoundsWalk walk;
    walk.check("vel", object._vel, ValueBounds::VelocityComponent);
    walk.check("stiffness", object._stiffness, ValueBounds::Stiffness);
    std::visit(
        [&](auto const& type) {
            using Type = std::decay_t<decltype(type)>;
            if constexpr (std::is_same_v<Type, SolidDesc>) {
                walk.check("type.solid.energy", type._energy, ValueBounds::Energy);
            } else if constexpr (std::is_same_v<Type, FluidDesc>) {
                walk.check("type.fluid.energy", type._energy, ValueBounds::Energy);
                walk.check("type.fluid.glow", type._glow, ValueBounds::Glow);
            } else if constexpr (std::is_same_v<Type, FreeCellDesc>) {
                walk.check("type.freeCell.energy", type._energy, ValueBounds::Energy);
            } else {
                checkCell(walk, type);
            }
        },
        object._type);
    return walk.getResult();
}

std::optional<ValueOutOfBounds> findValueOutOfBounds(EnergyDesc const& energy)
{
    BoundsWalk walk;
    walk.check("vel", energy._vel, ValueBounds::VelocityComponent);
    walk.check("energy", energy._energy, ValueBounds::Energy);
    return walk.getResult();
}

std::optional<ValueOutOfBounds> findValueOutOfBounds(CreatureDesc const& creature)
{
    BoundsWalk walk;
    walk.check("accumulatedMutations", creature._accumulatedMutations, ValueBounds::MutationCount);
    walk.check("accumulatedMutationsInLineage", creature._accumulatedMutationsInLineage, ValueBounds::MutationCount);
    return walk.getResult();
}

std::optional<ValueOutOfBounds> findValueOutOfBounds(GenomeDesc const& genome)
{
    BoundsWalk walk;
    walk.check("frontAngle", genome._frontAngle, ValueBounds::Angle);
    for (size_t geneIndex = 0; geneIndex < genome._genes.size(); ++geneIndex) {
        auto const& gene = genome._genes[geneIndex];
        auto const genePath = "genes[" + std::to_string(geneIndex) + "]";
        walk.check(genePath + ".stiffness", gene._stiffness, ValueBounds::Finite);
        walk.check(genePath + ".connectionDistance", gene._connectionDistance, ValueBounds::Finite);
        for (size_t nodeIndex = 0; nodeIndex < gene._nodes.size(); ++nodeIndex) {
            auto const& node = gene._nodes[nodeIndex];
            auto const nodePath = genePath + ".nodes[" + std::to_string(nodeIndex) + "]";
            walk.check(nodePath + ".referenceAngle", node._referenceAngle, ValueBounds::Angle);
            checkNeuralNetwork(walk, nodePath + ".neuralNetwork", node._neuralNetwork);
        }
    }
    return walk.getResult();
}

std::optional<ValueOutOfBounds> findValueOutOfBounds(SpawningPointDesc const& point)
{
    BoundsWalk walk;
    walk.check("vel", point._vel, ValueBounds::VelocityComponent);
    walk.check("radius", point._radius, ValueBounds::SpawningPointRadius);
    return walk.getResult();
}
