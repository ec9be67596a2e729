#include <gio/gio.h>
#include <gmock/gmock.h>

#include <condition_variable>
#include <future>
#include <mutex>

#include "base/text/Encoding.h"
#include "links/pairing/AndroidPinnedTLS.h"
#include "linux/keychain/SecretServiceKeychain.h"
#include "platform/Owned.h"
#include "support/LogCapture.h"
#include "support/Peer.h"
#include "support/Wait.h"
#include "support/services/KeyringDaemon.h"
#include "support/x11/XServer.h"

namespace tessary {
namespace {

const std::string kID = "0F8FAD5B-D9CB-469F-A165-70867728950E";
constexpr auto kPromptly = 2s;

/// Runs `call` on the keychain's queue.
template <class Call>
auto later(Keychain& keychain, Call call) {
  auto task = std::make_shared<std::packaged_task<std::invoke_result_t<Call&>()>>(call);
  keychain.queue()->post([task] { (*task)(); });
  return task->get_future();
}

class SecretServiceTest : public testing::Test {
 protected:
  const MessageBus bus = MessageBus::session();
  SecretServiceKeychain keychain;
  LogCapture log;
};

TEST_F(SecretServiceTest, KeysPinsAndTokensOutliveTheDaemonAndAreNotOnDiskInTheClear) {
  const Bytes key = patternedBytes(32);
  const Bytes pin(32, 0);
  Bytes token;
  {
    const KeyringDaemon keyring(bus);
    SecretServiceKeychain earlier;
    EXPECT_FALSE(PairingTransport(earlier).read(kID));
    PairingTransport(earlier).store(Bytes(32, 1), kID);
    PairingTransport(earlier).store(key, kID);
    AndroidPinnedTLS(earlier).store(pin, kID);
    token = AndroidPinnedTLS(earlier).credential(kID);
  }
  ASSERT_TRUE(bus.waitForName("org.freedesktop.secrets", false));
  for (const auto& file : std::filesystem::recursive_directory_iterator(getenv("HOME"))) {
    if (!file.is_regular_file()) continue;
    EXPECT_EQ(readFile(file).find(encodeHex(key)), std::string::npos) << file;
  }

  const KeyringDaemon keyring(bus);
  const AndroidPinnedTLS pinned(keychain);
  EXPECT_EQ(PairingTransport(keychain).read(kID), key);
  EXPECT_EQ(pinned.read(kID), pin);
  EXPECT_EQ(pinned.credential(kID), token);

  pinned.clearSavedPins();
  pinned.clearSavedPins();
  EXPECT_FALSE(pinned.read(kID));
  EXPECT_NE(pinned.credential(kID), token);
  EXPECT_EQ(PairingTransport(keychain).read(kID), key);
  EXPECT_TRUE(log.messages().empty());
}

TEST_F(SecretServiceTest, AMissingOrLockedKeyringIsAnErrorAndNotAnEmptyOne) {
  EXPECT_THROW(keychain.read("service", "account"), KeychainError);
  EXPECT_THROW(keychain.store("service", "account", Bytes{1}), KeychainError);
  EXPECT_EQ(log.count("the keyring is unavailable"), 1);

  const KeyringDaemon keyring(bus);
  keychain.store("service", "account", Bytes{1});
  EXPECT_THROW(keychain.read("service", std::string("account\0x", 9)), KeychainError);
  EXPECT_THROW(keychain.store("service", "\xFF", Bytes{1}), KeychainError);

  keyring.lock();
  EXPECT_THROW(keychain.read("service", "account"), KeychainError);
  EXPECT_THROW(keychain.store("service", "account", Bytes{2}), KeychainError);
  EXPECT_THROW(keychain.removeAll("service"), KeychainError);
}

// As when the program quits just after a device has handed over its key on the cable.
TEST_F(SecretServiceTest, QuittingLetsTheCallsThatNeedNoPromptFinish) {
  const KeyringDaemon keyring(bus);
  const Bytes key = patternedBytes(32);
  auto stored = later(keychain, [&] { PairingTransport(keychain).store(key, kID); });
  auto found = later(keychain, [&] { return PairingTransport(keychain).read(kID); });
  keychain.close();

  ASSERT_EQ(found.wait_for(kPromptly), std::future_status::ready);
  EXPECT_NO_THROW(stored.get());
  EXPECT_EQ(found.get(), key);
  SecretServiceKeychain next;
  EXPECT_EQ(PairingTransport(next).read(kID), key);
}

/// Holds back the item that this process asks the keyring to create once an unlock prompt has
/// completed, as a keyring that is slow to take a key, until released.
class HeldCreation {
 public:
  HeldCreation() : bus_(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
    auto* shared = new std::shared_ptr<State>(state_);
    handOver();
    filter_ = g_dbus_connection_add_filter(bus_.get(), holdCreation, shared, [](gpointer held) {
      handOver();
      delete static_cast<std::shared_ptr<State>*>(held);
    });
  }
  ~HeldCreation() {
    release();
    g_dbus_connection_remove_filter(bus_.get(), filter_);
  }
  HeldCreation(const HeldCreation&) = delete;
  HeldCreation& operator=(const HeldCreation&) = delete;

  bool isHolding() const {
    const std::scoped_lock lock(state_->mutex);
    return state_->holding && !state_->released;
  }
  void release() {
    const std::scoped_lock lock(state_->mutex);
    state_->released = true;
    state_->wake.notify_all();
  }

 private:
  /// Shared with the filter, which GDBus may still run on its own thread after it has been removed.
  struct State {
    std::mutex mutex;
    std::condition_variable wake;
    bool promptCompleted = false;
    bool holding = false;
    bool released = false;
  };

  /// GLib hands the filter its data, and frees it once the filter has returned, under locks and
  /// atomics of its own, which ThreadSanitizer cannot see; this lock it can. The filter reads the
  /// data only while holding it, after the data was made and before it is freed.
  static std::mutex& handing() {
    static std::mutex mutex;
    return mutex;
  }
  static void handOver() { const std::scoped_lock lock(handing()); }
  static std::shared_ptr<State> taken(gpointer held) {
    const std::scoped_lock lock(handing());
    return *static_cast<std::shared_ptr<State>*>(held);
  }

  static bool is(GDBusMessage* message, const char* interface, const char* member) {
    return g_strcmp0(g_dbus_message_get_interface(message), interface) == 0 &&
           g_strcmp0(g_dbus_message_get_member(message), member) == 0;
  }

  // Runs on the connection's thread, so holding a call there keeps the keychain's thread free.
  static GDBusMessage* holdCreation(GDBusConnection* /*bus*/, GDBusMessage* message,
                                    gboolean incoming, gpointer held) {
    const std::shared_ptr<State> shared = taken(held);
    State& state = *shared;
    std::unique_lock lock(state.mutex);
    if (incoming && is(message, "org.freedesktop.Secret.Prompt", "Completed")) {
      state.promptCompleted = true;
    } else if (!incoming && state.promptCompleted &&
               is(message, "org.freedesktop.Secret.Collection", "CreateItem")) {
      state.holding = true;
      state.wake.wait(lock, [&] { return state.released; });
    }
    return message;
  }

  // The connection that libsecret shares, which lives while this holds it.
  const Owned<GDBusConnection, g_object_unref> bus_;
  const std::shared_ptr<State> state_ = std::make_shared<State>();
  guint filter_ = 0;
};

/// A locked keyring that holds an item, and the desktop's prompt to unlock it, which nobody
/// answers unless a test has the user do so.
class LockedKeyringTest : public SecretServiceTest {
 protected:
  LockedKeyringTest() {
    keychain.store("service", "account", Bytes{1});
    keyring.lock();
  }

  const XServer desktop;
  const KeyringDaemon keyring{bus};
  const KeyringPrompter prompter{bus, desktop.environment()};
};

// As when the program quits while the keyring asks its user, who is not there.
TEST_F(LockedKeyringTest, GoingAwayDuringAnUnlockPromptEndsTheCallAndRunsNoOther) {
  auto closing = std::make_unique<SecretServiceKeychain>();
  std::exception_ptr answer;
  std::atomic<bool> answered = false;
  std::atomic<bool> laterCallRan = false;
  closing->queue()->post([&, asking = closing.get()] {
    try {
      asking->read("service", "account");
    } catch (...) {
      answer = std::current_exception();
    }
    answered = true;
  });
  closing->queue()->post([&] { laterCallRan = true; });
  ASSERT_TRUE(waitUntil([&] { return prompter.isAsking(); }));

  auto gone = std::async(std::launch::async, [&] { closing.reset(); });
  const bool wasPrompt = gone.wait_for(kPromptly) == std::future_status::ready;
  // Without an answer, the call would wait for good.
  if (!wasPrompt) prompter.kill();
  gone.wait();
  EXPECT_TRUE(wasPrompt);
  ASSERT_TRUE(answered);
  EXPECT_THROW(std::rethrow_exception(answer), CancellationError);
  EXPECT_FALSE(laterCallRan);
  EXPECT_TRUE(waitUntil([&] { return !prompter.isAsking(); })) << "the prompt stayed";
}

TEST_F(LockedKeyringTest, QuittingEndsAnUnlockPromptAtOnce) {
  auto asking = later(keychain, [&] { return keychain.read("service", "account"); });
  ASSERT_TRUE(waitUntil([&] { return prompter.isAsking(); }));
  keychain.close();

  // Without an answer, the call would wait until the keychain goes.
  ASSERT_EQ(asking.wait_for(kPromptly), std::future_status::ready);
  EXPECT_THROW(asking.get(), CancellationError);
  EXPECT_TRUE(waitUntil([&] { return !prompter.isAsking(); })) << "the prompt stayed";
}

// As when the user unlocks the keyring for the key that a device has just handed over on the
// cable, and quits before the keyring has taken it.
TEST_F(LockedKeyringTest, QuittingLetsAStoreFinishOnceItsUnlockPromptIsAnswered) {
  HeldCreation creation;
  const Bytes key = patternedBytes(32);
  auto stored = later(keychain, [&] { PairingTransport(keychain).store(key, kID); });
  ASSERT_TRUE(waitUntil([&] { return prompter.isAsking(); }));
  prompter.unlock();
  ASSERT_TRUE(waitUntil([&] { return creation.isHolding(); }));
  // The prompt is answered, and the keyring has yet to take the key.
  keychain.close();
  creation.release();

  ASSERT_EQ(stored.wait_for(kPromptly), std::future_status::ready);
  EXPECT_NO_THROW(stored.get());
  SecretServiceKeychain next;
  EXPECT_EQ(PairingTransport(next).read(kID), key);
}

TEST_F(LockedKeyringTest, AfterQuittingTheCallsThatWouldAskEndAtOnceAndTheOthersRun) {
  keychain.close();
  auto storing = later(keychain, [&] { keychain.store("service", "other", Bytes{2}); });
  auto reading = later(keychain, [&] { return keychain.read("service", "account"); });
  auto findingNothing = later(keychain, [&] { return keychain.read("elsewhere", "account"); });

  ASSERT_EQ(findingNothing.wait_for(kPromptly), std::future_status::ready);
  EXPECT_THROW(storing.get(), CancellationError);
  EXPECT_THROW(reading.get(), CancellationError);
  EXPECT_EQ(findingNothing.get(), std::nullopt);
  EXPECT_FALSE(prompter.isAsking());
  EXPECT_EQ(log.count("the keyring is unavailable"), 0);
}

}  // namespace
}  // namespace tessary
