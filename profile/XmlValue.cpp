#include "profile/XmlValue.h"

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

pugi::xml_node filledChild(const pugi::xml_node& node, const char* query) {
    const pugi::xml_node found = node.select_node(query).node();
    return found && found.first_child() ? found : pugi::xml_node();
}

}  // namespace zeq::XmlValue
