#pragma once
// The one exception type that failures inside a scriptable method raise:
// with a short English text ("gpTimer is NULL") or without (its message is
// then "", never a library's own text).
#include <exception>
#include <string>

#include "frame/Flavour.h"

ZPLUGIN_BEGIN

class StandardException : public std::exception {
 public:
  StandardException() = default;
  explicit StandardException(const char* text) : m_text(text ? text : "") {}
  const char* what() const noexcept override { return m_text.c_str(); }

 private:
  std::string m_text;
};

ZPLUGIN_END
