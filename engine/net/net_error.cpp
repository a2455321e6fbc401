/*
 * Maps each NetError to a string literal, which nobody has to free; a number outside the enum
 * falls past the switch and gives "?".
 */
#include "engine/net/net_error.hpp"

namespace engine {

const char* net_error_name(NetError error) {
    switch (error) {
        case NetError::OK:
            return "OK";
        case NetError::INVALID_ADDRESS:
            return "INVALID_ADDRESS";
        case NetError::CANT_LISTEN:
            return "CANT_LISTEN";
        case NetError::ALREADY_ACTIVE:
            return "ALREADY_ACTIVE";
        case NetError::UNAVAILABLE:
            return "UNAVAILABLE";
    }
    return "?";
}

}  // namespace engine
