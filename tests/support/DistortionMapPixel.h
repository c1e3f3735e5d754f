#pragma once
// The position code of libtovk distortion maps, for the tests and benchmarks that write maps:
// the 8-bit RGB of a map pixel that sends its pixel to the source point (u from the left, v
// from the top, each 0..1): red holds the whole sixteenths of v (high nibble) and u (low
// nibble), green and blue the remaining fractions of v and u in 255ths.
#include <algorithm>
#include <cmath>

inline void encodeMapPixel(double u, double v, unsigned char rgb[3]) {
    auto split = [](double position, int& nibble, int& fraction) {
        const double scaled = std::fmin(std::fmax(position, 0.0), 1.0) * 16.0;
        nibble = std::min(15, static_cast<int>(scaled));
        fraction = static_cast<int>(std::lround((scaled - nibble) * 255.0));
    };
    int nu, fu, nv, fv;
    split(u, nu, fu);
    split(v, nv, fv);
    rgb[0] = static_cast<unsigned char>(nv * 16 + nu);
    rgb[1] = static_cast<unsigned char>(fv);
    rgb[2] = static_cast<unsigned char>(fu);
}
