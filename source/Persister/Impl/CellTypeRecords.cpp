/*
 * Lists the stored fields of each cell type and of its modes, once for the cell and once for the
 * genome node. An overload of serializeDesc picks the record by its type and either names the
 * fields itself or passes on to a helper shared by both forms. Plain members go to the scope with
 * a default value, nested records through addDesc without one. Some genome forms borrow the keys
 * of another record, so a key may have more users than its name suggests. The list at the end
 * instantiates the overloads for use from other source files.
 */
#include "Persister/Interface/SerializationKeys.h"

#include "RecordFunctions.h"

// Base, depot, sensor, generator, attacker, injector, muscle, defender, detonator, digestor and void,
// in the phenotype form of a cell and the genome form of a node. Records whose two forms have the
// same keys share one registration.
namespace cereal
{
    namespace
    {
        // The shared helpers have names of their own because their signatures are alike: several
        // templates called serializeDesc with a free Desc parameter would be the same template
        // defined repeatedly. Desc is deduced from the caller, so the defaults come from the form
        // being stored, not from a common type.
        template <typename Archive, typename Desc>
        void serializeDetectEnergy(ScopeMode mode, Archive& archive, Desc& desc)
        {
            Desc defaults;
            SerializationScope<Archive> scope(mode, archive);
            scope.add(SerializationKeys::DetectEnergy::MinDensity, desc._minDensity, defaults._minDensity);
        }

        // Serves the cell's and the genome's form, so both must keep members of these names. A
        // field that only one of them has cannot be added here; that form would then need a
        // listing of its own.
        template <typename Archive, typename Desc>
        void serializeDetectFreeCell(ScopeMode mode, Archive& archive, Desc& desc)
        {
            namespace Keys = SerializationKeys::DetectFreeCell;
            Desc defaults;
            SerializationScope<Archive> scope(mode, archive);
            scope.add(Keys::MinDensity, desc._minDensity, defaults._minDensity);
            scope.add(Keys::RestrictToColors, desc._restrictToColors, defaults._restrictToColors);
        }

        // The minimum and maximum are handed over as two independent fields; nothing here checks
        // that the minimum is not above the maximum.
        template <typename Archive, typename Desc>
        void serializeDetectCreature(ScopeMode mode, Archive& archive, Desc& desc)
        {
            namespace Keys = SerializationKeys::DetectCreature;
            Desc defaults;
            SerializationScope<Archive> scope(mode, archive);
            scope.add(Keys::MinNumCells, desc._minNumCells, defaults._minNumCells);
            scope.add(Keys::MaxNumCells, desc._maxNumCells, defaults._maxNumCells);
            scope.add(Keys::RestrictToColors, desc._restrictToColors, defaults._restrictToColors);
            scope.add(Keys::RestrictToLineage, desc._restrictToLineage, defaults._restrictToLineage);
        }

        // Used by four records, the square and the sawtooth signal in both forms. A change to the
        // period key therefore reaches all four, and a field special to one wave shape does not
        // belong here.
        template <typename Archive, typename Desc>
        void serializeSignal(ScopeMode mode, Archive& archive, Desc& desc)
        {
            Desc defaults;
            SerializationScope<Archive> scope(mode, archive);
            scope.add(SerializationKeys::Signal::Period, desc._period, defaults._period);
        }

        // Has its own key group, separate from that of the free cell detection, although both
        // restrict to colors by a member of the same name.
        template <typename Archive, typename Desc>
        void serializeAttackFreeCell(ScopeMode mode, Archive& archive, Desc& desc)
        {
            Desc defaults;
            SerializationScope<Archive> scope(mode, archive);
            scope.add(SerializationKeys::AttackFreeCell::RestrictToColors, desc._restrictToColors, defaults._restrictToColors);
        }

        // Both forms store the gene index under one key, so changing that key changes the cell's
        // and the node's stored form together.
        template <typename Archive, typename Desc>
        void serializeInjector(ScopeMode mode, Archive& archive, Desc& desc)
        {
            Desc defaults;
            SerializationScope<Archive> scope(mode, archive);
            scope.add(SerializationKeys::Injector::GeneIndex, desc._geneIndex, defaults._geneIndex);
        }

        // The mode is a plain value here and so goes through add with a default. In the sensor,
        // generator, attacker and muscle the member of the same name is a nested record and goes
        // through addDesc or serializeModeOnly.
        template <typename Archive, typename Desc>
        void serializeDefender(ScopeMode mode, Archive& archive, Desc& desc)
        {
            Desc defaults;
            SerializationScope<Archive> scope(mode, archive);
            scope.add(SerializationKeys::Defender::Mode, desc._mode, defaults._mode);
        }

        // Both digestor forms hold this single field; the default is still taken from the form at
        // hand.
        template <typename Archive, typename Desc>
        void serializeDigestor(ScopeMode mode, Archive& archive, Desc& desc)
        {
            Desc defaults;
            SerializationScope<Archive> scope(mode, archive);
            scope.add(SerializationKeys::Digestor::RawEnergyConductivity, desc._rawEnergyConductivity, defaults._rawEnergyConductivity);
        }

        // The genome forms of the muscle modes hold only the first two fields of each mode.
        template <typename Archive, typename Desc>
        void serializeTwoFieldBending(ScopeMode mode, Archive& archive, Desc& desc, SerializationKey const& ratioKey)
        {
            // Needs a type with exactly these two member names. The genome form of angle bending
            // has another second member and is therefore listed separately further down.
            Desc defaults;
            SerializationScope<Archive> scope(mode, archive);
            // This key comes from the manual bending group even when the record is the automatic
            // one. Changing it affects the genome forms of both bendings and also the cell's form
            // of manual bending.
            scope.add(SerializationKeys::ManualBending::MaxAngleDeviation, desc._maxAngleDeviation, defaults._maxAngleDeviation);
            // The ratio's key is left to the caller because the two genome forms take it from
            // different groups: automatic bending from AutoBendingGenome, manual bending from
            // ManualBending.
            scope.add(ratioKey, desc._forwardBackwardRatio, defaults._forwardBackwardRatio);
        }

        template <typename Archive, typename Desc>
        void serializeTwoFieldCrawling(ScopeMode mode, Archive& archive, Desc& desc)
        {
            namespace Keys = SerializationKeys::ManualCrawling;
            // Unlike the bending helper this one takes no key parameter. Both keys come from the
            // manual crawling group, also for the genome form of automatic crawling, whose cell
            // form uses the AutoCrawling group instead.
            Desc defaults;
            SerializationScope<Archive> scope(mode, archive);
            scope.add(Keys::MaxDistanceDeviation, desc._maxDistanceDeviation, defaults._maxDistanceDeviation);
            scope.add(Keys::ForwardBackwardRatio, desc._forwardBackwardRatio, defaults._forwardBackwardRatio);
        }
    }

    // Base and void
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, BaseDesc& desc)
    {
        // The record has no fields to name, but it still needs an overload, since the list at the
        // end names its type. If it gains a member, this call has to give way to a listing with
        // defaults and a scope.
        serializeWithoutFields(mode, archive, desc);
    }
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, BaseGenomeDesc& desc)
    {
        serializeWithoutFields(mode, archive, desc);
    }
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, VoidDesc& desc)
    {
        serializeWithoutFields(mode, archive, desc);
    }
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, VoidGenomeDesc& desc)
    {
        serializeWithoutFields(mode, archive, desc);
    }

    // Depot
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, DepotDesc& desc)
    {
        namespace Keys = SerializationKeys::Depot;
        // The limit is present in both forms, while the stored energy belongs to the cell alone.
        DepotDesc defaults;
        SerializationScope<Archive> scope(mode, archive);
        scope.add(Keys::StorageLimit, desc._storageLimit, defaults._storageLimit);
        scope.add(Keys::StoredUsableEnergy, desc._storedUsableEnergy, defaults._storedUsableEnergy);
    }
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, DepotGenomeDesc& desc)
    {
        // Takes its key from the genome's own group, so the limit of a cell and that of a node are
        // keyed independently. A change to one group does not carry over to the other.
        DepotGenomeDesc defaults;
        SerializationScope<Archive> scope(mode, archive);
        scope.add(SerializationKeys::DepotGenome::StorageLimit, desc._storageLimit, defaults._storageLimit);
    }

    // Sensor
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, SensorDesc& desc)
    {
        namespace Keys = SerializationKeys::Sensor;
        SensorDesc defaults;
        SerializationScope<Archive> scope(mode, archive);
        scope.add(Keys::AutoTrigger, desc._autoTrigger, defaults._autoTrigger);
        scope.add(Keys::TagForAttackers, desc._tagForAttackers, defaults._tagForAttackers);
        scope.add(Keys::MinRange, desc._minRange, defaults._minRange);
        scope.add(Keys::MaxRange, desc._maxRange, defaults._maxRange);
        // The mode and the last match are records with fields of their own. They go through
        // addDesc, which takes no default, so the defaults object is of no use for these two.
        scope.addDesc(Keys::Mode, desc._mode);
        scope.addDesc(Keys::LastMatch, desc._lastMatch);
    }
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, SensorGenomeDesc& desc)
    {
        namespace Keys = SerializationKeys::SensorGenome;
        // The genome's listing repeats the cell's without the last match, which a node does not
        // have. A setting meant for both forms must be added in both functions, each time with the
        // key of its own group.
        SensorGenomeDesc defaults;
        SerializationScope<Archive> scope(mode, archive);
        scope.add(Keys::AutoTrigger, desc._autoTrigger, defaults._autoTrigger);
        scope.add(Keys::TagForAttackers, desc._tagForAttackers, defaults._tagForAttackers);
        scope.add(Keys::MinRange, desc._minRange, defaults._minRange);
        scope.add(Keys::MaxRange, desc._maxRange, defaults._maxRange);
        scope.addDesc(Keys::Mode, desc._mode);
    }
    // The nested record that the cell's sensor hands to addDesc as its last match. It has no
    // genome form, which is why it gets the single-record macro in the list below.
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, SensorLastMatchDesc& desc)
    {
        namespace Keys = SerializationKeys::SensorLastMatch;
        SensorLastMatchDesc defaults;
        SerializationScope<Archive> scope(mode, archive);
        scope.add(Keys::CreatureIdPart, desc._creatureIdPart, defaults._creatureIdPart);
        scope.add(Keys::Pos, desc._pos, defaults._pos);
    }
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, DetectEnergyDesc& desc)
    {
        serializeDetectEnergy(mode, archive, desc);
    }
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, DetectEnergyGenomeDesc& desc)
    {
        serializeDetectEnergy(mode, archive, desc);
    }
    // Detecting solids has no settings in either form, in contrast to the other three detection
    // modes, which each have at least one field.
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, DetectSolidDesc& desc)
    {
        serializeWithoutFields(mode, archive, desc);
    }
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, DetectSolidGenomeDesc& desc)
    {
        serializeWithoutFields(mode, archive, desc);
    }
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, DetectFreeCellDesc& desc)
    {
        serializeDetectFreeCell(mode, archive, desc);
    }
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, DetectFreeCellGenomeDesc& desc)
    {
        serializeDetectFreeCell(mode, archive, desc);
    }
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, DetectCreatureDesc& desc)
    {
        serializeDetectCreature(mode, archive, desc);
    }
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, DetectCreatureGenomeDesc& desc)
    {
        serializeDetectCreature(mode, archive, desc);
    }

    // Generator
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, GeneratorDesc& desc)
    {
        namespace Keys = SerializationKeys::Generator;
        GeneratorDesc defaults;
        SerializationScope<Archive> scope(mode, archive);
        scope.add(Keys::Additive, desc._additive, defaults._additive);
        // The pulse count is the one field that the genome's form below does not have; the other
        // members appear in both.
        scope.add(Keys::NumPulses, desc._numPulses, defaults._numPulses);
        scope.add(Keys::MinValue, desc._minValue, defaults._minValue);
        scope.add(Keys::MaxValue, desc._maxValue, defaults._maxValue);
        scope.add(Keys::TimeOffset, desc._timeOffset, defaults._timeOffset);
        scope.addDesc(Keys::Mode, desc._mode);
    }
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, GeneratorGenomeDesc& desc)
    {
        namespace Keys = SerializationKeys::GeneratorGenome;
        // Has its own key group and its own defaults, so the cell's and the node's values can be
        // changed apart from each other.
        GeneratorGenomeDesc defaults;
        SerializationScope<Archive> scope(mode, archive);
        scope.add(Keys::Additive, desc._additive, defaults._additive);
        scope.add(Keys::MinValue, desc._minValue, defaults._minValue);
        scope.add(Keys::MaxValue, desc._maxValue, defaults._maxValue);
        scope.add(Keys::TimeOffset, desc._timeOffset, defaults._timeOffset);
        scope.addDesc(Keys::Mode, desc._mode);
    }
    // The two wave shapes remain distinct types with an overload each, although their listings are
    // the same. This lets them serve as separate modes while sharing the period's key.
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, SquareSignalDesc& desc)
    {
        serializeSignal(mode, archive, desc);
    }
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, SquareSignalGenomeDesc& desc)
    {
        serializeSignal(mode, archive, desc);
    }
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, SawtoothSignalDesc& desc)
    {
        serializeSignal(mode, archive, desc);
    }
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, SawtoothSignalGenomeDesc& desc)
    {
        serializeSignal(mode, archive, desc);
    }

    // Attacker
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, AttackerDesc& desc)
    {
        // The mode is all that an attacker stores. Both forms pass the same key here, whereas the
        // muscle's two forms take theirs from different groups.
        serializeModeOnly(mode, archive, desc, SerializationKeys::Attacker::Mode);
    }
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, AttackerGenomeDesc& desc)
    {
        serializeModeOnly(mode, archive, desc, SerializationKeys::Attacker::Mode);
    }
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, AttackFreeCellDesc& desc)
    {
        serializeAttackFreeCell(mode, archive, desc);
    }
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, AttackFreeCellGenomeDesc& desc)
    {
        serializeAttackFreeCell(mode, archive, desc);
    }
    // Attacking creatures has no settings, so unlike the attack on free cells it needs neither a
    // key group nor defaults in this file.
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, AttackCreatureDesc& desc)
    {
        serializeWithoutFields(mode, archive, desc);
    }
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, AttackCreatureGenomeDesc& desc)
    {
        serializeWithoutFields(mode, archive, desc);
    }

    // Injector
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, InjectorDesc& desc)
    {
        serializeInjector(mode, archive, desc);
    }
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, InjectorGenomeDesc& desc)
    {
        serializeInjector(mode, archive, desc);
    }

    // Muscle
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, MuscleDesc& desc)
    {
        namespace Keys = SerializationKeys::Muscle;
        MuscleDesc defaults;
        SerializationScope<Archive> scope(mode, archive);
        // The last movement is handed over as two separate numbers, each with its own key and
        // default. The genome's form has neither and consists of the mode alone.
        scope.add(Keys::LastMovementX, desc._lastMovementX, defaults._lastMovementX);
        scope.add(Keys::LastMovementY, desc._lastMovementY, defaults._lastMovementY);
        scope.addDesc(Keys::Mode, desc._mode);
    }
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, MuscleGenomeDesc& desc)
    {
        // Uses the genome's own mode key, not the one in the cell's listing above.
        serializeModeOnly(mode, archive, desc, SerializationKeys::MuscleGenome::Mode);
    }
    // The cell's form has two members beyond the genome's, the initial angle and the direction
    // flag. It is therefore written out here instead of using the two-field helper.
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, AutoBendingDesc& desc)
    {
        namespace Keys = SerializationKeys::AutoBending;
        AutoBendingDesc defaults;
        SerializationScope<Archive> scope(mode, archive);
        scope.add(Keys::MaxAngleDeviation, desc._maxAngleDeviation, defaults._maxAngleDeviation);
        scope.add(Keys::ForwardBackwardRatio, desc._forwardBackwardRatio, defaults._forwardBackwardRatio);
        scope.add(Keys::InitialAngle, desc._initialAngle, defaults._initialAngle);
        scope.add(Keys::Forward, desc._forward, defaults._forward);
    }
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, AutoBendingGenomeDesc& desc)
    {
        // This record draws on two groups: the ratio's key is passed in from AutoBendingGenome,
        // while the helper supplies the angle deviation's key from ManualBending. Neither comes
        // from the AutoBending group that the cell's form uses.
        serializeTwoFieldBending(mode, archive, desc, SerializationKeys::AutoBendingGenome::ForwardBackwardRatio);
    }
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, ManualBendingDesc& desc)
    {
        namespace Keys = SerializationKeys::ManualBending;
        ManualBendingDesc defaults;
        SerializationScope<Archive> scope(mode, archive);
        // This key and the next are the same ones that the genome form uses through the helper, so
        // a change to either reaches both forms.
        scope.add(Keys::MaxAngleDeviation, desc._maxAngleDeviation, defaults._maxAngleDeviation);
        scope.add(Keys::ForwardBackwardRatio, desc._forwardBackwardRatio, defaults._forwardBackwardRatio);
        scope.add(Keys::InitialAngle, desc._initialAngle, defaults._initialAngle);
        scope.add(Keys::LastAngleDelta, desc._lastAngleDelta, defaults._lastAngleDelta);
    }
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, ManualBendingGenomeDesc& desc)
    {
        // With this ratio key both fields come from the ManualBending group, the same as in the
        // cell's form.
        serializeTwoFieldBending(mode, archive, desc, SerializationKeys::ManualBending::ForwardBackwardRatio);
    }
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, AngleBendingDesc& desc)
    {
        namespace Keys = SerializationKeys::AngleBending;
        AngleBendingDesc defaults;
        SerializationScope<Archive> scope(mode, archive);
        scope.add(Keys::MaxAngleDeviation, desc._maxAngleDeviation, defaults._maxAngleDeviation);
        // Angle bending has an attraction and repulsion ratio where the other two bendings have a
        // forward and backward ratio, so the member and its key differ from theirs.
        scope.add(Keys::AttractionRepulsionRatio, desc._attractionRepulsionRatio, defaults._attractionRepulsionRatio);
        scope.add(Keys::InitialAngle, desc._initialAngle, defaults._initialAngle);
    }
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, AngleBendingGenomeDesc& desc)
    {
        namespace Keys = SerializationKeys::AngleBending;
        // Shares the key group with the cell's form but leaves out the initial angle. The shared
        // keys mean that a change to the AngleBending group must suit both listings.
        AngleBendingGenomeDesc defaults;
        SerializationScope<Archive> scope(mode, archive);
        scope.add(Keys::MaxAngleDeviation, desc._maxAngleDeviation, defaults._maxAngleDeviation);
        scope.add(Keys::AttractionRepulsionRatio, desc._attractionRepulsionRatio, defaults._attractionRepulsionRatio);
    }
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, AutoCrawlingDesc& desc)
    {
        namespace Keys = SerializationKeys::AutoCrawling;
        AutoCrawlingDesc defaults;
        SerializationScope<Archive> scope(mode, archive);
        scope.add(Keys::MaxDistanceDeviation, desc._maxDistanceDeviation, defaults._maxDistanceDeviation);
        scope.add(Keys::ForwardBackwardRatio, desc._forwardBackwardRatio, defaults._forwardBackwardRatio);
        scope.add(Keys::InitialDistance, desc._initialDistance, defaults._initialDistance);
        // The last actual distance and the initial distance exist in the cell's form alone; the
        // helper used for the genome covers the deviation and the ratio.
        scope.add(Keys::LastActualDistance, desc._lastActualDistance, defaults._lastActualDistance);
        scope.add(Keys::Forward, desc._forward, defaults._forward);
    }
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, AutoCrawlingGenomeDesc& desc)
    {
        // Stored under the manual crawling keys, not under those of the listing above. Changing a
        // key in the AutoCrawling group thus leaves this genome form as it is.
        serializeTwoFieldCrawling(mode, archive, desc);
    }
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, ManualCrawlingDesc& desc)
    {
        namespace Keys = SerializationKeys::ManualCrawling;
        ManualCrawlingDesc defaults;
        SerializationScope<Archive> scope(mode, archive);
        scope.add(Keys::MaxDistanceDeviation, desc._maxDistanceDeviation, defaults._maxDistanceDeviation);
        scope.add(Keys::ForwardBackwardRatio, desc._forwardBackwardRatio, defaults._forwardBackwardRatio);
        scope.add(Keys::InitialDistance, desc._initialDistance, defaults._initialDistance);
        scope.add(Keys::LastActualDistance, desc._lastActualDistance, defaults._lastActualDistance);
        // Manual crawling keeps the last change in distance where automatic crawling keeps a
        // direction flag; the other four members have the same names in both.
        scope.add(Keys::LastDistanceDelta, desc._lastDistanceDelta, defaults._lastDistanceDelta);
    }
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, ManualCrawlingGenomeDesc& desc)
    {
        serializeTwoFieldCrawling(mode, archive, desc);
    }
    // The only muscle mode without fields; its two forms differ in type alone.
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, DirectMovementDesc& desc)
    {
        serializeWithoutFields(mode, archive, desc);
    }
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, DirectMovementGenomeDesc& desc)
    {
        serializeWithoutFields(mode, archive, desc);
    }

    // Defender
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, DefenderDesc& desc)
    {
        serializeDefender(mode, archive, desc);
    }
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, DefenderGenomeDesc& desc)
    {
        serializeDefender(mode, archive, desc);
    }

    // Detonator
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, DetonatorDesc& desc)
    {
        namespace Keys = SerializationKeys::Detonator;
        DetonatorDesc defaults;
        SerializationScope<Archive> scope(mode, archive);
        // The state is found in the cell's form only. The genome's form holds just the countdown,
        // under a key from its own group.
        scope.add(Keys::State, desc._state, defaults._state);
        scope.add(Keys::Countdown, desc._countdown, defaults._countdown);
    }
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, DetonatorGenomeDesc& desc)
    {
        DetonatorGenomeDesc defaults;
        SerializationScope<Archive> scope(mode, archive);
        scope.add(SerializationKeys::DetonatorGenome::Countdown, desc._countdown, defaults._countdown);
    }

    // Digestor
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, DigestorDesc& desc)
    {
        // Both forms go through the shared helper and so use the same key, unlike the detonator
        // above.
        serializeDigestor(mode, archive, desc);
    }
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, DigestorGenomeDesc& desc)
    {
        serializeDigestor(mode, archive, desc);
    }

    // This macro takes the stem of the name and covers the pair, for example Base for BaseDesc and
    // BaseGenomeDesc, so both types must exist. The lines have to follow the definitions above,
    // and a new mode or cell type needs one as well.
    KIVO_INSTANTIATE_RECORD_BOTH_FORMS(Base)
    KIVO_INSTANTIATE_RECORD_BOTH_FORMS(Void)
    KIVO_INSTANTIATE_RECORD_BOTH_FORMS(Depot)
    KIVO_INSTANTIATE_RECORD_BOTH_FORMS(Sensor)
    KIVO_INSTANTIATE_RECORD(SensorLastMatchDesc)
    KIVO_INSTANTIATE_RECORD_BOTH_FORMS(DetectEnergy)
    KIVO_INSTANTIATE_RECORD_BOTH_FORMS(DetectSolid)
    KIVO_INSTANTIATE_RECORD_BOTH_FORMS(DetectFreeCell)
    KIVO_INSTANTIATE_RECORD_BOTH_FORMS(DetectCreature)
    KIVO_INSTANTIATE_RECORD_BOTH_FORMS(Generator)
    KIVO_INSTANTIATE_RECORD_BOTH_FORMS(SquareSignal)
    KIVO_INSTANTIATE_RECORD_BOTH_FORMS(SawtoothSignal)
    KIVO_INSTANTIATE_RECORD_BOTH_FORMS(Attacker)
    KIVO_INSTANTIATE_RECORD_BOTH_FORMS(AttackFreeCell)
    KIVO_INSTANTIATE_RECORD_BOTH_FORMS(AttackCreature)
    KIVO_INSTANTIATE_RECORD_BOTH_FORMS(Injector)
    KIVO_INSTANTIATE_RECORD_BOTH_FORMS(Muscle)
    KIVO_INSTANTIATE_RECORD_BOTH_FORMS(AutoBending)
    KIVO_INSTANTIATE_RECORD_BOTH_FORMS(ManualBending)
    KIVO_INSTANTIATE_RECORD_BOTH_FORMS(AngleBending)
    KIVO_INSTANTIATE_RECORD_BOTH_FORMS(AutoCrawling)
    KIVO_INSTANTIATE_RECORD_BOTH_FORMS(ManualCrawling)
    KIVO_INSTANTIATE_RECORD_BOTH_FORMS(DirectMovement)
    KIVO_INSTANTIATE_RECORD_BOTH_FORMS(Defender)
    KIVO_INSTANTIATE_RECORD_BOTH_FORMS(Detonator)
    KIVO_INSTANTIATE_RECORD_BOTH_FORMS(Digestor)
}
