/*
 * Carries a request from the facade to the worker and its outcome back. Requests and results each
 * have an untyped base for queues and lookups, plus a template that adds the payload and is
 * recovered by a dynamic cast. A handler ends by returning a PersisterRequestOutcome, built with
 * makeResult or one of the two error helpers, which copy the request id so that the outcome can be
 * matched to its request.
 */
#pragma once

#include <memory>
#include <string>
#include <variant>

#include "Persister/Interface/PersisterErrorInfo.h"
#include "Persister/Interface/PersisterRequestId.h"
#include "Persister/Interface/RequestSender.h"
#include "Persister/Interface/SenderId.h"

// A scheduled request; the worker tells the kinds apart by the dynamic type of its _ConcreteRequest.
class _PersisterRequest
{
public:
    // Copies what it needs from the sender, so the RequestSender may be gone by the time a worker
    // thread handles the request.
    _PersisterRequest(PersisterRequestId const& requestId, RequestSender const& sender)
        : _requestId(requestId)
        , _senderId(sender.sender)
        , _keepResult(sender.keepResult)
        , _keepErrors(sender.keepErrors)
    {}
    // Makes the class polymorphic, which the dynamic casts to _ConcreteRequest need.
    virtual ~_PersisterRequest() = default;

    PersisterRequestId const& getRequestId() const { return _requestId; }
    SenderId const& getSenderId() const { return _senderId; }
    bool isKeepResult() const { return _keepResult; }
    bool isKeepErrors() const { return _keepErrors; }

private:
    PersisterRequestId _requestId;
    SenderId _senderId;
    bool _keepResult = true;
    bool _keepErrors = true;
};
using PersisterRequest = std::shared_ptr<_PersisterRequest>;

template <typename RequestData>
class _ConcreteRequest : public _PersisterRequest
{
public:
    // Copies the data, because the request outlives the schedule call that passed it in.
    _ConcreteRequest(PersisterRequestId const& requestId, RequestSender const& sender, RequestData const& data)
        : _PersisterRequest(requestId, sender)
        , _data(data)
    {}

    RequestData const& getData() const { return _data; }

private:
    RequestData _data;
};
template <typename RequestData>
using ConcreteRequest = std::shared_ptr<_ConcreteRequest<RequestData>>;

// Knows its request but not the sender; the payload type is visible only in the derived template.
class _PersisterRequestResult
{
public:
    explicit _PersisterRequestResult(PersisterRequestId const& requestId)
        : _requestId(requestId)
    {}
    virtual ~_PersisterRequestResult() = default;

    PersisterRequestId const& getRequestId() const { return _requestId; }

private:
    PersisterRequestId _requestId;
};
using PersisterRequestResult = std::shared_ptr<_PersisterRequestResult>;

template <typename ResultData>
class _ConcreteRequestResult : public _PersisterRequestResult
{
public:
    _ConcreteRequestResult(PersisterRequestId const& requestId, ResultData data)
        : _PersisterRequestResult(requestId)
        , _data(std::move(data))
    {}

    // Returns a mutable reference so that fetchData can move the payload out.
    ResultData& getData() { return _data; }

private:
    ResultData _data;
};

// Unlike a result it also carries the sender id, so that errors can be collected per sender
// without the request at hand.
class _PersisterRequestError
{
public:
    _PersisterRequestError(PersisterRequestId const& requestId, SenderId const& senderId, PersisterErrorInfo info)
        : _requestId(requestId)
        , _senderId(senderId)
        , _info(std::move(info))
    {}
    virtual ~_PersisterRequestError() = default;

    PersisterRequestId const& getRequestId() const { return _requestId; }
    SenderId const& getSenderId() const { return _senderId; }
    // Refers into _info and is valid only as long as this error object lives.
    std::string const& getMessage() const { return _info.message; }
    PersisterErrorInfo const& getInfo() const { return _info; }

private:
    PersisterRequestId _requestId;
    SenderId _senderId;
    PersisterErrorInfo _info;
};
using PersisterRequestError = std::shared_ptr<_PersisterRequestError>;

// What a handler returns: the result or the one error of its request.
using PersisterRequestOutcome = std::variant<PersisterRequestResult, PersisterRequestError>;

// Pass large data with std::move: it is then moved through to the result without a copy. The
// returned pointer converts only to the result alternative of the variant, never to the error.
template <typename ResultData>
PersisterRequestOutcome makeResult(_PersisterRequest const& request, ResultData data)
{
    return std::make_shared<_ConcreteRequestResult<ResultData>>(request.getRequestId(), std::move(data));
}

// Leave refusedByServer at false for failures on this side; it goes unchanged into the info that
// callers get from fetchError.
inline PersisterRequestOutcome makeError(_PersisterRequest const& request, std::string const& message, bool refusedByServer = false)
{
    return std::make_shared<_PersisterRequestError>(
        request.getRequestId(), request.getSenderId(), PersisterErrorInfo{.message = message, .refusedByServer = refusedByServer});
}

// Sets forLackOfMemory as a flag of its own, so callers can tell this case without parsing the
// message. refusedByServer is not named and keeps its default.
inline PersisterRequestOutcome makeMemoryError(_PersisterRequest const& request, std::string const& message)
{
    return std::make_shared<_PersisterRequestError>(
        request.getRequestId(), request.getSenderId(), PersisterErrorInfo{.message = message, .forLackOfMemory = true});
}
