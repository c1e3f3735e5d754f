#include "animation/Key.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace wexaAnimation {

namespace {

const char* const TypeNames[] = {"none", "float", "int",   "bool",   "fader", "vec1",
                                 "vec3", "quat",  "value", "script", "string"};

// "%g": six significant digits, the shorter of fixed and exponent form (to_chars with a
// precision is specified to match printf, and is much faster on the playback path).
std::string formatNumber(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return std::string(buffer, result.ptr);
}

double leadingNumber(const std::string& text) {
    return std::strtod(text.c_str(), nullptr);
}

int leadingInteger(const std::string& text) {
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > 2147483647L)
        return 2147483647;
    if (value < -2147483647L - 1)
        return -2147483647 - 1;
    return static_cast<int>(value);
}

// Splits at "," and reads each part as a number; false when there are fewer than n parts.
bool readComponents(const std::string& text, int n, double* out) {
    double parsed[4] = {0.0, 0.0, 0.0, 0.0};
    int count = 0;
    std::size_t start = 0;
    while (count < 4) {
        const std::size_t comma = text.find(',', start);
        parsed[count++] = leadingNumber(text.substr(start, comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    if (count < n)
        return false;
    for (int i = 0; i < n; ++i)
        out[i] = parsed[i];
    return true;
}

// A single Lua string literal for `text`, which holds no carriage return and no backslash:
// double quotes when that is safe, else a long bracket of a level that does not occur in
// the text.
std::string plainLiteral(const std::string& text) {
    if (text.find_first_of("\"\n") == std::string::npos)
        return "\"" + text + "\"";
    // Lua refuses "[[" inside a level-0 long bracket ("nesting of [[...]] is deprecated").
    std::string level = text.find("[[") != std::string::npos ? "=" : "";
    const std::string closed = text + "]"; // a text ending in "]" must not close early
    while (closed.find("]" + level + "]") != std::string::npos)
        level += "=";
    // The line break after the opening bracket is dropped by Lua, so a leading one survives.
    return "[" + level + "[\n" + text + "]" + level + "]";
}

// A script expression that reads back as exactly `text`. Two characters cannot stand in a
// literal: a backslash (the engine reads every backslash as "/"), and a carriage return (Lua
// reads every line break inside a literal as one "\n"). A text with either is written as the
// table.concat of its pieces, each such character as string.char(92) or string.char(13): one
// flat list, where a chain of ".." would exceed the parser's nesting limit after about 200.
std::string quoted(const std::string& text) {
    const char* const special = "\r\\";
    if (text.find_first_of(special) == std::string::npos)
        return plainLiteral(text);
    std::string items;
    const auto add = [&items](const std::string& item) { items += (items.empty() ? "" : ", ") + item; };
    for (std::size_t start = 0;;) {
        const std::size_t at = text.find_first_of(special, start);
        const std::size_t end = at == std::string::npos ? text.size() : at;
        if (end > start)
            add(plainLiteral(text.substr(start, end - start)));
        if (at == std::string::npos)
            break;
        add(text[at] == '\r' ? "string.char(13)" : "string.char(92)");
        start = at + 1;
    }
    return "table.concat({" + items + "})";
}

double ease(double s) {
    return 0.5 - 0.5 * std::cos(M_PI * s);
}

void slerp(const double* p, const double* q, double s, double* out) {
    double cosAngle = p[0] * q[0] + p[1] * q[1] + p[2] * q[2] + p[3] * q[3];
    double to[4] = {q[0], q[1], q[2], q[3]};
    if (cosAngle < 0.0) { // the shorter way round
        cosAngle = -cosAngle;
        for (double& c : to)
            c = -c;
    }
    double wp = 1.0 - s, wq = s;
    if (1.0 - cosAngle > 0.00001) {
        const double angle = std::acos(cosAngle);
        const double sinAngle = std::sin(angle);
        wp = std::sin((1.0 - s) * angle) / sinAngle;
        wq = std::sin(s * angle) / sinAngle;
    }
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<float>(wp * p[i] + wq * to[i]);
}

} // namespace

ValueType valueTypeFromName(const std::string& name) {
    for (int i = 0; i <= static_cast<int>(ValueType::String); ++i)
        if (name == TypeNames[i])
            return static_cast<ValueType>(i);
    return ValueType::Value;
}

const char* valueTypeName(ValueType type) {
    return TypeNames[static_cast<int>(type)];
}

int defaultMode(ValueType type) {
    switch (type) {
    case ValueType::Float:
    case ValueType::Fader:
    case ValueType::Vec1:
    case ValueType::Vec3:
    case ValueType::Quat: return KeyEase;
    case ValueType::Int:
    case ValueType::String: return KeyStep;
    default: return KeyOnly;
    }
}

bool isTextType(ValueType type) {
    return type == ValueType::Value || type == ValueType::Script || type == ValueType::String;
}

Key::Key(ValueType type, int frame) : type(type), frame(frame), mode(defaultMode(type)) {
    if (type == ValueType::Quat)
        number[3] = 1.0;
    if (type == ValueType::Value)
        text = "0";
}

bool Key::setValue(const std::string& value) {
    double parsed[4] = {number[0], number[1], number[2], number[3]};
    switch (type) {
    case ValueType::None: return false;
    case ValueType::Float: parsed[0] = leadingNumber(value); break;
    case ValueType::Vec1: parsed[0] = static_cast<float>(leadingNumber(value)); break;
    case ValueType::Int: parsed[0] = leadingInteger(value); break;
    case ValueType::Bool:
    case ValueType::Fader: parsed[0] = (value == "false" || value == "0") ? 0.0 : 1.0; break;
    case ValueType::Vec3: readComponents(value, 3, parsed); break;
    case ValueType::Quat:
        if (readComponents(value, 4, parsed))
            for (double& c : parsed)
                c = static_cast<float>(c);
        break;
    case ValueType::Value:
    case ValueType::Script:
    case ValueType::String:
        if (text == value)
            return false;
        text = value;
        return true;
    }
    if (std::memcmp(parsed, number, sizeof number) == 0)
        return false;
    std::memcpy(number, parsed, sizeof number);
    return true;
}

std::string Key::toString() const {
    return format(type, number, text);
}

std::string Key::literal(const std::string& text) {
    return quoted(text);
}

std::string Key::format(ValueType type, const double* number, const std::string& text) {
    switch (type) {
    case ValueType::None: return {};
    case ValueType::Float:
    case ValueType::Vec1: return formatNumber(number[0]);
    case ValueType::Int:
        // Whole digits: "%g" would round large values and they would not read back.
        return std::to_string(static_cast<long long>(number[0]));
    case ValueType::Bool:
    case ValueType::Fader: return number[0] != 0.0 ? "true" : "false";
    case ValueType::Vec3:
        return formatNumber(number[0]) + ", " + formatNumber(number[1]) + ", " + formatNumber(number[2]);
    case ValueType::Quat:
        return formatNumber(number[0]) + ", " + formatNumber(number[1]) + ", " + formatNumber(number[2]) + ", " +
               formatNumber(number[3]);
    default: return text;
    }
}

std::string Key::serialized() const {
    switch (type) {
    case ValueType::Float:
    case ValueType::Int:
    case ValueType::Vec1:
        // "inf" and "nan" would read back as undefined script names.
        return std::isfinite(number[0]) ? toString() : quoted(toString());
    default:
        // Everything else is a string literal: an unquoted "true", "1, 2, 3" or expression
        // would not read back as the same text.
        return quoted(toString());
    }
}

std::string Key::interpolated(const Key* previous, int at) const {
    if (!previous || at >= frame)
        return toString();
    // Text keys hold the previous text. On/off values blend as numbers like the others, so
    // between two keys they are on unless both are off.
    if (isTextType(type) || mode == KeyStep)
        return previous->toString();
    double s = static_cast<double>(at - previous->frame) / static_cast<double>(frame - previous->frame);
    if (mode == KeyEase)
        s = s >= 1.0 ? 1.0 : ease(s);
    double result[4];
    if (type == ValueType::Quat) {
        slerp(previous->number, number, s, result);
    } else {
        for (int i = 0; i < 4; ++i)
            result[i] = previous->number[i] + (number[i] - previous->number[i]) * s;
        if (type == ValueType::Int)
            result[0] = std::trunc(result[0]);
        if (type == ValueType::Vec1)
            result[0] = static_cast<float>(result[0]);
    }
    return format(type, result, text);
}

} // namespace wexaAnimation
