/*
 * Gives a random part of the simulation parameters new values and reports which ones. The entries
 * are found by walking the parameter specification: drawEntries visits each entry, the draw
 * overload for its kind fetches the value's reference, and forEachDrawnValue decides value by
 * value whether to draw and writes a line for it. All randomness comes from the caller's
 * generator, so the order of the walk decides which value gets which number. A final clamp brings
 * the whole set into line with the specification.
 */
#include "RandomParameters.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <variant>
#include <vector>

#include "Data/Parameters/ParametersSpec.h"
#include "Data/Parameters/ParametersValidationService.h"
#include "Data/Parameters/SpecificationService.h"

namespace
{
    // Of the entries, a part is drawn; the rest keep the world's values, so that its life goes on.
    constexpr double ChanceOfDrawing = 0.3;
    // Half of these go to each end, so a drawn number is set to exactly its lowest value with a
    // chance of 0.1, and likewise to its highest.
    constexpr double ChanceOfEitherEnd = 0.2;
    // Base location only: layers and radiation sources keep theirs.
    constexpr int BaseOrderNumber = 0;

    class ParameterDrawing
    {
    public:
        // Generator and parameters are held by reference and changed in place, so both must
        // outlive this object.
        ParameterDrawing(std::mt19937_64& random, IntVector2D const& worldSize, SimulationParameters& parameters)
            : _random(random)
            , _worldSize(worldSize)
            , _parameters(parameters)
        {}

        void drawEntries(std::vector<ParameterSpec> const& specs)
        {
            for (auto const& spec : specs) {
                // Remembered here because the draw overloads receive only the value's
                // specification, not the entry's name.
                _name = spec.name;
                std::visit([&](auto const& valueSpec) { draw(valueSpec); }, spec.valueSpec);
            }
        }

        std::vector<std::string> const& getDrawnValues() const { return _drawnValues; }

    private:
        // These kinds are left as they are, but std::visit needs an overload for each alternative
        // of the variant.
        void draw(Float2Spec const&) {}
        void draw(Char64Spec const&) {}
        void draw(ColorPickerSpec const&) {}
        void draw(ColorTransitionRulesSpec const&) {}

        void draw(BoolSpec const& spec)
        {
            forEachDrawnValue(service().getBoolRef(spec.member, _parameters, BaseOrderNumber), [&](bool& value) { value = chance(0.5); });
        }

        void draw(IntSpec const& spec)
        {
            forEachDrawnValue(service().getIntRef(spec.member, _parameters, BaseOrderNumber), [&](int& value) {
                // Drawn as a double and rounded to the nearest integer, so 6.6 becomes 7.
                value = static_cast<int>(std::lround(drawInRange(spec.min, spec.max, spec.logarithmic)));
            });
        }

        void draw(FloatSpec const& spec)
        {
            // The lower bound must be stored as a plain float, otherwise std::get throws. The
            // upper one may depend on the world size and is resolved first.
            auto const lowest = std::get<float>(spec.min);
            auto const highest = resolveBound(spec.max, _worldSize);
            forEachDrawnValue(service().getFloatRef(spec.member, _parameters, BaseOrderNumber), [&](float& value) {
                value = static_cast<float>(drawInRange(lowest, highest, spec.logarithmic));
            });
        }

        void draw(AlternativeSpec const& spec)
        {
            auto const numAlternatives = static_cast<int>(spec.alternatives.size());
            forEachDrawnValue(service().getAlternativeRef(spec.member, _parameters, BaseOrderNumber), [&](int& value) {
                // With three alternatives this gives 0, 1 or 2; the list must not be empty.
                value = std::uniform_int_distribution<int>(0, numAlternatives - 1)(_random);
            });
            // The entries of all alternatives are drawn, not just those of the chosen one. The
            // recursion overwrites _name, which does no harm since this entry's own lines are
            // already written.
            for (auto const& [name, entries] : spec.alternatives) {
                drawEntries(entries);
            }
        }

        template <typename T, typename Function>
        void forEachDrawnValue(ValueRef<T> const& ref, Function&& function)
        {
            // No reference means that there is nothing to draw for this entry at the base
            // location.
            if (!ref.value) {
                return;
            }
            auto const numValues = service().getNumValues(ref.colorDependence);
            for (int index = 0; index < numValues; ++index) {
                // Each value of a colour-dependent entry is decided on its own, so some colours
                // may change while others keep theirs. Its line then carries the index, as in
                // name[2] = 0.5.
                if (chance(ChanceOfDrawing)) {
                    function(ref.value[index]);
                    std::ostringstream line;
                    line << _name;
                    if (numValues > 1) {
                        line << "[" << index << "]";
                    }
                    line << " = " << ref.value[index];
                    _drawnValues.push_back(line.str());
                }
            }
        }

        double drawInRange(double lowest, double highest, bool logarithmic)
        {
            if (chance(ChanceOfEitherEnd)) {
                return chance(0.5) ? lowest : highest;
            }
            // Even spacing in log(1 + x) favours small values yet allows a range that starts at 0.
            // For 0 to 999 the middle of the logarithmic range gives about 30.6 instead of 499.5.
            // The clamp catches rounding beyond the ends, and ranges with a negative start are
            // drawn evenly.
            if (logarithmic && lowest >= 0) {
                auto const logLowest = std::log1p(lowest);
                auto const logHighest = std::log1p(highest);
                return std::clamp(std::expm1(std::uniform_real_distribution<double>(logLowest, logHighest)(_random)), lowest, highest);
            }
            return std::uniform_real_distribution<double>(lowest, highest)(_random);
        }

        bool chance(double probability) { return std::bernoulli_distribution(probability)(_random); }

        static SpecificationService const& service() { return SpecificationService::get(); }

        std::mt19937_64& _random;
        IntVector2D _worldSize;
        SimulationParameters& _parameters;
        std::string _name;
        std::vector<std::string> _drawnValues;
    };
}

std::vector<std::string> drawRandomParameters(std::mt19937_64& random, IntVector2D const& worldSize, SimulationParameters& parameters)
{
    ParameterDrawing drawing(random, worldSize, parameters);
    for (auto const& group : SimulationParameters::getSpec().groups) {
        drawing.drawEntries(group.parameters);
    }
    // Entries bounded by another entry's value come into line with it.
    ParametersValidationService::get().clampToSpec(worldSize, parameters);
    // The lines were written before the clamp, so they show the values as drawn, which may differ
    // from those now in the parameters.
    return drawing.getDrawnValues();
}
