#include "linux/keychain/SecretServiceKeychain.h"

#include <libsecret/secret.h>

#include <future>
#include <utility>

#include "base/BuildInfo.h"
#include "base/log/Log.h"
#include "base/text/Encoding.h"
#include "platform/Owned.h"
#include "platform/Task.h"
#include "platform/ThreadQueue.h"

namespace tessary {

namespace {

constexpr std::int32_t kStatusUnavailable = -1;
constexpr std::int32_t kStatusLocked = -2;
constexpr std::int32_t kStatusDamaged = -3;

constexpr SecretSchema kSchema{.name = "app.mossgrove.Secret",
                               .flags = SECRET_SCHEMA_NONE,
                               .attributes = {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                              {"account", SECRET_SCHEMA_ATTRIBUTE_STRING}}};

using Attributes = Owned<GHashTable, g_hash_table_unref>;
using Item = Owned<SecretItem, g_object_unref>;
using Value = Owned<SecretValue, secret_value_unref>;

/// An account can come from a peer, and D-Bus carries only UTF-8 without zero bytes.
Attributes attributesOf(const std::string& service, const std::optional<std::string>& account) {
  Attributes attributes(g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free));
  const auto add = [&](const char* name, const std::string& text) {
    if (!g_utf8_validate_len(text.data(), text.size(), nullptr)) {
      throw KeychainError(kStatusDamaged, "the item's name is not text");
    }
    g_hash_table_insert(attributes.get(), g_strdup(name), g_strdup(text.c_str()));
  };
  add("service", service);
  if (account) add("account", *account);
  return attributes;
}

/// What libsecret has answered. Shared with its callback, which may come after the caller has
/// stopped waiting.
struct Answer {
  Owned<GAsyncResult, g_object_unref> result;
};

void keepAnswer(GObject* /*source*/, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<std::shared_ptr<Answer>> answer(
      static_cast<std::shared_ptr<Answer>*>(data));
  (*answer)->result.reset(G_ASYNC_RESULT(g_object_ref(result)));
}

/// What one request knows of the unlock prompts that libsecret shows for it. Shared with their
/// callbacks, which may come after the request has stopped waiting.
struct Prompts {
  /// Ends the prompts, and any later one at once.
  GCancellable* quitting;
  int shown = 0;
};

constexpr char kPromptsKey[] = "tessary-prompts";

struct PromptAnswer {
  std::shared_ptr<Prompts> prompts;
  GAsyncReadyCallback callback;
  gpointer data;
};

void promptAnswered(GObject* source, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<PromptAnswer> answer(static_cast<PromptAnswer*>(data));
  --answer->prompts->shown;
  answer->callback(source, result, answer->data);
}

const SecretServiceClass& libsecretsOwn(SecretService* keyring) {
  return *SECRET_SERVICE_CLASS(g_type_class_peek_parent(G_OBJECT_GET_CLASS(keyring)));
}

/// libsecret has every prompt of the keyring shown through here, whichever call needs it. A
/// prompt ends with `quitting`, not with its call.
void promptUntilQuitting(SecretService* keyring, SecretPrompt* prompt, const GVariantType* type,
                         GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data) {
  auto* const held =
      static_cast<std::shared_ptr<Prompts>*>(g_object_get_data(G_OBJECT(keyring), kPromptsKey));
  if (!held) {
    return libsecretsOwn(keyring).prompt_async(keyring, prompt, type, cancellable, callback, data);
  }
  const std::shared_ptr<Prompts>& prompts = *held;
  ++prompts->shown;
  libsecretsOwn(keyring).prompt_async(keyring, prompt, type, prompts->quitting, promptAnswered,
                                      new PromptAnswer{prompts, callback, data});
}

/// The keyring's service, but for its prompts, which end when the program quits.
GType keyringType() {
  static const GType type = g_type_register_static_simple(
      SECRET_TYPE_SERVICE, "TessaryKeyring", sizeof(SecretServiceClass),
      [](gpointer type, gpointer /*data*/) {
        static_cast<SecretServiceClass*>(type)->prompt_async = promptUntilQuitting;
      },
      sizeof(SecretService), nullptr, GTypeFlags{});
  return type;
}

using Source = Owned<GSource, g_source_unref>;

/// Wakes the context's loop when `cancellable` is cancelled.
Source wakeOn(GCancellable* cancellable, GMainContext* context) {
  Source source(g_cancellable_source_new(cancellable));
  g_source_set_callback(source.get(),
                        G_SOURCE_FUNC(+[](GCancellable*, gpointer) { return G_SOURCE_CONTINUE; }),
                        nullptr, nullptr);
  g_source_attach(source.get(), context);
  return source;
}

/// Calls of libsecret on a context of this thread's own, which keeps their callbacks away from the
/// main thread's loop. `ending` ends the wait for any answer at once, and `quitting` the wait for
/// one that an unlock prompt holds up: libsecret may never answer a call whose prompt it was told
/// to take down.
class SecretCalls {
 public:
  SecretCalls(GCancellable* ending, GCancellable* quitting)
      : ending_(ending),
        prompts_(std::make_shared<Prompts>(quitting)),
        wakeOnEnding_(wakeOn(ending, context_.get())),
        wakeOnQuitting_(wakeOn(quitting, context_.get())) {
    g_main_context_push_thread_default(context_.get());
  }
  ~SecretCalls() {
    g_source_destroy(wakeOnEnding_.get());
    g_source_destroy(wakeOnQuitting_.get());
    // Lets the callbacks that are due finish.
    while (g_main_context_iteration(context_.get(), FALSE)) {
    }
    g_main_context_pop_thread_default(context_.get());
  }
  SecretCalls(const SecretCalls&) = delete;
  SecretCalls& operator=(const SecretCalls&) = delete;

  /// The prompts of `keyring`, which keyringType() made, are this request's.
  void watchPrompts(SecretService* keyring) {
    g_object_set_data_full(
        G_OBJECT(keyring), kPromptsKey, new std::shared_ptr<Prompts>(prompts_),
        [](gpointer held) { delete static_cast<std::shared_ptr<Prompts>*>(held); });
  }

  /// `begin(cancellable, callback, data)` starts an asynchronous function, and `finish(result,
  /// error)` takes its answer.
  auto call(auto begin, auto finish) {
    const auto answer = std::make_shared<Answer>();
    begin(ending_, keepAnswer, new std::shared_ptr<Answer>(answer));
    while (!answer->result && !isGivenUp()) g_main_context_iteration(context_.get(), TRUE);
    if (!answer->result) throw CancellationError();
    GError* failure = nullptr;
    const auto result = finish(answer->result.get(), &failure);
    const Owned<GError, g_error_free> error(failure);
    if (g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) throw CancellationError();
    if (error) throw KeychainError(kStatusUnavailable, error->message);
    return result;
  }

 private:
  bool isGivenUp() const {
    return g_cancellable_is_cancelled(ending_) ||
           (prompts_->shown > 0 && g_cancellable_is_cancelled(prompts_->quitting));
  }

  GCancellable* ending_;
  const std::shared_ptr<Prompts> prompts_;
  const Owned<GMainContext, g_main_context_unref> context_{g_main_context_new()};
  const Source wakeOnEnding_;
  const Source wakeOnQuitting_;
};

std::vector<Item> findAndUnlock(SecretCalls& calls, SecretService* keyring,
                                const Attributes& attributes) {
  const auto flags = static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK);
  const Owned<GList, g_list_free> found(calls.call(
      [&](auto... then) {
        secret_service_search(keyring, &kSchema, attributes.get(), flags, then...);
      },
      [&](auto... answer) { return secret_service_search_finish(keyring, answer...); }));
  std::vector<Item> items;
  for (const GList* link = found.get(); link; link = link->next) {
    items.emplace_back(static_cast<SecretItem*>(link->data));
  }
  return items;
}

}  // namespace

/// The keychain's thread. The jobs that it would run after the keychain has gone are dropped, as
/// they would use it.
class KeychainThread final : public Queue {
 public:
  void post(Job job) override { thread_.post(unlessEnded(std::move(job))); }
  void postAt(Instant due, Job job) override { thread_.postAt(due, unlessEnded(std::move(job))); }
  bool isCurrent() const override { return thread_.isCurrent(); }
  const Clock& clock() const override { return thread_.clock(); }

  /// Runs no job from now on. `unblock` ends the job under way, if any, for which this then waits.
  void end(const Job& unblock) {
    *ended_ = true;
    unblock();
    if (thread_.isCurrent()) return;
    std::promise<void> idle;
    thread_.post([&idle] { idle.set_value(); });
    idle.get_future().wait();
  }

 private:
  Job unlessEnded(Job job) {
    return [ended = ended_, job = std::move(job)] {
      if (!*ended) job();
    };
  }

  // Shared with the jobs, which the thread may run after this has gone.
  const std::shared_ptr<std::atomic<bool>> ended_ = std::make_shared<std::atomic<bool>>(false);
  ThreadQueue thread_{"keychain"};
};

SecretServiceKeychain::SecretServiceKeychain()
    : ending_(g_cancellable_new()),
      quitting_(g_cancellable_new()),
      thread_(std::make_shared<KeychainThread>()) {}

SecretServiceKeychain::~SecretServiceKeychain() {
  thread_->end([this] {
    close();
    g_cancellable_cancel(ending_.get());
  });
}

QueuePtr SecretServiceKeychain::queue() { return thread_; }

void SecretServiceKeychain::close() { g_cancellable_cancel(quitting_.get()); }

template <class Request>
auto SecretServiceKeychain::perform(Request request) {
  const std::scoped_lock lock(mutex_);
  SecretCalls calls(ending_.get(), quitting_.get());
  try {
    // libsecret's shared connection would keep the session of a keyring that has since restarted.
    const Owned<SecretService, g_object_unref> keyring(calls.call(
        [](auto... then) {
          secret_service_open(keyringType(), nullptr, SECRET_SERVICE_OPEN_SESSION, then...);
        },
        [](auto... answer) { return secret_service_open_finish(answer...); }));
    calls.watchPrompts(keyring.get());
    return request(calls, keyring.get());
  } catch (const KeychainError& error) {
    if (std::exchange(lastFailure_, error.what()) != error.what()) {
      Log::info("the keyring is unavailable, so Wi-Fi pairing is too: {}", error.what());
    }
    throw;
  }
}

std::optional<Bytes> SecretServiceKeychain::read(const std::string& service,
                                                 const std::string& account) {
  const Attributes attributes = attributesOf(service, account);
  return perform([&](SecretCalls& calls, SecretService* keyring) -> std::optional<Bytes> {
    const auto items = findAndUnlock(calls, keyring, attributes);
    if (items.empty()) return std::nullopt;
    SecretItem* item = items.front().get();
    calls.call([&](auto... then) { secret_item_load_secret(item, then...); },
               [&](auto... answer) { return secret_item_load_secret_finish(item, answer...); });
    const Value value(secret_item_get_secret(item));
    if (!value) throw KeychainError(kStatusLocked, "the keyring is locked");
    gsize size = 0;
    const char* text = secret_value_get(value.get(), &size);
    if (auto secret = decodeHex({text, size})) return secret;
    throw KeychainError(kStatusDamaged, "a stored secret is damaged");
  });
}

void SecretServiceKeychain::store(const std::string& service, const std::string& account,
                                  ByteView secret) {
  const Attributes attributes = attributesOf(service, account);
  const std::string label = fmt::format("{}: {}", BuildInfo::bundleName, service);
  // As text, because not every keyring keeps binary secrets intact.
  const Value value(secret_value_new(encodeHex(secret).c_str(), -1, "text/plain"));
  perform([&](SecretCalls& calls, SecretService* keyring) {
    const bool stored = calls.call(
        [&](auto... then) {
          secret_service_store(keyring, &kSchema, attributes.get(), SECRET_COLLECTION_DEFAULT,
                               label.c_str(), value.get(), then...);
        },
        [&](auto... answer) { return secret_service_store_finish(keyring, answer...); });
    if (!stored) {
      throw KeychainError(kStatusLocked, "the keyring did not take the secret");
    }
  });
}

void SecretServiceKeychain::removeAll(const std::string& service) {
  const Attributes attributes = attributesOf(service, std::nullopt);
  perform([&](SecretCalls& calls, SecretService* keyring) {
    for (const Item& item : findAndUnlock(calls, keyring, attributes)) {
      const bool removed = calls.call(
          [&](auto... then) { secret_item_delete(item.get(), then...); },
          [&](auto... answer) { return secret_item_delete_finish(item.get(), answer...); });
      if (!removed) {
        throw KeychainError(kStatusLocked, "the keyring did not remove the secret");
      }
    }
  });
}

}  // namespace tessary
