#pragma once
namespace qv {
// Targets of native sharing.
enum class NativeShare { FACEBOOK = 0, TWITTER = 1, WHATSAPP = 2, INSTAGRAM = 3, COMMON = 4 };
}  // namespace qv
