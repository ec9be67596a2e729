/*
 * Publishes whether the desktop prefers dark colours. It starts with a guess from the Qt palette
 * and GTK_THEME, then asks the desktop portal over D-Bus without blocking. The answer and later
 * change signals both go through settingChanged. The guess is made once and stays the fallback.
 */
#include "linux/desktop/DarkPreference.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QPalette>

namespace tessary {

namespace {

constexpr auto kService = "org.freedesktop.portal.Desktop";
constexpr auto kPath = "/org/freedesktop/portal/desktop";
constexpr auto kInterface = "org.freedesktop.portal.Settings";
constexpr auto kGroup = "org.freedesktop.appearance";
constexpr auto kKey = "color-scheme";
constexpr unsigned kNoPreference = 0;
constexpr unsigned kPreferDark = 1;

bool themeIsDark() {
  return QGuiApplication::palette().color(QPalette::Window).lightness() < 128 ||
         qEnvironmentVariable("GTK_THEME").contains("dark", Qt::CaseInsensitive);
}

}  // namespace

DarkPreference::DarkPreference() : themeIsDark_(themeIsDark()) {
  prefersDark.set(themeIsDark_);
  // Qt finds the types of a slot by name, and learns this name only when it is first used.
  qRegisterMetaType<QDBusVariant>();
  QDBusConnection bus = QDBusConnection::sessionBus();
  // Subscribed before the value is requested, so a change in between is not missed.
  bus.connect(kService, kPath, kInterface, "SettingChanged", this,
              SLOT(settingChanged(QString, QString, QDBusVariant)));
  auto request = QDBusMessage::createMethodCall(kService, kPath, kInterface, "Read");
  request << kGroup << kKey;
  // No slot is given for errors, so without a portal the guess stands.
  bus.callWithCallback(request, this, SLOT(settingRead(QDBusVariant)), nullptr);
}

void DarkPreference::settingRead(const QDBusVariant& value) {
  // "Read" wraps its answer twice.
  settingChanged(kGroup, kKey, value.variant().value<QDBusVariant>());
}

void DarkPreference::settingChanged(const QString& group, const QString& key,
                                    const QDBusVariant& value) {
  if (group != kGroup || key != kKey) return;
  const unsigned choice = value.variant().toUInt();
  // 0 falls back to the guess, 1 is dark, and any other number is light. A value that is not a
  // number reads as 0.
  prefersDark.set(choice == kNoPreference ? themeIsDark_ : choice == kPreferDark);
}

}  // namespace tessary
