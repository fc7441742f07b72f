#pragma once
// The showroom's time-lock texts and expiry tests, read from the signed components of the time left.
#include <string>

#include "economy/TimeSpan.h"

namespace qv::LockText {

enum class Form { Days, Hours, Minutes };

// Days: all four components below 1. Hours: hours, minutes and seconds below 1 (days not looked at).
// Minutes: minutes and seconds below 1 (hours and days not looked at).
bool Expired(Form form, TimeSpan R);
// "06d : 23h : 59m : 58s", "01:59:58", "0:09:58".
std::string Format(Form form, TimeSpan R);

}  // namespace qv::LockText
