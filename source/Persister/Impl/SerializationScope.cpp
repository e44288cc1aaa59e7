#include "SerializationScope.h"

#include <utility>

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

        std::vector<std::string>& readCorrections()
        {
            thread_local std::vector<std::string> sentences;
            return sentences;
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

    void noteReadCorrection(std::string sentence)
    {
        readCorrections().emplace_back(std::move(sentence));
    }

    std::vector<std::string> takeReadCorrections()
    {
        return std::exchange(readCorrections(), {});
    }
}
