/*
 * Builds the descriptions of POST and GET requests that are sent later. Each function wraps a
 * lambda which makes a complete httplib::Request for a given path, so nothing is serialized until
 * the lambda runs, and it runs anew for each path it is given. The form, multipart and query
 * variants read the caller's fields at that moment through a captured reference. The two variants
 * without fields capture nothing and depend on no caller data.
 */
#include "NetworkRequestFunctions.h"

#include <random>

namespace
{
    // Holds 62 characters, the number that makeBoundary takes the remainder by; a change to one
    // needs the other changed too.
    constexpr char const* BoundaryCharacters = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    constexpr int BoundaryRandomLength = 24;

    httplib::Request makeRequest(std::string const& method, std::string const& path)
    {
        httplib::Request result;
        result.method = method;
        result.path = path;
        return result;
    }

    // A boundary that occurs in no part, so no content can end its part early.
    std::string makeBoundary(httplib::MultipartFormDataItems const& items)
    {
        std::random_device randomDevice;
        // Draws again until the candidate is absent from the contents of all items. With its
        // 10-character prefix a boundary has 34 characters, within the 70 that multipart allows.
        while (true) {
            std::string result = "kivo-form-";
            for (int i = 0; i < BoundaryRandomLength; ++i) {
                result += BoundaryCharacters[randomDevice() % 62];
            }
            auto occurs = false;
            for (auto const& item : items) {
                occurs |= item.content.find(result) != std::string::npos;
            }
            if (!occurs) {
                return result;
            }
        }
    }

    // One item "a" with content "1" and boundary "B" gives the line --B, the disposition line, an
    // empty line, 1, and the closing --B--. The empty line ends a part's headers, so it is written
    // even when there is no content type.
    std::string serializeMultipart(httplib::MultipartFormDataItems const& items, std::string const& boundary)
    {
        std::string result;
        for (auto const& item : items) {
            result += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + item.name + "\"";
            // A plain field has no file name; sending an empty one would present it as a file.
            if (!item.filename.empty()) {
                result += "; filename=\"" + item.filename + "\"";
            }
            result += "\r\n";
            if (!item.content_type.empty()) {
                result += "Content-Type: " + item.content_type + "\r\n";
            }
            result += "\r\n" + item.content + "\r\n";
        }
        return result + "--" + boundary + "--\r\n";
    }
}

NetworkRequestDesc NetworkRequestFunctions::postForm(httplib::Params const& params, NetworkRequestEffect effect, NetworkReplyKind replyKind)
{
    auto make = [&params](std::string const& path) {
        auto result = makeRequest("POST", path);
        result.set_header("Content-Type", "application/x-www-form-urlencoded");
        // Encoded on each call, so the body has the values that params holds at that moment.
        result.body = httplib::detail::params_to_query_str(params);
        return result;
    };
    return {.makeRequest = make, .effect = effect, .replyKind = replyKind};
}

NetworkRequestDesc NetworkRequestFunctions::postMultipart(httplib::MultipartFormDataItems const& items, NetworkRequestEffect effect)
{
    auto make = [&items](std::string const& path) {
        auto result = makeRequest("POST", path);
        // Header and body must carry the same boundary, so it is drawn once per request and passed
        // to both.
        auto boundary = makeBoundary(items);
        result.set_header("Content-Type", "multipart/form-data; boundary=" + boundary);
        result.body = serializeMultipart(items, boundary);
        return result;
    };
    return {.makeRequest = make, .effect = effect, .replyKind = NetworkReplyKind::Result};
}

NetworkRequestDesc NetworkRequestFunctions::postWithoutBody(NetworkRequestEffect effect)
{
    auto make = [](std::string const& path) { return makeRequest("POST", path); };
    return {.makeRequest = make, .effect = effect, .replyKind = NetworkReplyKind::Result};
}

NetworkRequestDesc NetworkRequestFunctions::getWithQuery(httplib::Params const& params, NetworkRequestEffect effect, NetworkReplyKind replyKind)
{
    auto make = [&params](std::string const& path) {
        // Without fields the path stays as it is, with no trailing "?".
        if (params.empty()) {
            return makeRequest("GET", path);
        }
        // A redirection may name a target that has a query already.
        auto separator = path.find('?') == std::string::npos ? "?" : "&";
        // With the field n=1, "/list" becomes "/list?n=1" and "/list?a=2" becomes "/list?a=2&n=1".
        return makeRequest("GET", path + separator + httplib::detail::params_to_query_str(params));
    };
    return {.makeRequest = make, .effect = effect, .replyKind = replyKind};
}

NetworkRequestDesc NetworkRequestFunctions::getWithoutQuery(NetworkRequestEffect effect)
{
    auto make = [](std::string const& path) { return makeRequest("GET", path); };
    return {.makeRequest = make, .effect = effect, .replyKind = NetworkReplyKind::Result};
}
