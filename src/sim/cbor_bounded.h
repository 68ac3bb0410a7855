// A CBOR decoder bounded as it goes, shared by the loaders of files the
// program wrote (the patrol save, the patrol recording): a hostile or damaged
// file is refused before it can recurse the decoder off its stack or build a
// record tree far beyond any real file's.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>

namespace sim {

struct CBORLimits {
  std::size_t nesting;    // lists and maps inside one another
  std::size_t elements;   // values and keys in the whole file
  std::size_t textBytes;  // bytes of text and binary in the whole file
};

namespace detail {

// The DOM builder of the decoder, counting nesting, values and text bytes.
struct boundedSax {
  using json = nlohmann::json;
  using dom = nlohmann::detail::json_sax_dom_parser<json>;
  dom inner;
  CBORLimits limits;
  std::size_t depth = 0, elements = 0, textBytes = 0;
  bool tooDeep = false, tooBig = false;

  boundedSax(json& result, CBORLimits l) : inner(result, true), limits(l) {}

  // One more value or key, with its text.
  bool count(std::size_t bytes = 0) {
    textBytes += std::min(bytes, limits.textBytes);
    tooBig = tooBig || ++elements > limits.elements || textBytes > limits.textBytes;
    return !tooBig;
  }
  // A list or map: one value itself, and refused at once when it declares
  // more entries than the whole budget (CBOR's indefinite length is -1).
  bool enter(std::size_t declared) {
    constexpr auto kIndefinite = static_cast<std::size_t>(-1);
    tooDeep = ++depth > limits.nesting;
    tooBig = tooBig || (declared != kIndefinite && declared > limits.elements);
    return !tooDeep && count();
  }
  bool null() { return count() && inner.null(); }
  bool boolean(bool v) { return count() && inner.boolean(v); }
  bool number_integer(json::number_integer_t v) { return count() && inner.number_integer(v); }
  bool number_unsigned(json::number_unsigned_t v) { return count() && inner.number_unsigned(v); }
  bool number_float(json::number_float_t v, const json::string_t& s) {
    return count() && inner.number_float(v, s);
  }
  bool string(json::string_t& v) { return count(v.size()) && inner.string(v); }
  bool binary(json::binary_t& v) { return count(v.size()) && inner.binary(v); }
  bool start_object(std::size_t n) { return enter(n) && inner.start_object(n); }
  bool key(json::string_t& k) { return count(k.size()) && inner.key(k); }
  bool end_object() {
    --depth;
    return inner.end_object();
  }
  bool start_array(std::size_t n) { return enter(n) && inner.start_array(n); }
  bool end_array() {
    --depth;
    return inner.end_array();
  }
  template <class Exception>
  bool parse_error(std::size_t pos, const std::string& tok, const Exception& e) {
    return inner.parse_error(pos, tok, e);
  }
};

}  // namespace detail

// Decodes the CBOR bytes into a record tree (a map at the top); on failure the
// reason, prefixed with what the file is ("patrol snapshot") and naming what
// it should hold ("patrol").
inline std::string DecodeBoundedCBOR(std::span<const std::uint8_t> bytes, nlohmann::json& out,
                                     const CBORLimits& limits, std::string_view what,
                                     std::string_view holds) {
  using json = nlohmann::json;
  const std::string prefix = std::string(what) + ": ";
  try {
    detail::boundedSax sax(out, limits);
    bool ok = json::sax_parse(bytes.begin(), bytes.end(), &sax, json::input_format_t::cbor);
    if (sax.tooDeep) return prefix + "nested too deep";
    if (sax.tooBig) return prefix + "far larger than any " + std::string(holds);
    if (!ok) return prefix + "undecodable";
    if (!out.is_object()) return prefix + "not a " + std::string(holds) + " record";
  } catch (const json::exception& e) {
    return e.what();
  }
  return {};
}

}  // namespace sim
