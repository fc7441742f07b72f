/*
 * Judges from the components of a remaining time whether a lock is over, and writes that time in
 * one of three layouts.
 */
#include "showroom/LockText.h"

#include <cstdio>

namespace qv::LockText {

// Testing for below 1 instead of equal to 0 lets a time already past, with negative components,
// count as expired too.
bool Expired(Form form, TimeSpan R) {
    switch (form) {
        case Form::Days:
            return R.Days() < 1 && R.Hours() < 1 && R.Minutes() < 1 && R.Seconds() < 1;
        case Form::Hours:
            return R.Hours() < 1 && R.Minutes() < 1 && R.Seconds() < 1;
        case Form::Minutes:
            return R.Minutes() < 1 && R.Seconds() < 1;
    }
    return false;
}

std::string Format(Form form, TimeSpan R) {
    // The longest layout is four ints of up to 11 characters plus 13 fixed ones, 57 in all, so it
    // fits.
    char buf[96];
    switch (form) {
        case Form::Days:
            std::snprintf(buf, sizeof buf, "%02dd : %02dh : %02dm : %02ds", R.Days(), R.Hours(), R.Minutes(),
                          R.Seconds());
            break;
        case Form::Hours:
            std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", R.Hours(), R.Minutes(), R.Seconds());
            break;
        case Form::Minutes:
            std::snprintf(buf, sizeof buf, "%d:%02d:%02d", R.Hours(), R.Minutes(), R.Seconds());
            break;
    }
    return buf;
}

}  // namespace qv::LockText
