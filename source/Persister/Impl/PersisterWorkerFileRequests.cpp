/*
 * Serves the requests that deal with simulation files, the local library and the running world. A
 * save first reads the world into a SimulationDesc, with SaveMemoryRelief handling the large
 * content, and then has SerializerService write it; a load goes the other way and may put the
 * world into the engine. Handlers that read the running world hold _simulationUse shared, while
 * the save that closes the engine holds it alone and must bring the world back if writing fails.
 * Failures become error texts here, with lack of memory told apart from other causes.
 */
#include "PersisterWorker.h"

#include <cstring>
#include <exception>
#include <new>
#include <optional>

#include "Base/KivoException.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Engine/Interface/SimulationSessionService.h"
#include "Persister/Interface/SerializerService.h"
#include "Persister/Library/LocalLibraryService.h"

#include "SaveMemoryRelief.h"
#include "SimulationInFacade.h"
#include "UniqueSimulationPath.h"

namespace
{
    std::string const SavingReadError = "The simulation could not be saved because no valid data could be obtained from the GPU.";
    // The save that ends the session leaves it to its caller to say what becomes of the world.
    std::string const SavingReadMemoryReason =
        "The simulation could not be saved because there was not enough memory to read the world for it, even after kivo gave back what it "
        "could spare.";
    // Built from the constant above, so it has to stay below it: constants of one file are
    // initialised in the order of their definition.
    std::string const SavingReadMemoryError = SavingReadMemoryReason + " The world is kept as it was.";
    std::string const SavingWriteError = "The simulation could not be saved because an error occurred when writing the data to the specified file.";

    std::string const SavingMemoryError =
        "The simulation could not be saved because there was not enough memory to write it, even on one thread with the compression that needs least.";

    // The writer's reason follows, so that a user learns what to change (a full disk, a read-only folder). A lack of
    // memory is no error of writing: the file was never begun.
    std::string describeWriteFailure()
    {
        // Reads the state of the last failure, so it has to be called right after the failed
        // write, before the serializer is used again.
        if (SerializerService::isLastFailureMemoryShortage()) {
            return SavingMemoryError;
        }
        return SavingWriteError + " " + SerializerService::getLastErrorMessage();
    }

    std::string getProjectName(SimulationParameters const& parameters)
    {
        // Has to stay a reference: by value an array would decay to a pointer, and sizeof would
        // give the size of the pointer. The bound also covers a name that fills the array without
        // a terminating zero.
        auto const& name = parameters.projectName.baseValue;
        return std::string(name, strnlen(name, sizeof(name)));
    }

    std::string describeGivenUp(std::optional<SaveMemoryRelief> const& relief)
    {
        // There is no relief yet if the failure came before it was made, for instance because no
        // facade is registered; then nothing was given up.
        return relief ? relief->describeGivenUp() : std::string();
    }

    // Throws instead of returning null, so callers can use the result directly. They call it
    // inside their try blocks, which turn the exception into the error of the request.
    SimulationFacadePtr getSimulationFacade()
    {
        auto result = SimulationFacade::get();
        if (!result) {
            throw KivoException("No simulation facade is registered.");
        }
        return result;
    }
}

// Saves while the world stays in the engine. Reading and writing have separate try blocks, so that
// the error says which of the two failed.
PersisterRequestOutcome _PersisterWorker::saveSimulation(Lock& lock, ConcreteRequest<SaveSimulationRequestData> const& request)
{
    UnlockedScope unlocked(lock);
    // Lets several readers of the world work side by side but waits for a closing save. Declared
    // after the unlocking, so that the wait does not hold the worker's mutex and this lock is
    // released before the mutex is taken again.
    std::shared_lock sharing(_simulationUse);
    auto const& data = request->getData();
    SimulationDesc simulation;
    // Taken before the read, so that it marks the moment of the world and not the end of a long
    // write.
    auto timestamp = std::chrono::system_clock::now();
    // Outside the try block, because the catch blocks and the writing below need it too. It has a
    // value once the first block has passed without an exception.
    std::optional<SaveMemoryRelief> relief;
    try {
        auto facade = getSimulationFacade();
        relief.emplace(facade);
        // Everything but the content comes first; the content follows through the relief, which
        // can give up copies to make room for it.
        simulation = readSimulationBesideContent(*facade, data.zoom, data.center);
        simulation._content = relief->readWorld();
    } catch (std::bad_alloc const&) {
        return makeMemoryError(*request, SavingReadMemoryError + describeGivenUp(relief));
    } catch (std::exception const& exception) {
        return makeError(*request, SavingReadError + " " + exception.what() + describeGivenUp(relief));
    }

    try {
        // Needs the world to be read already, as a generated name contains its time step. The path
        // is settled once, so that the writer goes to the same file however often the relief calls
        // it.
        auto path = data.generateName ? makeUniqueSimulationPath(data.filename, data.namePrefix, simulation._timestep) : data.filename;
        // The second function lets the relief tell a lack of memory from other failures of the
        // writer.
        auto const written = relief->write(
            [&] { return SerializerService::get().serializeSimulationToFile(path, simulation); },
            [] { return SerializerService::isLastFailureMemoryShortage(); });
        if (!written) {
            auto const message = describeWriteFailure() + describeGivenUp(relief);
            return SerializerService::isLastFailureMemoryShortage() ? makeMemoryError(*request, message) : makeError(*request, message);
        }
        return makeResult(
            *request,
            SaveSimulationResultData{
                path,
                getProjectName(simulation._parameters),
                simulation._timestep,
                timestamp,
                SerializerService::getLastSaveCorrections(),
                relief->getCopiesGivenUp()});
    } catch (std::bad_alloc const&) {
        return makeMemoryError(*request, SavingMemoryError + describeGivenUp(relief));
    } catch (...) {
        return makeError(*request, SavingWriteError + describeGivenUp(relief));
    }
}

// Reads the whole file into a description before anything else happens, so a file that cannot be
// read leaves the running world as it is.
PersisterRequestOutcome _PersisterWorker::readSimulation(Lock& lock, ConcreteRequest<ReadSimulationRequestData> const& request)
{
    UnlockedScope unlocked(lock);
    auto const& data = request->getData();
    try {
        SimulationDesc simulation;
        // The reader gives up before the world is touched: a lack of memory reads as when the engine has none.
        if (!SerializerService::get().deserializeSimulationFromFile(simulation, data.filename)) {
            return makeError(
                *request,
                SerializerService::isLastFailureMemoryShortage() ? SimulationSessionService::LoadMemoryShortageMessage
                                                                 : SerializerService::getLastErrorMessage());
        }
        auto corrections = SerializerService::getLastLoadCorrections();
        // Without this flag the engine is not needed: the file is only read and handed to the
        // caller, even if no facade is registered.
        if (data.applyToSimulation) {
            putSimulationInPlace(*getSimulationFacade(), simulation);
        }
        // The description is moved away only here, after putSimulationInPlace has used it. The
        // result carries just the last part of the path: "saves/a.sim" gives "a.sim".
        return makeResult(*request, ReadSimulationResultData{data.filename.filename(), std::move(simulation), std::move(corrections)});
    } catch (CudaMemoryAllocationException const& exception) {
        return makeError(*request, exception.what());
    } catch (std::bad_alloc const&) {
        return makeError(*request, "Could not load the simulation: there was not enough memory for it.");
    } catch (std::exception const& exception) {
        return makeError(*request, std::string("Could not load the simulation: ") + exception.what());
    } catch (...) {
        return makeError(*request, "Failed to load simulation.");
    }
}

// Writes a world that the holder already has in memory. The engine is not read, so neither
// _simulationUse nor a memory relief is involved, and the list of copies given up stays empty.
PersisterRequestOutcome _PersisterWorker::saveDeserializedSimulation(Lock& lock, ConcreteRequest<SaveDeserializedSimulationRequestData> const& request)
{
    UnlockedScope unlocked(lock);
    auto const& data = request->getData();
    try {
        CHECK(data.simulationHolder);
        auto simulation = data.simulationHolder->getSimulation();
        auto path = data.generateName ? makeUniqueSimulationPath(data.filename, "save_", simulation._timestep) : data.filename;
        if (!SerializerService::get().serializeSimulationToFile(path, simulation)) {
            return makeError(*request, describeWriteFailure());
        }
        SaveDeserializedSimulationResultData result{
            path,
            getProjectName(simulation._parameters),
            simulation._timestep,
            data.simulationHolder->getTimestamp(),
            SerializerService::getLastSaveCorrections(),
            {}};
        // Only after a successful write: if writing fails, the handler returns earlier and the
        // holder keeps its world for another try.
        if (data.resetHolder) {
            data.simulationHolder->reset();
        }
        return makeResult(*request, std::move(result));
    } catch (std::bad_alloc const&) {
        return makeError(*request, SavingMemoryError);
    } catch (...) {
        return makeError(*request, SavingWriteError);
    }
}

PersisterRequestOutcome _PersisterWorker::readLocalLibrary(Lock& lock, ConcreteRequest<ReadLocalLibraryRequestData> const& request)
{
    UnlockedScope unlocked(lock);
    try {
        auto listing = LocalLibraryService::get().readLibrary(request->getData().rootFolder);
        // limitReached is passed on so that the caller can tell a listing that was cut short from
        // a full one.
        return makeResult(*request, ReadLocalLibraryResultData{std::move(listing.simulations), std::move(listing.genomes), listing.limitReached});
    } catch (...) {
        return makeError(*request, "The simulations and genomes of this computer could not be read.");
    }
}

PersisterRequestOutcome _PersisterWorker::getPeakSimulation(Lock& lock, ConcreteRequest<GetPeakSimulationRequestData> const& request)
{
    UnlockedScope unlocked(lock);
    // Keeps the closing save from taking the engine away while the statistics are read.
    std::shared_lock sharing(_simulationUse);
    try {
        getSimulationFacade()->getStatisticsHistory().getCopy();
        return makeResult(*request, GetPeakSimulationResultData{});
    } catch (...) {
        return makeError(*request, "No valid data could be obtained from the GPU.");
    }
}

// The save that ends the program reads the world as the engine closes. Where the file cannot be written then, the
// world goes back into the simulation before the failure is told, so that the program can go on with it.
namespace
{
    // Gives a clause to be put after a colon. The failure must not be null, since rethrowing a
    // null pointer is undefined. Memory is tested first, so that the user reads plain words
    // instead of the exception's own text.
    std::string describeFailure(std::exception_ptr const& failure)
    {
        if (isMemoryShortage(failure)) {
            return "there was not enough memory for it";
        }
        try {
            std::rethrow_exception(failure);
        } catch (std::exception const& exception) {
            return exception.what();
        } catch (...) {
            return "it failed for an unknown reason";
        }
    }

    // Also the read that lost the world as the engine closed, for want of memory to describe it.
    bool isReadMemoryFailure(std::exception_ptr const& failure)
    {
        if (isMemoryShortage(failure)) {
            return true;
        }
        try {
            // Rethrown only to learn the type, as an exception_ptr cannot be asked for it
            // directly.
            std::rethrow_exception(failure);
        } catch (ClosedWorldLostException const&) {
            return true;
        } catch (...) {
            return false;
        }
    }

    std::string describeReadFailure(std::exception_ptr const& failure)
    {
        if (isMemoryShortage(failure)) {
            return SavingReadMemoryReason;
        }
        return "The simulation could not be saved because the world could not be read: " + describeFailure(failure);
    }

    // Text and kind of the error are chosen separately: a ClosedWorldLostException counts as lack
    // of memory, yet unless isMemoryShortage holds for it, the text quotes the exception's own
    // message.
    PersisterRequestOutcome makeReadError(_PersisterRequest const& request, std::exception_ptr const& failure, std::string const& givenUp)
    {
        auto const message = describeReadFailure(failure) + givenUp;
        return isReadMemoryFailure(failure) ? makeMemoryError(request, message) : makeError(request, message);
    }

    // The last resort, as when a load fails: a world of the same size, time step and parameters, without content.
    std::string replaceByEmptyWorld(_SimulationFacade& facade, SimulationDesc const& simulation)
    {
        try {
            facade.closeSimulation();
            facade.newSimulation(simulation._timestep, simulation._worldSize, simulation._parameters);
            return "; an empty world of its size takes its place.";
        } catch (...) {
            // Closed once more, because newSimulation may have got part of the way before it
            // threw.
            facade.closeSimulation();
            return "; not even an empty world of its size could be made.";
        }
    }

    // Empty once the world is back as a load would put it; else why it is not and what took its place.
    std::string bringBack(_SimulationFacade& facade, SimulationDesc const& simulation)
    {
        try {
            putSimulationInPlace(facade, simulation);
            return "";
        } catch (...) {
            // If memory runs out, for example, the text is " The world could not be brought back:
            // there was not enough memory for it; an empty world of its size takes its place."
            return " The world could not be brought back: " + describeFailure(std::current_exception()) + replaceByEmptyWorld(facade, simulation);
        }
    }
}

// Saves the world while the engine closes, so that from then on the description in this method is
// what is left of it. After a successful write it is not put back; the failure paths of the
// writing go through bringBack first.
PersisterRequestOutcome _PersisterWorker::saveSimulationAndClose(Lock& lock, ConcreteRequest<SaveSimulationRequestData> const& request)
{
    UnlockedScope unlocked(lock);
    // Waits until the handlers that read the world are done and keeps new ones out until this
    // method returns, so that none of them meets an engine that is closing or being refilled.
    std::unique_lock alone(_simulationUse);
    auto const& data = request->getData();
    SimulationDesc simulation;
    auto timestamp = std::chrono::system_clock::now();
    // Declared outside the try block, because the failure paths of the writing need it to bring
    // the world back.
    SimulationFacadePtr facade;
    try {
        facade = getSimulationFacade();
        // Has to come before the close, while the engine can still be asked for these parts.
        simulation = readSimulationBesideContent(*facade, data.zoom, data.center);
    } catch (...) {
        // The engine has not been closed yet and no relief exists, so there is nothing to bring
        // back and nothing given up to tell.
        return makeReadError(*request, std::current_exception(), "");
    }

    SaveMemoryRelief relief(facade);
    try {
        simulation._content = relief.readWorldAndClose();
    } catch (...) {
        // No attempt to bring the world back: the assignment did not happen, so the description
        // has no content to restore.
        return makeReadError(*request, std::current_exception(), relief.describeGivenUp());
    }

    try {
        auto path = data.generateName ? makeUniqueSimulationPath(data.filename, data.namePrefix, simulation._timestep) : data.filename;
        auto const written = relief.write(
            [&] { return SerializerService::get().serializeSimulationToFile(path, simulation); },
            [] { return SerializerService::isLastFailureMemoryShortage(); });
        if (!written) {
            // Noted before bringBack runs, so that the kind of the error follows from the failed
            // write and not from anything that happens while the world is restored.
            auto const forLackOfMemory = SerializerService::isLastFailureMemoryShortage();
            auto const reason = describeWriteFailure() + relief.describeGivenUp();
            // bringBack adds nothing if the world is back. Otherwise the message goes on with why
            // it is not and what took its place.
            auto const message = reason + bringBack(*facade, simulation);
            return forLackOfMemory ? makeMemoryError(*request, message) : makeError(*request, message);
        }
        SaveSimulationResultData result;
        result.filename = path;
        result.projectName = getProjectName(simulation._parameters);
        result.timestep = simulation._timestep;
        result.timestamp = timestamp;
        result.corrections = SerializerService::getLastSaveCorrections();
        result.copiesGivenUp = relief.getCopiesGivenUp();
        return makeResult(*request, std::move(result));
    } catch (std::bad_alloc const&) {
        auto const reason = SavingMemoryError + relief.describeGivenUp();
        // The description was not moved from, so it is still whole here and can be put back into
        // the engine.
        return makeMemoryError(*request, reason + bringBack(*facade, simulation));
    } catch (...) {
        auto const reason = SavingWriteError + relief.describeGivenUp();
        return makeError(*request, reason + bringBack(*facade, simulation));
    }
}
