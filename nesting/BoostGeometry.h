// Boost.Geometry, as the lay engine and its independent overlap check include it.
#pragma once

// Optimised, GCC takes Boost.Geometry's envelope states for uninitialised once it has inlined them
// (they are set before use); the warning is silenced for Boost's own code only.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
