/*
 * Supplies the contact address compiled in from a macro, and builds mailto links.
 */
#include "contact.h"

#include <QUrl>

namespace morvel {

QString contactEmail() {
    return QStringLiteral(MORVEL_CONTACT_EMAIL);
}

// The address goes in as it is. A subject "A & B" becomes "A%20%26%20B", so its ampersand cannot
// start another field.
QString mailtoLink(const QString& address, const QString& subject) {
    return QStringLiteral("mailto:") + address + QStringLiteral("?subject=") +
           QString::fromLatin1(QUrl::toPercentEncoding(subject));
}

} // namespace morvel
