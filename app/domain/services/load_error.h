#pragma once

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
    // status (502, 503, 504), or a text form naming one in its exact words.
    bool isConnectionError() const;
    // Of those, by the text form alone in any letter case: the computer has no network (else the
    // server is unavailable).
    bool isNoNetwork() const;

    static LoadError from(const std::exception& error);
    // The failure held by an exception pointer (which must hold one).
    static LoadError from(const std::exception_ptr& error);
};

} // namespace tessaro
