#pragma once

#include <QDBusVariant>
#include <QObject>

#include "platform/Published.h"

namespace tessary {

/// Whether the user wants dark windows: what the desktop's settings portal says, or else what its
/// theme suggests. Make it before the application's palette is changed. Main thread.
class DarkPreference final : public QObject {
  Q_OBJECT

 public:
  DarkPreference();

  Published<bool> prefersDark;

 private:
  Q_SLOT void settingRead(const QDBusVariant& value);
  Q_SLOT void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

  bool themeIsDark_;
};

}  // namespace tessary
