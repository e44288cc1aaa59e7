#pragma once

#include <string>

namespace Const
{
    // Written into every simulation and genome file and compared by the version check.
    inline std::string const ProgramVersion = "5.0.0-beta.10";
}
