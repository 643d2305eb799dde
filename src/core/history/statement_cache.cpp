/*
 * Lends statements by moving them out of the list and takes them back at its front, so the back
 * holds the least recently used.
 */
#include "core/history/statement_cache.h"

namespace orvel::history {

std::optional<Statement> StatementCache::take(std::string_view sql) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->first != sql) continue;
    std::optional<Statement> found(std::move(it->second));
    entries_.erase(it);
    return found;
  }
  return std::nullopt;
}

void StatementCache::give_back(std::string sql, Statement statement) {
  entries_.emplace_front(std::move(sql), std::move(statement));
  while (entries_.size() > kCapacity) entries_.pop_back();
}

CachedStatement::~CachedStatement() {
  if (cache_ == nullptr) return;
  // Resetting first ends any unfinished read and drops the old parameters before the next
  // borrower.
  statement_.reset();
  cache_->give_back(std::move(sql_), std::move(statement_));
}

}  // namespace orvel::history
