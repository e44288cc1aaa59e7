#include "SerializationScope.h"

namespace cereal
{
    constinit thread_local bool scopeReadFailed = false;
    constinit thread_local ActiveBlob* innermostBlob = nullptr;
    constinit thread_local RecordInReading const* recordInReading = nullptr;

    namespace
    {
        std::string& scopeReadFailureReason()
        {
            thread_local std::string reason;
            return reason;
        }
    }

    std::string const& getScopeReadFailureReason()
    {
        return scopeReadFailureReason();
    }

    void recordScopeReadFailure(std::string const& reason)
    {
        if (!scopeReadFailed) {
            scopeReadFailureReason() = reason;
        }
        scopeReadFailed = true;
    }

    void clearScopeReadFailure()
    {
        scopeReadFailed = false;
        scopeReadFailureReason().clear();
    }
}
