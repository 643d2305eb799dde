#include "core/sideapps/usage.h"

namespace orvel::sideapps {
namespace {

constexpr json::Field<Usage> fields[] = {
    json::defaulted<&Usage::days>("days"),
    json::defaulted<&Usage::today>("today"),
    json::defaulted<&Usage::extra>("extra"),
    json::defaulted<&Usage::skipped>("skipped"),
};
constexpr json::Record<Usage> record{"struct Usage", fields};

}  // namespace

const json::Record<Usage>& json_record(json::Tag<Usage>) {
  return record;
}

}  // namespace orvel::sideapps
