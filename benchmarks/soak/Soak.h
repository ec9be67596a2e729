#pragma once

#include <random>

#include "app/Presenter.h"
#include "rig/Hub.h"
#include "rig/Usage.h"
#include "shell/services/LinuxServices.h"
#include "support/Schedulers.h"
#include "support/session/FakeServices.h"
#include "support/x11/XClient.h"

namespace tessary {

/// The application without its views, in this process, and a simulated iPad to which one bad thing
/// after another happens. A round that does not end as it should throws.
class Soak final : private Presenter {
 public:
  struct Fault {
    const char* name;
    void (Soak::*play)();
  };
  static const std::vector<Fault> kFaults;

  explicit Soak(std::mt19937& random);
  ~Soak() override;

  /// Connects, lets the fault happen, checks what comes of it and disconnects.
  void playRound(const Fault& fault);
  /// Between two rounds, and without what the multiplexer holds.
  Usage usage();
  std::string monitors() const { return desktop_.configuration(); }

 private:
  void cutLink();
  void killDevice();
  void freezeDeviceForAWhile();
  void freezeDeviceForGood();
  void restartMultiplexer();
  void rotate();
  void changeSize();
  void disconnectDuringStartUp();

  void startDevice();
  void startMultiplexer();
  void connect();
  void stream();
  void expect(const char* what, const std::function<bool()>& condition);
  void expectPictures();
  void expectStatus(const std::string& beginning);
  void expectMonitor(const std::string& size);
  void expectEnding();
  void pause(Duration longest);

  std::size_t runAlert(const Alert& alert) override { throw std::runtime_error(alert.message); }
  void showMainWindow() override {}
  void setActivationPolicy(ActivationPolicy /*policy*/) override {}

  std::mt19937& random_;
  TemporaryFolder folder_;
  XServer desktop_;
  XServer deviceScreen_;
  XClient painter_{desktop_};
  XClient viewer_{deviceScreen_};
  xcb_window_t wallpaper_;
  std::unique_ptr<Process> device_;
  std::optional<Hub> hub_;

  ThreadedScheduler scheduler_;
  FakePatternWindows patternWindows_;
  std::optional<LinuxServices> services_;
  std::optional<SenderController> controller_;
};

}  // namespace tessary
