#pragma once
namespace qv {
// The purpose of a native dialog; routes its answer.
enum class NativeDialogType {
    EXITPAGE = 0,
    PROMOPAGE = 1,
    SHAREPOPUP = 2,
    RATEPOPUP = 3,
    UPDATEPOPUP = 4,
    WATCHVIDEO = 5,
    NONE = 6
};
}  // namespace qv
