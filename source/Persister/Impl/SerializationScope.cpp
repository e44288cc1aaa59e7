/*
 * Holds the per-thread state through which scopes report what happened while they finished in
 * their destructors, which cannot let an exception out. A failure is recorded in a flag and a
 * reason, and stays until clearScopeReadFailure; throwScopeReadFailure later turns it into an
 * exception. Corrections are gathered apart from failures and handed over by takeReadCorrections,
 * which empties them.
 */
#include "SerializationScope.h"

#include <new>
#include <stdexcept>
#include <utility>

#include "Base/StringHelper.h"

#include "ArchiveFailureText.h"

namespace cereal
{
    constinit thread_local bool scopeReadFailed = false;
    // Head of a chain linked through the outer pointers; ActiveBlobScope puts its entry in front
    // and restores the previous one when it ends.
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

        // The genomes of a lineage share their name, so a world may hold the same cut name thousands of times: the
        // first is told, with the count of the others.
        struct DroppedCutCharacters
        {
            std::string first;
            uint64_t count = 0;
        };
        DroppedCutCharacters& droppedCutCharacters()
        {
            thread_local DroppedCutCharacters dropped;
            return dropped;
        }
    }

    std::string const& getScopeReadFailureReason()
    {
        return scopeReadFailureReason();
    }

    void recordScopeReadFailure(std::string const& reason)
    {
        if (!scopeReadFailed) {
            // The reason is stored before the flag is set. If the copy finds no memory, the flag
            // is still false, so the noexcept overloads can record the shortage as the first
            // failure.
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
            // Clearing needs no memory, so this works when memory has run out.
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

    void noteCutCharacterDropped(std::string sentence)
    {
        auto& dropped = droppedCutCharacters();
        // Compares the count before this call, so only the first sentence is kept while later ones
        // just add to the count.
        if (dropped.count++ == 0) {
            dropped.first = std::move(sentence);
        }
    }

    std::vector<std::string> takeReadCorrections()
    {
        auto result = std::exchange(readCorrections(), {});
        // Resetting the count along with the text lets the next read keep its own first sentence.
        // After five dropped characters the result tells one and counts 4 more.
        auto dropped = std::exchange(droppedCutCharacters(), {});
        if (dropped.count > 0) {
            result.push_back(
                dropped.first
                + (dropped.count > 1 ? " The same holds for " + StringHelper::formatCount(dropped.count - 1, "more name", "more names") + " of the file."
                                     : ""));
        }
        return result;
    }
}
