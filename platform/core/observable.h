#pragma once

#include <QObject>

#include <utility>

namespace platform {

class ObservableBase : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void changed();
};

// A value that views watch: setting it to the value it already holds notifies nobody.
template <typename T>
class Observable : public ObservableBase {
public:
    explicit Observable(T initial = T{}) : m_value(std::move(initial)) {}
    const T& get() const { return m_value; }
    void set(T value) {
        if (value == m_value)
            return;
        m_value = std::move(value);
        emit changed();
    }

private:
    T m_value;
};

} // namespace platform
