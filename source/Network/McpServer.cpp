#include "McpServer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>

#include <httplib.h>

#include "Base/StringHelper.h"

namespace
{
    auto constexpr BindAddress = "127.0.0.1";
    auto constexpr EndpointPath = "/mcp";
    auto constexpr DefaultProtocolVersion = "2025-06-18";
    char const* const SupportedProtocolVersions[] = {"2025-11-25", "2025-06-18", "2025-03-26"};
    int constexpr StartupChecks = 2000;
    int constexpr MaxJsonDepth = 32;
    // Tool arguments are small; pictures only travel in replies.
    size_t constexpr MaxBodySizeBytes = 16 * 1024 * 1024;

    // Thrown inside the dispatcher to end a request with a JSON-RPC error; deliberately not a std::exception,
    // so that the catch of tool failures never takes it.
    struct JsonRpcError
    {
        int code;
        std::string message;
    };

    std::string createResultResponse(boost::json::value const& id, boost::json::object result)
    {
        boost::json::object response;
        response["jsonrpc"] = "2.0";
        response["id"] = id;
        response["result"] = std::move(result);
        return boost::json::serialize(response);
    }

    std::string createErrorResponse(boost::json::value const& id, int code, std::string const& message)
    {
        boost::json::object error;
        error["code"] = code;
        error["message"] = message;
        boost::json::object response;
        response["jsonrpc"] = "2.0";
        response["id"] = id;
        response["error"] = std::move(error);
        return boost::json::serialize(response);
    }

    std::optional<boost::json::value> parseStrictJson(std::string const& text)
    {
        boost::json::parse_options options;
        options.max_depth = MaxJsonDepth;
        boost::system::error_code errorCode;
        auto value = boost::json::parse(text, errorCode, boost::json::storage_ptr(), options);
        if (errorCode) {
            return std::nullopt;
        }
        return value;
    }
}

McpServer::McpServer(std::string name, std::string version, std::string instructions, std::vector<McpTool> tools)
    : _name(std::move(name))
    , _version(std::move(version))
    , _instructions(std::move(instructions))
    , _tools(std::move(tools))
{}

McpServer::~McpServer()
{
    stop();
}

bool McpServer::start(int port)
{
    stop();

    auto server = std::make_unique<httplib::Server>();

    // The exclusive use of the port: on Linux SO_REUSEADDR only lets a restart bind over connections in
    // TIME_WAIT and never lets a second socket listen on the port; SO_REUSEPORT, which would, stays off.
    server->set_socket_options([](socket_t socket) {
        int enabled = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &enabled, sizeof(enabled));
    });
    server->set_keep_alive_max_count(1);
    server->set_keep_alive_timeout(1);
    server->set_payload_max_length(MaxBodySizeBytes);

    server->Post(EndpointPath, [this](httplib::Request const& request, httplib::Response& response) {
        if (request.has_header("Origin") && !isOriginAccepted(request.get_header_value("Origin"))) {
            response.status = 403;
            return;
        }
        try {
            auto reply = handleMessage(request.body);
            if (!reply) {
                response.status = 202;
                return;
            }
            response.status = 200;
            response.set_content(*reply, "application/json");
        } catch (...) {
            response.status = 500;
        }
    });
    auto methodNotAllowed = [](httplib::Request const&, httplib::Response& response) {
        response.status = 405;
        response.set_header("Allow", "POST");
    };
    server->Get(EndpointPath, methodNotAllowed);
    server->Delete(EndpointPath, methodNotAllowed);

    if (port != 0) {
        if (!server->bind_to_port(BindAddress, port)) {
            return false;
        }
    } else {
        port = server->bind_to_any_port(BindAddress);
        if (port < 1) {
            return false;
        }
    }

    _port = port;
    _server = std::move(server);
    _thread = std::thread([server = _server.get()] { server->listen_after_bind(); });

    for (int check = 0; check < StartupChecks && !_server->is_running(); ++check) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void McpServer::stop()
{
    if (!_server) {
        return;
    }
    // Also when the accept loop has not reported running yet: stop() closes the socket either way.
    _server->stop();
    if (_thread.joinable()) {
        _thread.join();
    }
    _server.reset();
    _port = 0;
}

int McpServer::getPort() const
{
    return _port;
}

std::string McpServer::getUrl(int port)
{
    return std::string("http://") + BindAddress + ":" + std::to_string(port) + EndpointPath;
}

bool McpServer::isOriginAccepted(std::string const& origin)
{
    if (origin.size() < 3) {
        return false;
    }
    auto schemeEnd = origin.find("://");
    if (schemeEnd == std::string::npos) {
        return false;
    }
    auto rest = origin.substr(schemeEnd + 3);
    if (rest.size() >= 5 && rest.starts_with("[::1]")) {
        return true;
    }
    auto host = rest.substr(0, rest.find_first_of(":/"));
    return host == "localhost" || host == "127.0.0.1";
}

std::optional<std::string> McpServer::handleMessage(std::string const& message) const
{
    auto parsed = parseStrictJson(message);
    if (!parsed) {
        return createErrorResponse(nullptr, -32700, "Parse error");
    }
    if (!parsed->is_object()) {
        return createErrorResponse(nullptr, -32600, "Expected a single JSON-RPC message");
    }
    auto const& request = parsed->get_object();
    auto methodIter = request.find("method");
    auto idIter = request.find("id");
    if (methodIter == request.end() || idIter == request.end()) {
        return std::nullopt;
    }
    auto const& id = idIter->value();
    if (!methodIter->value().is_string()) {
        return createErrorResponse(id, -32600, "Method must be a string");
    }
    boost::json::object params;
    if (auto paramsIter = request.find("params"); paramsIter != request.end() && paramsIter->value().is_object()) {
        params = paramsIter->value().get_object();
    }

    std::string method(methodIter->value().get_string());
    try {
        boost::json::object result;
        if (method == "initialize") {
            result = initialize(params);
        } else if (method == "ping") {
        } else if (method == "tools/list") {
            result = listTools();
        } else if (method == "tools/call") {
            result = callTool(params);
        } else {
            throw JsonRpcError{-32601, "Method not found: " + method};
        }
        return createResultResponse(id, std::move(result));
    } catch (JsonRpcError const& error) {
        return createErrorResponse(id, error.code, error.message);
    }
}

boost::json::object McpServer::initialize(boost::json::object const& params) const
{
    std::string protocolVersion = DefaultProtocolVersion;
    if (auto versionIter = params.find("protocolVersion"); versionIter != params.end() && versionIter->value().is_string()) {
        auto const& requested = versionIter->value().get_string();
        for (auto const& supported : SupportedProtocolVersions) {
            if (requested == supported) {
                protocolVersion = supported;
                break;
            }
        }
    }

    boost::json::object tools;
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

boost::json::object McpServer::callTool(boost::json::object const& params) const
{
    auto nameIter = params.find("name");
    if (nameIter == params.end() || !nameIter->value().is_string()) {
        throw JsonRpcError{-32602, "Missing tool name"};
    }
    std::string name(nameIter->value().get_string());
    auto toolIter = std::find_if(_tools.begin(), _tools.end(), [&](McpTool const& tool) { return tool.name == name; });
    if (toolIter == _tools.end()) {
        throw JsonRpcError{-32602, "Unknown tool: " + name};
    }
    boost::json::object arguments;
    if (auto argumentsIter = params.find("arguments"); argumentsIter != params.end()) {
        if (!argumentsIter->value().is_object()) {
            throw JsonRpcError{-32602, "Tool arguments must be an object"};
        }
        arguments = argumentsIter->value().get_object();
    }

    auto toolResult = invokeTool(*toolIter, arguments);

    boost::json::array content;
    boost::json::object textItem;
    textItem["type"] = "text";
    textItem["text"] = toolResult.text;
    content.emplace_back(std::move(textItem));
    for (auto const& image : toolResult.images) {
        boost::json::object imageItem;
        imageItem["type"] = "image";
        imageItem["data"] = StringHelper::encodeBase64(image.data.data(), image.data.size());
        imageItem["mimeType"] = image.mimeType;
        content.emplace_back(std::move(imageItem));
    }
    boost::json::object result;
    result["content"] = std::move(content);
    result["isError"] = toolResult.isError;
    return result;
}

McpToolResult McpServer::invokeTool(McpTool const& tool, boost::json::object const& arguments)
{
    try {
        if (tool.handler) {
            return tool.handler(arguments);
        }
        if (tool.asyncHandler) {
            auto promise = std::make_shared<std::promise<McpToolResult>>();
            auto future = promise->get_future();
            auto delivered = std::make_shared<std::atomic_flag>();
            tool.asyncHandler(arguments, [promise, delivered](McpToolResult const& result) {
                if (!delivered->test_and_set()) {
                    promise->set_value(result);
                }
            });
            return future.get();
        }
        throw std::runtime_error("The tool has no handler.");
    } catch (std::exception const& exception) {
        return McpToolResult::error(exception.what());
    }
}
