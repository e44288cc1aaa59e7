/*
 * Builds the sentence that names the copies given up for a task, or an empty string when there are
 * none.
 */
#include "Engine/Interface/CopiesGivenUp.h"

std::string describeCopiesGivenUp(std::vector<std::string> const& copies, std::string const& task)
{
    if (copies.empty()) {
        return "";
    }
    std::string listed;
    for (size_t index = 0; index < copies.size(); ++index) {
        if (index > 0) {
            // Three copies read "a, b and c".
            listed += index + 1 == copies.size() ? " and " : ", ";
        }
        listed += copies[index];
    }
    return " To find memory for " + task + ", kivo gave up " + listed + ".";
}
