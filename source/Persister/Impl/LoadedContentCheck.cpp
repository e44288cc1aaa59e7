/*
 * Checks a description that has been read and stops at the first violation by throwing a
 * std::runtime_error whose sentence names what is wrong. For a whole simulation, world size and
 * view come first; the content check then goes from repeated ids over the single records to the
 * references between them. The id sets and the object map built at its start serve the later
 * lookups, so the order of the steps matters. Positions are corrected in place along the way, so
 * after a throw the description may be partly changed. What was corrected comes back as sentences,
 * and an empty result means that nothing had to be.
 */
#include "LoadedContentCheck.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "Data/Description/DescriptionConstants.h"
#include "Data/Description/GenomeIndexCheck.h"
#include "Data/Description/ValueBoundsCheck.h"
#include "Data/Description/WorldSizeBounds.h"
#include "Data/Description/WorldSpace.h"

#include "DeclaredReferences.h"

namespace
{
    bool isFinite(RealVector2D const& value)
    {
        return std::isfinite(value.x) && std::isfinite(value.y);
    }

    // Joins kind, id and problem to one sentence: "Creature", 7 and "has no cell in the file."
    // give "Creature 7 has no cell in the file." As it never returns, the code after a failed
    // check may rely on the condition without an else branch.
    [[noreturn]] void refuse(std::string const& what, uint64_t id, std::string const& problem)
    {
        throw std::runtime_error(what + " " + std::to_string(id) + " " + problem);
    }

    // Returns only the predicate of a sentence. The caller puts the subject before it: a record
    // with its id, or "The view".
    std::string describeProblem(ValueOutOfBounds const& outOfBounds)
    {
        auto const field = "'" + outOfBounds.field + "'";
        if (!std::isfinite(outOfBounds.value)) {
            return "has a value in " + field + " that is not a finite number.";
        }
        return "has a value of " + outOfBounds.formatValue() + " in " + field + ", which " + outOfBounds.describeBound() + ".";
    }

    template <typename Desc>
    void checkValues(Desc const& desc, std::string const& what, uint64_t id)
    {
        // The yes-or-no test comes first, and only a record that fails it is searched for the
        // field to name.
        if (isWithinValueBounds(desc)) {
            return;
        }
        if (auto const outOfBounds = findValueOutOfBounds(desc)) {
            refuse(what, id, describeProblem(*outOfBounds));
        }
    }

    // Positions wrap around the world, so a finite position far outside stands for one inside.
    class PositionWrapping
    {
    public:
        explicit PositionWrapping(IntVector2D const& worldSize)
            : _space(worldSize)
        {}

        void wrap(RealVector2D& pos, std::string const& what, uint64_t id)
        {
            // A NaN or infinite coordinate has no periodic image, so it is refused before the
            // correction.
            if (!isFinite(pos)) {
                refuse(what, id, "has a value in 'pos' that is not a finite number.");
            }
            auto const corrected = _space.correctPosition(pos);
            // Only a position that really changes is counted, so a world whose positions all lie
            // inside yields no sentence.
            if (corrected != pos) {
                pos = corrected;
                ++_numWrapped;
            }
        }

        // One sentence for the moved positions of all kinds, since objects, energy particles and
        // spawning points share the counter. Three moved ones give "3 positions outside the world
        // were moved ...", a single one "1 position outside the world was moved ...".
        std::vector<std::string> getCorrections() const
        {
            if (_numWrapped == 0) {
                return {};
            }
            return {
                std::to_string(_numWrapped) + (_numWrapped == 1 ? " position outside the world was" : " positions outside the world were")
                + " moved to the same place inside it, as the world wraps around."};
        }

    private:
        WorldSpace _space;
        uint64_t _numWrapped = 0;
    };

    using IdSet = std::unordered_set<uint64_t>;
    using ObjectsById = std::unordered_map<uint64_t, ObjectDesc const*>;

    // Searches the list linearly. The object may be a partner that checkObject has not reached
    // yet, so its number of connections may still be unchecked here.
    bool connectsTo(ObjectDesc const& object, uint64_t partnerId)
    {
        return std::ranges::any_of(object._connections, [&](ConnectionDesc const& connection) { return connection._objectId == partnerId; });
    }

    // The engine stores a connection once on each of its two objects and finds one side from the other.
    void checkConnection(ObjectDesc const& object, ConnectionDesc const& connection, ObjectsById const& objectsById, IdSet& partnerIds)
    {
        auto const partnerId = connection._objectId;
        auto const partner = objectsById.find(partnerId);
        // The partner is dereferenced below to look for the connection back, so it has to exist
        // first.
        if (partner == objectsById.end()) {
            refuse("Object", object._id, "connects to object " + std::to_string(partnerId) + ", which the file does not hold.");
        }
        // Needs a test of its own: an object that names itself would pass the check for a
        // connection back, because its own list holds its id.
        if (partnerId == object._id) {
            refuse("Object", object._id, "connects to itself.");
        }
        // insert reports false for an id already in the set: with connections to 5, 8 and 5, the
        // third is refused.
        if (!partnerIds.insert(partnerId).second) {
            refuse("Object", object._id, "connects to object " + std::to_string(partnerId) + " more than once.");
        }
        if (!connectsTo(*partner->second, object._id)) {
            refuse("Object", object._id, "connects to object " + std::to_string(partnerId) + ", which does not connect back.");
        }
    }

    void checkObject(ObjectDesc& object, PositionWrapping& wrapping, ObjectsById const& objectsById, IdSet const& creatureIds)
    {
        // Wrapped first, so that checkValues sees the record as it will stay.
        wrapping.wrap(object._pos, "Object", object._id);
        checkValues(object, "Object", object._id);
        if (object._connections.size() > MAX_OBJECT_CONNECTIONS) {
            refuse(
                "Object",
                object._id,
                "has " + std::to_string(object._connections.size()) + " connections; at most " + std::to_string(MAX_OBJECT_CONNECTIONS) + " are possible.");
        }
        // A new set for each object, because different objects may share a partner; only a
        // repetition within one list is wrong.
        IdSet partnerIds;
        for (auto const& connection : object._connections) {
            checkConnection(object, connection, objectsById, partnerIds);
        }
        // get_if gives null for an object that is not a cell, which therefore needs no creature.
        if (auto cell = std::get_if<CellDesc>(&object._type); cell && !creatureIds.contains(cell->_creatureId)) {
            refuse("Object", object._id, "belongs to creature " + std::to_string(cell->_creatureId) + ", which the file does not hold.");
        }
    }

    void checkView(SimulationDesc const& simulation)
    {
        // Fills a ValueOutOfBounds by hand to get the same wording as for records. Both
        // coordinates of the center are reported under the one field name "center".
        auto refuseView = [](std::string const& field, float value, ValueRange const& range) {
            if (!range.contains(value)) {
                throw std::runtime_error("The view " + describeProblem(ValueOutOfBounds{.field = field, .value = value, .bound = range}));
            }
        };
        refuseView("zoom", simulation._zoom, ValueBounds::Zoom);
        refuseView("center", simulation._center.x, ValueBounds::ViewCoordinate);
        refuseView("center", simulation._center.y, ValueBounds::ViewCoordinate);
    }

    // The engine keeps a creature only through its cells and a genome only through its creatures: one without
    // them would be dropped in silence, and another world would run than the one stored. A creature's cell count
    // steers its sensors and fights, so a count that its cells contradict would run another world as well.
    void checkEveryCreatureAndGenomeIsHeld(ContentDesc const& content)
    {
        auto const numCellsByCreatureId = content.countCellsByCreatureId();
        IdSet genomeIdsOfCreatures;
        // This loop has to finish before the two below: it proves that each creature has a counted
        // cell and gathers the genome ids that the last loop looks up.
        for (auto const& creature : content._creatures) {
            if (!numCellsByCreatureId.contains(creature._id)) {
                refuse("Creature", creature._id, "has no cell in the file.");
            }
            genomeIdsOfCreatures.insert(creature._genomeId);
        }
        for (auto const& creature : content._creatures) {
            auto const numCells = numCellsByCreatureId.at(creature._id);
            // Compares the mathematical values whatever the signedness of the two types, so a
            // negative stored count cannot match a large unsigned one through conversion.
            if (std::cmp_not_equal(creature._numCells, numCells)) {
                refuse(
                    "Creature",
                    creature._id,
                    "stores " + std::to_string(creature._numCells) + " in 'numCells', but the file holds " + std::to_string(numCells)
                        + (numCells == 1 ? " cell" : " cells") + " of it.");
            }
        }
        for (auto const& genome : content._genomes) {
            if (!genomeIdsOfCreatures.contains(genome._id)) {
                refuse("Genome", genome._id, "belongs to no creature in the file.");
            }
        }
    }

    // The engine takes no list with a repeated id: the world would be aborted after it had replaced the current one.
    template <typename Desc>
    std::unordered_set<uint64_t> collectUniqueIds(std::vector<Desc> const& descs, std::string const& what)
    {
        // The ids seen so far are also the result: callers keep the set for lookups, or drop it
        // where only the uniqueness matters.
        std::unordered_set<uint64_t> ids;
        for (auto const& desc : descs) {
            if (!ids.insert(desc._id).second) {
                throw std::runtime_error(what + " id " + std::to_string(desc._id) + " occurs twice.");
            }
        }
        return ids;
    }
}

std::vector<std::string> checkLoadedSimulation(SimulationDesc& simulation)
{
    // Comes before the content, whose positions are wrapped by this very size.
    if (!WorldSizeBounds::contains(simulation._worldSize)) {
        throw std::runtime_error(
            "The world size " + std::to_string(simulation._worldSize.x) + " x " + std::to_string(simulation._worldSize.y) + " is outside the range of "
            + std::to_string(WorldSizeBounds::MinExtent) + " to " + std::to_string(WorldSizeBounds::MaxExtent) + " for width and height.");
    }
    checkView(simulation);
    return checkLoadedContent(simulation._content, simulation._worldSize);
}

std::vector<std::string> checkLoadedContent(ContentDesc& content, IntVector2D const& worldSize)
{
    // Must come before the map is filled: emplace keeps the first entry of a key, so a second
    // object with the same id would be missing from the map without notice.
    collectUniqueIds(content._objects, "Object");
    // Points into content._objects, so that vector must not grow, shrink or be reordered while the
    // map is in use. The loop over the objects below changes them only in place.
    ObjectsById objectsById;
    for (auto const& object : content._objects) {
        objectsById.emplace(object._id, &object);
    }
    collectUniqueIds(content._energies, "Energy particle");
    auto const creatureIds = collectUniqueIds(content._creatures, "Creature");
    auto const genomeIds = collectUniqueIds(content._genomes, "Genome");
    collectUniqueIds(content._spawningPoints, "Spawning point");
    PositionWrapping wrapping(worldSize);
    for (auto& object : content._objects) {
        checkObject(object, wrapping, objectsById, creatureIds);
    }
    for (auto const& creature : content._creatures) {
        if (!genomeIds.contains(creature._genomeId)) {
            refuse("Creature", creature._id, "has genome " + std::to_string(creature._genomeId) + ", which the file does not hold.");
        }
        checkValues(creature, "Creature", creature._id);
    }
    for (auto const& genome : content._genomes) {
        checkLoadedGenome(genome);
    }
    for (auto& energy : content._energies) {
        wrapping.wrap(energy._pos, "Energy particle", energy._id);
        checkValues(energy, "Energy particle", energy._id);
    }
    for (auto& point : content._spawningPoints) {
        wrapping.wrap(point._pos, "Spawning point", point._id);
        checkValues(point, "Spawning point", point._id);
        // These genomes are stored inside the spawning point, not in content._genomes. They are
        // checked one by one, but take no part in the checks for repeated ids and for genomes
        // without a creature.
        for (auto const& entry : point._genomes) {
            checkLoadedGenome(entry._genome);
        }
    }
    checkEveryCreatureAndGenomeIsHeld(content);
    auto corrections = wrapping.getCorrections();
    // After the checks above, which say more of the references they know.
    auto const references = checkDeclaredReferences(content, true);
    if (references.firstUnheldReference) {
        throw std::runtime_error(*references.firstUnheldReference);
    }
    // Lost spawning points do not end the load; their sentence follows the one on moved positions,
    // if there is one.
    if (auto const sentence = references.describeLostSpawningPoints("the file", "read")) {
        corrections.emplace_back(*sentence);
    }
    return corrections;
}

// Serves the genomes of the content as well as those inside spawning points. It needs nothing but
// the genome itself, so references to other records are left to the callers.
void checkLoadedGenome(GenomeDesc const& genome)
{
    checkValues(genome, "Genome", genome._id);
    if (auto const problem = findIndexOutsideGenome(genome)) {
        refuse("Genome", genome._id, *problem);
    }
}
