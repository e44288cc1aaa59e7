/*
 * Turns the exception of a failed list build into two texts: a log line with the technical cause,
 * and a sentence for the user that tells a memory shortage apart from other failures.
 * BrowserController's refresh calls report directly because it also keeps the sentence as its
 * refresh error; reportInDialog is for callers that want it shown at once.
 */
#include "BrowserBuildFailure.h"

#include <new>

#include "Base/KivoException.h"
#include "Base/LoggingService.h"
#include "Gui/Areas/BrowserHandlers.h"

namespace
{
    // The library's "std::bad_alloc" says nothing to a reader of the log.
    std::string getExceptionText(std::exception_ptr const& failure)
    {
        // Rethrowing is the way to reach the type behind the pointer, so failure must not be null.
        // std::bad_alloc derives from std::exception and has to be caught first.
        try {
            std::rethrow_exception(failure);
        } catch (std::bad_alloc const&) {
            return "there was not enough memory for it";
        } catch (std::exception const& exception) {
            return exception.what();
        } catch (...) {
            return "an exception of unknown type";
        }
    }
}

std::string BrowserBuildFailure::getListName(WorkspaceId const& id)
{
    std::string resources = id.resourceType == NetworkResourceType_Genome ? "genomes" : "simulations";
    switch (id.workspaceType) {
    case WorkspaceType_Community:
        return "the server's public " + resources;
    case WorkspaceType_Featured:
        return "the server's featured " + resources;
    case WorkspaceType_Private:
        return "your " + resources + " on the server";
    // From here on the lists are not the server's own, and the autosaves are named alike for both
    // resource types.
    case WorkspaceType_Local:
        return "the " + resources + " on this computer";
    case WorkspaceType_Autosave:
        return "the autosaves on this computer";
    case WorkspaceType_Liked:
        return "the liked " + resources;
    default:
        return "the " + resources;
    }
}

std::string BrowserBuildFailure::report(std::string const& listName, std::exception_ptr const& failure, bool previousListKept)
{
    auto memoryShortage = isMemoryShortage(failure);
    // Logged on each call, whether or not the caller shows the returned sentence.
    LoggingService::get()->log(LogPriority::Important, "browser: the list of " + listName + " could not be built: " + getExceptionText(failure));
    auto reason = memoryShortage ? "there was not enough memory for it." : "its folder tree could not be built.";
    return "The list of " + listName + " could not be shown: " + reason + (previousListKept ? " The previous list is kept." : "");
}

void BrowserBuildFailure::reportInDialog(std::string const& listName, std::exception_ptr const& failure, bool previousListKept)
{
    BrowserHandlers::get().showErrors("Error", {PersisterErrorInfo{.message = report(listName, failure, previousListKept)}});
}
