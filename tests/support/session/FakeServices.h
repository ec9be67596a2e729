#pragma once

#include "platform/Console.h"
#include "platform/InputEvents.h"
#include "platform/PatternWindows.h"
#include "platform/Permissions.h"
#include "platform/Pointer.h"
#include "platform/VideoEncoder.h"
#include "sender/CableDialer.h"
#include "support/FakeNetwork.h"
#include "support/Gate.h"

// The small stand-ins that a session needs. All are for a ManualScheduler's single thread.

namespace tessary {

/// Each picture is one NAL unit: "key" or "delta".
class FakeEncoders final : public VideoEncoders {
 public:
  /// Which encoders can be made.
  std::function<bool(const EncoderSettings&)> offers = [](const EncoderSettings& settings) {
    return settings.codec == VideoCodec::h264;
  };
  std::int32_t prepareStatus = 0;
  /// While set, it is every frame's result.
  std::optional<EncodeResult> failure;
  int framesSubmitted = 0;
  /// While closed, every frame waits, as it does in an encoder that is still busy. Only for an
  /// encode queue with a thread of its own.
  Gate encoding;

  EncoderCreation create(const EncoderSettings& settings) override {
    if (!offers(settings)) return {.status = -12908};
    return {.encoder = std::make_unique<Encoder>(*this)};
  }

 private:
  struct Encoder final : VideoEncoder {
    explicit Encoder(FakeEncoders& factory) : owner(factory) {}
    std::int32_t prepare() override { return owner.prepareStatus; }
    EncodeResult encode(const PixelBufferPtr&, Instant, bool forceKeyframe) override {
      if (!owner.encoding.pass()) return {.submitStatus = -1};
      ++owner.framesSubmitted;
      using namespace std::string_view_literals;
      return owner.failure.value_or(EncodeResult{
          .picture = EncodedPicture{
              forceKeyframe, {}, toBytes(forceKeyframe ? "\0\0\0\3key"sv : "\0\0\0\5delta"sv)}});
    }
    FakeEncoders& owner;
  };
};

class FakeInputEvents final : public InputEvents {
 public:
  std::vector<MouseEvent> mouse;
  std::vector<ScrollEvent> scrolls;
  std::vector<ProximityEvent> proximity;

  void post(const MouseEvent& event) override { mouse.push_back(event); }
  void post(const ScrollEvent& event) override { scrolls.push_back(event); }
  void post(const ProximityEvent& event) override { proximity.push_back(event); }
  Duration doubleClickInterval() override { return 500ms; }
  std::optional<double> doubleClickDistance() override { return std::nullopt; }
};

struct FakePointer final : Pointer {
  std::optional<Point> at;
  std::shared_ptr<const PointerImage> picture;

  std::optional<Point> location() override { return at; }
  std::shared_ptr<const PointerImage> image() override { return picture; }
};

struct FakePermissions final : Permissions {
  bool screen = true;
  bool input = true;

  bool canCaptureScreen() override { return screen; }
  bool canPostInput() override { return input; }
  void requestScreenCapture() override {}
  void requestInput() override {}
};

struct FakeConsole final : Console {
  std::atomic<bool> locked = false;
  std::atomic<bool> asleep = false;
  /// While closed, every call waits, as for a system that is slow to answer.
  Gate answers;

  bool isOnConsole() override { return answers.pass(); }
  bool isScreenLocked() override { return answers.pass() && locked; }
  bool isMainDisplayAsleep() override { return !answers.pass() || asleep; }
};

struct FakePatternWindows final : PatternWindows {
  bool listsScreens = true;
  int openWindows = 0;

  struct Window final : Activity {
    explicit Window(int& open) : count(++open) {}
    ~Window() override { --count; }
    int& count;
  };
  std::unique_ptr<Activity> open(DisplayId /*display*/) override {
    return listsScreens ? std::make_unique<Window>(openWindows) : nullptr;
  }
};

/// Every dial gives a ready connection, listed in the network's, unless it is told to fail.
class FakeCables final : public CableDialer {
 public:
  explicit FakeCables(FakeNetwork& network) : network_(network) {}

  std::vector<SenderTransport> dials;
  std::exception_ptr failure;
  Duration delay{};
  std::optional<Bytes> firstMessage;
  /// What the device has sent by the time its link is handed over.
  Bytes sentMeanwhile;

  Task<CableLink> dial(SenderTransport transport, QueuePtr queue) override {
    dials.push_back(transport);
    co_await sleepFor(delay);
    if (failure) std::rethrow_exception(failure);
    const auto connection = network_.connections.emplace_back(std::make_shared<FakeConnection>());
    connection->accepted = true;
    connection->start(queue);
    if (!sentMeanwhile.empty()) connection->deliver(sentMeanwhile);
    co_return {connection, firstMessage};
  }

 private:
  FakeNetwork& network_;
};

}  // namespace tessary
