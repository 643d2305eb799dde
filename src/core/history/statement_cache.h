#pragma once

// A connection's prepared statements, kept by their text and reused: the
// 16 most recently used stay, the least recently used goes first.

#include <cstddef>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/history/sqlite_statement.h"

namespace orvel::history {

class StatementCache {
 public:
  static constexpr std::size_t kCapacity = 16;

  // The statement kept for `sql`, taken out of the cache; nothing when none
  // is kept.
  std::optional<Statement> take(std::string_view sql);
  // Keeps a statement that was used and reset, as the most recent one.
  void give_back(std::string sql, Statement statement);

  std::size_t size() const { return entries_.size(); }

 private:
  std::list<std::pair<std::string, Statement>> entries_;  // most recently used first
};

// A statement lent out of a cache: reset and given back when it goes.
class CachedStatement {
 public:
  CachedStatement(StatementCache& cache, std::string sql, Statement statement)
      : cache_(&cache), sql_(std::move(sql)), statement_(std::move(statement)) {}
  CachedStatement(CachedStatement&& other) noexcept
      : cache_(std::exchange(other.cache_, nullptr)),
        sql_(std::move(other.sql_)),
        statement_(std::move(other.statement_)) {}
  CachedStatement(const CachedStatement&) = delete;
  CachedStatement& operator=(const CachedStatement&) = delete;
  CachedStatement& operator=(CachedStatement&&) = delete;
  ~CachedStatement();

  Statement& operator*() { return statement_; }
  Statement* operator->() { return &statement_; }

 private:
  StatementCache* cache_;
  std::string sql_;
  Statement statement_;
};

}  // namespace orvel::history
