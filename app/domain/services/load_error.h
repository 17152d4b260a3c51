#pragma once

#include "platform/core/http_client.h"

#include <QString>

#include <exception>
#include <optional>

namespace tessaro {

// A failed load kept as a value, for a screen to judge and show: what kind of failure it was,
// the status of an error answer, and the failure's text form as the product shows it.
struct LoadError {
    enum class Kind {
        Transport, // the server could not be reached, or the connection broke
        Api,       // the data server answered with an error status
        Decoding,  // the answer was not the JSON it must be
        Other,
    };
    Kind kind = Kind::Other;
    // Which failure to reach the server it was, for a transport error.
    std::optional<platform::TransportException::Kind> transport;
    std::optional<int> statusCode;
    QString text;

    bool isNotFound() const { return kind == Kind::Api && statusCode == 404; }
    // The data server refuses this computer's key: only a new activation helps.
    bool isAccessRefused() const { return kind == Kind::Api && (statusCode == 401 || statusCode == 403); }
    // A proxy in front of the data server says it cannot reach it: as good as unreachable.
    bool isGatewayFailure() const {
        return kind == Kind::Api && (statusCode == 502 || statusCode == 503 || statusCode == 504);
    }

    // A failure to reach the server at all: a transport error of the HTTP client, a proxy's gateway
    // status (502, 503, 504), or a text form naming one in its exact words (a failure that did not
    // come through our client carries only its text).
    bool isConnectionError() const;
    // Of those, the computer has no network (else the server is unavailable): by the transport
    // error's kind where it has one, else by the text form in any letter case.
    bool isNoNetwork() const;

    static LoadError from(const std::exception& error);
    // The failure held by an exception pointer (which must hold one).
    static LoadError from(const std::exception_ptr& error);
};

} // namespace tessaro
