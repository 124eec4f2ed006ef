#pragma once

#include <string>
#include <utility>

namespace calvora {

// How an operation that can fail ended, after pugixml's xml_parse_result: a kind that callers
// act on, where it happened and a description for a person. Kind{} (each kind enum's first
// value, Ok) is success; where and description are empty then.
template <class Kind>
struct [[nodiscard]] Outcome {
    Kind kind{};
    std::string where;
    std::string description;

    static Outcome failure(Kind kind, std::string where, std::string description) {
        return {kind, std::move(where), std::move(description)};
    }

    bool ok() const { return kind == Kind{}; }
    explicit operator bool() const { return ok(); }

    // "where: description", or the description alone when there is no place to name.
    std::string message() const { return where.empty() ? description : where + ": " + description; }
};

}  // namespace calvora
