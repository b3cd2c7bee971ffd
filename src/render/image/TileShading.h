#pragma once
// Colours and light for elevation and image tiles: elevation colours, hill
// shading, the sun's direction and the globe's normal. Vectors have
// components -255 .. 255; angles 512 steps per turn.
#include <cstdint>

namespace zcore {

// Red, green, blue of an elevation in metres.
void elevation_colour(int16_t elevation, uint8_t out[3]);

// Brightness 0-65535 of a sample whose right and lower neighbours differ by
// a and b (scaled), c apart; light from (-1, 1, 2) normalised.
uint32_t hill_shade(int32_t a, int32_t b, int32_t c);

// The sun's direction at a UTC minute of the day and zero-based day of the
// year; at 12:00 on the equinox (day 78) it points along +z.
void sun_direction_at(uint32_t minutes, uint32_t day_of_year, int32_t out[3]);
// The same for the current UTC time.
void sun_direction(int32_t out[3]);

// Outward normal of the globe at a packed map point.
void globe_normal(uint32_t x, uint32_t y, int32_t* nx, int32_t* ny, int32_t* nz);

}  // namespace zcore
