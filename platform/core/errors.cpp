/*
 * Cuts long texts for display and builds the error types on a base that also keeps UTF-8 bytes,
 * which what() points into.
 */
#include "errors.h"

namespace platform {

QString shortened(const QString& text, qsizetype maxChars) {
    if (text.size() <= maxChars)
        return text;
    qsizetype cut = maxChars;
    // When the last unit kept would be the first half of a pair, it goes too: a limit of 1000 then
    // keeps 999.
    if (cut > 0 && text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + QStringLiteral("…");
}

Error::Error(QString text) {
    setText(std::move(text));
}

void Error::setText(QString text) {
    m_text = std::move(text);
    m_utf8 = m_text.toUtf8();
}

PlatformException::PlatformException(QString code, QString message)
    : Error(QStringLiteral("PlatformException(%1, %2)").arg(code, message)), m_code(std::move(code)),
      m_message(std::move(message)) {}

DecodingException::DecodingException(QString message) : Error(std::move(message)) {}

EnvFileException::EnvFileException(QString message) : Error(std::move(message)) {}

} // namespace platform
