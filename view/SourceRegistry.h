#pragma once
// The table of source kinds the sky can show: for each, its layout, which names it takes and
// how its source is made. The sky's one loader walks the rows of a layout in order and opens
// the name in the first source whose test accepts it. A new kind of source is one new source
// class and one row here.
#include "media/SkySource.h"
#include "view/SkyLayout.h"
#include "view/SourceKind.h"

#include <memory>
#include <string>
#include <vector>

class EnvironmentConfig;

namespace wexaMedia {

struct SourceRegistration {
    SourceKind kind;
    SkyLayout layout;
    // Whether this source takes the name (by its suffix).
    bool (*accepts)(const std::string& fileName);
    // Makes an empty source that parses names with config. Rows with the same maker share one
    // source object in the sky.
    std::unique_ptr<SkySource> (*make)(const EnvironmentConfig& config);
};

// Every kind, in the order the loader tries them within a layout.
const std::vector<SourceRegistration>& sourceRegistry();

// The layout a kind draws with; DomeMaster for None.
SkyLayout layoutOfKind(SourceKind kind);

} // namespace wexaMedia
