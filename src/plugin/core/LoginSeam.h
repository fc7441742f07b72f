#pragma once
// Where the facade sends its sign-in call. The login handler installs itself here
// (ScopedService<LoginSeam>::Install(*this)) while it exists; until then the call does nothing.
#include "platform/core/ScopedService.h"

namespace qv {

class LoginSeam {
public:
    virtual ~LoginSeam() = default;
    // Starts a sign-in; the value is the login handler's LoginType (0 guest, 1 Facebook, 2 Twitter).
    virtual void Login(int loginType) = 0;

    static LoginSeam* Current() { return ScopedService<LoginSeam>::Current(); }
};

}  // namespace qv
