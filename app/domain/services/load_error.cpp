/*
 * Turns a caught exception into a LoadError value that can be kept after the exception is gone,
 * and answers from it whether the connection failed and whether there was no network. Both answers
 * look at the recorded kind first and search the text for known phrases only when the kind does
 * not settle it.
 */
#include "app/domain/services/load_error.h"

#include "app/domain/services/api_exception.h"
#include "platform/core/http_client.h"

namespace tessaro {

namespace {

// Matched with their exact letter case.
const char* const kConnectionMarkers[] = {"SocketException",  "Connection refused", "Network is unreachable",
                                          "No route to host", "Failed host lookup", "timed out"};
// Matched in lower case.
const char* const kNoNetworkMarkers[] = {"network is unreachable", "no route to host",
                                         "no address associated", "failed host lookup", "getaddrinfo failed"};

} // namespace

bool LoadError::isConnectionError() const {
    // The kind is enough here; the phrases below catch errors of other kinds whose text still
    // tells of a failed connection.
    if (kind == Kind::Transport || isGatewayFailure())
        return true;
    for (const char* marker : kConnectionMarkers)
        if (text.contains(QLatin1String(marker), Qt::CaseSensitive))
            return true;
    return false;
}

bool LoadError::isNoNetwork() const {
    using Transport = platform::TransportException::Kind;
    // A specific transport kind decides alone, whatever the text says. Only Other, or no transport
    // kind, goes on to the phrases.
    if (transport && *transport != Transport::Other)
        return *transport == Transport::HostLookupFailed || *transport == Transport::NetworkUnreachable ||
               *transport == Transport::NoRouteToHost;
    // The text is lowered once, so the markers must be written in lower case to match.
    const QString lowered = text.toLower();
    for (const char* marker : kNoNetworkMarkers)
        if (lowered.contains(QLatin1String(marker)))
            return true;
    return false;
}

LoadError LoadError::from(const std::exception& error) {
    LoadError value;
    if (const auto* platformError = dynamic_cast<const platform::Error*>(&error))
        value.text = platformError->toString();
    else
        value.text = QString::fromLocal8Bit(error.what());
    // The casts look at the real type behind the reference; an error of none of these types keeps
    // the default kind and only has its text.
    if (const auto* transport = dynamic_cast<const platform::TransportException*>(&error)) {
        value.kind = Kind::Transport;
        value.transport = transport->kind();
    } else if (const auto* api = dynamic_cast<const ApiException*>(&error)) {
        value.kind = Kind::Api;
        value.statusCode = api->statusCode();
    } else if (dynamic_cast<const platform::DecodingException*>(&error)) {
        value.kind = Kind::Decoding;
    }
    return value;
}

LoadError LoadError::from(const std::exception_ptr& error) {
    try {
        // Rethrowing is how the exception inside the pointer is reached. The pointer must not be
        // null.
        std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        // Caught by reference, so the derived type survives for the casts in the other overload.
        return from(caught);
    } catch (...) {
        // Something thrown that is not a std::exception has no message to read.
        return {Kind::Other, std::nullopt, std::nullopt, QStringLiteral("Unknown error")};
    }
}

} // namespace tessaro
