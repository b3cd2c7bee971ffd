/*
 * Copies, resets and destroys the record of one found place. Both copying forms and clear name the
 * members one by one, so a new member has to be added to each of them by hand.
 */
#include "search/records/SearchResult.h"

namespace zcore {

SearchResult::SearchResult() = default;

SearchResult::SearchResult(const SearchResult& other)
    : head(other.head),
      category(other.category),
      address(other.address),
      url(other.url),
      reply_number(other.reply_number),
      reply_index(other.reply_index),
      reply_text(other.reply_text),
      reply_flag(other.reply_flag),
      first_texts(other.first_texts),
      second_texts(other.second_texts) {}

SearchResult& SearchResult::operator=(const SearchResult& other) {
  // Assigning a result to itself returns early, so the lists are not copied from themselves.
  if (this == &other) return *this;
  head = other.head;
  category = other.category;
  address = other.address;
  url = other.url;
  reply_number = other.reply_number;
  reply_index = other.reply_index;
  reply_text = other.reply_text;
  reply_flag = other.reply_flag;
  first_texts = other.first_texts;
  second_texts = other.second_texts;
  return *this;
}

SearchResult::~SearchResult() {
  first_texts.clear();
  second_texts.clear();
}

// A cleared result is not the same as a fresh one: its strings hold empty values, where a fresh
// one's have none.
void SearchResult::clear() {
  head.x = 0;
  head.y = 0;
  category = 0;
  head.name.set_empty();
  head.phone.set_empty();
  url.set_empty();
  reply_text.set_empty();
  address.clear();
  reply_number = 0;
  reply_index = -1;
  reply_flag = -1;
  first_texts.clear();
  second_texts.clear();
}

}  // namespace zcore
