#include "view/MapPageAccess.h"

namespace kelsun {
namespace {

// Uses find because operator[] would insert an entry and cannot be called on a const map.
template <typename Map, typename Value> Value Lookup(const Map& map, int key, Value fallback) {
    const auto found = map.find(key);
    return found == map.end() ? fallback : found->second;
}

} // namespace

int MapPageAccess::ComboIndex(int controlId) const {
    return Lookup(combos_, controlId, -1);
}

void MapPageAccess::SetComboIndex(int controlId, int index) {
    // Every negative index is stored as -1, so -5 reads back as -1.
    combos_[controlId] = index < 0 ? -1 : index;
}

GbkText MapPageAccess::Text(int controlId) const {
    return Lookup(texts_, controlId, GbkText());
}

void MapPageAccess::SetText(int controlId, const GbkText& text) {
    texts_[controlId] = text;
}

bool MapPageAccess::Checked(int controlId) const {
    return Lookup(checks_, controlId, false);
}

void MapPageAccess::SetChecked(int controlId, bool checked) {
    checks_[controlId] = checked;
}

void MapPageAccess::SetControlVisible(int controlId, bool visible) {
    visible_[controlId] = visible;
}

bool MapPageAccess::ControlVisible(int controlId) const {
    return Lookup(visible_, controlId, true);
}

} // namespace kelsun
