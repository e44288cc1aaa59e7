#include "SerializationScope.h"

#include <new>
#include <stdexcept>
#include <utility>

#include "ArchiveFailureText.h"

namespace cereal
{
    constinit thread_local bool scopeReadFailed = false;
    constinit thread_local ActiveBlob* innermostBlob = nullptr;
    constinit thread_local RecordInReading const* recordInReading = nullptr;

    namespace
    {
        constinit thread_local bool scopeReadFailedForMemory = false;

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
            scopeReadFailedForMemory = false;
        }
        scopeReadFailed = true;
    }

    void recordScopeReadFailure(char const* reason) noexcept
    {
        try {
            recordScopeReadFailure(std::string(reason));
        } catch (...) {
            recordScopeMemoryShortage();
        }
    }

    void recordScopeReadFailure(std::exception const& failure) noexcept
    {
        try {
            recordScopeReadFailure(describeArchiveFailure(failure));
        } catch (...) {
            recordScopeMemoryShortage();
        }
    }

    void recordScopeMemoryShortage() noexcept
    {
        if (!scopeReadFailed) {
            scopeReadFailureReason().clear();
            scopeReadFailedForMemory = true;
        }
        scopeReadFailed = true;
    }

    void clearScopeReadFailure()
    {
        scopeReadFailed = false;
        scopeReadFailedForMemory = false;
        scopeReadFailureReason().clear();
    }

    void throwScopeReadFailure(std::string const& prefix)
    {
        if (scopeReadFailedForMemory) {
            throw std::bad_alloc();
        }
        throw std::runtime_error(prefix + scopeReadFailureReason());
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
