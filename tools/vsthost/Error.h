// The one exception type of the test host: a readable message for the user.
#pragma once

#include <stdexcept>

namespace vsthost {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace vsthost
