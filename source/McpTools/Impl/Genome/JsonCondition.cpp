/*
 * Evaluates one condition on a JSON view. The path first yields all matching values, possibly
 * none, and the operator then decides over that list. Wrong kinds of values or operands lead to a
 * false comparison instead of an error, and number comparisons go through double.
 */
#include "JsonCondition.h"

#include <algorithm>

bool jsonValuesEqual(boost::json::value const& a, boost::json::value const& b)
{
    if (a.is_number() && b.is_number()) {
        return a.to_number<double>() == b.to_number<double>();
    }
    return a == b;
}

namespace
{
    bool compareNumber(double value, JsonCondition::Operator op, double operand)
    {
        switch (op) {
        case JsonCondition::Operator::Lt:
            return value < operand;
        case JsonCondition::Operator::Le:
            return value <= operand;
        case JsonCondition::Operator::Gt:
            return value > operand;
        case JsonCondition::Operator::Ge:
            return value >= operand;
        default:
            return false;
        }
    }
}

bool JsonCondition::isFulfilled(boost::json::value const& document) const
{
    auto values = path.findValues(document);
    if (op == Operator::Ne || op == Operator::Exists) {
        // For these two operators null counts as absent. The others keep it, so "eq" with a null
        // operand can match a null value.
        std::erase_if(values, [](auto const* value) { return value->is_null(); });
    }
    auto equalsOperand = [this](auto const* found) { return jsonValuesEqual(*found, value); };

    switch (op) {
    case Operator::Eq:
        return std::ranges::any_of(values, equalsOperand);
    case Operator::Ne:
        // Without the emptiness test, none_of would hold for a path that finds nothing.
        return !values.empty() && std::ranges::none_of(values, equalsOperand);
    case Operator::Lt:
    case Operator::Le:
    case Operator::Gt:
    case Operator::Ge: {
        if (!value.is_number()) {
            return false;
        }
        auto operand = value.to_number<double>();
        // One match suffices: values 2 and 9 fulfil "gt" 5. Values that are not numbers are passed
        // over.
        return std::ranges::any_of(
            values, [&](auto const* found) { return found->is_number() && compareNumber(found->template to_number<double>(), op, operand); });
    }
    case Operator::In: {
        auto elements = value.if_array();
        if (!elements) {
            return false;
        }
        // An empty operand array matches nothing.
        return std::ranges::any_of(
            values, [&](auto const* found) { return std::ranges::any_of(*elements, [&](auto const& element) { return jsonValuesEqual(*found, element); }); });
    }
    case Operator::Exists: {
        // With the operand false the condition holds when the path finds nothing or only nulls.
        auto present = !values.empty();
        // A non-boolean operand counts as true; the filter check rejects it before evaluation anyway.
        return value.is_bool() ? present == value.get_bool() : present;
    }
    }
    return false;
}

std::vector<std::string> const& JsonCondition::getOperatorNames()
{
    static std::vector<std::string> const names{"eq", "ne", "lt", "le", "gt", "ge", "in", "exists"};
    return names;
}
