#include "app/domain/services/load_error.h"

#include "app/domain/services/api_exception.h"
#include "platform/core/http_client.h"

namespace tessaro {

LoadError LoadError::from(const std::exception& error) {
    LoadError value;
    if (const auto* platformError = dynamic_cast<const platform::Error*>(&error))
        value.text = platformError->toString();
    else
        value.text = QString::fromLocal8Bit(error.what());
    if (dynamic_cast<const platform::TransportException*>(&error)) {
        value.kind = Kind::Transport;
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
        std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        return from(caught);
    } catch (...) {
        return {Kind::Other, std::nullopt, QStringLiteral("Unknown error")};
    }
}

} // namespace tessaro
