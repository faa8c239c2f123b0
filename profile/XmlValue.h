#pragma once

#include <QString>
#include <cstdint>
#include <pugixml.hpp>

// Reading a class's values from the children of its XML element (queries relative to `node`):
// an absent child gives 0 (False); a text that is no number raises Type mismatch.
namespace zeq::XmlValue {

double toDouble(const pugi::xml_node& node, const QString& query);
int32_t toInt32(const pugi::xml_node& node, const QString& query);
bool toBool(const pugi::xml_node& node, const QString& query);
// The first child element `query` finds, when it has child nodes (the tables' loaders skip an
// absent or empty element).
pugi::xml_node filledChild(const pugi::xml_node& node, const char* query);

}  // namespace zeq::XmlValue
