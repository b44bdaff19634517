#pragma once

#include "common/GbkText.h"

#include <QString>

#include <string>
#include <string_view>

namespace kelsun {

// The one conversion pair between screen text and the code-page-936 (GBK) bytes that devices,
// the profile and the command list use. Characters GBK cannot hold become a substitute
// character ("?"); byte sequences that are no GBK become U+FFFD, one character for each, so no
// byte is dropped silently: a lead byte whose second byte is missing at the end of the text
// becomes U+FFFD too. Neither direction fails.
std::string ToGbk(const QString& text);
QString FromGbk(std::string_view bytes);
QString FromGbk(const GbkText& text);

} // namespace kelsun
