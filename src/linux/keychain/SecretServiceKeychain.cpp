#include "linux/keychain/SecretServiceKeychain.h"

#include <libsecret/secret.h>

#include <utility>

#include "base/BuildInfo.h"
#include "base/log/Log.h"
#include "base/text/Encoding.h"
#include "platform/Owned.h"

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

/// Calls a function of libsecret with the last two arguments that all of them take.
auto checked(auto function, auto... arguments) {
  GError* failure = nullptr;
  const auto result = function(arguments..., nullptr, &failure);
  const Owned<GError, g_error_free> error(failure);
  if (error) throw KeychainError(kStatusUnavailable, error->message);
  return result;
}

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

/// Keeps libsecret's callbacks away from the main thread's loop, and lets them finish.
class PrivateMainContext {
 public:
  PrivateMainContext() { g_main_context_push_thread_default(context_.get()); }
  ~PrivateMainContext() {
    while (g_main_context_iteration(context_.get(), FALSE)) {
    }
    g_main_context_pop_thread_default(context_.get());
  }

 private:
  Owned<GMainContext, g_main_context_unref> context_{g_main_context_new()};
};

std::vector<Item> findAndUnlock(SecretService* keyring, const Attributes& attributes) {
  const auto flags = static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK);
  const Owned<GList, g_list_free> found(
      checked(secret_service_search_sync, keyring, &kSchema, attributes.get(), flags));
  std::vector<Item> items;
  for (const GList* link = found.get(); link; link = link->next) {
    items.emplace_back(static_cast<SecretItem*>(link->data));
  }
  return items;
}

}  // namespace

template <class Request>
auto SecretServiceKeychain::perform(Request request) {
  const std::scoped_lock lock(mutex_);
  const PrivateMainContext context;
  try {
    // libsecret's shared connection would keep the session of a keyring that has since restarted.
    const Owned<SecretService, g_object_unref> keyring(checked(
        secret_service_open_sync, SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_OPEN_SESSION));
    return request(keyring.get());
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
  return perform([&](SecretService* keyring) -> std::optional<Bytes> {
    const auto items = findAndUnlock(keyring, attributes);
    if (items.empty()) return std::nullopt;
    checked(secret_item_load_secret_sync, items.front().get());
    const Value value(secret_item_get_secret(items.front().get()));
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
  perform([&](SecretService* keyring) {
    if (!checked(secret_service_store_sync, keyring, &kSchema, attributes.get(),
                 SECRET_COLLECTION_DEFAULT, label.c_str(), value.get())) {
      throw KeychainError(kStatusLocked, "the keyring did not take the secret");
    }
  });
}

void SecretServiceKeychain::removeAll(const std::string& service) {
  const Attributes attributes = attributesOf(service, std::nullopt);
  perform([&](SecretService* keyring) {
    for (const Item& item : findAndUnlock(keyring, attributes)) {
      if (!checked(secret_item_delete_sync, item.get())) {
        throw KeychainError(kStatusLocked, "the keyring did not remove the secret");
      }
    }
  });
}

}  // namespace tessary
