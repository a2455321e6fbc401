// What a stage show needs of the battle camera to take it over for a while and give it back. The stage
// camera finds it on the viewport's current camera with dynamic_cast; a camera without it (a plain one, as
// in the town school's demonstration) is left alone. The battle camera implements it; this folder never
// includes the battle presentation.
#pragma once

#include "engine/core/variant.hpp"

namespace vostrel {

class BorrowableCamera {
public:
    virtual ~BorrowableCamera() = default;
    // The fixed developer camera: never taken over.
    virtual bool is_manual() const = 0;
    // 0 while it frames the fight, 1 for the winner shot; only the fight framing may be taken over.
    virtual int mode() const = 0;
    // The side it films from: +1 from +z, -1 from -z.
    virtual double side() const = 0;
    // While borrowed the camera leaves its placement to whoever borrowed it.
    virtual bool is_borrowed() const = 0;
    virtual void set_borrowed(bool borrowed) = 0;
    // Shakes the camera at least this hard. The same signature as the fighters' kick receiver, so one
    // override in the battle camera serves both.
    virtual void impact_kick(double strength) = 0;
    // Resumes the camera's own framing from this placement (the aim point, the distance from it, and the
    // elevation and azimuth of the direction from aim to camera, in radians) instead of cutting: marks the
    // placement as valid and ends the borrowing.
    virtual void hand_back(engine::Vector3 aim, double dist, double elev, double azim) = 0;
};

}  // namespace vostrel
