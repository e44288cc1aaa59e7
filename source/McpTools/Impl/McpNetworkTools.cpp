/*
 * Offers the resources of the KIVO server as asynchronous tools. A call checks its arguments and
 * then hands a persister task two steps: one schedules the request, the other turns the fetched
 * data into the reply. Whatever throws before the task is reached never becomes a request.
 * listResources alone fills _resources, in which downloadResource looks up an id, so a download
 * needs a completed listing before it. getTools has to run first because it sets the _context that
 * downloads and uploads use, and those two also share one download cache.
 */
#include "McpNetworkTools.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <stdexcept>

#include "Base/StringHelper.h"
#include "Base/VersionCheckService.h"
#include "McpFilePaths.h"
#include "McpTextResult.h"
#include "McpToolFactory.h"
#include "Network/McpArguments.h"
#include "Network/NetworkService.h"
#include "Persister/Interface/PersisterFacade.h"
#include "Persister/Interface/SerializerService.h"

namespace
{
    // Used both in the tool's published schema and when the argument is read, so the range a
    // caller is told and the range that is applied stay the same.
    int constexpr MaxResultsLimit = 500;
    int constexpr DefaultMaxResults = 50;
    size_t constexpr MaxListedDescriptionBytes = 200;
    // A version text of the server may be of any length; a reply quotes its start.
    size_t constexpr MaxQuotedVersionBytes = 40;
    auto constexpr GenomeFileEnding = ".genome";

    // Of the entries of a known kind (isOfKnownKind) only.
    std::string typeText(_NetworkResourceRawTO const& resource)
    {
        // Two-way choice: whatever is not a genome is called a simulation. That holds because
        // listResources removes unknown kinds from _resources before an entry gets here.
        return resource.resourceType == NetworkResourceType_Genome ? "genome" : "simulation";
    }

    // The returned words are the values of the 'workspace' argument, and buildResourceList
    // compares them literally. A changed word here must be changed in the enum of getTools too, or
    // the filter finds nothing.
    std::string workspaceText(_NetworkResourceRawTO const& resource)
    {
        switch (resource.workspaceType) {
        case WorkspaceType_Community:
            return "community";
        case WorkspaceType_Featured:
            return "kivo_project";
        // Private has no case of its own; it shares the default, which is sound only for entries
        // of a known workspace type.
        default:
            return "private";
        }
    }

    boost::json::object toListEntry(_NetworkResourceRawTO const& resource)
    {
        auto description = resource.description;
        // Keeps a long listing small. The limit counts bytes without the added mark: a description
        // of 250 bytes is listed with 204, the first 200 and the four of " ...", while one of
        // exactly 200 stays whole.
        if (description.size() > MaxListedDescriptionBytes) {
            description = description.substr(0, MaxListedDescriptionBytes) + " ...";
        }
        boost::json::object entry;
        entry["id"] = resource.id;
        entry["type"] = typeText(resource);
        entry["name"] = resource.resourceName;
        entry["description"] = description;
        entry["user"] = resource.userName;
        entry["workspace"] = workspaceText(resource);
        entry["timestamp"] = resource.timestamp;
        entry["version"] = resource.version;
        entry["downloads"] = resource.numDownloads;
        entry["likes"] = resource.getTotalReactions();
        // The same particle count is given under a name that fits the kind: objects for a
        // simulation, nodes for a genome. A genome has no world size in its entry.
        if (resource.resourceType == NetworkResourceType_Simulation) {
            entry["world_width"] = resource.width;
            entry["world_height"] = resource.height;
            entry["objects"] = resource.particles;
        } else {
            entry["nodes"] = resource.particles;
        }
        return entry;
    }

    // Appended to the reply of a download: the file was read by its own version, so the resource is loaded
    // either way, and the caller learns what the server's version of it says.
    std::string describeVersionWarning(std::string const& versionText)
    {
        // Three outcomes: unreadable version, newer version, or an empty text when there is
        // nothing to tell. Both warnings begin with a space because the callers append them
        // directly behind a finished sentence.
        auto const& versionCheck = VersionCheckService::get();
        auto const version = versionCheck.parseVersion(versionText);
        if (!version) {
            return " Warning: the server gives '" + StringHelper::truncate(versionText, MaxQuotedVersionBytes, 1)
                + "' as its version, which cannot be read, so it might not work as expected.";
        }
        if (versionCheck.isVersionNewer(version)) {
            return " Warning: it was created with the newer KIVO version " + versionText + " and might not work as expected.";
        }
        return "";
    }
}

McpNetworkTools& McpNetworkTools::get()
{
    // Built on the first call and kept until the program ends, so the tasks, the last listing and
    // the cache outlast a single tool call.
    static McpNetworkTools instance;
    return instance;
}

std::vector<McpTool> McpNetworkTools::getTools(McpToolContext& context)
{
    // Only the address is kept, so the context has to live as long as the tools can be called.
    // Until this line has run, _context is null and a download's reply or an upload would
    // dereference it.
    _context = &context;

    // The property objects are built up front because the tool list below moves each of them into
    // its tool; they are empty or unspecified afterwards and must not be reused.
    boost::json::object listProperties;
    listProperties["resource_type"] = McpArguments::createEnumProperty("Only list resources of this type", {"simulation", "genome"});
    listProperties["workspace"] = McpArguments::createEnumProperty("Only list resources of this workspace", {"community", "kivo_project", "private"});
    listProperties["filter"] = McpArguments::createStringProperty("Only list resources whose name, user name, description or timestamp contains this text");
    listProperties["max_results"] = McpArguments::createIntegerProperty(
        "Maximum number of resources to return, default: " + std::to_string(DefaultMaxResults), 1, MaxResultsLimit);
    boost::json::object downloadProperties;
    downloadProperties["resource_id"] = McpArguments::createStringProperty("Id of the resource as returned by list_network_resources");
    downloadProperties["genome_file_path"] = McpArguments::createStringProperty(
        "For genomes: absolute path of the genome file to write, must end with .genome");
    downloadProperties["overwrite"] = McpArguments::createBooleanProperty("For genomes: overwrite an existing file. Default: false");
    boost::json::object uploadProperties;
    uploadProperties["name"] = McpArguments::createStringProperty("Name of the simulation");
    uploadProperties["description"] = McpArguments::createStringProperty("Description of the simulation");
    uploadProperties["folder"] = McpArguments::createStringProperty("Folder, subfolders are separated by '/'. Default: no folder");

    McpToolFactory factory(*this);
    return {
        factory.createAsyncTool(
            "list_network_resources",
            "Fetches the simulations and genomes available on the KIVO server: shared by the community, provided by the KIVO project and, if the "
            "user is logged in, stored in the private workspace of the user. The newest resources come first. Call it before "
            "download_network_resource.",
            std::move(listProperties),
            {},
            &McpNetworkTools::listResources),
        factory.createAsyncTool(
            "download_network_resource",
            "Downloads a simulation or genome from the KIVO server. A simulation replaces the current simulation in KIVO. A genome is saved to a "
            "genome file (*.genome), from which create_seed can create creatures.",
            std::move(downloadProperties),
            {"resource_id"},
            &McpNetworkTools::downloadResource),
        factory.createAsyncTool(
            "upload_simulation",
            "Uploads the current simulation to the private workspace of the logged-in user on the KIVO server. The simulation is not shared "
            "with the community. The user has to be logged in to the KIVO server.",
            std::move(uploadProperties),
            {"name"},
            &McpNetworkTools::uploadSimulation),
    };
}

void McpNetworkTools::process()
{
    // Advances the three tasks independently, so the state of one does not decide whether the
    // others are processed.
    _listTask.process();
    _downloadTask.process();
    _uploadTask.process();
}

bool McpNetworkTools::hasRunningRequests() const
{
    return _listTask.isRunning() || _downloadTask.isRunning() || _uploadTask.isRunning();
}

void McpNetworkTools::discardWaitingRequests()
{
    _listTask.discardWaiting();
    _downloadTask.discardWaiting();
    _uploadTask.discardWaiting();
}

DownloadCachePtr McpNetworkTools::getSimulationCache()
{
    // Created on first use and then handed out again as the same shared object. Downloads and
    // uploads therefore see each other's cached data, and a request that holds the pointer keeps
    // the cache alive.
    if (!_simulationCache) {
        _simulationCache = std::make_shared<DownloadCache>();
    }
    return _simulationCache;
}

// Works on the stored listing and sends no request, which lets listResources use it twice: first
// to test the arguments, later to build the reply.
McpToolResult McpNetworkTools::buildResourceList(boost::json::object const& arguments) const
{
    auto resourceType = McpArguments::getOptionalString(arguments, "resource_type");
    auto workspace = McpArguments::getOptionalString(arguments, "workspace");
    auto filter = McpArguments::getOptionalString(arguments, "filter");
    auto maxResults = McpArguments::getOptionalInt(arguments, "max_results", 1, MaxResultsLimit).value_or(DefaultMaxResults);

    int matching = 0;
    boost::json::array entries;
    for (auto const& resource : _resources) {
        // An absent argument filters nothing. The three filters are combined, so an entry has to
        // pass each one that is given; a type text other than the two known ones matches no entry.
        if (resourceType && *resourceType != typeText(*resource)) {
            continue;
        }
        if (workspace && *workspace != workspaceText(*resource)) {
            continue;
        }
        // The description is searched in full, not in its shortened form, so an entry can match by
        // words that lie behind the 200 bytes shown in the reply.
        if (filter && !resource->matchWithFilter(*filter) && !StringHelper::containsCaseInsensitive(resource->description, *filter)) {
            continue;
        }
        // Counted before the limit is applied, so the caller can tell that the list was cut: with
        // 120 matches and the default limit, matching_resources is 120 and resources holds 50
        // entries.
        ++matching;
        if (static_cast<int>(entries.size()) < maxResults) {
            entries.emplace_back(toListEntry(*resource));
        }
    }
    boost::json::object result;
    result["matching_resources"] = matching;
    result["resources"] = std::move(entries);
    // The number covers the whole listing, whatever filters were given, and the two keys are
    // missing when nothing was left out.
    if (_numLeftOut > 0) {
        result["left_out_resources"] = _numLeftOut;
        result["left_out_reason"] = "of a type or workspace that this KIVO version does not know";
    }
    return textResult(McpArguments::toCompactJson(result));
}

void McpNetworkTools::listResources(boost::json::object const& arguments, McpToolCompletion const& onDone)
{
    // The result is dropped on purpose: the call is made for its exceptions. Arguments that cannot
    // be read fail here at once instead of after a round trip to the server.
    buildResourceList(arguments);
    _listTask.execute(
        [](SenderId const& senderId) {
            return getPersisterFacade()->scheduleGetNetworkResources(RequestSender{senderId, true, true}, GetNetworkResourcesRequestData{});
        },
        [this, arguments](PersisterRequestId const& requestId) {
            // Replaces the previous listing as a whole. References and iterators into the old
            // _resources end here, which is why downloadResource passes copies to its task.
            _resources = std::move(getPersisterFacade()->fetchGetNetworkResourcesData(requestId).resourceTOs);
            // As in the browser: an entry of a kind this version does not know is neither listed nor downloaded.
            auto known = std::stable_partition(_resources.begin(), _resources.end(), [](auto const& resource) { return resource->isOfKnownKind(); });
            // Has to be taken before the erase, after which the distance would be zero. With 10
            // fetched entries of which 2 are unknown, known points at the ninth and the result is
            // 2.
            _numLeftOut = static_cast<int>(std::distance(known, _resources.end()));
            _resources.erase(known, _resources.end());
            // Newest first, so that the limit in buildResourceList cuts off the oldest matches.
            // Entries with equal timestamps have no fixed order among themselves.
            std::sort(_resources.begin(), _resources.end(), [](auto const& left, auto const& right) { return left->timestamp > right->timestamp; });
            return buildResourceList(arguments);
        },
        onDone);
}

void McpNetworkTools::downloadResource(boost::json::object const& arguments, McpToolCompletion const& onDone)
{
    auto resourceId = McpArguments::getString(arguments, "resource_id");
    auto givenPathText = McpArguments::getOptionalString(arguments, "genome_file_path");
    auto overwrite = McpArguments::getOptionalBool(arguments, "overwrite").value_or(false);
    auto resourceIter = std::find_if(_resources.begin(), _resources.end(), [&](auto const& resource) { return resource->id == resourceId; });
    if (resourceIter == _resources.end()) {
        throw std::invalid_argument("The resource '" + resourceId + "' is unknown. Call list_network_resources first.");
    }
    // Valid only during this call, as a later listing may replace the vector while the download is
    // still waiting. The steps below capture requestData and the path by value for that reason.
    auto const& resource = **resourceIter;
    auto resourceType = resource.resourceType;

    // Stays empty for a simulation, and the start step uses this to skip the file check. A path
    // given for a simulation is therefore ignored, not refused.
    std::string pathText;
    std::filesystem::path path;
    if (resourceType == NetworkResourceType_Genome) {
        if (!givenPathText) {
            throw std::invalid_argument("The resource '" + resourceId + "' is a genome: give 'genome_file_path', the file to write it to.");
        }
        pathText = *givenPathText;
        if (pathText.size() < 7 || !pathText.ends_with(GenomeFileEnding)) {
            throw std::invalid_argument(std::string("The genome file name must end with '") + GenomeFileEnding + "'.");
        }
        path = McpArguments::getFilePath(arguments, "genome_file_path");
        requireExistingFolder(path);
    }
    DownloadNetworkResourceRequestData requestData{
        .resourceId = resource.id,
        .resourceName = resource.resourceName,
        .resourceVersion = resource.version,
        .resourceType = resourceType,
        .downloadCache = getSimulationCache()};

    // A download that waited may find the genome file written by the one before it.
    _downloadTask.executeWithLaterReply(
        [requestData, path, pathText, overwrite](SenderId const& senderId) {
            // Runs when the request is about to be scheduled, not when the tool is called, so the
            // answer fits the state of the disk at that time.
            if (!pathText.empty() && isExistingPath(path, pathText) && !overwrite) {
                throw std::invalid_argument("The file '" + pathText + "' already exists. Set 'overwrite' to replace it.");
            }
            return getPersisterFacade()->scheduleDownloadNetworkResource(RequestSender{senderId, true, true}, requestData);
        },
        [this, path, pathText](PersisterRequestId const& requestId, McpToolCompletion const& reply) {
            auto result = getPersisterFacade()->fetchDownloadNetworkResourceData(requestId);
            auto warning = describeVersionWarning(result.resourceVersion);
            // The branch follows the type in the fetched result, which also tells which
            // alternative resourceData holds; std::get would throw on the other one.
            if (result.resourceType == NetworkResourceType_Genome) {
                if (!SerializerService::get().serializeGenomeToFile(path, std::get<GenomeDesc>(result.resourceData))) {
                    throw std::runtime_error("The genome could not be saved to '" + pathText + "'. " + SerializerService::getLastErrorMessage());
                }
                _context->showMessage("Genome downloaded");
                reply(textResult("Downloaded the genome '" + result.resourceName + "' and saved it to '" + pathText + "'." + warning));
                return;
            }
            auto& simulation = std::get<SimulationDesc>(result.resourceData);
            // Read before the simulation is moved into loadSimulation, after which its members can
            // no longer be relied on.
            auto worldSize = simulation._worldSize;
            // The outcome arrives through the callback, so it captures name, size, warning and
            // reply by value: the local result may be gone by then. A null failure means that the
            // simulation was loaded.
            _context->loadSimulation(std::move(simulation), [this, name = result.resourceName, worldSize, warning, reply](std::exception_ptr failure) {
                if (failure) {
                    reply(McpPersisterTask::describeFailure(failure));
                    return;
                }
                // The loaded simulation has replaced the world that the earlier selection referred
                // to, so the context is told before the reply goes out.
                _context->onSelectionChanged();
                _context->showMessage(name);
                reply(textResult(
                    "Downloaded and loaded the simulation '" + name + "' with a world size of " + std::to_string(worldSize.x) + " x "
                    + std::to_string(worldSize.y) + ". The simulation is paused." + warning));
            });
        },
        onDone);
    _context->showMessage("Downloading ...");
}

void McpNetworkTools::uploadSimulation(boost::json::object const& arguments, McpToolCompletion const& onDone)
{
    auto name = McpArguments::getString(arguments, "name");
    if (name.empty()) {
        throw std::invalid_argument("'name' must not be empty.");
    }
    auto description = McpArguments::getOptionalString(arguments, "description").value_or("");
    auto folder = McpArguments::getOptionalString(arguments, "folder").value_or("");
    // Tested before the screenshot, so that a user who is not logged in gets the refusal without a
    // picture being taken for nothing.
    if (!NetworkService::get().isLoggedIn()) {
        throw std::runtime_error("The user is not logged in to the KIVO server.");
    }
    // Picture, zoom and view centre are all taken during the call. They belong to the same view
    // even if the upload has to wait for an earlier one and the user moves on meanwhile.
    auto preview = _context->takeScreenshot();
    if (!preview) {
        throw std::runtime_error("The preview picture of the simulation could not be created.");
    }
    UploadNetworkResourceRequestData requestData{
        .folder = folder,
        .name = name,
        .description = description,
        .workspaceType = WorkspaceType_Private,
        .downloadCache = getSimulationCache(),
        .payload = SimulationUploadPayload{
            .zoom = _context->getZoom(), .center = _context->getViewCenter(), .previewPicture = *preview, .simulationFile = std::nullopt}};

    _uploadTask.execute(
        [requestData](SenderId const& senderId) {
            return getPersisterFacade()->scheduleUploadNetworkResource(RequestSender{senderId, true, true}, requestData);
        },
        [this, name](PersisterRequestId const& requestId) {
            auto const result = getPersisterFacade()->fetchUploadNetworkResourceData(requestId);
            // Informs the context only; _resources is left as it was. The uploaded simulation can
            // be downloaded through these tools once list_network_resources has been called again.
            _context->onNetworkResourcesChanged();
            _context->showMessage("Simulation uploaded");
            return textResult("Uploaded the simulation '" + name + "' to the private workspace." + describeCopiesGivenUp(result.copiesGivenUp, "the upload"));
        },
        onDone);
    _context->showMessage("Uploading ...");
}
