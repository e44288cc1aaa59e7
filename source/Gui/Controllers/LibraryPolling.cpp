/*
 * Maps the state the persister reports for one request to the three outcomes a caller can act on,
 * with an error dialog as a side effect of failure.
 */
#include "LibraryPolling.h"

#include "Gui/Dialogs/GenericMessageDialog.h"
#include "Persister/Interface/PersisterFacade.h"

RequestOutcome pollRequest(PersisterRequestId const& id)
{
    auto persister = getPersisterFacade();
    auto state = persister->getRequestState(id);
    if (!state) {
        return RequestOutcome::Dropped;
    }
    switch (*state) {
    case PersisterRequestStatus::Queued:
    case PersisterRequestStatus::Running:
        return RequestOutcome::Pending;
    case PersisterRequestStatus::Done:
        return RequestOutcome::Done;
    case PersisterRequestStatus::Failed:
        GenericMessageDialog::get().information("Error", persister->fetchError(id).message);
        return RequestOutcome::Dropped;
    }
    // A state without a case above counts as dropped, so each path returns an outcome.
    return RequestOutcome::Dropped;
}
