/*
 * Passes URLs, paths and settings requests on to other programs of the desktop. URLs and folders
 * go through QDesktopServices, where a refusal is only logged. Selecting files is asked of the
 * file manager over the session bus, and a failed call ends in opening the folder instead. Display
 * settings come from a table of commands tried in order.
 */
#include "linux/desktop/DesktopWorkspace.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

#include "base/log/Log.h"

namespace tessary {

namespace {

struct SettingsProgram {
  /// As in XDG_CURRENT_DESKTOP; empty for any.
  const char* desktop;
  const char* command;
};

// The order counts, as the search stops at the first program that starts. The entries for any
// desktop stand last: under GNOME without gnome-control-center, arandr is tried next, then
// lxrandr.
constexpr SettingsProgram kDisplaySettings[] = {
    {"GNOME", "gnome-control-center display"},
    {"KDE", "systemsettings kcm_kscreen"},
    {"XFCE", "xfce4-display-settings"},
    {"Cinnamon", "cinnamon-settings display"},
    {"MATE", "mate-display-properties"},
    {"LXQt", "lxqt-config-monitor"},
    {"", "arandr"},
    {"", "lxrandr"},
};

QUrl urlOf(const std::filesystem::path& path) {
  return QUrl::fromLocalFile(QString::fromStdString(path));
}

void open(const QUrl& url) {
  if (!QDesktopServices::openUrl(url)) {
    Log::info("no application opens {}", url.toString().toStdString());
  }
}

}  // namespace

void DesktopWorkspace::openUrl(const std::string& url) { open(QString::fromStdString(url)); }

void DesktopWorkspace::openPath(const std::filesystem::path& path) { open(urlOf(path)); }

void DesktopWorkspace::showFiles(const std::vector<std::filesystem::path>& files) {
  if (files.empty()) return;
  QStringList urls;
  // The bus method takes URLs, not paths, so a file named "a b.png" must go out as "a%20b.png".
  for (const auto& file : files) urls.append(urlOf(file).toString(QUrl::FullyEncoded));
  auto request = QDBusMessage::createMethodCall("org.freedesktop.FileManager1",
                                                "/org/freedesktop/FileManager1",
                                                "org.freedesktop.FileManager1", "ShowItems");
  // ShowItems takes a startup ID after the list, so the second argument has to be there even with
  // nothing to say.
  request << urls << QString();

  // Taken from the first file alone: files from several folders still open just one.
  const QUrl folder = urlOf(files.front().parent_path());
  const QDBusPendingCall call = QDBusConnection::sessionBus().asyncCall(request);
  if (call.isError()) {
    open(folder);
    return;
  }
  // The watcher is the context of its own connection and deletes itself once answered. The
  // application owns it until then, so this object need not outlive the call.
  auto* reply = new QDBusPendingCallWatcher(call, QCoreApplication::instance());
  QObject::connect(reply, &QDBusPendingCallWatcher::finished, reply, [reply, folder] {
    if (reply->isError()) open(folder);
    reply->deleteLater();
  });
}

bool DesktopWorkspace::openDisplaySettings() {
  const QString current = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
  return std::ranges::any_of(kDisplaySettings, [&](const SettingsProgram& program) {
    QStringList words = QString(program.command).split(' ');
    const QString name = words.takeFirst();
    // A substring is enough, as the variable may list several names or say "X-Cinnamon". A program
    // that cannot be started gives false, and the search goes on.
    return current.contains(program.desktop) && QProcess::startDetached(name, words);
  });
}

}  // namespace tessary
