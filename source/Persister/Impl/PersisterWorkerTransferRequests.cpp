#include "PersisterWorker.h"

#include <new>
#include <optional>

#include "Base/LoggingService.h"
#include "Data/Description/GenomeDescInfoService.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Network/NetworkService.h"
#include "Persister/Interface/SerializerService.h"

#include "QueryFailure.h"
#include "SaveMemoryRelief.h"
#include "ServerChangeFailure.h"
#include "SimulationInFacade.h"

namespace
{
    // The server answered and kept nothing: its storage limit is the one reason a person can act on.
    std::string const RefusalReason = "\n\nPossible reason: the total size of your uploads exceeds the allowed storage limit.";

    ServerChangeTexts getTransferTexts(std::string const& infinitive, std::string const& pastParticiple, std::string const& kindWord)
    {
        return {
            .refused = "Failed to " + infinitive + " " + kindWord + ": the server did not accept it." + RefusalReason,
            .subject = "the " + kindWord,
            .pastParticiple = pastParticiple};
    }

    std::string getKindWord(int resourceType)
    {
        return resourceType == 0 ? "simulation" : "genome";
    }

    bool loadGenome(std::string const& content, DownloadNetworkResourceResultData& result)
    {
        GenomeDesc genome;
        if (!SerializerService::get().deserializeGenomeFromString(genome, content)) {
            return false;
        }
        result.resourceData = std::move(genome);
        return true;
    }

    bool loadSimulation(std::string const& content, DownloadNetworkResourceResultData& result)
    {
        SimulationDesc simulation;
        if (!SerializerService::get().deserializeSimulationFromString(simulation, content)) {
            return false;
        }
        result.resourceData = std::move(simulation);
        return true;
    }

    // What the server sent instead of a file, in the words a user can act on: an empty reply or a web page
    // (an error page of a proxy or the server) are told as such, any other file with the reader's reason. The
    // resource is named where its name is known.
    std::string describeUnloadableContent(std::string const& content, std::string const& kindWord, std::string const& name, std::string const& readerReason)
    {
        auto const failure = "Failed to load the " + kindWord + (name.empty() ? std::string() : " '" + name + "'") + ": ";
        auto firstCharacter = content.find_first_not_of(" \t\r\n");
        if (firstCharacter == std::string::npos) {
            return failure + "the server sent an empty file.";
        }
        if (content[firstCharacter] == '<') {
            return failure + "the server sent a web page instead of the file.";
        }
        return failure + readerReason;
    }
}

PersisterRequestOutcome _PersisterWorker::downloadNetworkResource(Lock& lock, ConcreteRequest<DownloadNetworkResourceRequestData> const& request)
{
    UnlockedScope unlocked(lock);
    auto const& data = request->getData();
    DownloadNetworkResourceResultData result;
    result.resourceId = data.resourceId;
    result.resourceName = data.resourceName;
    result.resourceVersion = data.resourceVersion;
    result.resourceType = data.resourceType;

    auto& network = NetworkService::get();
    auto kindWord = getKindWord(data.resourceType);
    std::optional<SimulationDesc> cachedSimulation;
    if (data.resourceType == 0 && data.downloadCache) {
        cachedSimulation = data.downloadCache->find(data.resourceId);
    }
    if (cachedSimulation) {
        LoggingService::get()->log(LogPriority::Important, "browser: get resource with id=" + data.resourceId + " from simulation cache");
        network.incDownloadCounter(data.resourceId);
        result.resourceData = std::move(*cachedSimulation);
        return makeResult(*request, std::move(result));
    }

    std::optional<std::string> loadError;
    auto outcome = network.downloadResource(data.resourceId, [&](std::string const& content) {
        // Nobody waits for a cancelled download any more: its content is not worth the time to read it.
        if (isCancelled(request->getRequestId())) {
            loadError = "The download was cancelled.";
            return false;
        }
        auto deserialized = data.resourceType != 0 ? loadGenome(content, result) : loadSimulation(content, result);
        if (!deserialized) {
            loadError = describeUnloadableContent(content, kindWord, data.resourceName, SerializerService::getLastErrorReason());
        }
        return deserialized;
    });
    if (!outcome.isDone()) {
        return makeError(*request, loadError.value_or(describeQueryFailure("Failed to download " + kindWord + ".", "", outcome)));
    }
    if (data.resourceType == 0 && data.downloadCache) {
        data.downloadCache->insert(data.resourceId, std::get<SimulationDesc>(result.resourceData));
    }
    return makeResult(*request, std::move(result));
}

std::variant<_PersisterWorker::TransferPayload, std::string> _PersisterWorker::prepareTransferPayload(UploadPayload const& payload, TransferTexts const& texts)
{
    TransferPayload result;
    if (auto genomePayload = std::get_if<GenomeUploadPayload>(&payload)) {
        if (genomePayload->genome._genes.empty()) {
            return "There is no valid genome for " + texts.verb + " selected.";
        }
        if (!SerializerService::get().serializeGenomeToString(result.content, genomePayload->genome)) {
            return "The genome could not be serialized for " + texts.verb + ".";
        }
        result.numParticles = GenomeDescInfoService::get().getNumNodes(genomePayload->genome);
        result.picture = genomePayload->previewPicture;
        result.resourceType = 1;
        return result;
    }

    auto const& simulationPayload = std::get<SimulationUploadPayload>(payload);
    SimulationDesc simulation;
    if (simulationPayload.simulationFile) {
        if (!SerializerService::get().deserializeSimulationFromFile(simulation, *simulationPayload.simulationFile)) {
            return "The simulation file could not be read for " + texts.verb + ".";
        }
    } else {
        std::optional<SaveMemoryRelief> relief;
        auto const givenUp = [&] { return relief ? relief->describeGivenUp("the upload") : std::string(); };
        try {
            std::shared_lock sharing(_simulationUse);
            auto facade = SimulationFacade::get();
            if (!facade) {
                throw std::runtime_error("no simulation facade");
            }
            relief.emplace(facade);
            simulation = readSimulationBesideContent(*facade, simulationPayload.zoom, simulationPayload.center);
            simulation._content = relief->readWorld();
        } catch (std::bad_alloc const&) {
            return "The simulation could not be " + texts.pastParticiple + " because there was not enough memory to read the world for it." + givenUp();
        } catch (...) {
            return "The simulation could not be " + texts.pastParticiple + " because no valid data could be obtained from the GPU." + givenUp();
        }
        result.copiesGivenUp = relief->getCopiesGivenUp();
    }
    if (!SerializerService::get().serializeSimulationToString(result.content, simulation)) {
        return "The simulation could not be serialized for " + texts.verb + ".";
    }
    result.size = simulation._worldSize;
    result.numParticles = static_cast<int>(simulation._content._objects.size() + simulation._content._energies.size());
    result.picture = simulationPayload.previewPicture;
    result.simulation = std::move(simulation);
    return result;
}

PersisterRequestOutcome _PersisterWorker::uploadNetworkResource(Lock& lock, ConcreteRequest<UploadNetworkResourceRequestData> const& request)
{
    UnlockedScope unlocked(lock);
    auto const& data = request->getData();
    auto prepared = prepareTransferPayload(data.payload, {"uploading", "uploaded"});
    if (auto message = std::get_if<std::string>(&prepared)) {
        return makeError(*request, *message);
    }
    auto& payload = std::get<TransferPayload>(prepared);

    std::string resourceId;
    auto outcome = NetworkService::get().uploadResource(
        resourceId,
        data.folder + data.name,
        data.description,
        payload.size,
        payload.numParticles,
        payload.content,
        payload.picture,
        payload.resourceType,
        data.workspaceType);
    if (!outcome.isDone()) {
        return makeServerChangeError(*request, outcome, getTransferTexts("upload", "uploaded", getKindWord(payload.resourceType)));
    }
    if (payload.simulation && data.downloadCache) {
        data.downloadCache->insert(resourceId, *payload.simulation);
    }
    return makeResult(*request, UploadNetworkResourceResultData{resourceId, std::move(payload.copiesGivenUp)});
}

PersisterRequestOutcome _PersisterWorker::replaceNetworkResource(Lock& lock, ConcreteRequest<ReplaceNetworkResourceRequestData> const& request)
{
    UnlockedScope unlocked(lock);
    auto const& data = request->getData();
    auto prepared = prepareTransferPayload(data.payload, {"replacing", "replaced"});
    if (auto message = std::get_if<std::string>(&prepared)) {
        return makeError(*request, *message);
    }
    auto& payload = std::get<TransferPayload>(prepared);

    auto outcome = NetworkService::get().replaceResource(data.resourceId, payload.size, payload.numParticles, payload.content, payload.picture, data.announce);
    if (!outcome.isDone()) {
        return makeServerChangeError(*request, outcome, getTransferTexts("replace", "replaced", getKindWord(payload.resourceType)));
    }
    if (payload.simulation && data.downloadCache) {
        data.downloadCache->insert(data.resourceId, *payload.simulation);
    }
    return makeResult(*request, ReplaceNetworkResourceResultData{});
}
