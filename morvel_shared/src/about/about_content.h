#pragma once

#include <QCoroTask>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace platform {
class SymbolLabel;
}

namespace morvel {

class SectionHeader;

// The About section of the maker's applications: what the program is, and how to reach its
// makers (address, copy, mail link, QR code). Each application fills in its own texts and symbol.
class AboutContent : public QWidget {
    Q_OBJECT
public:
    // Texts are read again when the interface language changes.
    using Text = std::function<QString()>;
    // The system facilities the section uses; tests replace them.
    struct Platform {
        std::function<QCoro::Task<>(QString)> copyToClipboard;
        std::function<void(const QUrl&)> openLink;
        static Platform system();
    };

    AboutContent(Text applicationName, Text subtitle, Text description, char16_t icon, QString mailSubject,
                 bool isSidebarVisible, Platform platform = Platform::system(), QWidget* parent = nullptr);

    void setSidebarVisible(bool visible);
    // The program's version, shown under the subtitle.
    void setVersion(QString version);
    // The two actions of the contact card.
    QCoro::Task<> copyEmail();
    void sendEmail();

signals:
    // The menu button, shown while the sidebar is hidden.
    void sidebarToggleRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    // The symbols in the theme's primary colour, again after a theme change.
    void tint();

    Text m_applicationName, m_subtitle, m_description;
    QString m_mailSubject;
    Platform m_platform;
    SectionHeader* m_header;
    platform::SymbolLabel* m_icon;
    QLabel* m_name;
    QLabel* m_subtitleLabel;
    QLabel* m_versionLabel;
    QString m_version;
    QLabel* m_descriptionLabel;
    QLabel* m_contactHeading;
    QPushButton* m_copy;
    QPushButton* m_send;
};

} // namespace morvel
