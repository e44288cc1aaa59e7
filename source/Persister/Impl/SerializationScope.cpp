#include "SerializationScope.h"

namespace cereal
{
    constinit thread_local bool scopeReadFailed = false;
}
