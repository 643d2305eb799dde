#include "core/filters/boost.h"

namespace orvel {
namespace {

// Every member may be left out; an absent `on` reads true.
constexpr json::Field<Boost> kBoostFields[] = {
    json::defaulted<&Boost::on>("on"),
    json::defaulted<&Boost::font>("font"),
    json::defaulted<&Boost::look>("look"),
    json::defaulted<&Boost::css>("css"),
};
constexpr json::Record<Boost> kBoost{"struct Boost", kBoostFields};

}  // namespace

const json::Record<Boost>& json_record(json::Tag<Boost>) {
  return kBoost;
}

}  // namespace orvel
