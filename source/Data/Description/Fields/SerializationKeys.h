/*
 * Gives each stored field a compile-time constant that joins its binary number to its JSON name. A
 * describe function picks one group, often through a local alias called Key, and passes the
 * constants to the scope beside the matching members. Ids have to be distinct only within a group
 * and key space, so many groups start again at 0. The order of lines here has no effect on the
 * files, because the order of fields comes from the calls in the describe functions. Since the
 * binary scope goes by id alone, taking a key from the wrong group compiles and still addresses
 * the wrong entry.
 */
#pragma once

#include "Data/Description/Fields/SerializationKey.h"

// Every field key of the stored description records, grouped by record type. The ids are part of
// the .sim and .genome formats and must never change; the JSON names are the field names of the
// JSON form. Where the genome form of a record numbers its fields differently, it has a group of
// its own (e.g. SensorGenome); otherwise one group serves both forms.
namespace SerializationKeys
{
    // The content has no JSON form; its names only name the lists in messages about damaged files.
    namespace Content
    {
        // These numbers identify the top-level lists in the binary form, so they are as fixed as
        // the ids of the records, even though the names don't appear in JSON.
        inline constexpr SerializationKey Objects{0, "objects"};
        inline constexpr SerializationKey EnergyParticles{1, "energyParticles"};
        inline constexpr SerializationKey Creatures{2, "creatures"};
        inline constexpr SerializationKey Genomes{3, "genomes"};
        inline constexpr SerializationKey SpawningPoints{4, "spawningPoints"};
    }

    namespace SpawningPoint
    {
        // The lines follow the order of the fields and not of the ids. The ids in use are 0 to 7
        // and 11 to 16; a new field here can take 17, which is above all of them.
        inline constexpr SerializationKey Id{0, "id"};
        inline constexpr SerializationKey Pos{1, "pos"};
        // Vel stands beside Pos for reading but has id 15. Renumbering it to fit the sequence
        // would make the binary scope look for the wrong entry in existing files.
        inline constexpr SerializationKey Vel{15, "vel"};
        inline constexpr SerializationKey Mode{2, "mode"};
        inline constexpr SerializationKey Separation{12, "separation"};
        inline constexpr SerializationKey Interval{3, "interval"};
        inline constexpr SerializationKey NumConcatenations{13, "numConcatenations"};
        inline constexpr SerializationKey AutoTriggerInterval{14, "autoTriggerInterval"};
        inline constexpr SerializationKey RestrictToColors{4, "restrictToColors"};
        inline constexpr SerializationKey MaxNumGenomes{5, "maxNumGenomes"};
        inline constexpr SerializationKey Color{16, "color"};
        inline constexpr SerializationKey Radius{11, "radius"};
        inline constexpr SerializationKey TimestepsSinceSpawn{7, "timestepsSinceSpawn"};
        // Id 6 belongs to the list of genomes and 7 to the timer above it, so the last line isn't
        // the highest id. Look through the whole group before choosing a number.
        inline constexpr SerializationKey Genomes{6, "genomes"};
    }

    namespace Object
    {
        // Id 1 isn't used: the position has 2 and the velocity 3. The energy particle group below
        // numbers the same two fields 1 and 2, so the groups can't be exchanged.
        inline constexpr SerializationKey Id{0, "id"};
        inline constexpr SerializationKey Pos{2, "pos"};
        inline constexpr SerializationKey Vel{3, "vel"};
        inline constexpr SerializationKey Stiffness{4, "stiffness"};
        inline constexpr SerializationKey Color{5, "color"};
        inline constexpr SerializationKey IsStatic{6, "isStatic"};
        // The jump from 6 to 17 has no meaning for a scope, which looks at single ids and not at a
        // range.
        inline constexpr SerializationKey Sticky{17, "sticky"};
        inline constexpr SerializationKey Connections{7, "connections"};
        inline constexpr SerializationKey Type{8, "type"};
    }

    namespace Connection
    {
        // Id 0 is the target of the connection here, while in Object it is the object's own id.
        // The same number in two record types doesn't link the fields.
        inline constexpr SerializationKey ObjectId{0, "objectId"};
        inline constexpr SerializationKey Distance{1, "distance"};
        inline constexpr SerializationKey AngleFromPrevious{2, "angleFromPrevious"};
    }

    namespace Solid
    {
        // Solid, Fluid and FreeCell agree on id 0 for energy, but id 1 is the glow of a fluid and
        // the age of a free cell. The record type must therefore be known before an id can be
        // read.
        inline constexpr SerializationKey Energy{0, "energy"};
    }

    namespace Fluid
    {
        inline constexpr SerializationKey Energy{0, "energy"};
        inline constexpr SerializationKey Glow{1, "glow"};
    }

    namespace FreeCell
    {
        inline constexpr SerializationKey Energy{0, "energy"};
        inline constexpr SerializationKey Age{1, "age"};
    }

    namespace Cell
    {
        // The ids run up to 26, with 5, 7, 9 and 17 not in use. Taking 27 for a new field avoids
        // any doubt about whether a file already holds a gap's number with another meaning.
        inline constexpr SerializationKey UsableEnergy{0, "usableEnergy"};
        inline constexpr SerializationKey RawEnergy{1, "rawEnergy"};
        inline constexpr SerializationKey FrontAngle{10, "frontAngle"};
        // Age has id 2 here and id 1 in FreeCell, so a helper shared by both kinds of cell would
        // still need the key passed in.
        inline constexpr SerializationKey Age{2, "age"};
        inline constexpr SerializationKey CellState{3, "cellState"};
        inline constexpr SerializationKey ActivationTime{4, "activationTime"};
        inline constexpr SerializationKey NodeIndex{6, "nodeIndex"};
        // ConcatenationIndex and BranchIndex are 19 and 20, between NodeIndex with 6 and GeneIndex
        // with 8. They are grouped by topic, since all four are indices.
        inline constexpr SerializationKey ConcatenationIndex{19, "concatenationIndex"};
        inline constexpr SerializationKey BranchIndex{20, "branchIndex"};
        inline constexpr SerializationKey GeneIndex{8, "geneIndex"};
        // This is the highest id of the group, although it stands in the middle. Counting on from
        // the last line, which has 24, would give 25 and clash with HighlightIntensity.
        inline constexpr SerializationKey ConstructionId{26, "constructionId"};
        // A creature has a field of the same JSON name under id 5. Changing the name in one group
        // doesn't change it in the other.
        inline constexpr SerializationKey HeadUpdateId{11, "headUpdateId"};
        inline constexpr SerializationKey HeadCell{12, "headCell"};
        inline constexpr SerializationKey CreatureId{13, "creatureId"};
        inline constexpr SerializationKey Event{14, "event"};
        inline constexpr SerializationKey EventCounter{15, "eventCounter"};
        inline constexpr SerializationKey HighlightIntensity{25, "highlightIntensity"};
        inline constexpr SerializationKey EventPos{16, "eventPos"};
        inline constexpr SerializationKey LastUpdate{18, "lastUpdate"};
        // The ids 21 to 24 belong to the nested parts of a cell. Each part has its fields numbered
        // in a group of its own, for instance Depot or NeuralNet.
        inline constexpr SerializationKey CellType{21, "cellType"};
        inline constexpr SerializationKey Constructor{22, "constructor"};
        inline constexpr SerializationKey NeuralActivity{23, "neuralActivity"};
        inline constexpr SerializationKey NeuralNetwork{24, "neuralNetwork"};
    }

    namespace Depot
    {
        // The world form starts at 1, and id 0 is not used. The genome form below has the storage
        // limit at 0, so the two forms need separate groups although the JSON name is the same.
        inline constexpr SerializationKey StorageLimit{1, "storageLimit"};
        // The stored energy exists only in the world form; the genome group has no key for it.
        inline constexpr SerializationKey StoredUsableEnergy{2, "storedUsableEnergy"};
    }
    namespace DepotGenome
    {
        inline constexpr SerializationKey StorageLimit{0, "storageLimit"};
    }

    namespace Sensor
    {
        // World and genome number three shared fields differently. Id 0 is minRange here but
        // autoTrigger in SensorGenome, id 1 is maxRange here but minRange there, and id 2 is
        // autoTrigger here but maxRange there. Only tagForAttackers and mode agree, with 3 and 4.
        inline constexpr SerializationKey AutoTrigger{2, "autoTrigger"};
        inline constexpr SerializationKey TagForAttackers{3, "tagForAttackers"};
        inline constexpr SerializationKey MinRange{0, "minRange"};
        inline constexpr SerializationKey MaxRange{1, "maxRange"};
        inline constexpr SerializationKey Mode{4, "mode"};
        // The last match is kept only in the world form, so SensorGenome ends at mode.
        inline constexpr SerializationKey LastMatch{5, "lastMatch"};
    }
    namespace SensorGenome
    {
        inline constexpr SerializationKey AutoTrigger{0, "autoTrigger"};
        inline constexpr SerializationKey TagForAttackers{3, "tagForAttackers"};
        inline constexpr SerializationKey MinRange{1, "minRange"};
        inline constexpr SerializationKey MaxRange{2, "maxRange"};
        inline constexpr SerializationKey Mode{4, "mode"};
    }
    namespace DetectEnergy
    {
        // The sensor mode detectSolid has no group among these, so only the other three modes have
        // field keys.
        inline constexpr SerializationKey MinDensity{0, "minDensity"};
    }
    namespace DetectFreeCell
    {
        inline constexpr SerializationKey MinDensity{0, "minDensity"};
        // RestrictToColors has id 1 here and id 2 in DetectCreature, where the two cell counts
        // come first.
        inline constexpr SerializationKey RestrictToColors{1, "restrictToColors"};
    }
    namespace DetectCreature
    {
        // ReconnectCreature further down has the same four names and ids. The groups are still
        // separate constants, so a change to one JSON name has to be made in both if the modes are
        // to stay alike.
        inline constexpr SerializationKey MinNumCells{0, "minNumCells"};
        inline constexpr SerializationKey MaxNumCells{1, "maxNumCells"};
        inline constexpr SerializationKey RestrictToColors{2, "restrictToColors"};
        inline constexpr SerializationKey RestrictToLineage{3, "restrictToLineage"};
    }
    namespace SensorLastMatch
    {
        inline constexpr SerializationKey CreatureIdPart{0, "creatureIdPart"};
        inline constexpr SerializationKey Pos{1, "pos"};
    }

    namespace Generator
    {
        // Id 2 isn't used here, while GeneratorGenome gives it to timeOffset. Id 5 is minValue in
        // this group and maxValue in the genome group, so a mixed-up group would swap limits
        // without any compile error.
        inline constexpr SerializationKey Additive{0, "additive"};
        // The pulse count belongs to the world form alone, which is one reason why the genome
        // group can't simply reuse this one.
        inline constexpr SerializationKey NumPulses{1, "numPulses"};
        inline constexpr SerializationKey MinValue{5, "minValue"};
        inline constexpr SerializationKey MaxValue{6, "maxValue"};
        inline constexpr SerializationKey TimeOffset{3, "timeOffset"};
        inline constexpr SerializationKey Mode{4, "mode"};
    }
    namespace GeneratorGenome
    {
        inline constexpr SerializationKey Additive{0, "additive"};
        inline constexpr SerializationKey MinValue{4, "minValue"};
        inline constexpr SerializationKey MaxValue{5, "maxValue"};
        inline constexpr SerializationKey TimeOffset{2, "timeOffset"};
        inline constexpr SerializationKey Mode{3, "mode"};
    }
    namespace Signal
    {
        // Period has id 1 and is the only key of the group, so id 0 stays unused. A single field
        // doesn't imply id 0.
        inline constexpr SerializationKey Period{1, "period"};
    }

    namespace Attacker
    {
        // The mode is the attacker's only key. Of its two modes, attackFreeCell has a group below
        // and attackCreature has none.
        inline constexpr SerializationKey Mode{0, "mode"};
    }
    namespace AttackFreeCell
    {
        inline constexpr SerializationKey RestrictToColors{0, "restrictToColors"};
    }

    namespace Injector
    {
        // The name geneIndex occurs in four groups with four numbers: 0 here, 8 in Cell, 2 in
        // Constructor and 1 in ConstructorGenome.
        inline constexpr SerializationKey GeneIndex{0, "geneIndex"};
    }

    namespace Muscle
    {
        // The movement is stored as two separate values with the ids 4 and 5. The genome form has
        // neither of them, and its mode has id 0 where this one has 3.
        inline constexpr SerializationKey LastMovementX{4, "lastMovementX"};
        inline constexpr SerializationKey LastMovementY{5, "lastMovementY"};
        inline constexpr SerializationKey Mode{3, "mode"};
    }
    namespace MuscleGenome
    {
        inline constexpr SerializationKey Mode{0, "mode"};
    }
    namespace AutoBending
    {
        // The forward-backward ratio has id 6 here and id 4 in AutoBendingGenome. InitialAngle and
        // Forward have keys only in this group, so the genome form carries just the two settings.
        inline constexpr SerializationKey MaxAngleDeviation{0, "maxAngleDeviation"};
        inline constexpr SerializationKey ForwardBackwardRatio{6, "forwardBackwardRatio"};
        inline constexpr SerializationKey InitialAngle{7, "initialAngle"};
        inline constexpr SerializationKey Forward{8, "forward"};
    }
    namespace AutoBendingGenome
    {
        inline constexpr SerializationKey MaxAngleDeviation{0, "maxAngleDeviation"};
        inline constexpr SerializationKey ForwardBackwardRatio{4, "forwardBackwardRatio"};
    }
    namespace ManualBending
    {
        // There is no genome group for this mode, so one set of ids has to suit both forms. Its
        // forward-backward ratio has id 1, unlike the 6 and 4 of the automatic mode above.
        inline constexpr SerializationKey MaxAngleDeviation{0, "maxAngleDeviation"};
        inline constexpr SerializationKey ForwardBackwardRatio{1, "forwardBackwardRatio"};
        inline constexpr SerializationKey InitialAngle{2, "initialAngle"};
        // LastAngleDelta has id 5, and 3 and 4 aren't used. Automatic bending has no field of this
        // name.
        inline constexpr SerializationKey LastAngleDelta{5, "lastAngleDelta"};
    }
    namespace AngleBending
    {
        inline constexpr SerializationKey MaxAngleDeviation{0, "maxAngleDeviation"};
        // Id 1 means attraction-repulsion here, while ManualBending gives it to the
        // forward-backward ratio. The modes look alike, but their ids can't be read across.
        inline constexpr SerializationKey AttractionRepulsionRatio{1, "attractionRepulsionRatio"};
        inline constexpr SerializationKey InitialAngle{2, "initialAngle"};
    }
    namespace AutoCrawling
    {
        inline constexpr SerializationKey MaxDistanceDeviation{0, "maxDistanceDeviation"};
        inline constexpr SerializationKey ForwardBackwardRatio{1, "forwardBackwardRatio"};
        inline constexpr SerializationKey InitialDistance{2, "initialDistance"};
        // LastActualDistance is 6 here and 3 in ManualCrawling. In this group 3 is Forward, so a
        // key borrowed from the manual mode would address the direction flag's entry.
        inline constexpr SerializationKey LastActualDistance{6, "lastActualDistance"};
        inline constexpr SerializationKey Forward{3, "forward"};
    }
    namespace ManualCrawling
    {
        // The first three keys match those of AutoCrawling in id and name, and the groups part
        // ways from id 3 on.
        inline constexpr SerializationKey MaxDistanceDeviation{0, "maxDistanceDeviation"};
        inline constexpr SerializationKey ForwardBackwardRatio{1, "forwardBackwardRatio"};
        inline constexpr SerializationKey InitialDistance{2, "initialDistance"};
        inline constexpr SerializationKey LastActualDistance{3, "lastActualDistance"};
        inline constexpr SerializationKey LastDistanceDelta{4, "lastDistanceDelta"};
    }

    namespace Defender
    {
        // Unlike the modes of sensors or muscles, this one has no list of names in
        // JsonVariantAlternatives.h.
        inline constexpr SerializationKey Mode{0, "mode"};
    }

    namespace Detonator
    {
        // State takes id 0 here, so the countdown has 1. The genome form has no state, and its
        // countdown is 0.
        inline constexpr SerializationKey State{0, "state"};
        inline constexpr SerializationKey Countdown{1, "countdown"};
    }
    namespace DetonatorGenome
    {
        inline constexpr SerializationKey Countdown{0, "countdown"};
    }

    namespace Digestor
    {
        inline constexpr SerializationKey RawEnergyConductivity{0, "rawEnergyConductivity"};
    }

    namespace Reconnector
    {
        // Only two of the three reconnector modes have groups below; reconnectSolid has no keys.
        inline constexpr SerializationKey Mode{0, "mode"};
    }
    namespace ReconnectFreeCell
    {
        inline constexpr SerializationKey RestrictToColors{0, "restrictToColors"};
    }
    namespace ReconnectCreature
    {
        inline constexpr SerializationKey MinNumCells{0, "minNumCells"};
        inline constexpr SerializationKey MaxNumCells{1, "maxNumCells"};
        inline constexpr SerializationKey RestrictToColors{2, "restrictToColors"};
        inline constexpr SerializationKey RestrictToLineage{3, "restrictToLineage"};
    }

    namespace Memory
    {
        // The mode has id 1 because the channel mask takes 0. In the attacker, reconnector and
        // communicator groups the mode is 0, so its number must be looked up per cell type.
        inline constexpr SerializationKey ChannelBitMask{0, "channelBitMask"};
        inline constexpr SerializationKey Mode{1, "mode"};
        inline constexpr SerializationKey SignalEntries{2, "signalEntries"};
    }
    namespace SignalDelay
    {
        // Delay has id 0 in both forms. The world form adds the fill count and the ring buffer
        // position, which the genome group leaves out.
        inline constexpr SerializationKey Delay{0, "delay"};
        inline constexpr SerializationKey NumSignalEntriesInitialized{1, "numSignalEntriesInitialized"};
        inline constexpr SerializationKey RingBufferIndex{2, "ringBufferIndex"};
    }
    namespace SignalDelayGenome
    {
        inline constexpr SerializationKey Delay{0, "delay"};
    }
    namespace SignalRecorder
    {
        // Id 1 is the state here but the number of written entries in SignalRecorderGenome, where
        // this group uses 2. Only readOnly has the same id in both.
        inline constexpr SerializationKey ReadOnly{0, "readOnly"};
        inline constexpr SerializationKey State{1, "state"};
        inline constexpr SerializationKey NumWrittenSignalEntries{2, "numWrittenSignalEntries"};
        inline constexpr SerializationKey NumReadSignalEntries{3, "numReadSignalEntries"};
    }
    namespace SignalRecorderGenome
    {
        inline constexpr SerializationKey ReadOnly{0, "readOnly"};
        inline constexpr SerializationKey NumWrittenSignalEntries{1, "numWrittenSignalEntries"};
    }
    namespace SignalStorage
    {
        inline constexpr SerializationKey ReadOnly{0, "readOnly"};
    }
    namespace SignalIntegrator
    {
        inline constexpr SerializationKey NewSignalWeight{0, "newSignalWeight"};
    }
    namespace SignalEntry
    {
        // One entry of the signalEntries list in Memory has this single key, so its channel values
        // are stored together under id 0.
        inline constexpr SerializationKey Channels{0, "channels"};
    }

    namespace Communicator
    {
        inline constexpr SerializationKey Mode{0, "mode"};
    }
    namespace Sender
    {
        // Sender uses 0 and 3, and Receiver uses 1 and 2. The numbers don't overlap, but each
        // group is still a record type of its own and is looked up separately.
        inline constexpr SerializationKey Range{0, "range"};
        inline constexpr SerializationKey Oneway{3, "oneway"};
    }
    namespace Receiver
    {
        inline constexpr SerializationKey RestrictToColors{1, "restrictToColors"};
        inline constexpr SerializationKey RestrictToLineage{2, "restrictToLineage"};
    }

    namespace Constructor
    {
        // Compare with ConstructorGenome before touching an id: 7 is constructionAngle here and
        // numBranches there, and 8 is provideEnergy here and numConcatenations there. Only
        // autoTriggerInterval has the same id in both forms.
        inline constexpr SerializationKey AutoTriggerInterval{0, "autoTriggerInterval"};
        inline constexpr SerializationKey ConstructionAngle{7, "constructionAngle"};
        inline constexpr SerializationKey GeneIndex{2, "geneIndex"};
        // This key, like currentOffspring, reservedEnergy and spawningPointId, has no counterpart
        // in the genome form.
        inline constexpr SerializationKey LastConstructedCellId{5, "lastConstructedCellId"};
        inline constexpr SerializationKey CurrentOffspring{9, "currentOffspring"};
        inline constexpr SerializationKey ProvideEnergy{8, "provideEnergy"};
        inline constexpr SerializationKey ReservedEnergy{10, "reservedEnergy"};
        inline constexpr SerializationKey Separation{11, "separation"};
        inline constexpr SerializationKey NumBranches{12, "numBranches"};
        inline constexpr SerializationKey NumConcatenations{13, "numConcatenations"};
        // The highest id of the group is 16, directly after 13 in the list; 14 and 15 aren't used.
        inline constexpr SerializationKey SpawningPointId{16, "spawningPointId"};
    }

    namespace NeuralActivity
    {
        // Cell refers to this record under its own id 23. The ids 0 and 1 here count inside that
        // nested record and don't touch the cell's ids.
        inline constexpr SerializationKey Signals{0, "signals"};
        inline constexpr SerializationKey Memory{1, "memory"};
    }

    namespace NeuralNet
    {
        // Both Cell and Node have a neuralNetwork key, with id 24 and id 2. Those ids say where
        // the network is attached, while the ones here number its contents.
        inline constexpr SerializationKey Weights{0, "weights"};
        inline constexpr SerializationKey Biases{1, "biases"};
        inline constexpr SerializationKey ActivationFunctions{2, "activationFunctions"};
        inline constexpr SerializationKey ConnectionWeights{3, "connectionWeights"};
    }

    namespace Energy
    {
        inline constexpr SerializationKey Id{0, "id"};
        inline constexpr SerializationKey Pos{1, "pos"};
        inline constexpr SerializationKey Vel{2, "vel"};
        // The constant has the name of its namespace, which is legal because it is declared one
        // level deeper. From outside it is written Energy::Energy.
        inline constexpr SerializationKey Energy{3, "energy"};
        inline constexpr SerializationKey Color{4, "color"};
    }

    namespace Creature
    {
        // Id 8 isn't used. The others run from 0 to 11 but are listed by topic, which is why the
        // lineage id 3 stands after the mutation state 7.
        inline constexpr SerializationKey Id{0, "id"};
        inline constexpr SerializationKey AncestorId{1, "ancestorId"};
        inline constexpr SerializationKey Generation{2, "generation"};
        inline constexpr SerializationKey NumCells{4, "numCells"};
        inline constexpr SerializationKey HeadUpdateId{5, "headUpdateId"};
        // This has id 11, while the construction id that a cell stores has 26. The two fields are
        // in different record types, so nothing requires the ids to match.
        inline constexpr SerializationKey NextConstructionId{11, "nextConstructionId"};
        inline constexpr SerializationKey GenomeId{6, "genomeId"};
        inline constexpr SerializationKey MutationState{7, "mutationState"};
        inline constexpr SerializationKey LineageId{3, "lineageId"};
        inline constexpr SerializationKey AccumulatedMutations{9, "accumulatedMutations"};
        inline constexpr SerializationKey AccumulatedMutationsInLineage{10, "accumulatedMutationsInLineage"};
    }

    // Scalar and data keys are separate key spaces: scalar 6 and data 6 are different entries.
    namespace Genome
    {
        inline constexpr SerializationKey Id{0, "id"};
        inline constexpr SerializationKey Name{1, "name"};
        inline constexpr SerializationKey FrontAngle{2, "frontAngle"};
        // ResistanceToInjection and Genes share 6, and ApplyMetaMutations and MutationRates share
        // 7. In the describe function the first of each pair goes through add and the second
        // through addDesc, and that split has to be kept.
        inline constexpr SerializationKey ResistanceToInjection{6, "resistanceToInjection"};
        inline constexpr SerializationKey ApplyMetaMutations{7, "applyMetaMutations"};
        inline constexpr SerializationKey Genes{6, "genes"};
        inline constexpr SerializationKey MutationRates{7, "mutationRates"};
    }

    namespace Gene
    {
        inline constexpr SerializationKey Name{0, "name"};
        inline constexpr SerializationKey Shape{1, "shape"};
        // The ids go from 1 to 5 here; 2, 3 and 4 aren't used. The name stiffness also occurs in
        // Object, with id 4.
        inline constexpr SerializationKey Stiffness{5, "stiffness"};
        inline constexpr SerializationKey ConnectionDistance{6, "connectionDistance"};
        inline constexpr SerializationKey HomogeneousCellType{7, "homogeneousCellType"};
        inline constexpr SerializationKey Nodes{8, "nodes"};
    }

    namespace Node
    {
        inline constexpr SerializationKey ReferenceAngle{0, "referenceAngle"};
        inline constexpr SerializationKey Color{1, "color"};
        // RestartConstruction has the highest id, 5, although three keys with lower ids follow it.
        inline constexpr SerializationKey RestartConstruction{5, "restartConstruction"};
        inline constexpr SerializationKey NeuralNetwork{2, "neuralNetwork"};
        inline constexpr SerializationKey CellType{3, "cellType"};
        inline constexpr SerializationKey Constructor{4, "constructor"};
    }

    namespace ConstructorGenome
    {
        // The genome form skips 2 and 5. Its gene index is 1 and its construction angle 3, against
        // 2 and 7 in Constructor.
        inline constexpr SerializationKey AutoTriggerInterval{0, "autoTriggerInterval"};
        inline constexpr SerializationKey GeneIndex{1, "geneIndex"};
        inline constexpr SerializationKey ConstructionAngle{3, "constructionAngle"};
        inline constexpr SerializationKey ProvideEnergy{4, "provideEnergy"};
        inline constexpr SerializationKey Separation{6, "separation"};
        inline constexpr SerializationKey NumBranches{7, "numBranches"};
        inline constexpr SerializationKey NumConcatenations{8, "numConcatenations"};
    }

    namespace SpawningPointGenome
    {
        inline constexpr SerializationKey LineageId{1, "lineageId"};
        inline constexpr SerializationKey Generation{2, "generation"};
        // Genome has id 0 but is listed last, after the lineage and the generation.
        inline constexpr SerializationKey Genome{0, "genome"};
    }

    namespace NeuronMutation
    {
        // The four ids match the order of the calls in the describe function. That is a
        // convenience only, since a scope gets each key explicitly.
        inline constexpr SerializationKey NodeProbability{0, "nodeProbability"};
        inline constexpr SerializationKey WeightChangeSigma{1, "weightChangeSigma"};
        inline constexpr SerializationKey BiasChangeSigma{2, "biasChangeSigma"};
        inline constexpr SerializationKey ActfnChangeProbability{3, "actfnChangeProbability"};
    }
    namespace ConnectionMutation
    {
        inline constexpr SerializationKey NodeProbability{0, "nodeProbability"};
        // ValueChangeSigma has id 1 in four mutation groups, but each is a separate constant and
        // its permitted range is set where the field is described.
        inline constexpr SerializationKey ValueChangeSigma{1, "valueChangeSigma"};
    }
    namespace CellTypePropertiesMutation
    {
        inline constexpr SerializationKey NodeProbability{0, "nodeProbability"};
        inline constexpr SerializationKey ValueChangeSigma{1, "valueChangeSigma"};
        inline constexpr SerializationKey EnumChangeProbability{2, "enumChangeProbability"};
    }
    namespace GeometryMutation
    {
        // The ids are the same as in the cell type properties group, but 0 stands for a gene
        // probability here and for a node probability there.
        inline constexpr SerializationKey GeneProbability{0, "geneProbability"};
        inline constexpr SerializationKey ValueChangeSigma{1, "valueChangeSigma"};
        inline constexpr SerializationKey EnumChangeProbability{2, "enumChangeProbability"};
    }
    // CellTypeMode, CellType, Void, AddNode and DeleteNode mutations.
    namespace NodeMutation
    {
        // A single constant serves five record types, so a change to its id or name would change
        // the stored form of all five at once.
        inline constexpr SerializationKey NodeProbability{0, "nodeProbability"};
    }
    namespace CustomizationMutation
    {
        inline constexpr SerializationKey GenomeProbability{0, "genomeProbability"};
        // NodeProbability is 1 in this group because the genome probability takes 0. In the other
        // mutation groups that have it, its id is 0.
        inline constexpr SerializationKey NodeProbability{1, "nodeProbability"};
    }
    // ExtendGene, TrimGene, AddGene, DuplicateGene, DeleteGene, SwapGene, CopyNodeSection,
    // MoveNodeSection, RollOutGene and CompactGene mutations.
    namespace GeneMutation
    {
        inline constexpr SerializationKey GeneProbability{0, "geneProbability"};
    }
    namespace ConstructorMutation
    {
        inline constexpr SerializationKey NodeProbability{0, "nodeProbability"};
        inline constexpr SerializationKey ValueChangeSigma{1, "valueChangeSigma"};
        inline constexpr SerializationKey EnumChangeProbability{2, "enumChangeProbability"};
        inline constexpr SerializationKey ConstructorToggleProbability{3, "constructorToggleProbability"};
    }

    namespace MutationRates
    {
        // The ids 1 to 26 are each used once and 0 isn't used, so 27 is the next number after
        // them. Unlike in many other groups, counting starts at 1.
        inline constexpr SerializationKey NeuronMutation1{1, "neuronMutation1"};
        inline constexpr SerializationKey NeuronMutation2{2, "neuronMutation2"};
        inline constexpr SerializationKey ConnectionMutation1{3, "connectionMutation1"};
        inline constexpr SerializationKey ConnectionMutation2{4, "connectionMutation2"};
        inline constexpr SerializationKey CellTypePropertiesMutation1{5, "cellTypePropertiesMutation1"};
        inline constexpr SerializationKey CellTypePropertiesMutation2{6, "cellTypePropertiesMutation2"};
        // Geometry has 20 and 21 but stands between 6 and 7, in line with the order of the
        // describe function.
        inline constexpr SerializationKey GeometryMutation1{20, "geometryMutation1"};
        inline constexpr SerializationKey GeometryMutation2{21, "geometryMutation2"};
        inline constexpr SerializationKey CellTypeModeMutation{7, "cellTypeModeMutation"};
        inline constexpr SerializationKey CellTypeMutation{8, "cellTypeMutation"};
        inline constexpr SerializationKey CustomizationMutation{22, "customizationMutation"};
        inline constexpr SerializationKey VoidMutation{9, "voidMutation"};
        inline constexpr SerializationKey ExtendGeneMutation{12, "extendGeneMutation"};
        inline constexpr SerializationKey AddNodeMutation{13, "addNodeMutation"};
        inline constexpr SerializationKey TrimGeneMutation{14, "trimGeneMutation"};
        inline constexpr SerializationKey DeleteNodeMutation{15, "deleteNodeMutation"};
        // AddGeneMutation has 23, between 15 and 16, and SwapGeneMutation has 24, between 17 and
        // 18. A neighbour's number is no guide to the next one.
        inline constexpr SerializationKey AddGeneMutation{23, "addGeneMutation"};
        inline constexpr SerializationKey DuplicateGeneMutation{16, "duplicateGeneMutation"};
        inline constexpr SerializationKey DeleteGeneMutation{17, "deleteGeneMutation"};
        inline constexpr SerializationKey SwapGeneMutation{24, "swapGeneMutation"};
        inline constexpr SerializationKey CopyNodeSectionMutation{18, "copyNodeSectionMutation"};
        inline constexpr SerializationKey MoveNodeSectionMutation{19, "moveNodeSectionMutation"};
        inline constexpr SerializationKey RollOutGeneMutation{25, "rollOutGeneMutation"};
        inline constexpr SerializationKey CompactGeneMutation{26, "compactGeneMutation"};
        // The last two lines have the ids 10 and 11, while 26 stands just above them. Adding one
        // to the last line would give 12, which ExtendGeneMutation already uses.
        inline constexpr SerializationKey ConstructorMutation1{10, "constructorMutation1"};
        inline constexpr SerializationKey ConstructorMutation2{11, "constructorMutation2"};
    }
}
