#pragma once

#include <QString>
#include <cstdint>
#include <initializer_list>
#include <pugixml.hpp>
#include <string_view>

// Reading a class's values from the children of its XML element (queries relative to `node`):
// an absent child gives 0 (False); a text that is no number raises Type mismatch.
namespace zeq::XmlValue {

double toDouble(const pugi::xml_node& node, const QString& query);
int32_t toInt32(const pugi::xml_node& node, const QString& query);
bool toBool(const pugi::xml_node& node, const QString& query);
// Whether one of the element's "name" attributes holds `name` (the test [@name='...']).
bool hasName(const pugi::xml_node& element, std::string_view name);
// The first child `element` of `node` named one of `names` (element[@name='a' or @name='b']).
pugi::xml_node namedChild(const pugi::xml_node& node, const char* element,
                          std::initializer_list<std::string_view> names);
// The element when it has child nodes (the tables' loaders skip an absent or empty element).
pugi::xml_node filled(const pugi::xml_node& element);

}  // namespace zeq::XmlValue
