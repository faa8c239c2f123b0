/*
 * Turns child elements into typed values and finds children by their "name" attribute, with a null
 * node standing for "not there" so that callers can chain searches and test the result.
 */
#include "profile/XmlValue.h"

#include <algorithm>

#include "common/ValueText.h"
#include "common/modGUID.h"

namespace zeq::XmlValue {

double toDouble(const pugi::xml_node& node, const QString& query) {
    const auto text = modGUID::xmlReadValue(node, query);
    return text ? ValueText::toDouble(*text) : 0.0;
}

int32_t toInt32(const pugi::xml_node& node, const QString& query) {
    const auto text = modGUID::xmlReadValue(node, query);
    return text ? ValueText::toInt32(*text) : 0;
}

bool toBool(const pugi::xml_node& node, const QString& query) {
    const auto text = modGUID::xmlReadValue(node, query);
    return text ? ValueText::toBool(*text) : false;
}

// Walks every attribute, since pugixml's lookup by name would stop at the first "name" of an
// element carrying several.
bool hasName(const pugi::xml_node& element, std::string_view name) {
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
        if (std::string_view(a.name()) == "name" && std::string_view(a.value()) == name)
            return true;
    }
    return false;
}

pugi::xml_node namedChild(const pugi::xml_node& node, const char* element,
                          std::initializer_list<std::string_view> names) {
    // Document order decides, not the order of names: with names {a, b}, a b element standing
    // before an a element is returned.
    for (const pugi::xml_node& child : node.children(element)) {
        const auto named = [&child](std::string_view name) { return hasName(child, name); };
        if (std::any_of(names.begin(), names.end(), named)) return child;
    }
    return {};
}

pugi::xml_node filled(const pugi::xml_node& element) {
    return element && element.first_child() ? element : pugi::xml_node();
}

}  // namespace zeq::XmlValue
