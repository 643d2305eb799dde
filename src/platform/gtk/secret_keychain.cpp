#include "platform/gtk/secret_keychain.h"

#include <libsecret/secret.h>

#include <memory>

namespace orvel::platform {
namespace {

const SecretSchema* schema() {
  static const SecretSchema generic_password = {"org.orvel.Browser.GenericPassword",
                                                SECRET_SCHEMA_NONE,
                                                {
                                                    {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                                    {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                                    {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                                },
                                                0,
                                                nullptr,
                                                nullptr,
                                                nullptr,
                                                nullptr,
                                                nullptr,
                                                nullptr,
                                                nullptr};
  return &generic_password;
}

struct ErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
struct ValueFree {
  void operator()(SecretValue* value) const { secret_value_unref(value); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;
using ValuePtr = std::unique_ptr<SecretValue, ValueFree>;

Error secret_error(GError* raw) {
  ErrorPtr error(raw);
  return fail(error ? error->message : "Secret Service failure");
}

// The Secret Service replaces an item with the same attributes when one is
// stored, so adding and updating are the same call.
Status store(const KeychainItem& item, std::string_view value) {
  ValuePtr secret(secret_value_new(value.data(), static_cast<gssize>(value.size()), "application/octet-stream"));
  const std::string label = item.service + " (" + item.account + ")";
  GError* error = nullptr;
  const gboolean stored = secret_password_store_binary_sync(
      schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.get(), nullptr, &error, "service",
      item.service.c_str(), "account", item.account.c_str(), nullptr);
  if (!stored) return secret_error(error);
  return {};
}

}  // namespace

Result<std::optional<std::string>> SecretKeychain::read(const KeychainItem& item) {
  GError* error = nullptr;
  ValuePtr value(secret_password_lookup_binary_sync(schema(), nullptr, &error, "service", item.service.c_str(),
                                                    "account", item.account.c_str(), nullptr));
  if (error != nullptr) return secret_error(error);
  if (!value) return std::optional<std::string>();
  gsize length = 0;
  const gchar* bytes = secret_value_get(value.get(), &length);
  return std::optional<std::string>(std::string(bytes, length));
}

Status SecretKeychain::add(const KeychainItem& item, std::string_view value) {
  return store(item, value);
}

Status SecretKeychain::update(const KeychainItem& item, std::string_view value) {
  return store(item, value);
}

}  // namespace orvel::platform
