// The cruise journal of the significant events, the alert-band announcer,
// the capped lists that keep the journal, the own track and the shell's event
// log from growing, and the folding of repeated lines that the journal and the
// event log share.
#pragma once

#include <algorithm>
#include <compare>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "sim/kinds.h"

namespace sim {

// Lines the journal keeps: about a long patrol's worth of significant events.
inline constexpr std::size_t kJournalLines = 400;

// A message said again within this many seconds of world time of the line
// that last said it folds into that line with a count instead of taking a line
// of its own: a held trigger's refusals (one every update), a hull crushing
// too deep (one a second), blue boats mooring up one after another. Longer
// than any of those runs' gaps, short enough that the same news after a lull
// reads as news again.
inline constexpr double kRepeatFoldS = 5;

// Alert levels at which the theatre warms and then turns hot.
inline constexpr double kAlertWarm = 0.33;
inline constexpr double kAlertHot = 0.66;

// Whether an event of this type and message enters the journal.
bool journaled(EventType type, std::string_view msg);

// The alert band of a level: 0 calm, 1 warm, 2 hot.
int alertBandOf(double alert);

// Makes room for one more element at the back of a list kept to at most cap
// elements, oldest first, and returns it for filling. At the cap the oldest
// element moves round to the back, so a full list reuses its storage and an
// append allocates nothing.
template <typename T>
T& pushCapped(std::vector<T>& list, std::size_t cap) {
  if (list.size() > cap) list.erase(list.begin(), list.end() - static_cast<std::ptrdiff_t>(cap));
  if (list.size() < cap) return list.emplace_back();
  std::rotate(list.begin(), list.begin() + 1, list.end());
  return list.back();
}

// A list of at most Cap elements, oldest first, kept in a ring: once full, an
// append overwrites the oldest element where it lies and moves the start on,
// so appending shifts nothing and allocates nothing however long the list.
// It reads as a list: indices, front, back and the iterators run from the
// oldest to the newest. A list handed over whole (a save's) is taken as it
// is, even past the cap; the next append trims it to the newest Cap.
template <typename T, std::size_t Cap>
class cappedRing {
  static_assert(Cap > 0);

  template <bool Const>
  class cursor {
    using ring = std::conditional_t<Const, const cappedRing, cappedRing>;

   public:
    using iterator_concept = std::random_access_iterator_tag;
    using iterator_category = std::random_access_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using reference = std::conditional_t<Const, const T&, T&>;
    using pointer = std::conditional_t<Const, const T*, T*>;

    cursor() = default;
    cursor(ring* r, std::size_t i) : r_(r), i_(static_cast<difference_type>(i)) {}

    reference operator*() const { return (*r_)[static_cast<std::size_t>(i_)]; }
    pointer operator->() const { return &**this; }
    reference operator[](difference_type n) const { return *(*this + n); }
    cursor& operator++() { return *this += 1; }
    cursor& operator--() { return *this -= 1; }
    cursor operator++(int) { return std::exchange(*this, *this + 1); }
    cursor operator--(int) { return std::exchange(*this, *this - 1); }
    cursor& operator+=(difference_type n) {
      i_ += n;
      return *this;
    }
    cursor& operator-=(difference_type n) { return *this += -n; }
    friend cursor operator+(cursor c, difference_type n) { return c += n; }
    friend cursor operator+(difference_type n, cursor c) { return c += n; }
    friend cursor operator-(cursor c, difference_type n) { return c -= n; }
    friend difference_type operator-(const cursor& a, const cursor& b) { return a.i_ - b.i_; }
    friend bool operator==(const cursor& a, const cursor& b) { return a.i_ == b.i_; }
    friend auto operator<=>(const cursor& a, const cursor& b) { return a.i_ <=> b.i_; }

   private:
    ring* r_ = nullptr;
    difference_type i_ = 0;  // oldest first
  };

 public:
  using value_type = T;
  using iterator = cursor<false>;
  using const_iterator = cursor<true>;

  cappedRing() = default;
  cappedRing(std::initializer_list<T> oldestFirst) : items_(oldestFirst) {}
  explicit cappedRing(std::vector<T> oldestFirst) : items_(std::move(oldestFirst)) {}

  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  T& operator[](std::size_t i) { return items_[slot(i)]; }
  const T& operator[](std::size_t i) const { return items_[slot(i)]; }
  T& front() { return (*this)[0]; }
  const T& front() const { return (*this)[0]; }
  T& back() { return (*this)[size() - 1]; }
  const T& back() const { return (*this)[size() - 1]; }
  iterator begin() { return {this, 0}; }
  iterator end() { return {this, size()}; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }
  std::reverse_iterator<iterator> rbegin() { return std::reverse_iterator(end()); }
  std::reverse_iterator<iterator> rend() { return std::reverse_iterator(begin()); }

  void clear() {
    items_.clear();
    start_ = 0;
  }
  // Makes room for one more element at the back and returns it for filling:
  // at the cap, the place of the oldest, which it replaces.
  T& append() {
    if (items_.size() > Cap) items_.erase(items_.begin(), items_.end() - Cap);
    if (items_.size() < Cap) return items_.emplace_back();
    T& newest = items_[start_];
    start_ = start_ + 1 < Cap ? start_ + 1 : 0;
    return newest;
  }
  void push_back(T x) { append() = std::move(x); }

 private:
  std::size_t slot(std::size_t i) const {
    const std::size_t at = start_ + i;
    return at < items_.size() ? at : at - items_.size();
  }

  std::vector<T> items_;
  std::size_t start_ = 0;  // where the oldest lies: 0 until the ring is full
};

// A line's text as its message and the times it was said: "HULL CRUSH ×7" is
// "HULL CRUSH" seven times; a text without a count was said once.
struct Repeated {
  std::string_view msg;
  int count = 1;
};
Repeated splitCount(std::string_view text);

// Whether two messages say one thing: the same text but for its numbers, as a
// held trigger's "RELOAD 3.7s" and "RELOAD 3.5s".
bool sameMessage(std::string_view a, std::string_view b);

// text becomes msg said count times: "RELOAD 3.5s ×7"; the bare msg for once.
void writeCounted(std::string& text, std::string_view msg, int count);

// Folds msg, said at time now, into the newest line of a list kept oldest
// first that said the same within kRepeatFoldS: that line takes msg with its
// count one higher and the new time, and moves to the back, where the newest
// news is read. Lines go by time, so the search stops at the first line older
// than the window. False, and nothing changed, when no recent line said it.
template <typename List, typename Line>
bool foldRepeat(List& lines, double Line::*time, std::string Line::*text, double now,
                std::string_view msg) {
  for (auto it = lines.rbegin(); it != lines.rend() && now - (*it).*time <= kRepeatFoldS; ++it) {
    Repeated said = splitCount((*it).*text);
    if (!sameMessage(said.msg, msg)) continue;
    Line& line = *it;
    // A count at the top of its range (only a hand-made save holds one) stays there.
    int count = said.count < std::numeric_limits<int>::max() ? said.count + 1 : said.count;
    writeCounted(line.*text, msg, count);
    line.*time = now;
    std::rotate(it.base() - 1, it.base(), lines.end());
    return true;
  }
  return false;
}

}  // namespace sim
