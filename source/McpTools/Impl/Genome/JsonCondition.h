#pragma once

#include <string>
#include <vector>

#include <boost/json/value.hpp>

#include "JsonPath.h"

// Equality shared by the conditions, the edit operations and the change report: two numbers compare as
// doubles (1, 1.0 and an unsigned 1 are equal); everything else by boost.json's equality, so inside arrays
// and objects a floating-point number only equals a floating-point number.
bool jsonValuesEqual(boost::json::value const& a, boost::json::value const& b);

// One test on the JSON view of a genome, gene or node: it holds when one of the values at the path fulfils
// the comparison; "ne" needs a value and none equal to the operand, "exists" asks for a value other than null.
struct JsonCondition
{
    // In the order of their argument keys "eq", "ne", "lt", "le", "gt", "ge", "in", "exists".
    enum class Operator
    {
        Eq,
        Ne,
        Lt,
        Le,
        Gt,
        Ge,
        In,
        Exists
    };

    JsonPath path;
    Operator op = Operator::Eq;
    boost::json::value value;

    // Never throws: an operand of the wrong kind makes the comparison false ("exists" takes it as true).
    bool isFulfilled(boost::json::value const& document) const;

    // The argument keys, indexed by Operator.
    static std::vector<std::string> const& getOperatorNames();
};
