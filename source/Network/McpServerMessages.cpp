/*
 * Turns the text of one JSON-RPC message, or of a batch, into the text of its answer and an HTTP
 * status. A body goes through parseMessage, then handlePost, which passes a single message to
 * handleSingleMessage and a batch to handleBatch, which calls it for the members in turn. That
 * method checks the envelope, and dispatch runs the method named in it. A request refused in
 * dispatch or below it throws JsonRpcError, which handleSingleMessage turns into an error reply,
 * while the failure of a tool becomes an ordinary result marked as an error. The methods are const
 * or static and may run on several threads at once; the calls in progress are the state they
 * change, through _runningCalls.
 */
#include "McpServer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <future>
#include <optional>
#include <stdexcept>

#include "Base/StringHelper.h"
#include "Base/WorkerThread.h"
#include "ExactJsonParser.h"
#include "JsonText.h"
#include "McpAnswerDelivery.h"
#include "McpArguments.h"
#include "McpChargedJsonMemory.h"
#include "McpChargedParserMemory.h"
#include "McpMemoryShortage.h"
#include "McpProtocol.h"

namespace
{
    // Text nested deeper than this fails to parse, so the client gets "Parse error" with status
    // 400 and nothing of the message runs.
    int constexpr MaxJsonDepth = 32;
    // Names are echoed in refusals; a client may send one of megabytes.
    size_t constexpr MaxEchoedNameBytes = 200;
    int constexpr ParseError = -32700;
    int constexpr InvalidRequest = -32600;
    int constexpr MethodNotFound = -32601;
    int constexpr InvalidParams = -32602;
    // In the range that JSON-RPC leaves to the server.
    int constexpr AnswerTooLarge = -32000;
    // Not -32001, which clients give their own time-outs: a refusal must not read as one.
    int constexpr ServerBusy = -32003;
    auto constexpr ClientLeftMessage = "The call was not run: its client had left.";
    // Both constants stand in where a message has no members or number texts of its own. They live
    // as long as the program, so the pointers and references that handleSingleMessage and callTool
    // take to them stay valid without a copy.
    boost::json::object const NoMembers;
    std::vector<std::string> const NoNumberTexts;

    // Thrown inside the dispatcher to end a request with a JSON-RPC error; deliberately not a std::exception,
    // so that the catch of tool failures never takes it.
    struct JsonRpcError
    {
        int code;
        std::string message;
    };

    boost::json::object createErrorResponse(boost::json::value const& id, int code, std::string const& message)
    {
        boost::json::object error;
        error["code"] = code;
        error["message"] = message;
        boost::json::object response;
        response["jsonrpc"] = "2.0";
        response["id"] = id;
        response["error"] = std::move(error);
        return response;
    }

    // A request id is a string or a number (one that JSON can write back); null, objects, arrays and booleans
    // are not ids.
    bool isValidId(boost::json::value const& id)
    {
        // The parser keeps 7 as int64, 18446744073709551615 as uint64 and 1.5 as a double, so all
        // three kinds have to be asked for.
        return id.is_string() || id.is_int64() || id.is_uint64() || (id.is_double() && std::isfinite(id.get_double()));
    }

    // Takes the pointer from findProgressToken as it is, null included. Unlike an id, a token may
    // not be a double: a call with the token 1.5 runs as if it had not asked for progress.
    bool isValidProgressToken(boost::json::value const* token)
    {
        return token && (token->is_string() || token->is_int64() || token->is_uint64());
    }

    // The pointer leads into params and is valid as long as they are; callTool therefore copies
    // the token before it hands it to the listener.
    boost::json::value const* findProgressToken(boost::json::object const& params)
    {
        auto const* meta = params.if_contains("_meta");
        return meta && meta->is_object() ? meta->get_object().if_contains("progressToken") : nullptr;
    }
}

// Gives no value for text that does not parse, and leaves outOfRangeNumbers as it was in that
// case. Without a charge, as from handleMessage, ordinary heap memory is used and nothing is
// counted.
std::optional<boost::json::value>
McpServer::parseMessage(std::string const& body, std::shared_ptr<McpRequestCharge> const& charge, std::vector<std::string>& outOfRangeNumbers)
{
    boost::json::parse_options options;
    options.max_depth = MaxJsonDepth;
    // The parser's stack of values takes about as much as the parsed form while it parses.
    ExactJsonParser parser(charge ? McpChargedParserMemory::create(charge) : boost::json::storage_ptr(), options);
    // A storage of its own, apart from the parser's working memory: the parsed value leaves this
    // method and goes on using it after the parser is gone.
    auto valueStorage = charge ? McpChargedJsonMemory::create(charge) : boost::json::storage_ptr();
    parser.reset(valueStorage);
    boost::system::error_code errorCode;
    parser.write(body.data(), body.size(), errorCode);
    if (errorCode) {
        return std::nullopt;
    }
    if (charge) {
        charge->countBeyondTheBound();
    }
    outOfRangeNumbers = parser.takeOutOfRangeNumbers();
    return parser.release();
}

// Looks at the form of the message alone, before anything runs: a call with a valid token counts
// even if its tool does not exist. A message without an id does not count, since it gets no reply
// that progress could precede, and neither does a batch, which is no object.
bool McpServer::asksForProgress(boost::json::value const& message)
{
    auto const* request = message.if_object();
    if (!request) {
        return false;
    }
    auto const* method = request->if_contains("method");
    auto const* id = request->if_contains("id");
    auto const* params = request->if_contains("params");
    return method && *method == "tools/call" && id && isValidId(*id) && params && params->is_object()
        && isValidProgressToken(findProgressToken(params->get_object()));
}

// Doubles in their shortest form, so that an id 1.5 comes back as the client wrote it.
std::string McpServer::serializeReply(boost::json::value reply)
{
    return JsonText::write(reply, JsonText::writeShortestDouble);
}

// Written around the result's text, which may be shared with other answers.
McpAnswerText McpServer::createResultReply(boost::json::value const& id, McpAnswerText result)
{
    // The result is put in as it stands, so it must already be valid JSON text. The id is
    // serialized, which quotes and escapes a string. With the id 7 and the result {} the reply is
    // {"jsonrpc":"2.0","id":7,"result":{}}.
    McpAnswerText reply(R"({"jsonrpc":"2.0","id":)" + serializeReply(id) + R"(,"result":)");
    reply.append(std::move(result));
    reply.append("}");
    return reply;
}

std::string McpServer::createBusyReply(std::string const& message)
{
    return serializeReply(createErrorResponse(nullptr, ServerBusy, message));
}

std::string McpServer::createBusyAnswer(std::string const& message)
{
    return createErrorAnswer("503 Service Unavailable", createBusyReply(message));
}

std::string McpServer::createInvalidRequestReply(std::string const& message)
{
    return serializeReply(createErrorResponse(nullptr, InvalidRequest, message));
}

std::string McpServer::createErrorAnswer(std::string const& status, std::string const& reply)
{
    // Content-Length counts bytes, as std::string::size does, so a reply with multi-byte
    // characters is still received to its end. The empty line after the headers has to stay
    // directly before the reply.
    return "HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(reply.size()) + "\r\nConnection: close\r\n\r\n"
        + reply;
}

// Drops the HTTP status, so a refused message still returns its error text; no value stands for
// what would be a 202. With neither a delivery nor a sendNotification, a tool call runs on the
// caller's thread without a watch on a client and without progress.
std::optional<std::string> McpServer::handleMessage(std::string const& message) const
{
    std::vector<std::string> outOfRangeNumbers;
    // Parsing has to come before the context is built, because the context takes over the number
    // texts that it fills in.
    auto const parsed = parseMessage(message, nullptr, outOfRangeNumbers);
    auto body = handlePost(
                    parsed,
                    RequestContext{
                        .protocolVersion = McpProtocol::VersionWithoutHeader,
                        .sessionId = {},
                        .sendNotification = {},
                        .delivery = nullptr,
                        .connection = 0,
                        .requestCharge = nullptr,
                        .withoutThread = false,
                        .outOfRangeNumbers = std::make_shared<std::vector<std::string> const>(std::move(outOfRangeNumbers))})
                    .body;
    if (!body) {
        return std::nullopt;
    }
    return std::move(*body).toString();
}

// Maps the outcome to the HTTP status: 400 for what is no JSON-RPC message, 202 where nothing is
// to be answered, otherwise 200. A JSON-RPC error about a well-formed request, such as an unknown
// method, therefore arrives with 200.
McpServer::PostReply McpServer::handlePost(std::optional<boost::json::value> const& parsed, RequestContext const& context) const
{
    auto invalid = [](int code, std::string const& message) {
        return PostReply{.status = 400, .body = McpAnswerText(serializeReply(createErrorResponse(nullptr, code, message)))};
    };
    auto const& protocolVersion = context.protocolVersion;
    if (!parsed) {
        return invalid(ParseError, "Parse error");
    }
    if (parsed->is_array()) {
        // Asked before the array is opened, so no member of a batch refused here has run.
        if (!McpProtocol::allowsBatches(protocolVersion)) {
            return invalid(InvalidRequest, "Expected a single JSON-RPC message: protocol version " + protocolVersion + " has no batches");
        }
        return handleBatch(parsed->get_array(), context);
    }
    if (!parsed->is_object()) {
        return invalid(InvalidRequest, "Expected a single JSON-RPC message");
    }
    auto message = handleSingleMessage(*parsed, false, context);
    if (!message.reply) {
        return PostReply{.status = 202, .body = std::nullopt};
    }
    return PostReply{.status = message.invalid ? 400 : 200, .body = std::move(message.reply), .startsSession = message.startsSession};
}

// Written member by member, so that the answer takes only the memory of its text and its size is known before
// the next member runs. Members run until the answer has reached the bound; a member that ran keeps its answer
// even past it, since it may have changed the world. The requests after it are refused without being run, and
// where their refusals would take the answer past twice the bound, one refusal without an id stands for the
// rest. Notifications up to there are still taken: they add nothing to the answer, and a client would never
// learn that one was dropped.
McpServer::PostReply McpServer::handleBatch(boost::json::array const& messages, RequestContext const& context) const
{
    // JSON-RPC takes an empty array for an invalid request. It must not reach the end of the
    // method, where a batch that yields no replies is answered with 202.
    if (messages.empty()) {
        return PostReply{.status = 400, .body = McpAnswerText(serializeReply(createErrorResponse(nullptr, InvalidRequest, "Empty batch")))};
    }
    auto const reason = "the answer to the batch would be larger than " + StringHelper::formatByteSize(_maxBatchAnswerBytes)
        + "; send the requests in smaller batches";
    auto const refusal = "Not run: " + reason;
    McpAnswerText answer("[");
    auto empty = true;
    // The commas depend on the replies written, not on the index: a batch of a notification and
    // two requests gives two replies with one comma between them.
    auto append = [&](McpAnswerText text) {
        if (!empty) {
            answer.append(",");
        }
        answer.append(std::move(text));
        empty = false;
    };
    for (size_t index = 0; index < messages.size(); ++index) {
        // Measured before the member runs. With the bound of 96 MiB, a member that starts at 95
        // MiB runs and may add 40 MiB; at 135 MiB the next request gets the refusal instead.
        auto const runs = answer.getSizeBytes() < _maxBatchAnswerBytes;
        // The member goes through handleSingleMessage even when it is not to run, so that
        // malformed members still get their own error and notifications are still acted upon.
        auto reply = handleSingleMessage(messages[index], true, context, runs ? std::nullopt : std::optional(refusal)).reply;
        if (!reply) {
            continue;
        }
        // Applies to refusals alone; the reply of a member that ran is appended whatever its size.
        // The reply at hand is dropped here, so its member belongs to the rest: with ten messages
        // and index 7, the last 3 are reported.
        if (!runs && answer.getSizeBytes() + reply->getSizeBytes() >= 2 * _maxBatchAnswerBytes) {
            auto const restCount = messages.size() - index;
            auto const rest = restCount == 1 ? std::string("The last message of the batch was not run: ")
                                             : "The last " + StringHelper::formatCount(restCount, "message") + " of the batch were not run: ";
            append(McpAnswerText(serializeReply(createErrorResponse(nullptr, AnswerTooLarge, rest + reason))));
            break;
        }
        append(std::move(*reply));
    }
    // JSON-RPC wants nothing at all, not an empty array, for a batch without replies.
    if (empty) {
        return PostReply{.status = 202, .body = std::nullopt};
    }
    answer.append("]");
    // Malformed members are reported inside the array. Their invalid flag is not looked at here,
    // so one bad member does not turn the whole answer into a 400.
    return PostReply{.status = 200, .body = std::move(answer)};
}

// The order of the checks matters. The id comes first, because the later errors name it; then the
// version and the method. Notifications leave before the refusal and the dispatch, so they are
// neither answered nor refused. Exceptions other than JsonRpcError and a shortage of memory go on
// to the caller.
McpServer::MessageReply
McpServer::handleSingleMessage(boost::json::value const& message, bool inBatch, RequestContext const& context, std::optional<std::string> const& refusal) const
{
    auto error = [](boost::json::value const& id, int code, std::string const& text) {
        return McpAnswerText(serializeReply(createErrorResponse(id, code, text)));
    };
    auto invalid = [&](boost::json::value const& id, std::string const& text) {
        return MessageReply{.reply = error(id, InvalidRequest, text), .invalid = true};
    };
    if (!message.is_object()) {
        return invalid(nullptr, "Expected a JSON-RPC message object");
    }
    auto const& request = message.get_object();
    auto idIter = request.find("id");
    // An id of null is present but not valid, so such a message is refused and not taken for a
    // notification. The error carries a null id, since the one given cannot be used.
    if (idIter != request.end() && !isValidId(idIter->value())) {
        return invalid(nullptr, "The member 'id' must be a string or a number");
    }
    auto const& id = idIter != request.end() ? idIter->value() : boost::json::value(nullptr);
    // Compared as a JSON value: the number 2.0 is refused just as a missing member is.
    if (auto versionIter = request.find("jsonrpc"); versionIter == request.end() || versionIter->value() != "2.0") {
        return invalid(id, "The member 'jsonrpc' must be \"2.0\"");
    }
    auto methodIter = request.find("method");
    if (methodIter == request.end()) {
        // The answer of a client to a request of a server; this server sends none and takes it silently.
        if (idIter != request.end() && (request.contains("result") || request.contains("error"))) {
            return MessageReply{};
        }
        return invalid(id, "A JSON-RPC request needs a 'method'");
    }
    if (!methodIter->value().is_string()) {
        return invalid(id, "Method must be a string");
    }
    std::string method(methodIter->value().get_string());
    // Read in place: a copy would leave the memory of the requests.
    auto const* params = &NoMembers;
    // Params that are no object, such as an array, are treated as if they had been left out. A
    // "tools/call" with them then ends with "Missing tool name".
    if (auto paramsIter = request.find("params"); paramsIter != request.end() && paramsIter->value().is_object()) {
        params = &paramsIter->value().get_object();
    }

    // Without an id the message is a notification and gets no reply, whatever its method: a
    // "tools/call" sent this way is not run, and an unknown method is ignored.
    if (idIter == request.end()) {
        if (method == "notifications/cancelled") {
            if (auto requestIdIter = params->find("requestId"); requestIdIter != params->end()) {
                _runningCalls.cancel(context.sessionId, requestIdIter->value());
            }
        }
        return MessageReply{};
    }
    if (inBatch && method == "initialize") {
        return MessageReply{.reply = error(id, InvalidRequest, "'initialize' must not be part of a batch"), .invalid = false};
    }
    // Has to stand between the notifications, which are still taken, and the dispatch, which would
    // run the request.
    if (refusal) {
        return MessageReply{.reply = error(id, AnswerTooLarge, *refusal), .invalid = false};
    }
    try {
        auto result = dispatch(method, *params, id, context);
        // Reached when dispatch has returned without throwing, so an "initialize" that fails
        // starts no session.
        return MessageReply{.reply = createResultReply(id, std::move(result)), .invalid = false, .startsSession = method == "initialize"};
    } catch (JsonRpcError const& failure) {
        return MessageReply{.reply = error(id, failure.code, failure.message), .invalid = false};
    } catch (std::exception const& failure) {
        // Exceptions of a tool's handler have already become results in invokeTool. What can
        // arrive here comes from the work around it, such as a std::bad_alloc while the images of
        // a result are encoded.
        if (!McpMemoryShortage::isMemoryShortage(failure)) {
            throw;
        }
        auto const words = McpMemoryShortage::describeRefusal("to take this request");
        McpMemoryShortage::log(words);
        return MessageReply{.reply = error(id, ServerBusy, words), .invalid = false};
    }
}

// Returns the bare result, around which createResultReply writes the envelope. Method names are
// compared exactly, case included.
McpAnswerText
McpServer::dispatch(std::string const& method, boost::json::object const& params, boost::json::value const& id, RequestContext const& context) const
{
    if (method == "initialize") {
        return McpAnswerText(serializeReply(initialize(params)));
    }
    if (method == "ping") {
        return McpAnswerText("{}");
    }
    if (method == "tools/list") {
        McpAnswerText result;
        result.append(_toolList);
        return result;
    }
    if (method == "tools/call") {
        return McpAnswerText(serializeReply(callTool(params, id, context)));
    }
    throw JsonRpcError{MethodNotFound, "Method not found: " + StringHelper::truncate(method, MaxEchoedNameBytes, 1)};
}

boost::json::object McpServer::initialize(boost::json::object const& params) const
{
    // A version that is missing, is not a string or is not supported brings no error: the answer
    // names the default version, and the client decides whether it can go on with it.
    std::string protocolVersion = McpProtocol::DefaultVersion;
    if (auto versionIter = params.find("protocolVersion"); versionIter != params.end() && versionIter->value().is_string()) {
        auto const& requested = versionIter->value().get_string();
        if (McpProtocol::isSupported(requested)) {
            protocolVersion = requested;
        }
    }

    boost::json::object tools;
    // Tells clients not to wait for notifications about a changed tool list.
    tools["listChanged"] = false;
    boost::json::object capabilities;
    capabilities["tools"] = std::move(tools);
    boost::json::object serverInfo;
    serverInfo["name"] = _name;
    serverInfo["version"] = _version;

    boost::json::object result;
    result["protocolVersion"] = protocolVersion;
    result["capabilities"] = std::move(capabilities);
    result["serverInfo"] = std::move(serverInfo);
    if (!_instructions.empty()) {
        result["instructions"] = _instructions;
    }
    return result;
}

// Keeps the order of _tools. A "tools/list" request does not come here, as dispatch answers it
// from _toolList. The schema given out is the one against which invokeTool checks the argument
// names, so clients are told the same names that are enforced.
boost::json::object McpServer::listTools() const
{
    boost::json::array toolArray;
    for (auto const& tool : _tools) {
        boost::json::object entry;
        entry["name"] = tool.name;
        entry["description"] = tool.description;
        entry["inputSchema"] = tool.inputSchema;
        toolArray.emplace_back(std::move(entry));
    }
    boost::json::object result;
    result["tools"] = std::move(toolArray);
    return result;
}

// Throws JsonRpcError for a call that is refused before its tool starts; once the tool runs, its
// failure comes back as a result. The checks that need nothing but the message come first, so that
// a malformed call takes no place among the running ones.
boost::json::object McpServer::callTool(boost::json::object const& params, boost::json::value const& id, RequestContext const& context) const
{
    auto nameIter = params.find("name");
    if (nameIter == params.end() || !nameIter->value().is_string()) {
        throw JsonRpcError{InvalidParams, "Missing tool name"};
    }
    std::string name(nameIter->value().get_string());
    auto toolIter = std::find_if(_tools.begin(), _tools.end(), [&](McpTool const& tool) { return tool.name == name; });
    if (toolIter == _tools.end()) {
        throw JsonRpcError{InvalidParams, "Unknown tool: " + StringHelper::truncate(name, MaxEchoedNameBytes, 1)};
    }
    auto const* argumentsPointer = &NoMembers;
    // Arguments left out count as an empty object, but any other kind of value, null included, is
    // refused.
    if (auto argumentsIter = params.find("arguments"); argumentsIter != params.end()) {
        if (!argumentsIter->value().is_object()) {
            throw JsonRpcError{InvalidParams, "Tool arguments must be an object"};
        }
        argumentsPointer = &argumentsIter->value().get_object();
    }
    auto const& arguments = *argumentsPointer;

    auto const& outOfRangeNumbers = context.outOfRangeNumbers ? *context.outOfRangeNumbers : NoNumberTexts;
    // Handled before the thread check and the registration, so these tools still answer while the
    // server is full or short of threads. With no registration there is no token, so they get a
    // null cancellation.
    if (toolIter->answeredAtOnce) {
        return createCallResult(invokeTool(*toolIter, arguments, nullptr, outOfRangeNumbers));
    }
    // Asked before this call is registered: countCalls would otherwise include the call itself,
    // and the advice for an idle server could not be given.
    if (context.withoutThread) {
        // With no call under way here, the rest of the program holds what the system gives it; waiting for calls to
        // be answered would be no advice.
        auto const retry = _runningCalls.countCalls() == 0 ? ". No other call is under way: send it again in a moment."
                                                           : ". Send it again once some of the requests under way have been answered.";
        throw JsonRpcError{ServerBusy, "The server is busy: " + WorkerThread::describeNoThread("this tool call") + retry};
    }
    // The registration has to stay in scope until the tool has returned. The watch below is
    // declared after it and so is destroyed before it.
    McpRunningCalls::Registration registration(_runningCalls, context.sessionId, id);
    if (!registration.isAdmitted()) {
        throw JsonRpcError{ServerBusy, registration.getRefusal()};
    }
    std::optional<McpAnswerDelivery::ClientWatch> clientWatch;
    if (context.delivery) {
        clientWatch.emplace(*context.delivery, context.connection, registration.getToken());
    }
    // Asked once the watch is in place and before the tool starts, so that a call already
    // cancelled changes nothing. It ends with a tool result, not with a JSON-RPC error.
    if (registration.getToken()->isRequested()) {
        return createCallResult(McpToolResult::error(ClientLeftMessage));
    }
    // Both are needed: a valid token on a request that is answered with one JSON text has no
    // stream to write to, and is ignored.
    if (auto const* progressToken = findProgressToken(params); context.sendNotification && isValidProgressToken(progressToken)) {
        // The function and the token are captured as copies, so the listener does not depend on
        // the message or the context. For the token "a" with 3 of 10 done, the params read
        // {"progressToken":"a","progress":3,"total":10}.
        registration.getToken()->setProgressListener([send = context.sendNotification, token = *progressToken](uint64_t done, uint64_t total) {
            boost::json::object progress;
            progress["progressToken"] = token;
            progress["progress"] = done;
            progress["total"] = total;
            boost::json::object notification;
            notification["jsonrpc"] = "2.0";
            notification["method"] = "notifications/progress";
            notification["params"] = std::move(progress);
            send(notification);
        });
    }
    return createCallResult(invokeTool(*toolIter, arguments, registration.getToken(), outOfRangeNumbers));
}

// The text comes first and is there even when it is empty, so content has at least one item; the
// images follow in their order.
boost::json::object McpServer::createCallResult(McpToolResult const& toolResult)
{
    boost::json::array content;
    boost::json::object textItem;
    textItem["type"] = "text";
    textItem["text"] = toolResult.text;
    content.emplace_back(std::move(textItem));
    for (auto const& image : toolResult.images) {
        boost::json::object imageItem;
        imageItem["type"] = "image";
        // JSON cannot carry raw bytes. Base64 makes four characters of three bytes, so an image of
        // 3 MiB adds 4 MiB to the answer and to the size that handleBatch measures.
        imageItem["data"] = StringHelper::encodeBase64(image.data.data(), image.data.size());
        imageItem["mimeType"] = image.mimeType;
        content.emplace_back(std::move(imageItem));
    }
    boost::json::object result;
    result["content"] = std::move(content);
    result["isError"] = toolResult.isError;
    return result;
}

// Blocks until the tool has its result, whichever kind of handler it has, and turns any
// std::exception on the way into an error result that the client can read.
McpToolResult McpServer::invokeTool(
    McpTool const& tool,
    boost::json::object const& arguments,
    std::shared_ptr<McpCallCancellation> const& cancellation,
    std::vector<std::string> const& outOfRangeNumbers)
{
    // Declared outside the try block, so it covers the checks, the handler, the wait for an
    // asynchronous one and the catch clause. The pointer is null for tools answered at once.
    McpCallCancellation::Scope cancellationScope(cancellation);
    try {
        // Both checks stand before the handlers, so that a call with a wrong argument is refused
        // before the tool has done anything.
        McpArguments::checkArgumentNames(arguments, tool.inputSchema);
        McpArguments::checkNumbersInRange(arguments, outOfRangeNumbers);
        // A tool that has both kinds of handler is run through this one.
        if (tool.handler) {
            return tool.handler(arguments);
        }
        if (tool.asyncHandler) {
            // Shared, because a std::promise cannot be copied while the callback may be, and
            // because the callback may be called once more after this method has returned.
            auto promise = std::make_shared<std::promise<McpToolResult>>();
            auto future = promise->get_future();
            auto delivered = std::make_shared<std::atomic_flag>();
            tool.asyncHandler(arguments, [promise, delivered](McpToolResult const& result) {
                // The first call finds the flag clear and delivers; later ones, even from another
                // thread, do nothing. A second set_value would throw std::future_error into the
                // tool's code.
                if (!delivered->test_and_set()) {
                    promise->set_value(result);
                }
            });
            // Waits without a time limit, so an asyncHandler has to call its callback on every
            // path, cancellation included. Dropping the callback does not end the wait, since the
            // local promise keeps the shared state alive. If the callback was called before
            // asyncHandler returned, the result is there at once.
            return future.get();
        }
        throw std::runtime_error("The tool has no handler.");
    } catch (std::exception const& exception) {
        if (McpMemoryShortage::isMemoryShortage(exception)) {
            auto const words = McpMemoryShortage::describeToolFailure(tool.name);
            McpMemoryShortage::log(words);
            return McpToolResult::error(words);
        }
        // The client reads this text as it is, so exceptions thrown by handlers should be worded
        // for it.
        return McpToolResult::error(exception.what());
    }
}
