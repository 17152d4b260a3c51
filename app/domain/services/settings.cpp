/*
 * Ties each setting to a fixed name in a preference store and converts between what the store
 * holds and the types the screens use. Reads and writes both go through keyName, so the table
 * below is the one link between a key and its stored value. Nothing is cached here: each call goes
 * straight to the store.
 */
#include "app/domain/services/settings.h"

#include "platform/core/preference_store.h"

namespace tessaro {

namespace {

struct KeyRow {
    Settings::Key key;
    const char* name;
};

// The names are those of the settings files already written: they never change.
constexpr KeyRow kKeys[] = {
    {Settings::Key::EmployeeName, "employee_name"},
    {Settings::Key::ComparePreviousMonth, "compare_previous_month"},
    {Settings::Key::CsvSpreadsheetSafe, "csv_spreadsheet_safe"},
    {Settings::Key::MaxAnswerMegabytes, "max_answer_megabytes"},
    {Settings::Key::WindowGeometry, "window_geometry"},
    {Settings::Key::LegacyApiKey, "api_key"},
};

} // namespace

Settings::Settings(std::shared_ptr<platform::PreferenceStore> store) : m_store(std::move(store)) {}

Settings::~Settings() = default;

QString Settings::keyName(Key key) {
    for (const KeyRow& row : kKeys)
        if (row.key == key)
            return QLatin1String(row.name);
    return {}; // not reached: every key has its row
}

// A setting never written reads as empty text, so a caller cannot tell it from one stored empty.
QString Settings::text(Key key) const {
    return m_store->getString(keyName(key)).value_or(QString());
}

// Written as 1 or 0; anything else is off.
bool Settings::isOn(Key key) const {
    // An absent number is not equal to 1, so a switch never written is off.
    return m_store->getInt(keyName(key)) == 1;
}

// Unlike text, this keeps an absent value apart from a stored one, 0 included, so the caller can
// fall back on its own default.
std::optional<qint64> Settings::number(Key key) const {
    return m_store->getInt(keyName(key));
}

QByteArray Settings::bytes(Key key) const {
    return m_store->value(keyName(key)).toByteArray();
}

void Settings::setText(Key key, const QString& value) {
    m_store->setString(keyName(key), value);
}

void Settings::setOn(Key key, bool on) {
    m_store->setInt(keyName(key), on ? 1 : 0);
}

void Settings::setBytes(Key key, const QByteArray& value) {
    m_store->setValue(keyName(key), value);
}

void Settings::remove(Key key) {
    m_store->remove(keyName(key));
}

} // namespace tessaro
