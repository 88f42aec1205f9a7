// A string element's text kept between frames: formatting with printf costs
// far more than the rest of a frame of a radio or a meter, and most frames
// show what the last one showed. The text is formatted again only when what
// it is made of (its key) changed, and copied into the host's buffer every
// frame, cut to the element's length exactly as write_text cuts it, since the
// host may hand over another buffer or clear the one it has.
#pragma once

#include <cstdio>
#include <cstring>

#include "gauge_frame/abi.h"

namespace gf {

template <class Key, size_t Size = 32>
class KeptText {
 public:
  // `format(buffer, size)` writes the text for `key` (snprintf-like).
  template <class Format>
  void show(StringElement* element, const Key& key, Format&& format) {
    if (!element || !element->text) return;
    if (!valid_ || !(key == key_)) {
      format(text_, Size);
      text_[Size - 1] = '\0';
      length_ = std::strlen(text_);
      key_ = key;
      valid_ = true;
    }
    size_t len = length_;
    const size_t limit = element->max_length > 0 ? size_t(element->max_length) : 0;
    if (len > limit) len = limit;
    std::memcpy(element->text, text_, len);
    element->text[len] = '\0';
  }

 private:
  Key key_{};
  bool valid_ = false;
  size_t length_ = 0;
  char text_[Size] = {};
};

}  // namespace gf
