/*
 * Ties registration to enabling and disabling, so the handler's list of raw pointers follows the
 * components' state.
 */
#include "localization/Observer.h"

#include "localization/LanguageHandler.h"

namespace qv::Localization {

void Observer::OnEnable() {
    LanguageHandler::Register(*this);
}

void Observer::OnDisable() {
    LanguageHandler::Unregister(*this);
}

}  // namespace qv::Localization
