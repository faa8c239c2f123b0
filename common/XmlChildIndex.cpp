/*
 * Collects an element's named children into a sorted vector once, then answers lookups by binary
 * search. The keys are views of names pugixml owns, so the index must not be used after its
 * document is reloaded or destroyed.
 */
#include "common/XmlChildIndex.h"

#include <algorithm>

#include "common/XmlDocument.h"

namespace zeq {

namespace {

bool byName(const std::pair<std::string_view, pugi::xml_node>& a,
            const std::pair<std::string_view, pugi::xml_node>& b) {
    return a.first < b.first;
}

}  // namespace

XmlChildIndex::XmlChildIndex(const pugi::xml_node& element) {
    for (const pugi::xml_node& child : element.children()) {
        const std::string_view name = child.name();
        // Text and comment nodes have no name and are left out.
        if (!name.empty()) m_children.emplace_back(name, child);
    }
    // The first of each name in document order stays.
    std::stable_sort(m_children.begin(), m_children.end(), byName);
    const auto sameName = [](const auto& a, const auto& b) { return a.first == b.first; };
    // unique keeps the first of each run of equal names, so it depends on the stable sort before
    // it.
    m_children.erase(std::unique(m_children.begin(), m_children.end(), sameName), m_children.end());
}

pugi::xml_node XmlChildIndex::child(std::string_view name) const {
    const auto found = std::lower_bound(m_children.begin(), m_children.end(),
                                        std::pair{name, pugi::xml_node()}, byName);
    // The search may stop at the next greater name, hence the comparison.
    return found != m_children.end() && found->first == name ? found->second : pugi::xml_node();
}

std::optional<QString> XmlChildIndex::text(std::string_view name) const {
    const pugi::xml_node found = child(name);
    // A missing child gives nothing; an empty one gives an empty string.
    if (!found) return std::nullopt;
    return xmlNodeText(found);
}

}  // namespace zeq
