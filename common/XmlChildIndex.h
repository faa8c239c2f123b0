#pragma once

#include <QString>
#include <optional>
#include <pugixml.hpp>
#include <string_view>
#include <utility>
#include <vector>

namespace zeq {

// The first child of each name under one element, found in one pass over its children, for a
// reader that looks up many names there (a meter's element holds some ninety).
class XmlChildIndex {
public:
    explicit XmlChildIndex(const pugi::xml_node& element);

    // The first child of that name, as pugi's child(name) finds it.
    pugi::xml_node child(std::string_view name) const;
    // Its text (xmlNodeText), or nothing without such a child.
    std::optional<QString> text(std::string_view name) const;

private:
    std::vector<std::pair<std::string_view, pugi::xml_node>> m_children;  // by name
};

}  // namespace zeq
