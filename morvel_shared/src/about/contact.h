#pragma once

#include <QString>

namespace morvel {

// The makers' contact address: shown, copied, used in the mail link and drawn as the QR code.
// A setting of the shared library (CMake cache value MORVEL_CONTACT_EMAIL).
QString contactEmail();

// "mailto:" + address + "?subject=" + subject, the subject percent-encoded for a URI query.
QString mailtoLink(const QString& address, const QString& subject);

} // namespace morvel
