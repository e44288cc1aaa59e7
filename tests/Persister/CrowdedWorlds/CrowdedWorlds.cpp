/*
 * Builds simulation worlds under heavy load and checks what the engine leaves in them. The world
 * builders take a description by const reference and return a changed copy, so calls can be
 * chained: load a world, resize, turn or mutate it, then hand it to run, which steps it on an
 * engine of its own and reads the result back. The two checks at the end look at such a result:
 * one walks the numbers of the content against their field bounds, the other sends the world
 * through a save and a load. Both return lines of text, and an empty list means that nothing was
 * found.
 */
#include "CrowdedWorlds.h"

#include <limits>
#include <memory>
#include <numbers>
#include <sstream>
#include <stdexcept>
#include <type_traits>

#include "Data/Description/Fields/FieldBoundsWalk.h"
#include "Data/DescriptionServices/DescCreationService.h"
#include "Data/DescriptionServices/DescEditService.h"
#include "Data/DescriptionServices/DescMultiplierService.h"
#include "Engine/Impl/SimulationFacadeImpl.h"
#include "Persister/Interface/SerializerService.h"

namespace
{
    // Gives the underlying type of an enum and the type itself for other numbers. The choice is
    // made between the two trait classes and ::type is taken only from the chosen one, because
    // std::underlying_type has no valid ::type for a type that is not an enum.
    template <typename Number>
    using ArithmeticOf = typename std::conditional_t<std::is_enum_v<Number>, std::underlying_type<Number>, std::type_identity<Number>>::type;

    // Collects every number outside its field's bound, named by its record.
    class OutOfBoundsCollector
    {
    public:
        // Keeps a reference, so the vector must outlive the collector, and lines from several
        // calls gather in the same list.
        explicit OutOfBoundsCollector(std::vector<std::string>& lines)
            : _lines(lines)
        {}

        void setRecord(std::string record) { _record = std::move(record); }

        template <typename Number>
        void visit(std::string const& path, Number const& value, FieldBound const& bound)
        {
            // A scoped enum does not convert to double by itself, hence the step over its
            // arithmetic type.
            auto const number = static_cast<double>(static_cast<ArithmeticOf<Number>>(value));
            if (!bound.contains(number)) {
                std::ostringstream line;
                // A value of 3 under a bound of 0 to 1 gives: Object 7 'path' = 3, bound 0 ... 1.
                line << _record << " '" << path << "' = " << number << ", bound " << bound.min << " ... " << bound.max;
                _lines.push_back(line.str());
            }
        }

    private:
        std::vector<std::string>& _lines;
        std::string _record;
    };

    // Works for record types with an _id, which together with the given word names the record in
    // each line.
    template <typename Desc>
    void collectOutOfBounds(OutOfBoundsCollector& collector, std::vector<Desc> const& records, std::string const& what)
    {
        for (auto const& record : records) {
            collector.setRecord(what + " " + std::to_string(record._id));
            // The const is cast away only to call the walk. The collector's visit takes each
            // number as const and only reads it.
            walkFieldBounds(collector, const_cast<Desc&>(record), {});
        }
    }
}

// Throws with the serializer's message when the file does not load, so a caller gets no
// half-filled world.
SimulationDesc CrowdedWorlds::loadDemoWorld(std::string const& filename)
{
    SimulationDesc result;
    if (!SerializerService::get().deserializeSimulationFromFile(result, filename)) {
        throw std::runtime_error(SerializerService::getLastErrorMessage());
    }
    return result;
}

SimulationDesc CrowdedWorlds::resizedAsTheToolDoes(SimulationDesc const& simulation, IntVector2D const& worldSize, uint64_t stepsBefore, bool scaleContent)
{
    // The steps run in the old size, and the scaling then works on the content as the engine left
    // it.
    auto result = run(simulation, stepsBefore);
    if (scaleContent) {
        // The old size comes from the argument. The result's own size is replaced only afterwards.
        DescEditService::get().scaleToWorldSize(result._content, simulation._worldSize, worldSize);
    }
    result._worldSize = worldSize;
    return result;
}

SimulationDesc CrowdedWorlds::turnedAsTheToolDoes(SimulationDesc const& simulation, float degreesPerStep)
{
    auto result = simulation;
    auto& objects = result._content._objects;
    // Without objects there is no centre, and the mean below would divide by zero.
    if (objects.empty()) {
        return result;
    }
    RealVector2D center{0, 0};
    // The centre is the plain mean of the stored positions, each object counting the same.
    for (auto const& object : objects) {
        center += object._pos;
    }
    center = center / static_cast<float>(objects.size());
    // Degrees to radians per step: 180 degrees give pi.
    auto const omega = degreesPerStep * std::numbers::pi_v<float> / 180.0f;
    for (auto& object : objects) {
        auto const r = object._pos - center;
        // The velocity stands at right angles to the radius and grows with it: r = (2, 0) and
        // omega = 0.1 give (0, 0.2). It replaces the velocity the object had, it is not added to
        // it.
        object._vel = {-r.y * omega, r.x * omega};
    }
    return result;
}

SimulationDesc CrowdedWorlds::withExtremeMutations(SimulationDesc const& simulation)
{
    constexpr float Largest = std::numeric_limits<float>::max();
    // Filled once and copied into each genome below, so all genomes of the world mutate at the
    // same rates.
    MutationRatesDesc rates;
    rates._neuronMutation1 = {1, Largest, Largest, 1};
    rates._neuronMutation2 = {1, Largest, Largest, 1};
    rates._connectionMutation1 = {1, Largest};
    rates._connectionMutation2 = {1, Largest};
    rates._cellTypePropertiesMutation1 = {1, 1, 1};
    rates._cellTypePropertiesMutation2 = {1, 1, 1};
    rates._geometryMutation1 = {1, 1, 1};
    rates._geometryMutation2 = {1, 1, 1};
    rates._cellTypeModeMutation = {1};
    rates._cellTypeMutation = {1};
    rates._customizationMutation = {1, 1};
    rates._voidMutation = {1};
    rates._extendGeneMutation = {1};
    rates._addNodeMutation = {1};
    rates._trimGeneMutation = {1};
    rates._deleteNodeMutation = {1};
    rates._copyNodeSectionMutation = {1};
    rates._moveNodeSectionMutation = {1};
    rates._rollOutGeneMutation = {1};
    rates._compactGeneMutation = {1};
    rates._addGeneMutation = {1};
    rates._duplicateGeneMutation = {1};
    rates._deleteGeneMutation = {1};
    rates._swapGeneMutation = {1};
    rates._constructorMutation1 = {1, 1, 1, 1};
    rates._constructorMutation2 = {1, 1, 1, 1};

    auto result = simulation;
    for (auto& genome : result._content._genomes) {
        genome._applyMetaMutations = true;
        genome._mutationRates = rates;
    }
    auto& parameters = result._parameters;
    // Pointers to members let one loop set all these sigmas. The braced list needs them to be of
    // one type, so a parameter of another type has to be set on its own, as the three below are.
    for (auto sigma : {&SimulationParameters::neuronSigma,           &SimulationParameters::connectionSigma,
                       &SimulationParameters::cellTypePropertySigma, &SimulationParameters::constructorSigma,
                       &SimulationParameters::geometrySigma,         &SimulationParameters::cellTypeSigma,
                       &SimulationParameters::cellTypeModeSigma,     &SimulationParameters::voidSigma,
                       &SimulationParameters::customizationSigma,    &SimulationParameters::addNodeSigma,
                       &SimulationParameters::deleteNodeSigma,       &SimulationParameters::extendGeneSigma,
                       &SimulationParameters::trimGeneSigma,         &SimulationParameters::copyNodeSectionSigma,
                       &SimulationParameters::moveNodeSectionSigma,  &SimulationParameters::rollOutGeneSigma,
                       &SimulationParameters::compactGeneSigma,      &SimulationParameters::addGeneSigma,
                       &SimulationParameters::duplicateGeneSigma,    &SimulationParameters::deleteGeneSigma,
                       &SimulationParameters::swapGeneSigma}) {
        (parameters.*sigma).baseValue = 1;
    }
    parameters.minimumSplitEnergy.baseValue = SimulationParametersDefaults::allColors(1.0f);
    // The tools' 'infinity': the largest float, which the engine treats as a pool without end.
    parameters.externalEnergyAmount.baseValue = Largest;
    parameters.externalEnergyInflowForConstructors.baseValue = SimulationParametersDefaults::allColors(50.0f);
    return result;
}

SimulationDesc CrowdedWorlds::createDenseBlockWorld(IntVector2D const& worldSize, IntVector2D const& numObjects)
{
    SimulationDesc result;
    result._worldSize = worldSize;
    RealVector2D const center{static_cast<float>(worldSize.x) / 2, static_cast<float>(worldSize.y) / 2};
    auto const& creation = DescCreationService::get();
    DescCreationService::CreationParameters fluid{._material = CreationMaterial_Fluid};
    DescCreationService::CreationParameters solid{._material = CreationMaterial_Solid};
    // Both rectangles get the same centre, counts and spacing, so the solid one lies over the
    // fluid one.
    ContentDesc block = creation.createRectangle(fluid, center, numObjects, DensestObjectDistance);
    block.add(creation.createRectangle(solid, center, numObjects, DensestObjectDistance), true);

    // Two columns and one row: the block and one copy of it. No distance is given, so the defaults
    // of the parameters hold.
    DescMultiplierService::GridMultiplyParameters coincident{._horizontalNumber = 2, ._verticalNumber = 1};
    result._content = DescMultiplierService::get().createGridCopies(block, coincident);
    return result;
}

SimulationDesc CrowdedWorlds::run(SimulationDesc const& simulation, uint64_t numTimesteps)
{
    // Each call makes its own engine, so runs share no state through it. The simulation has to
    // exist before it can take the content, and everything is read back before it is closed.
    auto facade = std::make_shared<_SimulationFacadeImpl>();
    facade->newSimulation(simulation._timestep, simulation._worldSize, simulation._parameters);
    facade->setSimulationData(simulation._content);
    facade->calcTimesteps(numTimesteps);
    // Starting from a copy keeps what is not read back from the engine, such as the world size;
    // only time step, parameters and content are replaced below.
    auto result = simulation;
    result._timestep = facade->getCurrentTimestep();
    result._parameters = facade->getSimulationParameters();
    result._content = facade->getSimulationData();
    facade->closeSimulation();
    return result;
}

std::vector<std::string> CrowdedWorlds::findValuesOutOfBounds(ContentDesc const& content)
{
    std::vector<std::string> result;
    // One collector serves all five lists, so the lines come in the order of the calls below.
    OutOfBoundsCollector collector(result);
    collectOutOfBounds(collector, content._objects, "Object");
    collectOutOfBounds(collector, content._energies, "Energy particle");
    collectOutOfBounds(collector, content._creatures, "Creature");
    collectOutOfBounds(collector, content._genomes, "Genome");
    collectOutOfBounds(collector, content._spawningPoints, "Spawning point");
    return result;
}

std::vector<std::string> CrowdedWorlds::findProblemsOfSaving(SimulationDesc const& simulation)
{
    auto const& serializer = SerializerService::get();
    std::string file;
    if (!serializer.serializeSimulationToString(file, simulation)) {
        // Without a file there is nothing to load, so this is the only line returned.
        return {"not saved: " + SerializerService::getLastErrorMessage()};
    }
    // The save corrects what the engine should never have made: a correction there is a fault of the engine.
    auto problems = SerializerService::getLastSaveCorrections();
    SimulationDesc loaded;
    // A refusal ends the check, but the corrections of the save stay in the list ahead of it.
    if (!serializer.deserializeSimulationFromString(loaded, file)) {
        problems.emplace_back("refused: " + SerializerService::getLastErrorMessage());
        return problems;
    }
    auto const loadCorrections = SerializerService::getLastLoadCorrections();
    // Corrections of the save come first, then those of the load. Either kind makes the list
    // non-empty and so counts as a problem.
    problems.insert(problems.end(), loadCorrections.begin(), loadCorrections.end());
    return problems;
}
