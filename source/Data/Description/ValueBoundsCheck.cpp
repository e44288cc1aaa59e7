#include "ValueBoundsCheck.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <variant>

namespace
{
    // Checks fields in the order of the description and keeps the first one out of its range.
    class CheckingWalk
    {
    public:
        void visit(std::string const& field, float const& value, ValueRange const& range)
        {
            if (!_found && !range.contains(value)) {
                _found = ValueOutOfBounds{.field = field, .value = value, .range = range};
            }
        }

        std::optional<ValueOutOfBounds> const& getResult() const { return _found; }

    private:
        std::optional<ValueOutOfBounds> _found;
    };

    // Moves every field into its range, a value that is not a number to the range's end nearer to zero, and
    // keeps the names of the fields it moved.
    class ClampingWalk
    {
    public:
        void visit(std::string const& field, float& value, ValueRange const& range)
        {
            if (range.contains(value)) {
                return;
            }
            value = std::isnan(value) ? std::clamp(0.0f, range.min, range.max) : std::clamp(value, range.min, range.max);
            _correctedFields.emplace_back(field);
        }

        std::vector<std::string> const& getResult() const { return _correctedFields; }

    private:
        std::vector<std::string> _correctedFields;
    };

    // The walks over a description, for a const one (checking) and a mutable one (clamping) alike.
    template <typename Walk, typename Float>
    void visitField(Walk& walk, std::string const& field, Float& value, ValueRange const& range)
    {
        walk.visit(field, value, range);
    }

    template <typename Walk, typename Vector>
        requires std::is_same_v<std::remove_const_t<Vector>, RealVector2D>
    void visitField(Walk& walk, std::string const& field, Vector& value, ValueRange const& componentRange)
    {
        walk.visit(field, value.x, componentRange);
        walk.visit(field, value.y, componentRange);
    }

    template <typename Walk, typename Optional>
        requires std::is_same_v<std::remove_const_t<Optional>, std::optional<float>>
    void visitField(Walk& walk, std::string const& field, Optional& value, ValueRange const& range)
    {
        if (value) {
            walk.visit(field, *value, range);
        }
    }

    template <typename Walk, typename Vector>
        requires std::is_same_v<std::remove_const_t<Vector>, std::vector<float>>
    void visitField(Walk& walk, std::string const& field, Vector& values, ValueRange const& range)
    {
        for (size_t i = 0; i < values.size(); ++i) {
            walk.visit(field + "[" + std::to_string(i) + "]", values[i], range);
        }
    }

    // Cells and genome nodes hold networks of the same layout.
    template <typename Walk, typename NeuralNet>
    void walkNeuralNetwork(Walk& walk, std::string const& path, NeuralNet& neuralNet)
    {
        visitField(walk, path + ".biases", neuralNet._biases, ValueBounds::Finite);
        visitField(walk, path + ".connectionWeights", neuralNet._connectionWeights, ValueBounds::Finite);
    }

    template <typename Walk, typename Cell>
    void walkCell(Walk& walk, Cell& cell)
    {
        visitField(walk, "type.cell.usableEnergy", cell._usableEnergy, ValueBounds::Energy);
        visitField(walk, "type.cell.rawEnergy", cell._rawEnergy, ValueBounds::Energy);
        visitField(walk, "type.cell.frontAngle", cell._frontAngle, ValueBounds::Angle);
        if (auto depot = std::get_if<DepotDesc>(&cell._cellType)) {
            visitField(walk, "type.cell.cellType.depot.storageLimit", depot->_storageLimit, ValueBounds::DepotStorageLimit);
            visitField(walk, "type.cell.cellType.depot.storedUsableEnergy", depot->_storedUsableEnergy, ValueBounds::Energy);
        }
        if (cell._constructor) {
            visitField(walk, "type.cell.constructor.constructionAngle", cell._constructor->_constructionAngle, ValueBounds::Angle);
            visitField(walk, "type.cell.constructor.reservedEnergy", cell._constructor->_reservedEnergy, ValueBounds::Energy);
        }
        walkNeuralNetwork(walk, "type.cell.neuralNetwork", cell._neuralNetwork);
    }

    template <typename Walk, typename Object>
    void walkObject(Walk& walk, Object& object)
    {
        visitField(walk, "vel", object._vel, ValueBounds::VelocityComponent);
        visitField(walk, "stiffness", object._stiffness, ValueBounds::Stiffness);
        std::visit(
            [&](auto& type) {
                using Type = std::decay_t<decltype(type)>;
                if constexpr (std::is_same_v<Type, SolidDesc>) {
                    visitField(walk, "type.solid.energy", type._energy, ValueBounds::Energy);
                } else if constexpr (std::is_same_v<Type, FluidDesc>) {
                    visitField(walk, "type.fluid.energy", type._energy, ValueBounds::Energy);
                    visitField(walk, "type.fluid.glow", type._glow, ValueBounds::Glow);
                } else if constexpr (std::is_same_v<Type, FreeCellDesc>) {
                    visitField(walk, "type.freeCell.energy", type._energy, ValueBounds::Energy);
                } else {
                    walkCell(walk, type);
                }
            },
            object._type);
    }

    template <typename Walk, typename Energy>
    void walkEnergy(Walk& walk, Energy& energy)
    {
        visitField(walk, "vel", energy._vel, ValueBounds::VelocityComponent);
        visitField(walk, "energy", energy._energy, ValueBounds::Energy);
    }

    template <typename Walk, typename Creature>
    void walkCreature(Walk& walk, Creature& creature)
    {
        visitField(walk, "accumulatedMutations", creature._accumulatedMutations, ValueBounds::MutationCount);
        visitField(walk, "accumulatedMutationsInLineage", creature._accumulatedMutationsInLineage, ValueBounds::MutationCount);
    }

    template <typename Walk, typename Point>
    void walkSpawningPoint(Walk& walk, Point& point)
    {
        visitField(walk, "vel", point._vel, ValueBounds::VelocityComponent);
        visitField(walk, "radius", point._radius, ValueBounds::SpawningPointRadius);
    }

    template <typename Walk, typename Desc, typename WalkFunction>
    auto walkWith(Desc& desc, WalkFunction const& walkFunction)
    {
        Walk walk;
        walkFunction(walk, desc);
        return walk.getResult();
    }
}

std::string ValueOutOfBounds::describeRule() const
{
    return "'" + field + "' " + ValueBounds::describeRule(range) + ".";
}

std::optional<ValueOutOfBounds> findValueOutOfBounds(ObjectDesc const& object)
{
    return walkWith<CheckingWalk>(object, [](auto& walk, auto& desc) { walkObject(walk, desc); });
}

std::optional<ValueOutOfBounds> findValueOutOfBounds(EnergyDesc const& energy)
{
    return walkWith<CheckingWalk>(energy, [](auto& walk, auto& desc) { walkEnergy(walk, desc); });
}

std::optional<ValueOutOfBounds> findValueOutOfBounds(CreatureDesc const& creature)
{
    return walkWith<CheckingWalk>(creature, [](auto& walk, auto& desc) { walkCreature(walk, desc); });
}

std::optional<ValueOutOfBounds> findValueOutOfBounds(GenomeDesc const& genome)
{
    CheckingWalk walk;
    visitField(walk, "frontAngle", genome._frontAngle, ValueBounds::Angle);
    for (size_t geneIndex = 0; geneIndex < genome._genes.size(); ++geneIndex) {
        auto const& gene = genome._genes[geneIndex];
        auto const genePath = "genes[" + std::to_string(geneIndex) + "]";
        visitField(walk, genePath + ".stiffness", gene._stiffness, ValueBounds::Finite);
        visitField(walk, genePath + ".connectionDistance", gene._connectionDistance, ValueBounds::Finite);
        for (size_t nodeIndex = 0; nodeIndex < gene._nodes.size(); ++nodeIndex) {
            auto const& node = gene._nodes[nodeIndex];
            auto const nodePath = genePath + ".nodes[" + std::to_string(nodeIndex) + "]";
            visitField(walk, nodePath + ".referenceAngle", node._referenceAngle, ValueBounds::Angle);
            walkNeuralNetwork(walk, nodePath + ".neuralNetwork", node._neuralNetwork);
        }
    }
    return walk.getResult();
}

std::optional<ValueOutOfBounds> findValueOutOfBounds(SpawningPointDesc const& point)
{
    return walkWith<CheckingWalk>(point, [](auto& walk, auto& desc) { walkSpawningPoint(walk, desc); });
}

std::vector<std::string> clampIntoValueBounds(ObjectDesc& object)
{
    return walkWith<ClampingWalk>(object, [](auto& walk, auto& desc) { walkObject(walk, desc); });
}

std::vector<std::string> clampIntoValueBounds(EnergyDesc& energy)
{
    return walkWith<ClampingWalk>(energy, [](auto& walk, auto& desc) { walkEnergy(walk, desc); });
}

std::vector<std::string> clampIntoValueBounds(SpawningPointDesc& point)
{
    return walkWith<ClampingWalk>(point, [](auto& walk, auto& desc) { walkSpawningPoint(walk, desc); });
}
