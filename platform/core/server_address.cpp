/*
 * Checks a configured server address and throws EnvFileException unless it uses https, or http to
 * this computer or in a build that permits it anywhere.
 */
#include "platform/core/server_address.h"

#include "platform/core/errors.h"

#include <QHostAddress>
#include <QUrl>

namespace platform {

bool plainHttpAllowedEverywhere() {
#ifdef TESSARO_ALLOW_PLAIN_HTTP
    return true;
#else
    return false;
#endif
}

namespace {

bool isLoopback(const QString& host) {
    if (host.compare(u"localhost", Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    // No name lookup happens here: a host name other than localhost gives a null address and
    // counts as remote, even if it resolves to this machine.
    return !address.isNull() && address.isLoopback();
}

} // namespace

void requireSafeServerAddress(const QString& key, const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // Strict parsing refuses malformed text instead of repairing it, and the host must be present
    // for the loopback test below.
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"https" && scheme != u"http"))
        throw EnvFileException(
            QStringLiteral("%1 is not an http:// or https:// address: %2").arg(key, address));
    if (scheme == u"http" && !isLoopback(url.host()) && !plainHttpAllowedEverywhere())
        throw EnvFileException(
            QStringLiteral("%1 uses http:// to %2, which would send the API key in the clear: "
                           "use https:// (http:// is for this computer's own addresses only)")
                .arg(key, url.host()));
}

} // namespace platform
