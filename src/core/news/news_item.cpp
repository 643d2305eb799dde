/*
 * Maps an article to JSON: six fields, each under its member's own name, in one constant record
 * that json_record hands out by reference, so every caller shares the same one.
 */
#include "core/news/news_item.h"

namespace orvel::news {
namespace {

constexpr json::Field<NewsItem> kNewsItemFields[] = {
    json::defaulted<&NewsItem::title>("title"),         json::defaulted<&NewsItem::link>("link"),
    json::defaulted<&NewsItem::image>("image"),         json::defaulted<&NewsItem::source>("source"),
    json::defaulted<&NewsItem::published>("published"), json::defaulted<&NewsItem::summary>("summary"),
};
constexpr json::Record<NewsItem> kNewsItem{"struct NewsItem", kNewsItemFields};

}  // namespace

const json::Record<NewsItem>& json_record(json::Tag<NewsItem>) {
  return kNewsItem;
}

}  // namespace orvel::news
