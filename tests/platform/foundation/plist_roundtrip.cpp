// Reads a property list through the layer the way callers do (a view shared read-only, an owned copy of it),
// and writes it back in both forms; or, with --built, writes values made in code at every extreme. The
// independent reader on the other side is the test script.
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>

#include "foundation/plist.h"

namespace plist = foundation::plist;

namespace {

bool writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
}

// Every node through the view: kind, scalars, lookup by each key and by each index.
std::size_t look(const plist::View& view) {
    std::size_t seen = 1;
    if (const auto* dict = view.get<plist::Dict>()) {
        for (const auto& [key, item] : *dict) seen += look(view[key]);
    } else if (const auto* array = view.get<plist::Array>()) {
        for (std::size_t i = 0; i < array->size(); ++i) seen += look(view[i]);
    }
    return seen;
}

plist::Value built() {
    constexpr double kYear1 = -63113904000.0, kLastSecondOf9999 = 252423993599.0;
    plist::Dict d;
    d["int min"] = std::numeric_limits<std::int64_t>::min();
    d["int max"] = std::numeric_limits<std::int64_t>::max();
    d["unsigned 2^63"] = std::uint64_t(1) << 63;
    d["unsigned max"] = std::numeric_limits<std::uint64_t>::max();
    d["minus one"] = -1;
    d["nan"] = std::numeric_limits<double>::quiet_NaN();
    d["infinity"] = std::numeric_limits<double>::infinity();
    d["minus infinity"] = -std::numeric_limits<double>::infinity();
    d["minus zero"] = -0.0;
    d["smallest"] = std::numeric_limits<double>::denorm_min();
    d["largest"] = std::numeric_limits<double>::max();
    d["third"] = 1.0 / 3;
    d["year 1"] = plist::Date{kYear1};
    d["year 9999"] = plist::Date{kLastSecondOf9999};
    d["1900"] = plist::Date{-3174249600.0};
    d["4001"] = plist::Date{63113904000.0};
    d["beyond BMP \xf0\x9f\x98\x80"] = "a\xf0\x9f\x98\x80z \xc3\xa9 <&>";
    d["empty"] = "";
    d["data"] = plist::Data{std::vector<std::uint8_t>(70000, 0xA5)};
    d["no data"] = plist::Data{};
    d["true"] = true;
    d["false"] = false;
    d["nested"] = plist::Array{plist::Array{}, plist::Dict{}, plist::Dict{{"z", 1}, {"a", 2}}};
    return d;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--built") {
        const plist::Value value = built();
        return writeBytes(argv[2], plist::serialize(value, plist::Format::Xml)) &&
                       writeBytes(argv[3], plist::serialize(value, plist::Format::Binary))
                   ? 0
                   : 1;
    }
    if (argc != 4) {
        std::cerr << "usage: plist_roundtrip IN OUT_XML OUT_BINARY | --built OUT_XML OUT_BINARY\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::optional<plist::View> view = plist::parse(bytes.str());
    if (!view) {
        std::cerr << "not a property list: " << argv[1] << "\n";
        return 1;
    }
    look(*view);
    // An owned copy equals what it was copied from, and is what gets written.
    const plist::Value copy = view->copy();
    if (!(copy == *view->value())) {
        std::cerr << "the owned copy differs from the view\n";
        return 1;
    }
    if (plist::serialize(*view, plist::Format::Binary) != plist::serialize(copy, plist::Format::Binary)) {
        std::cerr << "the view and its copy write differently\n";
        return 1;
    }
    return writeBytes(argv[2], plist::serialize(copy, plist::Format::Xml)) &&
                   writeBytes(argv[3], plist::serialize(copy, plist::Format::Binary))
               ? 0
               : 1;
}
