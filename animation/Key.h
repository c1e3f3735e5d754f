#pragma once
// One key of a timeline track: a frame, an interpolation mode and a value of the track's
// type, with the value's text forms (as applied, as serialised) and its parsing from text.
#include <string>

namespace wexaAnimation {

enum class ValueType { None = 0, Float, Int, Bool, Fader, Vec1, Vec3, Quat, Value, Script, String };

// The type of a type name ("float", "vec3", ...); unknown names give Value.
ValueType valueTypeFromName(const std::string& name);
const char* valueTypeName(ValueType type);
int defaultMode(ValueType type);
bool isTextType(ValueType type);

// Interpolation modes.
enum KeyMode { KeyOnly = 0, KeyStep = 1, KeyLinear = 2, KeyEase = 3 };

struct Key {
    Key(ValueType type, int frame);

    // Reads the value from text as the type demands; returns whether the value changed.
    bool setValue(const std::string& text);
    // The value as script text ("%g", "true", "1, 2, 3", or the raw text).
    std::string toString() const;
    // The value as written by the serialiser: a literal that reads back as the same text.
    std::string serialized() const;
    // The value at `frame` between `previous` (may be null) and this key, as script text.
    std::string interpolated(const Key* previous, int frame) const;
    // A script expression that reads back as exactly `text`: a string literal, or for a text
    // with backslashes or carriage returns the concatenation of literals and those characters.
    static std::string literal(const std::string& text);
    // The text form of a value of `type` held in `numbers` (or `text` for text types).
    static std::string format(ValueType type, const double* numbers, const std::string& text);

    ValueType type;
    int frame;
    int mode;
    double number[4] = {0.0, 0.0, 0.0, 0.0};
    std::string text;
};

} // namespace wexaAnimation
