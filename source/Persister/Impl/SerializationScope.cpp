#include "SerializationScope.h"

namespace cereal
{
    thread_local bool scopeReadFailed = false;
}
