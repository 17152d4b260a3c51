#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class QStackedWidget;
class QWidget;

namespace platform {

class ServiceRegistry;

// Named-route navigation over a stacked widget. Screens are built when their route is entered.
class Router : public QObject {
    Q_OBJECT
public:
    using Builder = std::function<QWidget*()>;

    Router(QStackedWidget* host, ServiceRegistry& registry, QObject* parent = nullptr);

    void addRoute(const QString& name, Builder builder);
    bool hasRoute(const QString& name) const { return m_builders.contains(name); }
    void push(const QString& name);
    // Replaces the whole stack with the one route: nothing before it can be gone back to.
    void replaceAll(const QString& name);
    bool pop();

    QStringList stack() const;
    QWidget* currentScreen() const;

signals:
    void stackChanged(const QStringList& stack);

private:
    QWidget* build(const QString& name);
    void settle();

    struct Page {
        QString name;
        QPointer<QWidget> screen;
    };
    QStackedWidget* m_host;
    ServiceRegistry& m_registry;
    QHash<QString, Builder> m_builders;
    QList<Page> m_pages;
};

} // namespace platform
